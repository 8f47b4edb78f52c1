/*
 * Maps a numeric error code to a ready-made English message. The codes and their texts sit in a
 * constant table that is searched row by row, and a code missing from it yields a request to mail
 * the log to the given address. The lookup changes no state.
 */
#include "core/socket_errors.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

// Holds a view and not a copy, which is sound because the rows refer to string literals. When
// adding a row, raise the array's size with it: too small a size doesn't compile, while too large
// a one adds blank rows for number 0.
struct ErrorRow {
    int number;
    std::string_view message;
};

// The odd punctuation of some messages (10037, 10054) and the shared text of 10058
// and 10060 are what users already know; keep them.
constexpr std::array<ErrorRow, 30> kErrorRows{{
    {7, "ERROR: Out of memory."},
    {380, "ERROR: The property value is invalid."},
    {383, "ERROR: The property is read-only."},
    {394, "ERROR: The property can't be read."},
    {1004, "ERROR: The operation was canceled."},
    {10014, "ERROR: The requested address is a broadcast address, but flag is not set."},
    {10035, "ERROR: Socket is non-blocking and the specified operation will block."},
    {10036, "ERROR: A blocking Winsock operation in progress."},
    {10037, "ERROR: The operation is completed. No blocking operation in progress"},
    {10038, "ERROR: The descriptor is not a socket."},
    {10040, "ERROR: The datagram is too large to fit into the buffer and is truncated."},
    {10043, "ERROR: The specified port is not supported."},
    {10048, "ERROR: Address in use."},
    {10049, "ERROR: Address not available from the local machine."},
    {10050, "ERROR: Network subsystem failed."},
    {10051, "ERROR: The network cannot be reached from this host at this time."},
    {10052, "ERROR: Connection has timed out when SO_KEEPALIVE is set."},
    {10053, "ERROR: Connection is aborted due to timeout or other failure."},
    {10054, "ERROR: The connection is reset by remote side.!"},
    {10055, "ERROR: No buffer space is available."},
    {10056, "ERROR: Socket is already connected."},
    {10057, "ERROR: Socket is not connected."},
    {10058, "ERROR: Socket has been shut down."},
    {10060, "ERROR: Socket has been shut down."},
    {10061, "ERROR: Connection is forcefully rejected."},
    {10093, "ERROR: WinsockInit should be called first."},
    {11001, "ERROR: Authoritative answer: Host not found."},
    {11002, "ERROR: Non-Authoritative answer: Host not found."},
    {11003, "ERROR: Non-recoverable errors."},
    {11004, "ERROR: Valid name, no data record of requested type."},
}};

} // namespace

std::string SocketErrorMessage(int number, std::string_view maintainerEmail) {
    // A linear search that doesn't rely on the rows being sorted. For example, 10060 returns the
    // same text as 10058, while 10059 has no row and ends in the fallback.
    const auto row = std::find_if(kErrorRows.begin(), kErrorRows.end(),
                                  [number](const ErrorRow& r) { return r.number == number; });
    if (row != kErrorRows.end()) {
        return std::string(row->message);
    }
    // Both literals carry the space next to the address, so pass it without any padding.
    std::string message = "ERROR: UNKNOWN! E-Mail the log from this telnet session to ";
    message.append(maintainerEmail);
    message.append(" and tell me what happened!");
    return message;
}

} // namespace vesk
