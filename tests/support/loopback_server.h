#pragma once

#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vesk::test {

// A game server stand-in on 127.0.0.1 that takes one client at a time.
class LoopbackServer {
public:
    LoopbackServer();
    // Speaks TLS with the configuration's certificate and key; a client counts as
    // connected once its handshake is done.
    explicit LoopbackServer(const QSslConfiguration& tls);

    std::uint16_t port() const { return m_server->serverPort(); }
    std::string portText() const { return std::to_string(port()); }

    // Waits for the next client to connect and makes it the peer.
    bool acceptClient();
    bool hasPendingClient() const { return m_server->hasPendingConnections(); }

    // Hands the bytes to the kernel before returning.
    void send(std::string_view bytes);
    // Everything the peer has received so far.
    const std::string& received();
    bool waitForReceived(std::size_t count);
    // Closes in order (FIN), after what was sent.
    void closeClient();
    // Resets the connection (RST), as a crashed server or a broken route does.
    void resetClient();
    // Waits until the client has closed its end.
    bool waitForClientGone();

private:
    std::unique_ptr<QTcpServer> m_server;
    QTcpSocket* m_peer = nullptr;
    std::string m_received;
};

// A loopback port on which nothing listens: connections to it are refused.
std::uint16_t unusedLoopbackPort();

} // namespace vesk::test
