/*
 * Checks the tables that turn socket failures into what the player reads. One path goes from a Qt
 * error and the system's errno to a Winsock number and then to its message; the other two turn the
 * errno of a failed connect() or socket creation into the Qt error kind that the first path starts
 * from. Each test walks a table of cases and names the failing errno in its output.
 */
#include "qt/qt_socket_errors.h"

#include "core/session/socket_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

namespace vesk {
namespace {

// Expected for errors without a row of their own. The contact in the text is the one passed to
// socketErrorMessage() below, so the two must stay the same.
constexpr const char* kUnknownMessage =
    "ERROR: UNKNOWN! E-Mail the log from this telnet session to someone@example.org and tell "
    "me what happened!";

// Every row of the mapping, down to the line the player reads; refused, unresolvable,
// timed out and reset connections are also driven for real in qt_socket_test.
struct ErrorCase {
    QAbstractSocket::SocketError error;
    // The errno behind the error, or 0 where the case supplies none.
    int systemError;
    int number;
    const char* message;
};

TEST(WinsockErrorNumber, MapsEveryKindAndNetworkCauseToItsRow) {
    // The errno matters for NetworkError: ENETUNREACH gives 10051 and ETIMEDOUT gives 10060, while
    // EADDRINUSE falls to the general 10050, the same as no errno at all. The separate kind
    // AddressInUseError gives 10048 instead.
    const ErrorCase cases[] = {
        {QAbstractSocket::ConnectionRefusedError, 0, 10061,
         "ERROR: Connection is forcefully rejected."},
        {QAbstractSocket::ProxyConnectionRefusedError, 0, 10061,
         "ERROR: Connection is forcefully rejected."},
        {QAbstractSocket::RemoteHostClosedError, 0, 10054,
         "ERROR: The connection is reset by remote side.!"},
        {QAbstractSocket::HostNotFoundError, 0, 11001,
         "ERROR: Authoritative answer: Host not found."},
        {QAbstractSocket::ProxyNotFoundError, 0, 11001,
         "ERROR: Authoritative answer: Host not found."},
        {QAbstractSocket::SocketAccessError, EACCES, 10014,
         "ERROR: The requested address is a broadcast address, but flag is not set."},
        {QAbstractSocket::SocketResourceError, EMFILE, 10055,
         "ERROR: No buffer space is available."},
        {QAbstractSocket::SocketTimeoutError, ETIMEDOUT, 10060,
         "ERROR: Socket has been shut down."},
        {QAbstractSocket::ProxyConnectionTimeoutError, 0, 10060,
         "ERROR: Socket has been shut down."},
        {QAbstractSocket::DatagramTooLargeError, 0, 10040,
         "ERROR: The datagram is too large to fit into the buffer and is truncated."},
        // Qt folds these causes into one kind; the system's number tells them apart.
        {QAbstractSocket::NetworkError, ENETUNREACH, 10051,
         "ERROR: The network cannot be reached from this host at this time."},
        {QAbstractSocket::NetworkError, EHOSTUNREACH, 10051,
         "ERROR: The network cannot be reached from this host at this time."},
        {QAbstractSocket::NetworkError, ETIMEDOUT, 10060, "ERROR: Socket has been shut down."},
        {QAbstractSocket::NetworkError, EADDRINUSE, 10050, "ERROR: Network subsystem failed."},
        {QAbstractSocket::NetworkError, 0, 10050, "ERROR: Network subsystem failed."},
        {QAbstractSocket::AddressInUseError, 0, 10048, "ERROR: Address in use."},
        {QAbstractSocket::SocketAddressNotAvailableError, 0, 10049,
         "ERROR: Address not available from the local machine."},
        {QAbstractSocket::UnfinishedSocketOperationError, 0, 10036,
         "ERROR: A blocking Winsock operation in progress."},
        {QAbstractSocket::TemporaryError, 0, 10035,
         "ERROR: Socket is non-blocking and the specified operation will block."},
        {QAbstractSocket::ProxyConnectionClosedError, 0, 10053,
         "ERROR: Connection is aborted due to timeout or other failure."},
        {QAbstractSocket::UnsupportedSocketOperationError, 0, kUnknownSocketError, kUnknownMessage},
        {QAbstractSocket::OperationError, 0, kUnknownSocketError, kUnknownMessage},
        {QAbstractSocket::UnknownSocketError, 0, kUnknownSocketError, kUnknownMessage},
    };
    for (const auto& c : cases) {
        const int number = winsockErrorNumber(c.error, c.systemError);
        EXPECT_EQ(number, c.number) << c.error << " errno " << c.systemError;
        // Uses the number just computed rather than the one in the table, so the whole chain from
        // error to message is checked.
        EXPECT_EQ(socketErrorMessage(number, "someone@example.org"), c.message)
            << c.error << " errno " << c.systemError;
    }
}

struct KindCase {
    int systemError;
    // The kind expected when connect() fails in the call itself.
    QAbstractSocket::SocketError atOnce;
    // The kind expected when the attempt had started and failed afterwards.
    QAbstractSocket::SocketError later;
};

// A failed connect() on our own descriptor reads as Qt's own socket would report it.
TEST(ConnectErrorKind, NamesEachCauseAsQtDoes) {
    // The stage changes the answer in just two rows, EAGAIN and ENETDOWN. EAGAIN, for example, is
    // an unfinished operation at once but a refused connection once under way.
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
        {EAGAIN, QAbstractSocket::UnfinishedSocketOperationError,
         QAbstractSocket::ConnectionRefusedError},
        // No named cause: unknown at once, refused once the attempt had started.
        {ENETDOWN, QAbstractSocket::UnknownSocketError, QAbstractSocket::ConnectionRefusedError},
    };
    // Both stages are tried for each errno, so a change made for one cannot quietly alter the
    // other.
    for (const auto& c : cases) {
        EXPECT_EQ(connectErrorKind(c.systemError, ConnectStage::AtOnce), c.atOnce)
            << "errno " << c.systemError;
        EXPECT_EQ(connectErrorKind(c.systemError, ConnectStage::UnderWay), c.later)
            << "errno " << c.systemError;
    }
}

TEST(SocketCreateErrorKind, NamesEachCauseAsQtDoes) {
    // Running out of descriptors, in the process (EMFILE) or the whole system (ENFILE), counts as
    // a lack of resources, like running out of buffers or memory. EACCES keeps the kind it has for
    // connect().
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
