/*
 * Looks numbers up through socketErrorMessage() and compares the whole text, including the default
 * message, which carries the e-mail address passed in.
 */
#include "core/session/socket_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

constexpr std::string_view kEmail = "maintainer@example.org";
const std::string kUnknown = "ERROR: UNKNOWN! E-Mail the log from this telnet session to "
                             "maintainer@example.org and tell me what happened!";

struct ErrorCase {
    int number;
    std::string message;
};

// Numbers near the known ones, such as 10059 between 10058 and 10060, must fall to the default
// message, and -10054 must not be matched by its absolute value.
const ErrorCase kErrorCases[] = {
    {7, "ERROR: Out of memory."},
    {1004, "ERROR: The operation was canceled."},
    {10004, kUnknown},
    {10037, "ERROR: The operation is completed. No blocking operation in progress"},
    {10054, "ERROR: The connection is reset by remote side.!"},
    {10058, "ERROR: Socket has been shut down."},
    {10059, kUnknown},
    {10060, "ERROR: Socket has been shut down."},
    {10061, "ERROR: Connection is forcefully rejected."},
    {11001, "ERROR: Authoritative answer: Host not found."},
    {11004, "ERROR: Valid name, no data record of requested type."},
    {0, kUnknown},
    {-1, kUnknown},
    {-10054, kUnknown},
};

TEST(SocketErrorMessageTest, LooksTheNumberUp) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(socketErrorMessage(c.number, kEmail), c.message);
    }
}

TEST(SocketErrorMessageTest, DefaultRowPutsTheAddressBetweenItsPieces) {
    // An empty address leaves two spaces in a row, because the pieces on both sides bring their
    // own.
    EXPECT_EQ(socketErrorMessage(12345, ""),
              "ERROR: UNKNOWN! E-Mail the log from this telnet session to "
              " and tell me what happened!");
}

} // namespace
} // namespace vesk
