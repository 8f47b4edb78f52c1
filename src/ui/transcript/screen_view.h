#pragma once

#include "core/transcript/folded_search.h"
#include "core/transcript/row_index.h"
#include "core/transcript/screen.h"
#include "ui/client_colours.h"
#include "ui/transcript/row_metrics.h"
#include "ui/transcript/row_widths.h"
#include "ui/transcript/text_range.h"
#include "ui/transcript/text_units.h"
#include "ui/transcript/utf16_offsets.h"
#include "ui/transcript/wrapped_rows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vesk {

class LiveEndPane;
class RowLayout;

// TXTScreen: the transcript view. It draws straight from the Screen's text, the one
// copy of the transcript, and follows its change notifications: an append costs time
// in proportion to what was appended, and only the visible part of the visible rows is
// ever drawn. Rows are the text between CR LF pairs, not wrapped unless wrapping is on.
// Text in the Screen's colour runs is drawn in their colours, the rest in the transcript
// colour.
//
// Selections are byte offsets in the screen text, always at the edge of a character (a
// UTF-8 character takes several bytes), so what is copied is exactly the selected
// characters, CR LF kept, each part decoded in the encoding it arrived in.
class ScreenView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ScreenView(Screen& screen, QWidget* parent = nullptr);
    ~ScreenView() override;

    const Screen& screen() const { return m_screen; }

    // Sets the view's palette to the transcript colour on black, and the selection's
    // colours. Rows are drawn in the palette's text colour, so this colours the whole
    // transcript, and restores it after a palette change. Text in colour runs keeps their
    // colours.
    void ColorScreen();
    std::size_t rowCount() const { return m_rows.rowCount(); }
    std::size_t rowStartOf(std::size_t row) const { return m_rows.rowStart(row); }
    std::size_t rowAtOffset(std::size_t offset) const { return m_rows.rowAt(offset); }
    // The row's characters and its CR LF.
    TextRange rowSpan(std::size_t row) const;

    // While on (the MUD servers' standard format), each line wraps at the view's width and
    // again when the width or the font changes; no horizontal scroll bar is needed. The text
    // keeps its lines: find, copy, words and links read them whole, while the caret's up and
    // down, a screen reader's lines and the split view go by rows as drawn. The vertical
    // scroll bar counts lines, the top row being a row of the top line.
    void setWrapping(bool on);
    bool wrapping() const { return m_wrap != nullptr; }
    // The width lines wrap at: the viewport's, less its margins.
    qreal wrapWidth() const;
    // A row as drawn: the row of the text without wrapping.
    struct DrawnRow {
        // Its characters and what ends it: the next row's start, or the text's end.
        TextRange span;
        bool first = false;
        bool last = false;
    };
    DrawnRow drawnRowAt(std::size_t offset) const;

    // The selected characters of the screen text, CR LF kept, as Unicode.
    QString selectedText() const;
    // The screen text's bytes [from, to) as Unicode.
    QString textOf(std::size_t from, std::size_t to) const;
    // Assistive technology counts the text in UTF-16 units, as Qt does: an offset in those
    // units, and back (to the start of the character that holds it).
    int accessibleOffset(std::size_t offset) const;
    std::size_t offsetFromAccessible(int units) const;
    void selectAll();
    void copy() const;

    // The selection as ordered offsets; empty when both are the cursor position.
    std::size_t selectionStart() const { return std::min(m_anchor, m_position); }
    std::size_t selectionEnd() const { return std::max(m_anchor, m_position); }
    // The moving end of the selection; the caret of a text box.
    std::size_t cursorPosition() const { return m_position; }
    void setSelection(std::size_t anchor, std::size_t position);

    // Geometry, in viewport coordinates. offsetAt gives the gap between characters nearest
    // to pos, or the character under it; above the first row it is 0, below the last the
    // text's end.
    std::size_t offsetAt(QPoint pos, HitTarget target = HitTarget::Gap) const;
    QRect characterRect(std::size_t offset) const;
    void ensureVisible(std::size_t offset);
    // The offset where the top visible row starts.
    std::size_t firstVisibleOffset() const;
    // How many whole rows the view shows at once.
    int visibleRows() const;

    // Every match of the pattern is highlighted; an empty pattern highlights nothing.
    void setHighlight(const FoldedPattern& pattern);
    // The web address under the pointer, underlined; nothing when there is none.
    std::optional<TextRange> hoveredLink() const { return m_hoveredLink; }

    // Reading back: while enabled, scrolling away from the end splits the view. The upper
    // part stays where the player reads; a pane of about a third of the height below it
    // keeps showing the end. Scrolling back to the end, Ctrl+End or Escape closes it.
    // While disabled every change scrolls the view to the end.
    void setSplitEnabled(bool enabled);
    bool splitOpen() const { return m_live != nullptr && m_splitOpen; }
    // The first row the live pane shows.
    std::size_t liveFirstRow() const;
    // Draws the live end into the pane's rectangle.
    void paintLiveEnd(QPainter& painter, const QRect& area) const;

signals:
    // Ctrl+click on a web address: its text as shown. A plain click only selects.
    void linkActivated(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    using Row = WrappedRows::Row;
    // While wrapping: the row at the top of the view, the top row that shows the text's end,
    // and a move of the top that keeps within them.
    Row topRow() const;
    Row endTopRow() const;
    void setTopRow(Row row);
    // Puts the row holding `offset` at the top, and keeps that text there across resizes
    // until the view moves otherwise: wrapped again and again, the top row would creep up.
    void keepTopText(std::size_t offset);
    // After the rows changed shape: the end stays in view, or the top keeps its text.
    void showTopAgain(bool atTheEnd, std::size_t firstOffset);
    void scrollRows(long long by);
    // The rows a scrolling key moves the view by while wrapping; 0 for any other key.
    long long scrollKeyRows(const QKeyEvent* event) const;
    // Rows from the top row down to `row` (negative above it), counted no further than a
    // screen beyond the view.
    long long rowsFromTop(Row row) const;
    RowLayout layoutSpan(std::size_t start, std::size_t end) const;
    void paintWrapped(QPainter& painter, const QRect& area);
    std::size_t offsetAtWrapped(QPoint pos, HitTarget target) const;

    void onScreenChanged(const Screen::Change& change);
    void fontChanged();
    void updateScrollBars();
    void scrollToEnd();
    void followScrolling();
    void openSplit();
    void closeSplit();
    void placeLivePane();
    void scrollToShowX(qreal x);
    bool atEnd() const;
    // At most one repaint a frame, however fast text arrives.
    void scheduleRepaint();
    void drawFrame();

    TranscriptText transcript() const;
    std::size_t rowEnd(std::size_t row) const;
    RowLayout layoutRow(std::size_t row) const;
    int rowTop(std::size_t row) const;
    TextRange unitUnder(QPoint pos, TextUnit unit) const;
    void dragTo(QPoint pos);
    bool moveCursorByKey(QKeyEvent* event);
    std::optional<TextRange> linkAt(QPoint pos) const;
    void hoverLink(QPoint pos);
    // Over the text: the web address under the pointer is underlined.
    std::vector<TextRange> visibleMatches(std::size_t start, std::size_t end) const;
    void selectionChanged(bool caretMoved);

    Screen& m_screen;
    int m_observerId = 0;
    RowIndex m_rows;
    RowMetrics m_metrics;
    RowWidths m_widths;
    mutable Utf16Offsets m_utf16;
    // Null unless wrapping is on, so that the view without it pays nothing for it.
    std::unique_ptr<WrappedRows> m_wrap;
    // How far into their lines the top row and the top row at the end start, in bytes.
    std::size_t m_topPart = 0;
    std::size_t m_endPart = 0;
    // The view moves its own top: the scroll bar's new value keeps the part chosen.
    bool m_settingTop = false;
    std::optional<std::size_t> m_topText;
    int m_wheelAngle = 0;

    std::size_t m_anchor = 0;
    std::size_t m_position = 0;
    // Where a run of up and down keys aims; negative when none is under way.
    qreal m_stickyX = -1;
    // The player moved the caret with the keyboard to review the transcript: while the view
    // has the focus, arriving text leaves the caret there.
    bool m_reviewing = false;

    TextUnit m_dragUnit = TextUnit::Char;
    TextRange m_dragOrigin;
    bool m_dragging = false;
    QPoint m_dragPos;
    QBasicTimer m_autoScroll;
    quint64 m_doubleClickTime = 0;
    QPoint m_doubleClickPos;
    bool m_doubleClicked = false;

    bool m_splitEnabled = false;
    bool m_splitOpen = false;
    LiveEndPane* m_live = nullptr;

    FoldedPattern m_highlight;
    std::optional<TextRange> m_hoveredLink;

    QTimer m_repaintTimer;
    QElapsedTimer m_sinceRepaint;
};

} // namespace vesk
