#include "qt/qt_socket_errors.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The failures a loopback test cannot bring about; refused, unresolvable and reset
// connections are driven for real in qt_socket_test.
struct ErrorCase {
    QAbstractSocket::SocketError error;
    const char* errorString;
    int number;
};

TEST(WinsockErrorNumber, MapsQtFailuresToTheRowThatFits) {
    const ErrorCase cases[] = {
        {QAbstractSocket::NetworkError, "Network unreachable", 10051},
        {QAbstractSocket::NetworkError, "Host unreachable", 10051},
        {QAbstractSocket::NetworkError, "Connection timed out", 10060},
        {QAbstractSocket::NetworkError, "Network error", 10050},
        {QAbstractSocket::SocketTimeoutError, "Connection timed out", 10060},
        {QAbstractSocket::SocketAccessError, "Permission denied", 10014},
        {QAbstractSocket::SocketResourceError, "Out of resources", 10055},
        {QAbstractSocket::AddressInUseError, "", 10048},
        {QAbstractSocket::UnknownSocketError, "Unknown error", kUnknownSocketError},
        {QAbstractSocket::OperationError, "", kUnknownSocketError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(winsockErrorNumber(c.error, QString::fromLatin1(c.errorString)), c.number)
            << c.error << " " << c.errorString;
    }
}

} // namespace
} // namespace vesk
