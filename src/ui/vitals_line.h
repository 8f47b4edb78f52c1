#pragma once

#include "core/session/session.h"
#include "gmcp/gmcp_messages.h"

#include <QObject>

#include <string>

class QLabel;
class QWidget;

namespace vesk {

// lblVITALI: the game's vitals (GMCP Char.Vitals, then Char.Status) as one line, "hp
// 120/150, mp 40/80". Hidden until the first such message and again at a disconnection.
class VitalsLine : public QObject, private GmcpObserver, private SessionObserver {
    Q_OBJECT

public:
    VitalsLine(GmcpMessages& messages, Session& session, QWidget* parent);
    ~VitalsLine() override;

    QLabel* label() const { return m_label; }
    // Whether the line is there to be shown.
    bool present() const { return !m_spoken.empty(); }
    // The line as spoken, UTF-8: "hp 120 su 150, mp 40 su 80"; made first when messages
    // are waiting. Empty before the first.
    const std::string& spoken();

signals:
    // The line appeared or went: the window lays itself out again.
    void presenceChanged();

private:
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override;
    void connectedChanged(bool connected) override;
    void update();

    GmcpMessages& m_messages;
    Session& m_session;
    QLabel* m_label;
    std::string m_spoken;
    // Messages came since the line was made: it is made again once the batch is read, not
    // for each of a flood's messages.
    bool m_pending = false;
};

} // namespace vesk
