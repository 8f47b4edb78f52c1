#include "qt/qt_socket_errors.h"

#include <QCoreApplication>

namespace vesk {

namespace {

bool isEngineMessage(const QString& errorString, const char* message) {
    return errorString == QCoreApplication::translate("QNativeSocketEngine", message);
}

int networkErrorNumber(const QString& errorString) {
    // A host that cannot be reached has no row of its own; the network row fits it.
    if (isEngineMessage(errorString, "Network unreachable") ||
        isEngineMessage(errorString, "Host unreachable")) {
        return socket_error::kNetworkUnreachable;
    }
    if (isEngineMessage(errorString, "Connection timed out")) {
        return socket_error::kTimedOut;
    }
    return socket_error::kNetworkDown;
}

} // namespace

int winsockErrorNumber(QAbstractSocket::SocketError error, const QString& errorString) {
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
        return networkErrorNumber(errorString);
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

} // namespace vesk
