/*
 * Drives one loopback socket for the server tests. The constructor starts connecting, and each
 * readyRead moves the new bytes into one string, which the waiting methods watch and tests
 * compare, take or clear.
 */
#pragma once

#include "support/wait_until.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <string>
#include <string_view>

namespace practice::test {

// A player on a real loopback connection that keeps everything it receives.
class PracticeClient {
public:
    explicit PracticeClient(quint16 port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            const QByteArray data = m_socket.readAll();
            // The length is passed along because the stream can hold zero bytes, and a plain C
            // string append would stop at the first one.
            m_received.append(data.constData(), static_cast<std::size_t>(data.size()));
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void send(std::string_view bytes) {
        m_socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    void sendLine(std::string_view line) { send(std::string(line) + "\r\n"); }

    // Text that came earlier counts too, and it stays in place.
    bool waitFor(std::string_view text) {
        return vesk::test::waitUntil([&] { return m_received.find(text) != std::string::npos; });
    }
    // Everything up to the next prompt that ends what has arrived, then forgets it.
    std::string nextReply() {
        // The result of the wait is dropped: after a timeout the caller gets the partial text, and
        // its own comparison fails on it.
        vesk::test::waitUntil([&] { return m_received.ends_with("> "); });
        return std::exchange(m_received, {});
    }
    bool waitClosed() {
        return vesk::test::waitUntil(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
    }

    const std::string& received() const { return m_received; }
    void forget() { m_received.clear(); }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    std::string m_received;
};

} // namespace practice::test
