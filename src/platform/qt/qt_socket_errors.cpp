/*
 * Maps a Qt socket failure to a Winsock error number, with kUnknownSocketError for kinds that have
 * no case. NetworkError covers several causes, so its message text is compared with Qt's own
 * wording to choose a number; the other kinds are mapped by their enum value alone.
 */
#include "platform/qt/qt_socket_errors.h"

#include <QCoreApplication>

namespace vesk {

namespace {

// The expected message goes through the translation context of Qt's socket engine, so the match
// still holds when a translation of Qt is loaded. The whole text must be equal; a message with
// anything added does not match.
bool isEngineMessage(const QString& errorString, const char* message) {
    return errorString == QCoreApplication::translate("QNativeSocketEngine", message);
}

int networkErrorNumber(const QString& errorString) {
    // A host that cannot be reached has no row of its own; the network row fits it.
    if (isEngineMessage(errorString, "Network unreachable") ||
        isEngineMessage(errorString, "Host unreachable")) {
        return 10051;
    }
    if (isEngineMessage(errorString, "Connection timed out")) {
        return 10060;
    }
    // Any other NetworkError text ends here, an empty one included.
    return 10050;
}

} // namespace

int winsockErrorNumber(QAbstractSocket::SocketError error, const QString& errorString) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        // connect() refuses a broadcast address with EACCES.
        return 10014;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return 10060;
    case QAbstractSocket::DatagramTooLargeError:
        return 10040;
    case QAbstractSocket::NetworkError:
        return networkErrorNumber(errorString);
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnfinishedSocketOperationError:
        return 10036;
    case QAbstractSocket::TemporaryError:
        return 10035;
    case QAbstractSocket::ProxyConnectionClosedError:
        return 10053;
    default:
        return kUnknownSocketError;
    }
}

} // namespace vesk
