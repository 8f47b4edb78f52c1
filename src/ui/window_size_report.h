#pragma once

#include <QObject>
#include <QTimer>

namespace vesk {

class ScreenView;
class Session;

// Tells the session the transcript's size in characters (for a server that asked, NAWS)
// once the window has kept a new size for a moment: never in the middle of a resize,
// whose every step would otherwise reach the server.
class WindowSizeReport : public QObject {
public:
    WindowSizeReport(const ScreenView& screen, Session& session, QObject* parent);

    // The transcript's size or font changed: the report waits until it settles.
    void sizeChanged();

private:
    void report();

    const ScreenView& m_screen;
    Session& m_session;
    QTimer m_settle;
};

} // namespace vesk
