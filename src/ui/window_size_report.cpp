#include "ui/window_size_report.h"

#include "core/session/session.h"
#include "ui/transcript/screen_view.h"

#include <algorithm>

namespace vesk {

namespace {

constexpr int kSettleMs = 300;
// The received text is wrapped at 80 columns, whatever the window's width.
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
    // A text mode that wraps at the transcript's width gives its own columns here.
    const int rows = std::clamp(m_screen.visibleRows(), 1, 0xFFFF);
    m_session.setWindowSize(kColumns, static_cast<std::uint16_t>(rows));
}

} // namespace vesk
