#include "ui/transcript/screen_view.h"

#include "platform/qt/cp1252_qstring.h"
#include "ui/transcript/screen_view_accessible.h"
#include "ui/transcript/row_layout.h"

#include <QAccessible>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace vesk {

namespace {

constexpr int kMargin = 4;
constexpr qint64 kFrameMs = 16; // 60 frames a second

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

ScreenView::ScreenView(Screen& screen, QWidget* parent)
    : QAbstractScrollArea(parent), m_screen(screen), m_metrics(font()) {
    setObjectName(QStringLiteral("TXTScreen"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    ColorScreen();
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);

    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ScreenView::drawFrame);
    installScreenViewAccessible();

    const std::string& text = m_screen.text();
    m_rows.rebuild(text);
    m_widths.rebuild(m_rows, text, m_metrics);
    m_anchor = m_position = text.size();
    updateScrollBars();
    scrollToEnd();
    m_observerId = m_screen.addObserver([this](const Screen::Change& c) { onScreenChanged(c); });
}

void ScreenView::ColorScreen() {
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, kTranscriptBackground);
    palette.setColor(QPalette::Text, kTranscriptColor);
    viewport()->setPalette(palette);
}

ScreenView::~ScreenView() {
    m_screen.removeObserver(m_observerId);
}

QString ScreenView::selectedText() const {
    return fromCp1252(std::string_view(m_screen.text())
                          .substr(selectionStart(), selectionEnd() - selectionStart()));
}

void ScreenView::selectAll() {
    setSelection(0, m_screen.text().size());
}

void ScreenView::copy() const {
    if (selectionStart() != selectionEnd()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void ScreenView::setSelection(std::size_t anchor, std::size_t position) {
    const std::size_t size = m_screen.text().size();
    anchor = std::min(anchor, size);
    position = std::min(position, size);
    if (anchor == m_anchor && position == m_position) {
        return;
    }
    m_anchor = anchor;
    m_position = position;
    m_stickyX = -1;
    selectionChanged();
}

void ScreenView::selectionChanged() {
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selection(this, clampToInt(selectionStart()),
                                                clampToInt(selectionEnd()));
        selection.setCursorPosition(clampToInt(m_position));
        QAccessible::updateAccessibility(&selection);
    }
}

void ScreenView::onScreenChanged(const Screen::Change& change) {
    const std::string& text = m_screen.text();
    if (change.kind == Screen::Change::Kind::Appended) {
        const std::size_t oldRows = m_rows.rowCount();
        m_rows.append(text, change.appendedFrom);
        m_widths.appended(m_rows, text, oldRows, m_metrics);
        // A caret follows the end as in a text box; a selection stays where it is.
        if (m_anchor == m_position) {
            m_anchor = m_position = text.size();
        }
        if (QAccessible::isActive()) {
            QAccessibleTextInsertEvent inserted(
                this, clampToInt(change.appendedFrom),
                fromCp1252(std::string_view(text).substr(change.appendedFrom)));
            QAccessible::updateAccessibility(&inserted);
        }
    } else {
        m_rows.rebuild(text);
        m_widths.rebuild(m_rows, text, m_metrics);
        m_anchor = m_position = text.size();
        if (QAccessible::isActive()) {
            // The old text is gone with the replacement; readers get the new one whole.
            QAccessibleTextUpdateEvent updated(this, 0, QString(), fromCp1252(text));
            QAccessible::updateAccessibility(&updated);
        }
    }
    updateScrollBars();
    scrollToEnd();
    scheduleRepaint();
}

void ScreenView::fontChanged() {
    const bool wasAtEnd = atEnd();
    const int firstRow = verticalScrollBar()->value();
    m_metrics = RowMetrics(font());
    m_widths.rebuild(m_rows, m_screen.text(), m_metrics);
    updateScrollBars();
    if (wasAtEnd) {
        scrollToEnd();
    } else {
        verticalScrollBar()->setValue(firstRow);
    }
    viewport()->update();
}

void ScreenView::updateScrollBars() {
    const int visibleRows = std::max(1, viewport()->height() / m_metrics.lineHeight());
    QScrollBar* vbar = verticalScrollBar();
    vbar->setRange(0, clampToInt(static_cast<long long>(m_rows.rowCount()) - visibleRows));
    vbar->setPageStep(visibleRows);
    vbar->setSingleStep(1);

    // Room after the widest row for a selected line break's mark.
    const long long contentWidth =
        qCeil(m_widths.widest() + m_metrics.spaceWidth()) + 2LL * kMargin;
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setRange(0, clampToInt(contentWidth - viewport()->width()));
    hbar->setPageStep(viewport()->width());
    hbar->setSingleStep(std::max(1, qRound(2 * m_metrics.spaceWidth())));
}

bool ScreenView::atEnd() const {
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

void ScreenView::scrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    scrollToShowX(m_widths.lastRowWidth());
}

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

void ScreenView::ensureVisible(std::size_t offset) {
    const std::size_t row = m_rows.rowAt(std::min(offset, m_screen.text().size()));
    QScrollBar* vbar = verticalScrollBar();
    const auto first = static_cast<std::size_t>(vbar->value());
    const auto visible = static_cast<std::size_t>(vbar->pageStep());
    if (row < first) {
        vbar->setValue(clampToInt(static_cast<long long>(row)));
    } else if (row >= first + visible) {
        vbar->setValue(clampToInt(static_cast<long long>(row - visible + 1)));
    }
    const std::size_t start = m_rows.rowStart(row);
    scrollToShowX(
        m_metrics.measure(std::string_view(m_screen.text()).substr(start, offset - start)));
}

void ScreenView::scheduleRepaint() {
    if (m_repaintTimer.isActive()) {
        return;
    }
    // The scroll bars change with every append as well: they are drawn with the frame.
    verticalScrollBar()->setUpdatesEnabled(false);
    horizontalScrollBar()->setUpdatesEnabled(false);
    const qint64 since = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : kFrameMs;
    m_repaintTimer.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void ScreenView::drawFrame() {
    verticalScrollBar()->setUpdatesEnabled(true);
    horizontalScrollBar()->setUpdatesEnabled(true);
    viewport()->update();
}

void ScreenView::scrollContentsBy(int, int) {
    scheduleRepaint();
}

void ScreenView::resizeEvent(QResizeEvent* event) {
    const bool wasAtEnd = atEnd();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (wasAtEnd) {
        scrollToEnd();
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

RowLayout ScreenView::layoutRow(std::size_t row) const {
    const int scrolled = horizontalScrollBar()->value();
    return RowLayout(m_screen.text(), m_rows.rowStart(row), rowEnd(row), m_metrics,
                     scrolled - kMargin, scrolled + viewport()->width());
}

int ScreenView::rowTop(std::size_t row) const {
    const long long first = verticalScrollBar()->value();
    return clampToInt((static_cast<long long>(row) - first) * m_metrics.lineHeight());
}

std::size_t ScreenView::offsetAt(QPoint pos, bool onCharacter) const {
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
    return layout.offsetAt(pos.x() - kMargin + horizontalScrollBar()->value(), onCharacter);
}

QRect ScreenView::characterRect(std::size_t offset) const {
    offset = std::min(offset, m_screen.text().size());
    const std::size_t row = m_rows.rowAt(offset);
    const RowLayout layout = layoutRow(row);
    const qreal x = layout.xOf(offset);
    const qreal right = offset < rowEnd(row) ? layout.xOf(offset + 1) : x + m_metrics.spaceWidth();
    const int origin = kMargin - horizontalScrollBar()->value();
    return QRect(origin + qFloor(x), rowTop(row), std::max(1, qCeil(right - x)),
                 m_metrics.lineHeight());
}

void ScreenView::paintEvent(QPaintEvent* event) {
    m_sinceRepaint.restart();

    QPainter painter(viewport());
    const QPalette& palette = viewport()->palette();
    painter.setPen(palette.color(QPalette::Text));
    const int lineHeight = m_metrics.lineHeight();
    const int origin = kMargin - horizontalScrollBar()->value();
    const QRect area = event->rect();
    bool widened = false;
    for (auto row = static_cast<std::size_t>(verticalScrollBar()->value()); row < m_rows.rowCount();
         ++row) {
        const int top = rowTop(row);
        if (top >= area.bottom() + 1) {
            break;
        }
        if (top + lineHeight <= area.top()) {
            continue;
        }
        const RowLayout layout = layoutRow(row);
        layout.draw(painter, QPointF(origin, top), selectionStart(), selectionEnd(), palette);
        // Only part of a row wider than the view was laid out: measure the rest.
        const std::size_t start = m_rows.rowStart(row);
        const std::string_view whole =
            std::string_view(m_screen.text()).substr(start, rowEnd(row) - start);
        const qreal width = layout.reachesRowEnd() ? layout.rightEdge() : m_metrics.measure(whole);
        widened = m_widths.widen(width) || widened;
    }
    if (widened) {
        // Not from inside a paint: a new range can hide or show a scroll bar.
        QMetaObject::invokeMethod(
            this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
    }
}

} // namespace vesk
