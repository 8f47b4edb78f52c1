#include "qt/qt_socket_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace vesk {
namespace {

// Every row of the mapping; refused, unresolvable and reset connections are also driven
// for real in qt_socket_test.
struct ErrorCase {
    QAbstractSocket::SocketError error;
    int systemError;
    int number;
};

TEST(WinsockErrorNumber, MapsEveryKindAndNetworkCauseToItsRow) {
    const ErrorCase cases[] = {
        {QAbstractSocket::ConnectionRefusedError, 0, 10061},
        {QAbstractSocket::ProxyConnectionRefusedError, 0, 10061},
        {QAbstractSocket::RemoteHostClosedError, 0, 10054},
        {QAbstractSocket::HostNotFoundError, 0, 11001},
        {QAbstractSocket::ProxyNotFoundError, 0, 11001},
        {QAbstractSocket::SocketAccessError, EACCES, 10014},
        {QAbstractSocket::SocketResourceError, EMFILE, 10055},
        {QAbstractSocket::SocketTimeoutError, ETIMEDOUT, 10060},
        {QAbstractSocket::ProxyConnectionTimeoutError, 0, 10060},
        {QAbstractSocket::DatagramTooLargeError, 0, 10040},
        // Qt folds these causes into one kind; the system's number tells them apart.
        {QAbstractSocket::NetworkError, ENETUNREACH, 10051},
        {QAbstractSocket::NetworkError, EHOSTUNREACH, 10051},
        {QAbstractSocket::NetworkError, ETIMEDOUT, 10060},
        {QAbstractSocket::NetworkError, EADDRINUSE, 10050},
        {QAbstractSocket::NetworkError, 0, 10050},
        {QAbstractSocket::AddressInUseError, 0, 10048},
        {QAbstractSocket::SocketAddressNotAvailableError, 0, 10049},
        {QAbstractSocket::UnfinishedSocketOperationError, 0, 10036},
        {QAbstractSocket::TemporaryError, 0, 10035},
        {QAbstractSocket::ProxyConnectionClosedError, 0, 10053},
        {QAbstractSocket::UnsupportedSocketOperationError, 0, kUnknownSocketError},
        {QAbstractSocket::OperationError, 0, kUnknownSocketError},
        {QAbstractSocket::UnknownSocketError, 0, kUnknownSocketError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(winsockErrorNumber(c.error, c.systemError), c.number)
            << c.error << " errno " << c.systemError;
    }
}

struct KindCase {
    int systemError;
    QAbstractSocket::SocketError atOnce;
    QAbstractSocket::SocketError later;
};

// A failed connect() on our own descriptor reads as Qt's own socket would report it.
TEST(ConnectErrorKind, NamesEachCauseAsQtDoes) {
    const KindCase cases[] = {
        {ECONNREFUSED, QAbstractSocket::ConnectionRefusedError,
         QAbstractSocket::ConnectionRefusedError},
        {EINVAL, QAbstractSocket::ConnectionRefusedError, QAbstractSocket::ConnectionRefusedError},
        {ETIMEDOUT, QAbstractSocket::NetworkError, QAbstractSocket::NetworkError},
        {EHOSTUNREACH, QAbstractSocket::NetworkError, QAbstractSocket::NetworkError},
        {ENETUNREACH, QAbstractSocket::NetworkError, QAbstractSocket::NetworkError},
        {EADDRINUSE, QAbstractSocket::NetworkError, QAbstractSocket::NetworkError},
        {EACCES, QAbstractSocket::SocketAccessError, QAbstractSocket::SocketAccessError},
        {EPERM, QAbstractSocket::SocketAccessError, QAbstractSocket::SocketAccessError},
        // No named cause: unknown at once, refused once the attempt had started.
        {ENETDOWN, QAbstractSocket::UnknownSocketError, QAbstractSocket::ConnectionRefusedError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectErrorKind(c.systemError, ConnectStage::AtOnce), c.atOnce)
            << "errno " << c.systemError;
        EXPECT_EQ(connectErrorKind(c.systemError, ConnectStage::UnderWay), c.later)
            << "errno " << c.systemError;
    }
}

TEST(SocketCreateErrorKind, NamesEachCauseAsQtDoes) {
    const std::pair<int, QAbstractSocket::SocketError> cases[] = {
        {EMFILE, QAbstractSocket::SocketResourceError},
        {ENFILE, QAbstractSocket::SocketResourceError},
        {ENOBUFS, QAbstractSocket::SocketResourceError},
        {ENOMEM, QAbstractSocket::SocketResourceError},
        {EACCES, QAbstractSocket::SocketAccessError},
        {EAFNOSUPPORT, QAbstractSocket::UnsupportedSocketOperationError},
    };
    for (const auto& [systemError, kind] : cases) {
        EXPECT_EQ(socketCreateErrorKind(systemError), kind) << "errno " << systemError;
    }
}

} // namespace
} // namespace vesk
