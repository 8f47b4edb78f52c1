#pragma once

#include "ui/transcript/screen_view.h"

#include <QAccessibleWidget>

namespace vesk {

// What a screen reader sees of the transcript: a read-only multi-line text whose offsets
// count UTF-16 units of the decoded text, as Qt's own text widgets do (one a byte where
// the text is Windows-1252).
class ScreenViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ScreenViewAccessible(ScreenView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ScreenView* view() const;
    // The row a boundary reads in: the row as drawn for a line, the text's own line for
    // anything else.
    ScreenView::DrawnRow rowAround(int offset, QAccessible::TextBoundaryType type) const;
    // textBeforeOffset and textAfterOffset: a row's own units first, then across rows.
    enum class Side { Before, After };
    QString neighbourText(int offset, QAccessible::TextBoundaryType boundaryType, Side side,
                          int* startOffset, int* endOffset) const;
};

// Makes QAccessible create a ScreenViewAccessible for every ScreenView; safe to call
// more than once.
void installScreenViewAccessible();

} // namespace vesk
