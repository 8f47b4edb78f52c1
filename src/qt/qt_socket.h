#pragma once

#include "core/ports/socket.h"
#include "qt/peer_reset_probe.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class QTcpSocket;

namespace vesk {

class TcpConnector;

// The client connection over QTcpSocket, or QSslSocket for TLS, on a descriptor that
// TcpConnector connected so that a failure to connect keeps its system cause. Every event
// is queued and handed over from the event loop, one per turn, so no handler runs inside
// the call that caused it; our own Close() drops whatever is still queued. Received bytes
// are drained from Qt before a close or an error is queued, so the data always comes
// first.
class QtSocket : public QObject, public Socket {
    Q_OBJECT

public:
    // QTcpSocket's own limit for each address of the host.
    static constexpr std::chrono::milliseconds kConnectTimeout{30000};
    // Received bytes read ahead of the session: enough for many batches of a busy game.
    static constexpr qint64 kReadAhead = qint64{1} << 20;

    // connectTimeout: how long each address of the host may take to answer.
    explicit QtSocket(std::chrono::milliseconds connectTimeout = kConnectTimeout,
                      QObject* parent = nullptr);
    ~QtSocket() override;

    void setEvents(SocketEvents* events) override;

    const std::string& RemoteHost() const override { return m_host; }
    void SetRemoteHost(std::string host) override { m_host = std::move(host); }
    std::int32_t RemotePort() const override { return m_port; }
    void SetRemotePort(std::int32_t port) override { m_port = port; }

    int State() const override { return m_state; }

    void Connect() override;
    void Close() override;
    // Dropped unless connected.
    void SendData(std::string_view bytes) override;
    std::string GetData() override;
    void SetTls(bool on) override { m_tls = on; }
    std::string TlsProtocol() const override;
    void TrustCertificate() override;

    // Told, after the session has handled a data arrival, how many bytes it took then.
    void setBatchTaken(std::function<void(std::size_t bytes)> taken) {
        m_batchTaken = std::move(taken);
    }

    // Authorities trusted beside the system's, for the next connections.
    void addCertificateAuthorities(const QList<QSslCertificate>& authorities);

private:
    enum class EventKind { Connect, Close, DataArrival, Error, Certificate, TlsError };
    struct Event {
        EventKind kind;
        int errorNumber = 0;
        ServerCertificate certificate = {};
        TlsFailure failure = TlsFailure::Failed;
        std::string detail = {};
    };

    void post(Event event);
    void scheduleDelivery();
    void deliverNext();

    void onDescriptorConnected(qintptr descriptor);
    void onConnectFailed(QAbstractSocket::SocketError error, int systemError);
    // The attempt ended and handed over its outcome.
    void releaseConnector();
    // Abandons the connection attempt under way, if any.
    void dropConnector();
    void onStateChanged(QAbstractSocket::SocketState state);
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void onSslErrors(const QList<QSslError>& errors);

    bool pullReceived();
    void announceReceived();
    void endConnection(int state, Event event);
    // Stops listening to the current QTcpSocket and hands it over, or nullptr.
    QTcpSocket* detach();

    std::chrono::milliseconds m_connectTimeout;
    SocketEvents* m_events = nullptr;
    std::string m_host;
    std::int32_t m_port = 0;
    int m_state = kSocketClosed;
    bool m_tls = false;
    // The errors of the certificate the handshake waits on.
    QList<QSslError> m_refusal;
    QList<QSslCertificate> m_extraAuthorities;

    // The connection attempt, until it hands its descriptor to m_socket.
    TcpConnector* m_connector = nullptr;
    QTcpSocket* m_socket = nullptr;
    PeerResetProbe m_resetProbe;
    std::string m_received;
    std::deque<Event> m_queue;
    bool m_dataQueued = false;
    bool m_deliveryScheduled = false;
    bool m_delivering = false;
    std::function<void(std::size_t)> m_batchTaken;
    std::size_t m_taken = 0;
};

} // namespace vesk
