/*
 * Exposes the transcript view to assistive technology as text, translating between the int offsets
 * that Qt's accessibility calls use and the byte offsets that ScreenView uses. The accessible
 * object keeps no text or position of its own: queries and changes pass through view(), with
 * accessibleOffset on the way out and offsetFromAccessible on the way in. Boundary queries first
 * pick a row with rowAround, then run Qt's own boundary search on a copy of that row and shift the
 * result back to whole-text offsets. Before any of this can happen, installScreenViewAccessible
 * must have registered the factory that creates the object.
 */
#include "ui/transcript/screen_view_accessible.h"

#include "qt_text/encoded_text.h"
#include "ui/transcript/screen_view.h"

#include <QColor>
#include <QFontInfo>

#include <algorithm>

namespace vesk {

namespace {

// One row of text, so that Qt's own character, word and sentence boundaries work on a
// row rather than on the whole transcript.
class RowText : public QAccessibleTextInterface {
public:
    // Offsets here are local to the row, 0 being its start. Qt's boundary functions in the base
    // class need just text() and characterCount(); the other overrides exist because the interface
    // declares them pure virtual, and give empty answers.
    explicit RowText(QString text) : m_text(std::move(text)) {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(m_text.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    QString m_text;
};

// Qt's way of saying that no text was found: both offsets -1 and a null string. Callers test the
// start offset for a negative value.
QString none(int* start, int* end) {
    *start = *end = -1;
    return {};
}

// Qt offers each factory a class name and the object. The name is compared before the cast, since
// static_cast checks nothing itself; returning null tells Qt that this factory has no interface
// for the object.
QAccessibleInterface* createAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ScreenView::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new ScreenViewAccessible(static_cast<ScreenView*>(object));
    }
    return nullptr;
}

} // namespace

ScreenViewAccessible::ScreenViewAccessible(ScreenView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

ScreenView* ScreenViewAccessible::view() const {
    return static_cast<ScreenView*>(widget());
}

// The cast to QAccessibleTextInterface must come before the conversion to void*. With two base
// classes that part of the object lies at its own address, and the caller turns the void* straight
// back into the text interface.
void* ScreenViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// The role given in the constructor is that of an editable text, so readOnly is what tells a
// reader that typing does nothing here.
QAccessible::State ScreenViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ScreenViewAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        // The caret's row, not the whole transcript: with megabytes of scrollback a reader
        // asking for the value would otherwise get a copy of all of it each time. The text
        // interface gives any other range. A row as drawn, when lines wrap.
        const auto [start, next] = view()->drawnRowAt(view()->cursorPosition()).span;
        return view()->textOf(start, next);
    }
    return QAccessibleWidget::text(t);
}

// There is at most one selection, with index 0. Any other index, or an empty selection, yields the
// empty range 0 to 0, so both outputs are set on every path.
void ScreenViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    if (selectionIndex != 0 || selectionCount() == 0) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = view()->accessibleOffset(view()->selectionStart());
    *endOffset = view()->accessibleOffset(view()->selectionEnd());
}

int ScreenViewAccessible::selectionCount() const {
    return view()->selectionStart() == view()->selectionEnd() ? 0 : 1;
}

// The view holds a single selection, so adding one replaces what was selected.
void ScreenViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Collapses the selection onto its moving end, so the caret stays where it was.
void ScreenViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
    }
}

// startOffset becomes the anchor and endOffset the caret, in that order, so a reversed pair
// selects the same text with the caret at its beginning. Negative offsets are ignored.
void ScreenViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0 && startOffset >= 0 && endOffset >= 0) {
        view()->setSelection(view()->offsetFromAccessible(startOffset),
                             view()->offsetFromAccessible(endOffset));
    }
}

int ScreenViewAccessible::cursorPosition() const {
    return view()->accessibleOffset(view()->cursorPosition());
}

void ScreenViewAccessible::setCursorPosition(int position) {
    if (position >= 0) {
        const std::size_t at = view()->offsetFromAccessible(position);
        view()->setSelection(at, at);
        view()->ensureVisible(at);
    }
}

// An end before the start is raised to the start, so a reversed range gives an empty string.
QString ScreenViewAccessible::text(int startOffset, int endOffset) const {
    const std::size_t start = view()->offsetFromAccessible(startOffset);
    const std::size_t end = std::max(start, view()->offsetFromAccessible(endOffset));
    return view()->textOf(start, end);
}

// Converts the length in bytes to UTF-16 units. For example, an è in UTF-8 followed by CR LF is 4
// bytes but counts as 3.
int ScreenViewAccessible::characterCount() const {
    return view()->accessibleOffset(view()->screen().text().size());
}

QString ScreenViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    // An offset equal to the count is accepted: it is where the caret stands after the last
    // character.
    if (offset < 0 || offset > characterCount()) {
        return none(startOffset, endOffset);
    }
    if (boundaryType == QAccessible::NoBoundary) {
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    const auto [start, next] = rowAround(offset, boundaryType).span;
    const int rowStart = view()->accessibleOffset(start);
    // rowAround has already chosen between the drawn row and the text's whole line, so both
    // boundaries can share this answer. The range includes the CR LF where the row has one.
    if (boundaryType == QAccessible::LineBoundary ||
        boundaryType == QAccessible::ParagraphBoundary) {
        *startOffset = rowStart;
        *endOffset = view()->accessibleOffset(next);
        return view()->textOf(start, next);
    }
    // The search runs in row offsets. In a row starting at 120, offset 125 is searched as 5, and a
    // word found at 3 to 8 is reported as 123 to 128.
    const RowText row(view()->textOf(start, next));
    const QString found = row.textAtOffset(offset - rowStart, boundaryType, startOffset, endOffset);
    // A start of -1 means nothing was found and must stay negative; adding rowStart would make it
    // look like a real position.
    if (*startOffset >= 0) {
        *startOffset += rowStart;
        *endOffset += rowStart;
    }
    return found;
}

QString ScreenViewAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    return neighbourText(offset, boundaryType, Side::Before, startOffset, endOffset);
}

QString ScreenViewAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    return neighbourText(offset, boundaryType, Side::After, startOffset, endOffset);
}

// Looks within the offset's own row first and crosses to the adjoining row when nothing is found
// there. Line and paragraph boundaries skip the first step, because their neighbour is by
// definition another row.
QString ScreenViewAccessible::neighbourText(int offset, QAccessible::TextBoundaryType boundaryType,
                                            Side side, int* startOffset, int* endOffset) const {
    const bool after = side == Side::After;
    if (offset < 0 || offset > characterCount()) {
        return none(startOffset, endOffset);
    }
    if (boundaryType == QAccessible::NoBoundary) {
        return after ? QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                                 endOffset)
                     : QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                                  endOffset);
    }
    const ScreenView::DrawnRow around = rowAround(offset, boundaryType);
    const auto [start, next] = around.span;
    const int rowStart = view()->accessibleOffset(start);
    const bool rowsBeyond = after ? !around.last : !around.first;
    // The unit that begins the row below, or ends the row above.
    const int across = after ? view()->accessibleOffset(next) : rowStart - 1;
    if (boundaryType != QAccessible::LineBoundary &&
        boundaryType != QAccessible::ParagraphBoundary) {
        const RowText row(view()->textOf(start, next));
        const int local = offset - rowStart;
        QString found = after ? row.textAfterOffset(local, boundaryType, startOffset, endOffset)
                              : row.textBeforeOffset(local, boundaryType, startOffset, endOffset);
        // An empty result counts as nothing found, so the search goes on across the row's edge.
        // Whatever the row wrote to the offsets is then overwritten by one of the returns below.
        if (*startOffset >= 0 && !found.isEmpty()) {
            *startOffset += rowStart;
            *endOffset += rowStart;
            return found;
        }
    }
    if (!rowsBeyond) {
        return none(startOffset, endOffset);
    }
    // The unit at `across` belongs to the neighbouring row, so asking for the text at it gives the
    // neighbour. For a row starting at 12, the search before it asks about unit 11, the last one
    // of the row above.
    return textAtOffset(across, boundaryType, startOffset, endOffset);
}

ScreenView::DrawnRow ScreenViewAccessible::rowAround(int offset,
                                                     QAccessible::TextBoundaryType type) const {
    const std::size_t at = view()->offsetFromAccessible(offset);
    if (type == QAccessible::LineBoundary) {
        return view()->drawnRowAt(at);
    }
    // Words and sentences read on across a wrap: the line as the text keeps it.
    const std::size_t row = view()->rowAtOffset(at);
    // The span includes the row's CR LF. With three rows, row 2 is the last, since 2 + 1 equals
    // the count.
    return {view()->rowSpan(row), row == 0, row + 1 == view()->rowCount()};
}

QRect ScreenViewAccessible::characterRect(int offset) const {
    if (offset < 0) {
        return {};
    }
    // The view answers in viewport coordinates while accessibility works in screen coordinates, so
    // the viewport does the mapping, not the view with its frame.
    const QRect rect = view()->characterRect(view()->offsetFromAccessible(offset));
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ScreenViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // This test has to come first: offsetAt answers for points outside too, with 0 above the first
    // row and the text's end below the last.
    if (!view()->viewport()->rect().contains(local)) {
        return -1;
    }
    return view()->accessibleOffset(view()->offsetAt(local));
}

void ScreenViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The start is shown last, so that it is the part left in view when the whole range does not
    // fit.
    view()->ensureVisible(view()->offsetFromAccessible(endIndex));
    view()->ensureVisible(view()->offsetFromAccessible(startIndex));
}

QString ScreenViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The whole transcript is drawn alike.
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    // QFontInfo describes the font really in use, which can differ from the one requested.
    const QFontInfo font(view()->font());
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;color:%3;background-color:%4;")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(kTranscriptColor.name(), kTranscriptBackground.name());
}

void installScreenViewAccessible() {
    // A static's initialiser runs on the first call alone, so repeated calls do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace vesk
