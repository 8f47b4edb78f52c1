/*
 * Listens on a loopback port chosen by the system, plain or over TLS, and plays the server's side
 * for one accepted client. acceptClient() has to succeed before send(), closeClient(),
 * resetClient() or waitForClientGone(), which use the peer directly. Incoming bytes pile up in
 * m_received whenever received() is called, and the waiting methods call it while they poll.
 */
#include "support/loopback_server.h"

#include "support/wait_until.h"

#include <QSslServer>

#include <sys/socket.h>

namespace vesk::test {

LoopbackServer::LoopbackServer() : m_server(std::make_unique<QTcpServer>()) {
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::LoopbackServer(const QSslConfiguration& tls) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    // The client may wait on the player before it finishes its side.
    server->setHandshakeTimeout(kWaitTimeoutMs);
    m_server = std::move(server);
    m_server->listen(QHostAddress::LocalHost, 0);
}

bool LoopbackServer::acceptClient() {
    if (!waitUntil([this] { return m_server->hasPendingConnections(); })) {
        return false;
    }
    // The earlier peer is dropped and its bytes are cleared, so counts given to waitForReceived()
    // start from zero for each client.
    if (m_peer != nullptr) {
        m_peer->deleteLater();
    }
    m_peer = m_server->nextPendingConnection();
    m_received.clear();
    return m_peer != nullptr;
}

void LoopbackServer::send(std::string_view bytes) {
    m_peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // write() only fills Qt's buffer; this loop pushes it out and ends early if the connection
    // fails or a wait times out.
    while (m_peer->bytesToWrite() > 0 && m_peer->waitForBytesWritten(kWaitTimeoutMs)) {
    }
}

const std::string& LoopbackServer::received() {
    if (m_peer != nullptr) {
        const QByteArray bytes = m_peer->readAll();
        m_received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return m_received;
}

bool LoopbackServer::waitForReceived(std::size_t count) {
    return waitUntil([&] { return received().size() >= count; });
}

void LoopbackServer::closeClient() {
    m_peer->disconnectFromHost();
    // With nothing left to send the socket may already be disconnected, and then there is nothing
    // to wait for.
    if (m_peer->state() != QAbstractSocket::UnconnectedState) {
        m_peer->waitForDisconnected(kWaitTimeoutMs);
    }
}

void LoopbackServer::resetClient() {
    // A zero linger time makes close() send RST instead of FIN.
    const linger noLinger{1, 0};
    ::setsockopt(static_cast<int>(m_peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                 sizeof noLinger);
    // The linger option must be set by now, since abort() closes the descriptor at once.
    m_peer->abort();
}

bool LoopbackServer::waitForClientGone() {
    return waitUntil([this] {
        // Reading on each poll keeps bytes that arrived just before the close.
        received();
        return m_peer->state() == QAbstractSocket::UnconnectedState;
    });
}

std::uint16_t unusedLoopbackPort() {
    // The system hands out a free port; once the listener is gone nothing takes it
    // again this soon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace vesk::test
