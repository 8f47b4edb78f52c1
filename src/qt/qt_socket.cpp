#include "qt/qt_socket.h"

#include "qt/qt_server_certificate.h"
#include "qt/qt_socket_errors.h"
#include "qt/tcp_connector.h"
#include "qt_text/encoded_text.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#ifndef _WIN32
#include <sys/ioctl.h>
#endif

#include <utility>

namespace vesk {

namespace {

// How long a connection we closed may take to hand the server what was sent before.
constexpr int kFlushTimeoutMs = 30000;

} // namespace

QtSocket::QtSocket(std::chrono::milliseconds connectTimeout, QObject* parent)
    : QObject(parent), m_connectTimeout(connectTimeout) {}

QtSocket::~QtSocket() = default;

void QtSocket::setEvents(SocketEvents* events) {
    m_events = events;
}

void QtSocket::Connect() {
    // A connection still open ends silently, as our own Close() does.
    Close();
    if (m_port < 1 || m_port > 65535) {
        // Never handed to Qt, which would take the port modulo 65536.
        m_state = kSocketError;
        post({EventKind::Error, socket_error::kPortNotSupported});
        return;
    }
    m_connector = new TcpConnector(m_connectTimeout, this);
    connect(m_connector, &TcpConnector::hostFound, this, [this] { m_state = kSocketConnecting; });
    connect(m_connector, &TcpConnector::connected, this, &QtSocket::onDescriptorConnected);
    connect(m_connector, &TcpConnector::failed, this, &QtSocket::onConnectFailed);
    m_state = kSocketResolvingHost;
    m_connector->connectToHost(fromCp1252(m_host), static_cast<quint16>(m_port));
}

void QtSocket::onDescriptorConnected(qintptr descriptor) {
    releaseConnector();
    QSslSocket* secure = nullptr;
    if (m_tls) {
        secure = new QSslSocket(this);
        QSslConfiguration configuration = secure->sslConfiguration();
        configuration.addCaCertificates(m_extraAuthorities);
        secure->setSslConfiguration(configuration);
        // A refused certificate holds the handshake until the player answers.
        secure->setPauseMode(QAbstractSocket::PauseOnSslErrors);
        connect(secure, &QSslSocket::encrypted, this, &QtSocket::onConnected);
        connect(secure, &QSslSocket::sslErrors, this, &QtSocket::onSslErrors);
        m_socket = secure;
    } else {
        m_socket = new QTcpSocket(this);
    }
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(kReadAhead);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &QtSocket::onStateChanged);
    connect(m_socket, &QIODevice::readyRead, this, &QtSocket::onReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &QtSocket::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &QtSocket::onErrorOccurred);
    if (!m_socket->setSocketDescriptor(descriptor)) {
        // Qt has closed the descriptor, or it was no longer open.
        endConnection(kSocketError, {EventKind::Error, winsockErrorNumber(m_socket->error())});
        return;
    }
    if (secure == nullptr) {
        onConnected();
        return;
    }
    // The certificate is checked against the name the player gave, not the address the
    // descriptor reached.
    secure->setPeerVerifyName(fromCp1252(m_host));
    secure->startClientEncryption();
}

void QtSocket::onConnectFailed(QAbstractSocket::SocketError error, int systemError) {
    releaseConnector();
    m_state = kSocketError;
    post({EventKind::Error, winsockErrorNumber(error, systemError)});
}

void QtSocket::releaseConnector() {
    // Inside one of its signals, done with its descriptor.
    std::exchange(m_connector, nullptr)->deleteLater();
}

void QtSocket::dropConnector() {
    // Closes its descriptor and drops its lookup; never inside one of its signals, since
    // every event reaches the session from the event loop.
    delete std::exchange(m_connector, nullptr);
}

void QtSocket::Close() {
    dropConnector();
    m_refusal.clear();
    m_queue.clear();
    m_received.clear();
    m_dataQueued = false;
    m_state = kSocketClosed;
    QTcpSocket* socket = detach();
    if (socket == nullptr) {
        return;
    }
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        // Lines already handed to SendData still reach the server.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
        QTimer::singleShot(kFlushTimeoutMs, socket, &QAbstractSocket::abort);
        socket->disconnectFromHost();
        return;
    }
    socket->abort();
    socket->deleteLater();
}

void QtSocket::SendData(std::string_view bytes) {
    if (m_state != kSocketConnected || m_socket == nullptr || bytes.empty()) {
        return;
    }
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string QtSocket::GetData() {
    pullReceived();
    m_taken += m_received.size();
    return std::exchange(m_received, {});
}

std::string QtSocket::TlsProtocol() const {
    const auto* secure = qobject_cast<const QSslSocket*>(m_socket);
    if (m_state != kSocketConnected || secure == nullptr) {
        return {};
    }
    switch (secure->sessionProtocol()) {
    case QSsl::TlsV1_3:
        return "TLS 1.3";
    case QSsl::TlsV1_2:
        return "TLS 1.2";
    default:
        return "TLS";
    }
}

void QtSocket::TrustCertificate() {
    auto* secure = qobject_cast<QSslSocket*>(m_socket);
    if (secure == nullptr || m_refusal.isEmpty()) {
        return;
    }
    // Only the errors shown are forgiven, for this certificate and this handshake.
    secure->ignoreSslErrors(std::exchange(m_refusal, {}));
    secure->resume();
}

void QtSocket::addCertificateAuthorities(const QList<QSslCertificate>& authorities) {
    m_extraAuthorities += authorities;
}

void QtSocket::post(Event event) {
    m_queue.push_back(std::move(event));
    scheduleDelivery();
}

void QtSocket::scheduleDelivery() {
    if (m_deliveryScheduled) {
        return;
    }
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(this, &QtSocket::deliverNext, Qt::QueuedConnection);
}

void QtSocket::deliverNext() {
    m_deliveryScheduled = false;
    // A handler that runs an event loop of its own gets no event inside it.
    if (m_delivering || m_queue.empty()) {
        return;
    }
    const Event event = std::move(m_queue.front());
    m_queue.pop_front();
    if (event.kind == EventKind::DataArrival) {
        m_dataQueued = false;
    }
    m_delivering = true;
    if (m_events != nullptr) {
        switch (event.kind) {
        case EventKind::Connect:
            m_events->onSocketConnect();
            break;
        case EventKind::Close:
            m_events->onSocketClose();
            break;
        case EventKind::DataArrival:
            // Empty when someone fetched the bytes before the event came round.
            if (!m_received.empty()) {
                m_events->onSocketDataArrival(m_received.size());
            }
            if (m_taken > 0 && m_batchTaken) {
                m_batchTaken(std::exchange(m_taken, 0), moreWaiting());
            }
            break;
        case EventKind::Error:
            m_events->onSocketError(event.errorNumber);
            break;
        case EventKind::Certificate:
            m_events->onSocketCertificate(event.certificate);
            break;
        case EventKind::TlsError:
            m_events->onSocketTlsError(event.failure, event.detail);
            break;
        }
    }
    m_delivering = false;
    // One event per turn of the loop.
    if (!m_queue.empty()) {
        scheduleDelivery();
    }
}

void QtSocket::onStateChanged(QAbstractSocket::SocketState state) {
    switch (state) {
    case QAbstractSocket::HostLookupState:
        m_state = kSocketResolvingHost;
        break;
    case QAbstractSocket::ConnectingState:
        m_state = kSocketConnecting;
        break;
    case QAbstractSocket::ClosingState:
        m_state = kSocketClosing;
        break;
    default:
        // Connected and unconnected have slots of their own.
        break;
    }
}

void QtSocket::onConnected() {
    m_state = kSocketConnected;
    m_resetProbe.attach(m_socket->socketDescriptor());
    post({EventKind::Connect});
}

void QtSocket::onReadyRead() {
    // Past kReadAhead held and not yet taken, the rest waits in Qt's buffer and then in the
    // system's, whose flow control slows the server down: a client that falls behind a
    // flood holds a bounded amount beside its transcript instead of all that arrived.
    if (m_received.size() < static_cast<std::size_t>(kReadAhead)) {
        pullReceived();
    }
    announceReceived();
}

void QtSocket::onDisconnected() {
    endConnection(kSocketClosing, {EventKind::Close});
}

void QtSocket::onErrorOccurred(QAbstractSocket::SocketError error) {
    const bool handshaking = m_tls && m_state != kSocketConnected;
    if (error == QAbstractSocket::SslHandshakeFailedError ||
        error == QAbstractSocket::SslInternalError ||
        error == QAbstractSocket::SslInvalidUserDataError ||
        (handshaking && error == QAbstractSocket::RemoteHostClosedError)) {
        const QString text = m_socket->errorString();
        Event event{EventKind::TlsError};
        event.failure = classifyTlsFailure(text);
        event.detail = toCp1252(text);
        endConnection(kSocketError, std::move(event));
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError && !m_resetProbe.peerReset()) {
        endConnection(kSocketClosing, {EventKind::Close});
        return;
    }
    // Once connected, Qt names a timeout by its kind; what it calls a network error has no
    // cause that the error table tells apart.
    endConnection(kSocketError, {EventKind::Error, winsockErrorNumber(error)});
}

void QtSocket::onSslErrors(const QList<QSslError>& errors) {
    auto* secure = qobject_cast<QSslSocket*>(m_socket);
    if (secure == nullptr) {
        return;
    }
    // Qt pauses the handshake after this signal; nothing is sent until TrustCertificate.
    m_refusal = errors;
    Event event{EventKind::Certificate};
    event.certificate = describeCertificate(secure->peerCertificate(), errors);
    post(std::move(event));
}

bool QtSocket::pullReceived() {
    if (m_socket == nullptr) {
        return false;
    }
    // readAll rather than a read into m_received: Qt hands over its buffer's block then,
    // where a read in place left it keeping one (a soak held 1 MiB more in use).
    const QByteArray bytes = m_socket->readAll();
    m_received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return !bytes.isEmpty();
}

bool QtSocket::moreWaiting() const {
    if (m_socket == nullptr) {
        return false;
    }
    if (m_socket->bytesAvailable() > 0) {
        return true;
    }
#ifndef _WIN32
    // Over TLS these are bytes still to decrypt: more is coming all the same.
    int waiting = 0;
    return ::ioctl(static_cast<int>(m_socket->socketDescriptor()), FIONREAD, &waiting) == 0 &&
           waiting > 0;
#else
    return false;
#endif
}

void QtSocket::announceReceived() {
    if (!m_dataQueued && !m_received.empty()) {
        m_dataQueued = true;
        post({EventKind::DataArrival});
    }
}

void QtSocket::endConnection(int state, Event event) {
    // Whatever the server sent before the end is announced before the end itself.
    pullReceived();
    announceReceived();
    m_state = state;
    m_refusal.clear();
    post(std::move(event));
    // Runs inside the socket's own signal: Qt closes it by itself, and deletes it later.
    detach()->deleteLater();
}

QTcpSocket* QtSocket::detach() {
    m_resetProbe.release();
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    if (socket != nullptr) {
        socket->disconnect(this);
    }
    return socket;
}

} // namespace vesk
