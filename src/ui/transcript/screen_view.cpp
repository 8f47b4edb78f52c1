/*
 * Shows a growing transcript in a scroll area, with selection, a keyboard caret, links, search
 * marks and a split that keeps the end in sight. A change of the text goes to onScreenChanged,
 * which brings the row index, the widths, the caret and the scroll bars up to date in that order,
 * then schedules a frame that paintEvent draws. Without m_wrap the vertical bar's value is the row
 * at the top; with it the value is a line, and m_topPart tells which wrapped row of that line is
 * at the top. Positions are offsets into the screen's text, turned into UTF-16 units for
 * accessibility.
 */
#include "ui/transcript/screen_view.h"

#include "core/game/web_links.h"
#include "qt_text/encoded_text.h"
#include "ui/transcript/caret_moves.h"
#include "ui/transcript/live_end_pane.h"
#include "ui/transcript/row_layout.h"
#include "ui/transcript/screen_view_accessible.h"
#include "ui/transcript/wrapped_caret_moves.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace vesk {

namespace {

// Pixels between the view's left edge and the text. Widths count it twice, so that the same room
// stays on the right.
constexpr int kMargin = 4;
constexpr qint64 kFrameMs = 16; // 60 frames a second
// Time between two steps of scrolling while a drag is held past an edge: about 20 steps a second.
constexpr int kAutoScrollMs = 50;

// Scroll bars and accessibility take int, while rows and offsets are wider. A value out of range
// stops at the limit instead of wrapping round: 3000000000 becomes 2147483647.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

ScreenView::ScreenView(Screen& screen, QWidget* parent)
    : QAbstractScrollArea(parent), m_screen(screen), m_metrics(font()) {
    setObjectName(QStringLiteral("TXTScreen"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Web addresses show as links under the pointer.
    viewport()->setMouseTracking(true);
    ColorScreen();
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent draws text alone, so this fill is what clears the area under it.
    viewport()->setAutoFillBackground(true);

    // Single shot, so that an active timer means one frame is pending; scheduleRepaint relies on
    // that.
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ScreenView::drawFrame);
    installScreenViewAccessible();

    // Each step reads the one before: the widths need the rows, and the scroll bars need both.
    m_rows.rebuild(m_screen.text());
    m_widths.rebuild(m_rows, transcript(), m_metrics);
    // An empty selection at the end is what lets the caret follow text as it arrives.
    m_anchor = m_position = m_screen.text().size();
    updateScrollBars();
    scrollToEnd();
    // Registered last, so that a change finds the rows, widths and scroll bars already built.
    m_observerId = m_screen.addObserver([this](const Screen::Change& c) { onScreenChanged(c); });
}

// Set on the viewport, where the paint methods look their colours up, so the scroll bars keep
// their own.
void ScreenView::ColorScreen() {
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, kTranscriptBackground);
    palette.setColor(QPalette::Text, kTranscriptColor);
    palette.setColor(QPalette::Highlight, kSelectionColours.background);
    palette.setColor(QPalette::HighlightedText, kSelectionColours.text);
    viewport()->setPalette(palette);
}

// The observer holds a bare `this` and has to go before the view does. The screen must therefore
// outlive the view.
ScreenView::~ScreenView() {
    m_screen.removeObserver(m_observerId);
}

TranscriptText ScreenView::transcript() const {
    return TranscriptText(m_screen);
}

// One transcript can mix encodings: the UTF-8 ranges tell the decoder how to read each part
// between `from` and `to`.
QString ScreenView::textOf(std::size_t from, std::size_t to) const {
    return decodeParts(m_screen.text(), m_screen.utf8Ranges(), from, to);
}

// Qt's accessibility counts UTF-16 units, while offsets count bytes. After one two-byte UTF-8
// letter, offset 2 is unit 1. m_utf16 has to be cleared when the text is replaced, since its
// counts belong to the old text.
int ScreenView::accessibleOffset(std::size_t offset) const {
    return clampToInt(static_cast<long long>(m_utf16.unitsBefore(transcript(), offset)));
}

// The way back from accessibleOffset; a negative position counts as 0.
std::size_t ScreenView::offsetFromAccessible(int units) const {
    return m_utf16.offsetOf(transcript(), static_cast<std::size_t>(std::max(0, units)));
}

QString ScreenView::selectedText() const {
    return textOf(selectionStart(), selectionEnd());
}

void ScreenView::selectAll() {
    setSelection(0, m_screen.text().size());
}

// With nothing selected the clipboard keeps what it has.
void ScreenView::copy() const {
    if (selectionStart() != selectionEnd()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

// `anchor` is the fixed end and `position` the caret, which may lie before it. Both are first
// limited to the text. An unchanged pair returns early, with no repaint and no accessibility
// event.
void ScreenView::setSelection(std::size_t anchor, std::size_t position) {
    // Never inside a character of the UTF-8 parts.
    const TranscriptText text = transcript();
    anchor = text.boundary(std::min(anchor, text.size()));
    position = text.boundary(std::min(position, text.size()));
    if (anchor == m_anchor && position == m_position) {
        return;
    }
    // Has to be worked out before m_position is overwritten two lines below.
    const bool caretMoved = position != m_position;
    m_anchor = anchor;
    m_position = position;
    // A new caret place forgets the column kept for vertical moves. moveCursorByKey sets it again
    // after this call when the move was vertical.
    m_stickyX = -1;
    selectionChanged(caretMoved);
}

void ScreenView::selectionChanged(bool caretMoved) {
    viewport()->update();
    // Turning offsets into UTF-16 units is work that is spared when no assistive tool is
    // listening.
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selection(this, accessibleOffset(selectionStart()),
                                                accessibleOffset(selectionEnd()));
        selection.setCursorPosition(accessibleOffset(m_position));
        QAccessible::updateAccessibility(&selection);
        // Screen readers follow the caret by this event alone.
        if (caretMoved) {
            QAccessibleTextCursorEvent caret(this, accessibleOffset(m_position));
            QAccessible::updateAccessibility(&caret);
        }
    }
}

// Called for each change of the screen, after its text has changed. An append extends what is
// known of the rows; any other kind throws it away and starts again, since old offsets mean
// nothing in the new text.
void ScreenView::onScreenChanged(const Screen::Change& change) {
    const std::string_view text = m_screen.text();
    if (change.kind == Screen::Change::Kind::Appended) {
        // Taken before the append: the widths need to know which rows are new, and afterwards the
        // index no longer tells.
        const std::size_t oldRows = m_rows.rowCount();
        m_rows.append(text, change.appendedFrom);
        m_widths.appended(m_rows, transcript(), oldRows, m_metrics);
        // A caret follows the end as in a text box; a selection stays where it is, and so
        // does the caret of a player reviewing the transcript.
        if (m_anchor == m_position && !(m_reviewing && hasFocus())) {
            m_anchor = m_position = text.size();
            m_reviewing = false;
        }
        if (QAccessible::isActive()) {
            QAccessibleTextInsertEvent inserted(this, accessibleOffset(change.appendedFrom),
                                                textOf(change.appendedFrom, text.size()));
            QAccessible::updateAccessibility(&inserted);
        }
    } else {
        // The rows come first again, as the wrapped rows, the widths and the scroll bars are all
        // worked out from them.
        m_rows.rebuild(text);
        m_utf16.clear();
        if (m_wrap) {
            m_wrap->clear();
            m_topPart = 0;
        }
        m_widths.rebuild(m_rows, transcript(), m_metrics);
        m_anchor = m_position = text.size();
        m_reviewing = false;
        // Closed once the rows know the new text: closing resizes the view, which reads them.
        if (m_splitOpen) {
            closeSplit();
        }
        if (QAccessible::isActive()) {
            // The old text is gone with the replacement; readers get the new one whole.
            QAccessibleTextUpdateEvent updated(this, 0, QString(), textOf(0, text.size()));
            QAccessible::updateAccessibility(&updated);
        }
    }
    updateScrollBars();
    // Split, the upper part stays where the player reads; the pane shows the end.
    if (!m_splitOpen) {
        scrollToEnd();
    }
    scheduleRepaint();
}

void ScreenView::fontChanged() {
    // Both the end test and the first offset are read with the old metrics. Once the scroll bars
    // are set anew, the old place can't be found any more.
    const bool wasAtEnd = atEnd();
    const std::size_t firstOffset = m_topText.value_or(firstVisibleOffset());
    m_metrics = RowMetrics(font());
    m_widths.rebuild(m_rows, transcript(), m_metrics);
    if (m_wrap) {
        m_wrap->clear();
        m_wrap->setWidth(wrapWidth());
    }
    showTopAgain(wasAtEnd, firstOffset);
}

// Brings back the reading place after the rows changed shape. The scroll bars are updated first
// because setTopRow limits the top to endTopRow, which reads the bar's maximum and m_endPart.
void ScreenView::showTopAgain(bool atTheEnd, std::size_t firstOffset) {
    updateScrollBars();
    if (atTheEnd) {
        scrollToEnd();
    } else if (m_wrap) {
        keepTopText(firstOffset);
    } else {
        verticalScrollBar()->setValue(
            clampToInt(static_cast<long long>(m_rows.rowAt(firstOffset))));
    }
    viewport()->update();
}

void ScreenView::setWrapping(bool on) {
    if (on == wrapping()) {
        return;
    }
    // Read before m_wrap changes, since atEnd and firstVisibleOffset give their answers by the
    // mode in force.
    const bool wasAtEnd = atEnd();
    const std::size_t firstOffset = firstVisibleOffset();
    if (on) {
        m_wrap = std::make_unique<WrappedRows>(m_screen, m_rows, m_metrics);
        // Always shown, so that the width lines wrap at does not change with it.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // layoutSpan counts the bar's value into the stretch it lays out, but wrapped rows are
        // drawn at the plain margin, so a value left over from before would cut them wrongly.
        horizontalScrollBar()->setValue(0);
        // After the policies, because a scroll bar that appears or goes changes the viewport's
        // width.
        m_wrap->setWidth(wrapWidth());
    } else {
        m_wrap.reset();
        m_topPart = 0;
        m_topText.reset();
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    showTopAgain(wasAtEnd, firstOffset);
}

// A viewport 300 pixels wide gives 292 for the text. One narrower than both margins still gives 1,
// so the width is never zero or negative.
qreal ScreenView::wrapWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin);
}

// Needs m_wrap. The bar's value alone names a line; m_topPart adds the row within it.
ScreenView::Row ScreenView::topRow() const {
    const auto line = static_cast<std::size_t>(verticalScrollBar()->value());
    return m_wrap->rowOfLine(line, m_topPart);
}

// The furthest the view may scroll: the top row that puts the last row at the bottom. It is right
// only after updateScrollBars has set the bar's maximum and m_endPart together.
ScreenView::Row ScreenView::endTopRow() const {
    return m_wrap->rowOfLine(static_cast<std::size_t>(verticalScrollBar()->maximum()), m_endPart);
}

// Remembers the offset itself, not the start of its row, so that repeated resizing doesn't drift.
// With offset 130 in rows of 100 characters, the top row starts at 100. Narrowed to 60, offset 130
// gives the row at 120, while starting from 100 would give the row at 60. setTopRow clears
// m_topText, so it is set afterwards.
void ScreenView::keepTopText(std::size_t offset) {
    setTopRow(m_wrap->rowAt(offset));
    m_topText = offset;
}

// The one way the view's own code moves the wrapped top to a given row. A row past the last page
// is pulled back to endTopRow.
void ScreenView::setTopRow(Row row) {
    m_topText.reset();
    row = std::min(row, endTopRow());
    const std::size_t into = m_wrap->intoLine(row);
    const bool partMoved = into != m_topPart;
    // Set before the bar moves, because setValue calls scrollContentsBy at once and that asks
    // atEnd, which reads the part. m_settingTop keeps scrollContentsBy from replacing the part
    // with its own choice.
    m_topPart = into;
    m_settingTop = true;
    verticalScrollBar()->setValue(clampToInt(static_cast<long long>(row.line)));
    m_settingTop = false;
    // A move within one line leaves the bar's value as it was, so no scrollContentsBy follows. The
    // repaint and the check of the split have to be made here.
    if (partMoved) {
        scheduleRepaint();
        followScrolling();
    }
}

// Counts rows as drawn, downwards when positive. A move past either end of the text stops there.
void ScreenView::scrollRows(long long by) {
    setTopRow(m_wrap->moved(topRow(), by));
}

// Signed distance in drawn rows, negative above the top. It is counted row by row and given up at
// the limit: with a page of 20 rows the limit is 42, so a row 1000 below gives 42. That is still
// beyond the page, which is all ensureVisible needs.
long long ScreenView::rowsFromTop(Row row) const {
    const Row top = topRow();
    const long long limit = 2LL * std::max(1, verticalScrollBar()->pageStep()) + 2;
    long long moved = 0;
    if (row >= top) {
        // Beyond the limit the row is off the view: how far does not matter.
        for (Row at = top; at < row && moved < limit; ++moved) {
            at = m_wrap->moved(at, 1);
        }
    } else {
        for (Row at = top; row < at && moved > -limit; --moved) {
            at = m_wrap->moved(at, -1);
        }
    }
    return moved;
}

// The row as it is drawn, with whether it is the first and whether it is the last. An offset past
// the end counts as the end.
ScreenView::DrawnRow ScreenView::drawnRowAt(std::size_t offset) const {
    const std::size_t size = m_screen.text().size();
    offset = std::min(offset, size);
    if (!m_wrap) {
        const std::size_t row = m_rows.rowAt(offset);
        return {rowSpan(row), row == 0, row + 1 == m_rows.rowCount()};
    }
    const Row row = m_wrap->rowAt(offset);
    const std::size_t start = m_wrap->rowStart(row);
    // A part inside a line ends where the next part starts. The line's last part takes the end of
    // the whole line's span, the same end an unwrapped row has.
    const std::size_t next = m_wrap->endsLine(row) ? rowSpan(row.line).end : m_wrap->rowEnd(row);
    return {{start, next}, row == Row{}, row == m_wrap->lastRow()};
}

void ScreenView::updateScrollBars() {
    // Whole rows that fit, at least one: 600 pixels with lines of 18 give 33.
    const int visibleRows = std::max(1, viewport()->height() / m_metrics.lineHeight());
    QScrollBar* vbar = verticalScrollBar();
    if (m_wrap) {
        // Going up visibleRows - 1 rows from the last one leaves the last row at the bottom of the
        // view. With 33 rows visible that is 32 up.
        const Row endTop = m_wrap->moved(m_wrap->lastRow(), 1 - visibleRows);
        m_endPart = m_wrap->intoLine(endTop);
        const int last = clampToInt(static_cast<long long>(endTop.line));
        // A top past the new end moves up to it. Its part is set first: the scroll bar's move
        // asks at once whether the view is at the end, and a stale part would say no, so that
        // the split opened as its pane closed, and closed as it opened, without end.
        if (vbar->value() >= last) {
            // A top on a line past the new last one takes the end's part. On that same line the
            // part is just limited: part 5 with an end part of 3 becomes 3.
            m_topPart = vbar->value() > last ? m_endPart : std::min(m_topPart, m_endPart);
        }
        // setRange can move the value and so call scrollContentsBy, which would otherwise
        // overwrite the part chosen above.
        m_settingTop = true;
        vbar->setRange(0, last);
        m_settingTop = false;
        vbar->setPageStep(visibleRows);
        vbar->setSingleStep(1);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    // With 100 rows and 33 visible the last top row is 67. When all rows fit the upper limit is
    // negative, and Qt then makes 0 the one possible value.
    vbar->setRange(0, clampToInt(static_cast<long long>(m_rows.rowCount()) - visibleRows));
    vbar->setPageStep(visibleRows);
    vbar->setSingleStep(1);

    // Room after the widest row for a selected line break's mark.
    const long long contentWidth =
        qCeil(m_widths.widest() + m_metrics.spaceWidth()) + 2LL * kMargin;
    QScrollBar* hbar = horizontalScrollBar();
    // As with the rows, a negative limit, for text narrower than the view, leaves no sideways
    // scrolling.
    hbar->setRange(0, clampToInt(contentWidth - viewport()->width()));
    hbar->setPageStep(viewport()->width());
    hbar->setSingleStep(std::max(1, qRound(2 * m_metrics.spaceWidth())));
}

// One wrapped line can be taller than the view, so having reached the last line isn't enough: the
// part within it must have reached the end too.
bool ScreenView::atEnd() const {
    const bool lastLine = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    return m_wrap ? lastLine && m_topPart >= m_endPart : lastLine;
}

// Without wrapping it also scrolls sideways, so that the point where the text ends comes into
// view.
void ScreenView::scrollToEnd() {
    if (m_wrap) {
        setTopRow(endTopRow());
        return;
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    scrollToShowX(m_widths.lastRowWidth());
}

// `x` is measured from the start of the row, without the margin. In a view of 500 pixels scrolled
// to 0, an x of 600 gives a right edge of 608 and a value of 108. The point is then drawn at 4 +
// 600 - 108 = 496, a margin away from the edge.
void ScreenView::scrollToShowX(qreal x) {
    QScrollBar* hbar = horizontalScrollBar();
    const int left = qFloor(x);
    const int right = qCeil(x) + 2 * kMargin;
    if (left < hbar->value()) {
        hbar->setValue(left);
    } else if (right > hbar->value() + viewport()->width()) {
        hbar->setValue(right - viewport()->width());
    }
}

// Scrolls as little as it can: a row above becomes the top one, a row below the bottom one, and a
// row in view moves nothing vertically.
void ScreenView::ensureVisible(std::size_t offset) {
    if (m_wrap) {
        const Row row = m_wrap->rowAt(std::min(offset, m_screen.text().size()));
        const long long visible = std::max(1, verticalScrollBar()->pageStep());
        if (row < topRow()) {
            setTopRow(row);
        } else if (rowsFromTop(row) >= visible) {
            setTopRow(m_wrap->moved(row, 1 - visible));
        }
        return;
    }
    const std::size_t row = m_rows.rowAt(std::min(offset, m_screen.text().size()));
    QScrollBar* vbar = verticalScrollBar();
    const auto first = static_cast<std::size_t>(vbar->value());
    const auto visible = static_cast<std::size_t>(vbar->pageStep());
    if (row < first) {
        vbar->setValue(clampToInt(static_cast<long long>(row)));
    } else if (row >= first + visible) {
        // Row 50 with 20 rows visible makes row 31 the top, so that rows 31 to 50 show.
        vbar->setValue(clampToInt(static_cast<long long>(row - visible + 1)));
    }
    const std::size_t start = m_rows.rowStart(row);
    scrollToShowX(m_metrics.measure(transcript(), start, offset));
}

// The offset of the top row's first character, kept while fonts, widths or wrapping change. It
// counts on the index having at least one row, even for empty text.
std::size_t ScreenView::firstVisibleOffset() const {
    if (m_wrap) {
        return m_wrap->rowStart(topRow());
    }
    return m_rows.rowStart(std::min<std::size_t>(
        static_cast<std::size_t>(verticalScrollBar()->value()), m_rows.rowCount() - 1));
}

// Nothing is searched here: each paint looks for the matches in the rows it shows.
void ScreenView::setHighlight(const FoldedPattern& pattern) {
    m_highlight = pattern;
    viewport()->update();
}

// Matches that overlap the text from `start` up to `end`, in order. One that ends just at `start`
// is left out.
std::vector<TextRange> ScreenView::visibleMatches(std::size_t start, std::size_t end) const {
    std::vector<TextRange> found;
    if (m_highlight.empty() || start > end) {
        return found;
    }
    const std::string_view text = m_screen.text();
    // A match that began above the top row may reach into it.
    const std::size_t reach = m_highlight.reach();
    // With a start of 1000 and a reach of 40 the search begins at 960. Near the beginning it
    // starts from 0, as the subtraction would wrap round.
    std::size_t from = start > reach ? start - reach : 0;
    // Every match that starts before the last row's end lies in this much of the text: the
    // search never reads on to the transcript's end.
    const std::string_view searched = text.substr(0, std::min(text.size(), end + reach));
    while (const auto match = m_highlight.next(searched, from, m_screen.utf8Ranges())) {
        if (match->start >= end) {
            break;
        }
        if (match->end > start) {
            found.push_back({match->start, match->end});
        }
        // At least one past the match's start, so that an empty match can't hold the loop in
        // place.
        from = std::max(match->end, match->start + 1);
    }
    return found;
}

// Gathers any number of changes into one frame. While one is pending there is nothing to do, as it
// will draw the state of that moment.
void ScreenView::scheduleRepaint() {
    if (m_repaintTimer.isActive()) {
        return;
    }
    // The scroll bars change with every append as well: they are drawn with the frame.
    verticalScrollBar()->setUpdatesEnabled(false);
    horizontalScrollBar()->setUpdatesEnabled(false);
    // Before the first paint there is no time to count from, so a whole frame counts as passed and
    // the wait is 0.
    const qint64 since = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : kFrameMs;
    // Painted 5 ms ago, the next frame waits 11 ms; painted 40 ms ago, it comes at the next turn
    // of the event loop.
    m_repaintTimer.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

// Undoes the hold scheduleRepaint put on the scroll bars, which would otherwise stay as last
// drawn. The pane lies outside the viewport and needs an update of its own.
void ScreenView::drawFrame() {
    verticalScrollBar()->setUpdatesEnabled(true);
    horizontalScrollBar()->setUpdatesEnabled(true);
    viewport()->update();
    if (m_splitOpen) {
        m_live->update();
    }
}

// Qt calls this whenever a scroll bar's value changes. Instead of repainting at once it joins the
// next frame.
void ScreenView::scrollContentsBy(int, int dy) {
    if (m_wrap && !m_settingTop) {
        // Moved by the scroll bar: to the first row of a line, or to the end.
        const QScrollBar* vbar = verticalScrollBar();
        // The bar can't name a row inside a line. Its lowest position therefore means the real
        // end, without which dragging it down would stop at the start of a long last line.
        m_topPart = vbar->value() == vbar->maximum() ? m_endPart : 0;
        m_topText.reset();
    }
    scheduleRepaint();
    // A sideways move can't reach or leave the end, so the split isn't concerned.
    if (dy != 0) {
        followScrolling();
    }
}

// Turning it off closes an open split, which also takes the view to the end. Turning it on has no
// effect until the next scroll.
void ScreenView::setSplitEnabled(bool enabled) {
    m_splitEnabled = enabled;
    if (!enabled && m_splitOpen) {
        closeSplit();
    }
}

// The split follows the place alone: leaving the end opens it, coming back closes it.
void ScreenView::followScrolling() {
    if (!m_splitEnabled) {
        return;
    }
    if (!m_splitOpen && !atEnd()) {
        openSplit();
    } else if (m_splitOpen && atEnd()) {
        closeSplit();
    }
}

void ScreenView::openSplit() {
    // Made when first needed, then hidden and shown again.
    if (m_live == nullptr) {
        m_live = new LiveEndPane(*this);
    }
    // Set before the pane is placed: the new margins resize the viewport, which can lead back to
    // followScrolling, and that must find the split already open.
    m_splitOpen = true;
    placeLivePane();
    m_live->show();
}

// Needs m_live, so callers check m_splitOpen first.
void ScreenView::closeSplit() {
    // Cleared before the margins go, since the resize can lead back to followScrolling, which
    // would close the split a second time.
    m_splitOpen = false;
    m_live->hide();
    setViewportMargins(0, 0, 0, 0);
    scrollToEnd();
    viewport()->update();
}

void ScreenView::placeLivePane() {
    // About a third of the height, and at least two rows.
    const int height = std::max(2 * m_metrics.lineHeight() + 1, this->height() / 3);
    // The margin makes the viewport shorter and leaves the strip below it for the pane. The
    // geometry is read afterwards, when it already has the new height.
    setViewportMargins(0, 0, 0, height);
    const QRect area = viewport()->geometry();
    // QRect's bottom is the last pixel inside, so the pane starts one below it.
    m_live->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}

// A pane 200 pixels high with lines of 18 has room for 199 / 18 = 11 rows, so of 100 rows it
// starts at row 89. Wrapped, the result is the line that holds the first row shown, which may
// begin further into that line.
std::size_t ScreenView::liveFirstRow() const {
    if (m_live == nullptr) {
        return 0;
    }
    // One pixel of the pane is the line that divides it from the upper part.
    const auto visible =
        static_cast<std::size_t>(std::max(1, (m_live->height() - 1) / m_metrics.lineHeight()));
    if (m_wrap) {
        return m_wrap->moved(m_wrap->lastRow(), 1 - static_cast<long long>(visible)).line;
    }
    return m_rows.rowCount() > visible ? m_rows.rowCount() - visible : 0;
}

// Draws the last rows for the pane, with the view's own selection but without search marks or the
// hovered link. It fills the background itself.
void ScreenView::paintLiveEnd(QPainter& painter, const QRect& area) const {
    const QPalette& palette = viewport()->palette();
    painter.fillRect(area, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Text));
    painter.drawLine(area.topLeft(), area.topRight());
    // Scrolled sideways just enough to show where the text ends.
    const qreal lastRight = m_widths.lastRowWidth() + 2 * kMargin;
    // A last row 700 wide needs 708 with its margins. In a pane of 500 it is moved 208 to the left
    // and ends at pixel 496.
    const int scrolled = std::max(0, qCeil(lastRight) - area.width());
    const TranscriptText text = transcript();
    const int lineHeight = m_metrics.lineHeight();
    if (m_wrap) {
        const auto visible = std::max(1, (area.height() - 1) / lineHeight);
        Row row = m_wrap->moved(m_wrap->lastRow(), 1 - visible);
        for (int top = area.top() + 1; top < area.bottom(); top += lineHeight) {
            const RowLayout layout(text, m_wrap->rowStart(row), m_wrap->rowEnd(row), m_metrics,
                                   -kMargin, area.width());
            layout.draw(painter, QPointF(kMargin, top), {selectionStart(), selectionEnd(), {}, {}},
                        palette, m_screen.colours());
            // moved stays on the last row when asked to go beyond it, so without this check a
            // short text would repeat its last row down the pane.
            if (row == m_wrap->lastRow()) {
                break;
            }
            row = m_wrap->moved(row, 1);
        }
        return;
    }
    const std::size_t first = liveFirstRow();
    for (std::size_t row = first; row < m_rows.rowCount(); ++row) {
        const int top = area.top() + 1 + static_cast<int>(row - first) * lineHeight;
        const RowLayout layout(text, m_rows.rowStart(row), rowEnd(row), m_metrics,
                               scrolled - kMargin, scrolled + area.width());
        layout.draw(painter, QPointF(kMargin - scrolled, top),
                    {selectionStart(), selectionEnd(), {}, {}}, palette, m_screen.colours());
    }
}

int ScreenView::visibleRows() const {
    return std::max(1, viewport()->height() / std::max(1, m_metrics.lineHeight()));
}

// The end test and the first offset come before anything changes, since the new height alters the
// bar's maximum. The wrap width is set before the scroll bars, because their range depends on how
// many rows the lines make.
void ScreenView::resizeEvent(QResizeEvent* event) {
    const bool wasAtEnd = atEnd();
    // Wrapped anew, the top row is the one that holds the text the top row began with.
    const std::size_t firstOffset = m_wrap ? m_topText.value_or(firstVisibleOffset()) : 0;
    QAbstractScrollArea::resizeEvent(event);
    if (m_splitOpen && event->size().height() != viewport()->height()) {
        // The view itself changed size, not only its viewport: the pane follows.
        placeLivePane();
    }
    if (m_wrap) {
        m_wrap->setWidth(wrapWidth());
    }
    updateScrollBars();
    if (wasAtEnd) {
        scrollToEnd();
    } else if (m_wrap) {
        keepTopText(firstOffset);
    }
}

void ScreenView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
    }
}

std::size_t ScreenView::rowEnd(std::size_t row) const {
    return m_rows.rowEnd(row, m_screen.text().size());
}

TextRange ScreenView::rowSpan(std::size_t row) const {
    return vesk::rowSpan(m_rows, row, m_screen.text().size());
}

// Lays out just the stretch the viewport can show. The limits are in the row's own pixels:
// scrolled by 100 in a view of 500, they run from 96 to 600.
RowLayout ScreenView::layoutSpan(std::size_t start, std::size_t end) const {
    const int scrolled = horizontalScrollBar()->value();
    return RowLayout(transcript(), start, end, m_metrics, scrolled - kMargin,
                     scrolled + viewport()->width());
}

RowLayout ScreenView::layoutRow(std::size_t row) const {
    const int scrolled = horizontalScrollBar()->value();
    return RowLayout(transcript(), m_rows.rowStart(row), rowEnd(row), m_metrics, scrolled - kMargin,
                     scrolled + viewport()->width());
}

// Top edge in the viewport, negative for rows above it. The product is made in long long and then
// limited, as a row far away would overflow an int.
int ScreenView::rowTop(std::size_t row) const {
    const long long first = verticalScrollBar()->value();
    return clampToInt((static_cast<long long>(row) - first) * m_metrics.lineHeight());
}

std::size_t ScreenView::offsetAtWrapped(QPoint pos, HitTarget target) const {
    // Rounded down, not towards zero: with lines of 18 a y of -5 is row -1, where integer division
    // would give row 0.
    const long long line = static_cast<long long>(
        std::floor(static_cast<double>(pos.y()) / static_cast<double>(m_metrics.lineHeight())));
    long long moved = 0;
    const Row row = m_wrap->moved(topRow(), line, &moved);
    // Fewer rows moved than asked means the point is above the first row or below the last, so the
    // text's start or end is taken.
    if (moved != line) {
        return line < 0 ? 0 : m_screen.text().size();
    }
    const std::size_t end = m_wrap->rowEnd(row);
    const std::size_t found =
        layoutSpan(m_wrap->rowStart(row), end).offsetAt(pos.x() - kMargin, target);
    // Past a wrapped row's end: its last character, as the break starts the next row.
    return found == end && !m_wrap->endsLine(row) ? transcript().previous(end) : found;
}

// Points outside the text give its nearest end: 0 above the first row, the text's size below the
// last. Callers that need the pointer to be on a character check that themselves, as linkAt does.
std::size_t ScreenView::offsetAt(QPoint pos, HitTarget target) const {
    if (m_wrap) {
        return offsetAtWrapped(pos, target);
    }
    const long long line = static_cast<long long>(
        std::floor(static_cast<double>(pos.y()) / static_cast<double>(m_metrics.lineHeight())));
    const long long row = verticalScrollBar()->value() + line;
    if (row < 0) {
        return 0;
    }
    if (row >= static_cast<long long>(m_rows.rowCount())) {
        return m_screen.text().size();
    }
    const RowLayout layout = layoutRow(static_cast<std::size_t>(row));
    // From the viewport's pixels to the row's own: the margin is taken off and the scrolled part
    // added.
    return layout.offsetAt(pos.x() - kMargin + horizontalScrollBar()->value(), target);
}

// In viewport coordinates, and possibly outside the visible area. At the end of a row, where there
// is no character, the rectangle is as wide as a space. The width is at least one pixel.
QRect ScreenView::characterRect(std::size_t offset) const {
    const TranscriptText text = transcript();
    offset = text.boundary(std::min(offset, text.size()));
    if (m_wrap) {
        const Row row = m_wrap->rowAt(offset);
        const std::size_t end = m_wrap->rowEnd(row);
        const RowLayout layout = layoutSpan(m_wrap->rowStart(row), end);
        const qreal x = layout.xOf(offset);
        const qreal right =
            offset < end ? layout.xOf(text.next(offset)) : x + m_metrics.spaceWidth();
        const long long top = rowsFromTop(row) * m_metrics.lineHeight();
        return QRect(kMargin + qFloor(x), clampToInt(top), std::max(1, qCeil(right - x)),
                     m_metrics.lineHeight());
    }
    const std::size_t row = m_rows.rowAt(offset);
    const RowLayout layout = layoutRow(row);
    const qreal x = layout.xOf(offset);
    const qreal right =
        offset < rowEnd(row) ? layout.xOf(text.next(offset)) : x + m_metrics.spaceWidth();
    const int origin = kMargin - horizontalScrollBar()->value();
    return QRect(origin + qFloor(x), rowTop(row), std::max(1, qCeil(right - x)),
                 m_metrics.lineHeight());
}

void ScreenView::paintEvent(QPaintEvent* event) {
    // Any paint counts for the pace of frames, including those that scheduleRepaint didn't ask
    // for.
    m_sinceRepaint.restart();

    QPainter painter(viewport());
    const QPalette& palette = viewport()->palette();
    painter.setPen(palette.color(QPalette::Text));
    const int lineHeight = m_metrics.lineHeight();
    const int origin = kMargin - horizontalScrollBar()->value();
    const QRect area = event->rect();
    if (m_wrap) {
        paintWrapped(painter, area);
        return;
    }
    const auto firstRow = static_cast<std::size_t>(verticalScrollBar()->value());
    // One row more than fits, for the row cut off at the bottom. It sets how far matches are
    // looked for, once for all rows, while the loop below stops by pixels.
    const std::size_t lastRow =
        std::min(m_rows.rowCount() - 1,
                 firstRow + static_cast<std::size_t>(viewport()->height() / lineHeight + 1));
    const std::vector<TextRange> matches =
        visibleMatches(m_rows.rowStart(firstRow), rowEnd(lastRow));
    bool widened = false;
    for (auto row = static_cast<std::size_t>(verticalScrollBar()->value()); row < m_rows.rowCount();
         ++row) {
        const int top = rowTop(row);
        if (top >= area.bottom() + 1) {
            break;
        }
        // Rows wholly above the area to repaint are skipped before the cost of laying them out.
        if (top + lineHeight <= area.top()) {
            continue;
        }
        const RowLayout layout = layoutRow(row);
        layout.draw(
            painter, QPointF(origin, top),
            {selectionStart(), selectionEnd(), matches, m_hoveredLink.value_or(TextRange{})},
            palette, m_screen.colours());
        // Only part of a row wider than the view was laid out: measure the rest.
        const qreal width =
            layout.reachesRowEnd()
                ? layout.rightEdge()
                : m_metrics.measure(transcript(), m_rows.rowStart(row), rowEnd(row));
        // widen is called first on purpose: with the operands swapped, one widened row would keep
        // the rows after it from being taken into account.
        widened = m_widths.widen(width) || widened;
    }
    if (widened) {
        // Not from inside a paint: a new range can hide or show a scroll bar.
        QMetaObject::invokeMethod(
            this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
    }
}

// Tops are counted from 0, as a wrapped view has a whole row at its upper edge.
void ScreenView::paintWrapped(QPainter& painter, const QRect& area) {
    const QPalette& palette = viewport()->palette();
    const int lineHeight = m_metrics.lineHeight();
    const Row first = topRow();
    const Row last = m_wrap->moved(first, viewport()->height() / lineHeight + 1);
    const std::vector<TextRange> matches =
        visibleMatches(m_wrap->rowStart(first), m_wrap->rowEnd(last));
    const RowMarks marks{selectionStart(), selectionEnd(), matches,
                         m_hoveredLink.value_or(TextRange{})};
    int top = 0;
    for (Row row = first;; row = m_wrap->moved(row, 1), top += lineHeight) {
        if (top >= area.bottom() + 1) {
            break;
        }
        if (top + lineHeight > area.top()) {
            layoutSpan(m_wrap->rowStart(row), m_wrap->rowEnd(row))
                .draw(painter, QPointF(kMargin, top), marks, palette, m_screen.colours());
        }
        // moved stops at the text's last row, so `last` ends the loop both at the bottom of the
        // view and at the end of a short text.
        if (row == last) {
            break;
        }
    }
}

// A selection by characters goes to the gaps between them, while a word or a row is found from the
// character under the pointer.
TextRange ScreenView::unitUnder(QPoint pos, TextUnit unit) const {
    const HitTarget target = unit == TextUnit::Char ? HitTarget::Gap : HitTarget::Character;
    return unitAt(transcript(), m_rows, offsetAt(pos, target), unit);
}

// Whatever was first clicked stays selected whole. With a word at 10 to 15 as origin, dragging
// back to a word at 3 to 7 puts the anchor at 15 and the caret at 3; dragging on to 20 to 24 puts
// them at 10 and 24.
void ScreenView::dragTo(QPoint pos) {
    const TextRange at = unitUnder(pos, m_dragUnit);
    if (at.start < m_dragOrigin.start) {
        setSelection(m_dragOrigin.end, at.start);
    } else {
        setSelection(m_dragOrigin.start, std::max(at.end, m_dragOrigin.end));
    }
}

std::optional<TextRange> ScreenView::linkAt(QPoint pos) const {
    const std::size_t offset = offsetAt(pos, HitTarget::Character);
    const std::string_view text = m_screen.text();
    // offsetAt answers for points outside the view too, so the pointer has to be checked apart.
    if (offset >= text.size() || !viewport()->rect().contains(pos)) {
        return std::nullopt;
    }
    // The whole line is searched even when wrapped, so an address broken over two rows is found
    // entire. The positions found count from the line's start, which is added back at the end.
    const std::size_t row = m_rows.rowAt(offset);
    const std::size_t start = m_rows.rowStart(row);
    // Only a pointer over the characters themselves, not past the row's end.
    if (offset >= rowEnd(row) || !characterRect(offset).contains(pos)) {
        return std::nullopt;
    }
    const auto link = webLinkAt(text.substr(start, rowEnd(row) - start), offset - start,
                                encodingAt(m_screen.utf8Ranges(), offset));
    if (!link) {
        return std::nullopt;
    }
    return TextRange{start + link->start, start + link->end};
}

void ScreenView::hoverLink(QPoint pos) {
    const std::optional<TextRange> link = linkAt(pos);
    // The same link as before changes nothing, which spares a repaint at every move of the mouse.
    if (link == m_hoveredLink) {
        return;
    }
    m_hoveredLink = link;
    if (link) {
        viewport()->setCursor(Qt::PointingHandCursor);
        viewport()->setToolTip(textOf(link->start, link->end));
    } else {
        viewport()->setCursor(Qt::IBeamCursor);
        viewport()->setToolTip(QString());
    }
    viewport()->update();
}

void ScreenView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A click ends the review: a caret without a selection goes back to following the end with the
    // next append.
    m_reviewing = false;
    const QPoint pos = event->position().toPoint();
    // Ctrl alone, with no other modifier. Away from a link the press goes on as a plain click.
    if (event->modifiers() == Qt::ControlModifier) {
        if (const auto link = linkAt(pos)) {
            emit linkActivated(textOf(link->start, link->end));
            return;
        }
    }
    // Qt reports no triple click, so it is a press soon after a double click and close to it.
    const bool tripleClick =
        m_doubleClicked &&
        event->timestamp() - m_doubleClickTime <
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
        (pos - m_doubleClickPos).manhattanLength() < QApplication::startDragDistance();
    // Used up by this press, so that a fourth click starts afresh.
    m_doubleClicked = false;
    if (tripleClick) {
        m_dragUnit = TextUnit::Row;
        m_dragOrigin = unitUnder(pos, TextUnit::Row);
        setSelection(m_dragOrigin.start, m_dragOrigin.end);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_dragUnit = TextUnit::Char;
        // An empty origin at the anchor makes dragTo extend the selection from its fixed end.
        m_dragOrigin = {m_anchor, m_anchor};
        dragTo(pos);
    } else {
        const std::size_t offset = offsetAt(pos);
        m_dragUnit = TextUnit::Char;
        m_dragOrigin = {offset, offset};
        setSelection(offset, offset);
    }
    m_dragging = true;
    m_dragPos = pos;
}

void ScreenView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_dragUnit = TextUnit::Word;
    m_dragOrigin = unitUnder(pos, TextUnit::Word);
    setSelection(m_dragOrigin.start, m_dragOrigin.end);
    m_dragging = true;
    m_dragPos = pos;
    // Noted for mousePressEvent, which tells a triple click by these three values.
    m_doubleClicked = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPos = pos;
}

void ScreenView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        hoverLink(event->position().toPoint());
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    m_dragPos = event->position().toPoint();
    dragTo(m_dragPos);
    // Past an edge the view keeps scrolling (and selecting) while the button is held.
    if (viewport()->rect().contains(m_dragPos)) {
        m_autoScroll.stop();
    } else if (!m_autoScroll.isActive()) {
        // A still mouse sends no move events, so a timer carries the scrolling on.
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
    // For platforms with a selection clipboard, such as X11. It is filled once on release, which
    // spares decoding the selection at every move.
    if (selectionStart() != selectionEnd() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ScreenView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const QRect area = viewport()->rect();
    const int down = m_dragPos.y() < area.top() ? -1 : (m_dragPos.y() > area.bottom() ? 1 : 0);
    if (m_wrap) {
        scrollRows(down);
    } else if (down != 0) {
        verticalScrollBar()->triggerAction(down < 0 ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
    }
    if (m_dragPos.x() < area.left()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (m_dragPos.x() > area.right()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    // The pointer hasn't moved but other text is under it now, so the selection is brought up to
    // it again.
    dragTo(m_dragPos);
}

// Returns false when the key is not a caret key or the caret has nowhere to go, and keyPressEvent
// then tries the key for scrolling. A selecting motion keeps the anchor; a plain one takes it
// along.
bool ScreenView::moveCursorByKey(QKeyEvent* event) {
    const std::optional<CaretMotion> selecting = selectingMotion(event);
    const std::optional<CaretMotion> motion = selecting ? selecting : reviewMotion(event);
    if (!motion) {
        return false;
    }
    const int page = std::max(1, verticalScrollBar()->pageStep());
    qreal x = 0;
    std::size_t to = 0;
    // Motions by rows follow the rows as drawn. The others don't depend on where lines wrap and
    // use the plain index.
    if (m_wrap && WrappedCaretMoves::goesByRows(*motion)) {
        const WrappedCaretMoves moves(transcript(), *m_wrap, m_metrics);
        // The column a run of vertical moves started from, or -1 for none. Going from x 200
        // through a row just 50 wide, the caret comes back to 200 on the next long row.
        x = m_stickyX >= 0 ? m_stickyX : moves.xOf(m_position);
        to = moves.target(m_position, *motion, x, page);
    } else {
        const CaretMoves moves(transcript(), m_rows, m_metrics);
        x = m_stickyX >= 0 ? m_stickyX : moves.xOf(m_position);
        to = moves.target(m_position, *motion, x, page);
    }
    if (!selecting && to == m_position && m_anchor == m_position) {
        // A caret that cannot go further leaves the key to scroll the view.
        return false;
    }
    setSelection(selecting ? m_anchor : to, to);
    // Back at the end, the caret follows arriving text again.
    m_reviewing = to != m_screen.text().size();
    // After setSelection, which clears the column.
    m_stickyX = CaretMoves::isVertical(*motion) ? x : -1;
    ensureVisible(to);
    return true;
}

// The order decides: caret motions come before the document keys and scrolling, which get a key
// when moveCursorByKey turns it down. Keys handled here are accepted.
void ScreenView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (moveCursorByKey(event)) {
        // moved
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        scrollToEnd();
    } else if (event->key() == Qt::Key_Escape && m_splitOpen) {
        closeSplit();
    } else if (m_wrap && scrollKeyRows(event) != 0) {
        scrollRows(scrollKeyRows(event));
    } else {
        // Arrows and page keys scroll; anything else goes on to the window.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Rows to scroll by in a wrapped view, where the bar's own steps would jump whole lines. 0 means
// the key isn't one for scrolling, and so does any modifier.
long long ScreenView::scrollKeyRows(const QKeyEvent* event) const {
    if (event->modifiers() != Qt::NoModifier) {
        return 0;
    }
    const long long page = std::max(1, verticalScrollBar()->pageStep());
    switch (event->key()) {
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_PageUp:
        return -page;
    case Qt::Key_PageDown:
        return page;
    default:
        return 0;
    }
}

void ScreenView::wheelEvent(QWheelEvent* event) {
    if (!m_wrap || event->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Rows as drawn, so that a line taller than the view scrolls through too.
    m_wheelAngle += event->angleDelta().y();
    // Fine-grained devices send parts of a notch, which is 120. Three events of 40 add up to one
    // notch, and -150 gives one notch back with -30 kept for the next event.
    const int notches = m_wheelAngle / QWheelEvent::DefaultDeltasPerStep;
    m_wheelAngle -= notches * QWheelEvent::DefaultDeltasPerStep;
    // Turning the wheel up gives a positive angle but moves towards the start, hence the minus.
    // With 3 lines set per notch, one notch up is -3 rows.
    scrollRows(-static_cast<long long>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

void ScreenView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copia"), this, [this] { copy(); });
    copyAction->setObjectName(QStringLiteral("screenCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selectionStart() != selectionEnd());
    QAction* selectAllAction =
        menu.addAction(tr("Seleziona &tutto"), this, [this] { selectAll(); });
    selectAllAction->setObjectName(QStringLiteral("screenSelectAll"));
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    // Returns when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace vesk
