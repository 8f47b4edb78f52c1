// Mouse, keyboard and context-menu handling of the transcript view.
#include "ui/transcript/screen_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace vesk {

namespace {

// Interval between steps while a drag is held past an edge: 50 ms gives about 20 steps a second.
constexpr int kAutoScrollMs = 50;

enum class CharClass { Word, Blank, Other };

// The cast to unsigned char matters where char is signed: bytes from 0x80 up would otherwise reach
// isWordChar as negative numbers.
CharClass classOf(char c) {
    if (RowMetrics::isWordChar(static_cast<unsigned char>(c))) {
        return CharClass::Word;
    }
    return c == ' ' || c == '\t' ? CharClass::Blank : CharClass::Other;
}

} // namespace

// The unit around an offset, as a range whose end is not included. Char gives an empty range, so a
// drag by characters starts with nothing selected. Row runs to the next row's start, taking the
// line ending with it, or to the text's end for the last row. In a row "go  north" starting at 0,
// Word at offset 5 gives 4 to 9, and at offset 2 the two blanks, 2 to 4.
ScreenView::Range ScreenView::unitAt(std::size_t offset, Unit unit) const {
    if (unit == Unit::Char) {
        return {offset, offset};
    }
    const std::string& text = m_screen.text();
    const std::size_t row = m_rows.rowAt(offset);
    const std::size_t start = m_rows.rowStart(row);
    if (unit == Unit::Row) {
        return {start, row + 1 < m_rows.rowCount() ? m_rows.rowStart(row + 1) : text.size()};
    }
    const std::size_t end = rowEnd(row);
    // An empty row has no character to classify. Returning here also keeps end - 1 below from
    // falling before the row's start.
    if (start == end) {
        return {start, start};
    }
    // A run of letters or of blanks is a word; any other character stands alone.
    const std::size_t at = std::min(offset, end - 1);
    // An offset at or past the row's end has been pulled back to its last character, so a click
    // beyond the text takes the last word.
    const CharClass cls = classOf(text[at]);
    if (cls == CharClass::Other) {
        return {at, at + 1};
    }
    std::size_t begin = at;
    while (begin > start && classOf(text[begin - 1]) == cls) {
        --begin;
    }
    std::size_t finish = at + 1;
    while (finish < end && classOf(text[finish]) == cls) {
        ++finish;
    }
    return {begin, finish};
}

// Extends the selection from the unit where the drag began, which stays selected whole whichever
// way the pointer goes. With a word at 10 to 15 as origin, dragging back to a word at 4 to 7 puts
// the anchor at 15 and the caret at 4; dragging on to one at 20 to 24 puts them at 10 and 24.
void ScreenView::dragTo(QPoint pos) {
    const Range at = unitAt(offsetAt(pos, m_dragUnit != Unit::Char), m_dragUnit);
    if (at.first < m_dragOrigin.first) {
        setSelection(m_dragOrigin.second, at.first);
    } else {
        setSelection(m_dragOrigin.first, std::max(at.second, m_dragOrigin.second));
    }
}

void ScreenView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Qt has no triple-click event: the third press arrives as an ordinary one, so it is
    // recognised by how soon and how near it follows the double click. With an interval of 400 ms,
    // a press after 399 ms counts and one after 400 does not.
    const bool tripleClick =
        m_doubleClicked &&
        event->timestamp() - m_doubleClickTime <
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
        (pos - m_doubleClickPos).manhattanLength() < QApplication::startDragDistance();
    // Cleared on every left press, so a fourth quick click starts afresh instead of selecting the
    // row again.
    m_doubleClicked = false;
    if (tripleClick) {
        m_dragUnit = Unit::Row;
        m_dragOrigin = unitAt(offsetAt(pos, true), Unit::Row);
        setSelection(m_dragOrigin.first, m_dragOrigin.second);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_dragUnit = Unit::Char;
        // Shift keeps the existing anchor as the drag's origin. With the anchor at 30, a click at
        // 12 selects 12 to 30 with the caret at 12.
        m_dragOrigin = {m_anchor, m_anchor};
        dragTo(pos);
    } else {
        const std::size_t offset = offsetAt(pos);
        m_dragUnit = Unit::Char;
        m_dragOrigin = {offset, offset};
        setSelection(offset, offset);
    }
    m_dragging = true;
    m_dragPos = pos;
}

// Selects a word and leaves the drag running by words, so moving on with the button held extends
// the selection a word at a time. The time and place are kept for mousePressEvent to recognise a
// third click.
void ScreenView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_dragUnit = Unit::Word;
    m_dragOrigin = unitAt(offsetAt(pos, true), Unit::Word);
    setSelection(m_dragOrigin.first, m_dragOrigin.second);
    m_dragging = true;
    m_dragPos = pos;
    m_doubleClicked = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPos = pos;
}

void ScreenView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Kept because the auto-scroll timer has no pointer position of its own.
    m_dragPos = event->position().toPoint();
    dragTo(m_dragPos);
    // Past an edge the view keeps scrolling (and selecting) while the button is held.
    if (viewport()->rect().contains(m_dragPos)) {
        m_autoScroll.stop();
    } else if (!m_autoScroll.isActive()) {
        // A running timer is left alone: restarting it on every move would keep putting off its
        // next tick, and scrolling would stall while the pointer moves.
        m_autoScroll.start(kAutoScrollMs, this);
    }
}

void ScreenView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_autoScroll.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Some platforms, such as X11, have a second clipboard holding the current selection, pasted
    // with the middle button. An empty selection leaves its content as it was.
    if (selectionStart() != selectionEnd() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ScreenView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The two axes are tested separately, so a pointer beyond a corner scrolls both ways in one
    // tick.
    const QRect area = viewport()->rect();
    if (m_dragPos.y() < area.top()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (m_dragPos.y() > area.bottom()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    if (m_dragPos.x() < area.left()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (m_dragPos.x() > area.right()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    // After the scroll other text lies under the same point, so the selection is extended again
    // even though the mouse has not moved.
    dragTo(m_dragPos);
}

// Handles the keys that extend the selection: the anchor stays and the caret moves. Returns false,
// with nothing changed, for any other key, so that keyPressEvent can try it elsewhere.
bool ScreenView::moveCursorByKey(QKeyEvent* event) {
    const std::string_view text = m_screen.text();
    const std::size_t pos = m_position;
    const std::size_t row = m_rows.rowAt(pos);
    const std::size_t start = m_rows.rowStart(row);
    const std::size_t end = rowEnd(row);
    const std::size_t lastRow = m_rows.rowCount() - 1;
    // Up and down aim for the x where the vertical moves began, as in a text box.
    const qreal x = m_stickyX >= 0 ? m_stickyX : m_metrics.measure(text.substr(start, pos - start));
    // Finds the gap nearest to x in a row some rows away, held within the first and last. The sum
    // is signed because it can fall below zero. A gap is chosen once x lies left of a character's
    // middle: with characters 8 wide, x = 19 stops before the third, whose middle is 20, and x =
    // 20 goes on past it. A row shorter than x gives its end.
    const auto toRow = [&](long long delta) {
        const auto target = static_cast<std::size_t>(std::clamp<long long>(
            static_cast<long long>(row) + delta, 0, static_cast<long long>(lastRow)));
        std::size_t at = m_rows.rowStart(target);
        const std::size_t targetEnd = rowEnd(target);
        for (qreal left = 0; at < targetEnd; ++at) {
            const qreal right = m_metrics.advance(left, static_cast<unsigned char>(text[at]));
            if (x < (left + right) / 2) {
                break;
            }
            left = right;
        }
        return at;
    };
    // At least one row, so that the page keys still move when the view is too low to show a whole
    // one.
    const long long page = std::max(1, verticalScrollBar()->pageStep());

    std::size_t to = pos;
    bool vertical = false;
    if (event == QKeySequence::SelectNextChar) {
        // From the row's end the caret goes straight to the next row's start, never stopping
        // inside the line ending; the previous-character key crosses the same way.
        to = pos < end ? pos + 1 : (row < lastRow ? m_rows.rowStart(row + 1) : pos);
    } else if (event == QKeySequence::SelectPreviousChar) {
        to = pos > start ? pos - 1 : (row > 0 ? rowEnd(row - 1) : pos);
    } else if (event == QKeySequence::SelectNextLine) {
        to = toRow(1);
        vertical = true;
    } else if (event == QKeySequence::SelectPreviousLine) {
        to = toRow(-1);
        vertical = true;
    } else if (event == QKeySequence::SelectNextPage) {
        to = toRow(page);
        vertical = true;
    } else if (event == QKeySequence::SelectPreviousPage) {
        to = toRow(-page);
        vertical = true;
    } else if (event == QKeySequence::SelectStartOfLine) {
        to = start;
    } else if (event == QKeySequence::SelectEndOfLine) {
        to = end;
    } else if (event == QKeySequence::SelectStartOfDocument) {
        to = 0;
    } else if (event == QKeySequence::SelectEndOfDocument) {
        to = text.size();
    } else {
        return false;
    }
    setSelection(m_anchor, to);
    // Vertical moves keep their x even through shorter rows: starting at x = 120, a row ending at
    // 40 puts the caret at its end, and the next long row brings it back near 120. Other selection
    // keys forget it.
    m_stickyX = vertical ? x : -1;
    ensureVisible(to);
    return true;
}

// Keys used here are accepted at the end; those passed to the base class return before that,
// leaving it to decide whether they go further.
void ScreenView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (moveCursorByKey(event)) {
        // moved
    } else if (event == QKeySequence::MoveToStartOfDocument ||
               event == QKeySequence::MoveToStartOfLine) {
        // Without Shift these keys only scroll, and the selection is left as it is. The line keys
        // act like the document keys.
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument ||
               event == QKeySequence::MoveToEndOfLine) {
        scrollToEnd();
    } else {
        // Arrows and page keys scroll; anything else goes on to the window.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ScreenView::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, so the menu can live on the stack. Whether copying is
    // enabled is settled once, as the menu is built.
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copia"), this, [this] { copy(); });
    copyAction->setObjectName(QStringLiteral("screenCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selectionStart() != selectionEnd());
    QAction* selectAllAction =
        menu.addAction(tr("Seleziona &tutto"), this, [this] { selectAll(); });
    selectAllAction->setObjectName(QStringLiteral("screenSelectAll"));
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

} // namespace vesk
