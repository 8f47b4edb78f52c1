/*
 * Translates socket failures between errno, Qt's SocketError and the numbers in socket_error. A
 * failed socket() or connect() gets its Qt kind from socketCreateErrorKind or connectErrorKind,
 * and winsockErrorNumber turns such a kind into the number to report. The errno has to travel
 * along with the kind, because NetworkError alone covers several causes. The functions keep no
 * state, and each switch has a default, so an unlisted value still gets an answer.
 */
#include "qt/qt_socket_errors.h"

#include <cerrno>

namespace vesk {

namespace {

// Consulted for NetworkError alone. An errno of 0, which is what a caller passes when it knows no
// cause, takes the default and gives kNetworkDown.
int networkErrorNumber(int systemError) {
    switch (systemError) {
    // A host that cannot be reached has no row of its own; the network row fits it.
    case ENETUNREACH:
    case EHOSTUNREACH:
        return socket_error::kNetworkUnreachable;
    case ETIMEDOUT:
        return socket_error::kTimedOut;
    default:
        return socket_error::kNetworkDown;
    }
}

} // namespace

int winsockErrorNumber(QAbstractSocket::SocketError error, int systemError) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        return socket_error::kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return socket_error::kConnectionReset;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return socket_error::kHostNotFound;
    case QAbstractSocket::SocketAccessError:
        // connect() refuses a broadcast address with EACCES.
        return socket_error::kBroadcastAddress;
    case QAbstractSocket::SocketResourceError:
        return socket_error::kNoBufferSpace;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return socket_error::kTimedOut;
    case QAbstractSocket::DatagramTooLargeError:
        return socket_error::kMessageTooLarge;
    case QAbstractSocket::NetworkError:
        return networkErrorNumber(systemError);
    case QAbstractSocket::AddressInUseError:
        return socket_error::kAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return socket_error::kAddressNotAvailable;
    case QAbstractSocket::UnfinishedSocketOperationError:
        return socket_error::kInProgress;
    case QAbstractSocket::TemporaryError:
        return socket_error::kWouldBlock;
    case QAbstractSocket::ProxyConnectionClosedError:
        return socket_error::kConnectionAborted;
    default:
        return socket_error::kUnknown;
    }
}

QAbstractSocket::SocketError socketCreateErrorKind(int systemError) {
    switch (systemError) {
    case ENFILE:
    case EMFILE:
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    case EACCES:
        return QAbstractSocket::SocketAccessError;
    default:
        return QAbstractSocket::UnsupportedSocketOperationError;
    }
}

QAbstractSocket::SocketError connectErrorKind(int systemError, ConnectStage stage) {
    switch (systemError) {
    case ECONNREFUSED:
    case EINVAL:
        return QAbstractSocket::ConnectionRefusedError;
    // One Qt kind stands for all four here, and winsockErrorNumber tells them apart again by
    // errno: ETIMEDOUT comes out as kTimedOut, EHOSTUNREACH as kNetworkUnreachable, EADDRINUSE as
    // kNetworkDown.
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EADDRINUSE:
        return QAbstractSocket::NetworkError;
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    // The stage changes the reported number: EAGAIN at once becomes UnfinishedSocketOperationError
    // and so kInProgress, while under way it becomes ConnectionRefusedError and so
    // kConnectionRefused.
    case EAGAIN:
        // No local port left: only connect() itself says so.
        return stage == ConnectStage::AtOnce ? QAbstractSocket::UnfinishedSocketOperationError
                                             : QAbstractSocket::ConnectionRefusedError;
    default:
        // An attempt that had started and failed for no named cause reads as refused.
        return stage == ConnectStage::UnderWay ? QAbstractSocket::ConnectionRefusedError
                                               : QAbstractSocket::UnknownSocketError;
    }
}

} // namespace vesk
