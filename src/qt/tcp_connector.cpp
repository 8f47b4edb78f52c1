/*
 * Opens a TCP connection without blocking, by walking a list of addresses until one answers.
 * connectToHost() obtains the list, directly or through a host lookup, and tryNextAddress() starts
 * one attempt at a time. A pending attempt resumes in onWritable() or onTimedOut(), which report
 * an outcome or move on to the next address. The descriptor, notifier and timer serve the current
 * attempt only, while m_error and m_systemError carry the latest recorded failure to the final
 * signal.
 */
#include "qt/tcp_connector.h"

#include "qt/qt_socket_errors.h"

#include <QHostInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace vesk {

namespace {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t size = 0;
};

SocketAddress socketAddress(const QHostAddress& address, quint16 port) {
    SocketAddress out;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        // toIPv6Address() is already in network byte order and is copied as it stands; the IPv4
        // value below is in host order and needs htonl().
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        const QString scope = address.scopeId();
        bool numeric = false;
        // A scope may be a number or an interface name: "2" is used directly, "eth0" goes through
        // if_nametoindex(). An empty scope leaves 0.
        in6->sin6_scope_id = scope.toUInt(&numeric);
        if (!numeric && !scope.isEmpty()) {
            in6->sin6_scope_id = ::if_nametoindex(scope.toLatin1().constData());
        }
        out.size = sizeof(sockaddr_in6);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&out.storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        out.size = sizeof(sockaddr_in);
    }
    return out;
}

int newNonBlockingSocket(int family) {
    const int descriptor = ::socket(family, SOCK_STREAM, 0);
    if (descriptor < 0) {
        return -1;
    }
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0) {
        // close() may overwrite errno, and tryNextAddress() reads it afterwards for the cause.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

} // namespace

TcpConnector::TcpConnector(std::chrono::milliseconds attemptTimeout, QObject* parent)
    : QObject(parent), m_attemptTimeout(attemptTimeout) {
    m_attemptTimer.setSingleShot(true);
    connect(&m_attemptTimer, &QTimer::timeout, this, &TcpConnector::onTimedOut);
}

TcpConnector::~TcpConnector() {
    closeDescriptor();
}

void TcpConnector::connectToHost(const QString& host, quint16 port) {
    m_port = port;
    // An address needs no lookup: the attempt starts at once, as in QTcpSocket.
    if (QHostAddress address; address.setAddress(host)) {
        startConnecting({address});
        return;
    }
    // The result never reaches a connector deleted before it.
    QHostInfo::lookupHost(host, this, &TcpConnector::onLookedUp);
}

void TcpConnector::onLookedUp(const QHostInfo& info) {
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        emit failed(QAbstractSocket::HostNotFoundError, 0);
        return;
    }
    startConnecting(info.addresses());
}

void TcpConnector::startConnecting(QList<QHostAddress> addresses) {
    m_addresses = std::move(addresses);
    // Emitted before the first attempt, since that attempt may signal its own outcome before
    // returning.
    emit hostFound();
    tryNextAddress();
}

void TcpConnector::tryNextAddress() {
    while (!m_addresses.isEmpty()) {
        // Taking the address off the list first means each pass shortens it, so the loop ends and
        // an address is not tried twice.
        const SocketAddress target = socketAddress(m_addresses.takeFirst(), m_port);
        m_descriptor = newNonBlockingSocket(target.storage.ss_family);
        if (m_descriptor < 0) {
            m_systemError = errno;
            m_error = socketCreateErrorKind(m_systemError);
            continue;
        }
        int result = 0;
        do {
            result = ::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&target.storage),
                               target.size);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            finishAttempt(0);
            return;
        }
        // The kernel carries on by itself and makes the socket writable once the attempt succeeds
        // or fails. Whichever comes first, the notifier or the timer, resumes the work.
        if (errno == EINPROGRESS) {
            m_writable = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
            connect(m_writable, &QSocketNotifier::activated, this, &TcpConnector::onWritable);
            m_attemptTimer.start(m_attemptTimeout);
            return;
        }
        m_systemError = errno;
        m_error = connectErrorKind(m_systemError, ConnectStage::AtOnce);
        closeDescriptor();
    }
    emit failed(m_error, m_systemError);
}

void TcpConnector::onWritable() {
    // The outcome of the attempt, read once: the kernel clears it as it hands it over.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        error = errno;
    }
    // No pending error can mean connected or still under way; having a peer tells the two apart.
    // On the early return the notifier and timer stay active, so the time limit still holds.
    if (error == 0) {
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        if (::getpeername(m_descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 &&
            errno == ENOTCONN) {
            // Woken before the handshake ended; the next wake tells.
            return;
        }
    }
    finishAttempt(error);
}

void TcpConnector::finishAttempt(int systemError) {
    m_attemptTimer.stop();
    stopWatching();
    if (systemError == 0) {
        // Ownership leaves before the signal: with m_descriptor at -1, a later closeDescriptor(),
        // the destructor's included, cannot close the receiver's socket.
        const int descriptor = std::exchange(m_descriptor, -1);
        emit connected(descriptor);
        return;
    }
    m_error = connectErrorKind(systemError, ConnectStage::UnderWay);
    m_systemError = systemError;
    closeDescriptor();
    tryNextAddress();
}

void TcpConnector::onTimedOut() {
    closeDescriptor();
    if (m_addresses.isEmpty()) {
        // QTcpSocket's own report once the last address ran out of time.
        emit failed(QAbstractSocket::SocketTimeoutError, ETIMEDOUT);
        return;
    }
    tryNextAddress();
}

void TcpConnector::stopWatching() {
    if (m_writable != nullptr) {
        // Possibly inside the notifier's own signal.
        m_writable->setEnabled(false);
        m_writable->deleteLater();
        m_writable = nullptr;
    }
}

void TcpConnector::closeDescriptor() {
    // The notifier stops before the close, because the system may give the same descriptor number
    // to another socket. With nothing open, the call has no effect.
    stopWatching();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace vesk
