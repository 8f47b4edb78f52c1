#pragma once

#include "ui/text_fit.h"
#include "ui/twips.h"

#include <QDialog>

#include <optional>

namespace vesk {

// A dialog with a fixed client area given in twips, no minimise or maximise button, and
// controls placed by hand in twips, in the forms' font unless a control names its own.
// Without a close box, neither Escape nor the window manager's close hides it: only its
// own buttons do. At each showing, controls that would cut their text grow (TextFit).
class FixedDialog : public QDialog {
    Q_OBJECT

public:
    FixedDialog(QWidget* parent, double widthTwips, double heightTwips, bool closeBox);

    void reject() override;

    // Grows what the current fonts need, from the design's places; the first call takes
    // the places as they are then as the design.
    virtual void fitToText();
    QRect designGeometry(const QWidget* control) const;

protected:
    const Twips& twips() const { return m_twips; }
    void centreOnScreen();
    TextFit& textFit();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Twips m_twips;
    bool m_closeBox;
    std::optional<TextFit> m_textFit;
};

} // namespace vesk
