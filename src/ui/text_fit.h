#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace vesk {

// Places made for one platform's fonts cut text drawn in wider ones. TextFit remembers a
// form's design places and, from them, grows every label, check box, button and frame
// title that would cut its text: controls to the right of or below a grown one move by
// as much, and each container grows to keep the design's margins. Text fields keep their
// size (their text scrolls). Nothing shrinks below its design place.
class TextFit {
public:
    // Records the design places of the form and all its controls as they are now.
    explicit TextFit(QWidget* form);

    // The widest the control may grow to; past it, its text is the owner's to shorten.
    void capWidth(const QWidget* control, int pixels);

    // Puts every control back to its design place, then grows what the current fonts need.
    void apply();

    QRect designGeometry(const QWidget* control) const { return m_design.value(control); }
    QSize designSize() const { return m_designSize; }

private:
    QSize fitChildren(QWidget* container);
    QSize neededGrowth(QWidget* control) const;

    QWidget* m_form;
    QSize m_designSize;
    QHash<const QWidget*, QRect> m_design;
    QHash<const QWidget*, int> m_maxWidth;
};

// The size a text-bearing control needs to show its text whole at its current font, or
// an empty size for one whose text is not its to fit (text fields, pictures, no text).
QSize textNeeds(const QWidget* control);

} // namespace vesk
