#include "ui/window_size_report.h"

#include "core/session/session.h"
#include "ui/transcript/screen_view.h"

#include <QFontMetricsF>

#include <algorithm>

namespace vesk {

namespace {

constexpr int kSettleMs = 300;
// The contract's format cuts received text at 80 columns, whatever the window's width.
constexpr int kColumns = 80;

} // namespace

WindowSizeReport::WindowSizeReport(const ScreenView& screen, Session& session, QObject* parent)
    : QObject(parent), m_screen(screen), m_session(session) {
    m_settle.setObjectName(QStringLiteral("naws_settle"));
    m_settle.setParent(this);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowSizeReport::report);
}

void WindowSizeReport::sizeChanged() {
    m_settle.start();
}

void WindowSizeReport::report() {
    const int rows = std::clamp(m_screen.visibleRows(), 1, 0xFFFF);
    int columns = kColumns;
    if (m_screen.wrapping()) {
        // The view wraps at its width: as many characters of its (fixed-width) font as fit.
        const qreal cell = QFontMetricsF(m_screen.font()).horizontalAdvance(QLatin1Char('m'));
        columns =
            std::clamp(static_cast<int>(m_screen.wrapWidth() / std::max(cell, 1.0)), 1, 0xFFFF);
    }
    m_session.setWindowSize(static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(rows));
}

} // namespace vesk
