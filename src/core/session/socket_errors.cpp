/*
 * Turns a socket error number into a complete message for the user. A constant table pairs the
 * known numbers with fixed texts, and one function searches it from the top. A number without a
 * row gets a sentence built around the contact address the caller passes in. Nothing is stored
 * between calls, so the result depends on the arguments alone.
 */
#include "core/session/socket_errors.h"

#include "core/ports/socket_error_numbers.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

// The message is a view, so it must point at text that lives as long as the program, as the string
// literals below do. The array states its size by hand: a size above the number of rows would add
// rows with number 0 and an empty message, which a lookup of 0 could then return.
struct ErrorRow {
    int number;
    std::string_view message;
};

// The odd punctuation of some messages (kAlreadyDone, kConnectionReset) and the text that
// kShutDown and kTimedOut share are what users already know; keep them.
constexpr std::array<ErrorRow, 30> kErrorRows{{
    {socket_error::kOutOfMemory, "ERROR: Out of memory."},
    {socket_error::kInvalidPropertyValue, "ERROR: The property value is invalid."},
    {socket_error::kPropertyReadOnly, "ERROR: The property is read-only."},
    {socket_error::kPropertyWriteOnly, "ERROR: The property can't be read."},
    {socket_error::kCanceled, "ERROR: The operation was canceled."},
    {socket_error::kBroadcastAddress,
     "ERROR: The requested address is a broadcast address, but flag is not set."},
    {socket_error::kWouldBlock,
     "ERROR: Socket is non-blocking and the specified operation will block."},
    {socket_error::kInProgress, "ERROR: A blocking Winsock operation in progress."},
    {socket_error::kAlreadyDone,
     "ERROR: The operation is completed. No blocking operation in progress"},
    {socket_error::kNotASocket, "ERROR: The descriptor is not a socket."},
    {socket_error::kMessageTooLarge,
     "ERROR: The datagram is too large to fit into the buffer and is truncated."},
    {socket_error::kPortNotSupported, "ERROR: The specified port is not supported."},
    {socket_error::kAddressInUse, "ERROR: Address in use."},
    {socket_error::kAddressNotAvailable, "ERROR: Address not available from the local machine."},
    {socket_error::kNetworkDown, "ERROR: Network subsystem failed."},
    {socket_error::kNetworkUnreachable,
     "ERROR: The network cannot be reached from this host at this time."},
    {socket_error::kKeepAliveTimedOut, "ERROR: Connection has timed out when SO_KEEPALIVE is set."},
    {socket_error::kConnectionAborted,
     "ERROR: Connection is aborted due to timeout or other failure."},
    {socket_error::kConnectionReset, "ERROR: The connection is reset by remote side.!"},
    {socket_error::kNoBufferSpace, "ERROR: No buffer space is available."},
    {socket_error::kAlreadyConnected, "ERROR: Socket is already connected."},
    {socket_error::kNotConnected, "ERROR: Socket is not connected."},
    {socket_error::kShutDown, "ERROR: Socket has been shut down."},
    {socket_error::kTimedOut, "ERROR: Socket has been shut down."},
    {socket_error::kConnectionRefused, "ERROR: Connection is forcefully rejected."},
    {socket_error::kNotInitialised, "ERROR: WinsockInit should be called first."},
    {socket_error::kHostNotFound, "ERROR: Authoritative answer: Host not found."},
    {socket_error::kHostNotFoundNonAuthoritative,
     "ERROR: Non-Authoritative answer: Host not found."},
    {socket_error::kNonRecoverable, "ERROR: Non-recoverable errors."},
    {socket_error::kNoDataRecord, "ERROR: Valid name, no data record of requested type."},
}};

} // namespace

std::string socketErrorMessage(int number, std::string_view maintainerEmail) {
    // The first match wins, so the order of the rows is free as long as their numbers differ; a
    // second row with the same number would never be reached.
    const auto row = std::find_if(kErrorRows.begin(), kErrorRows.end(),
                                  [number](const ErrorRow& r) { return r.number == number; });
    if (row != kErrorRows.end()) {
        return std::string(row->message);
    }
    // This text doesn't contain the number, so a caller that wants it on record has to report it
    // separately. The spaces around the address belong to the two literals, and the address goes
    // in unchanged.
    std::string message = "ERROR: UNKNOWN! E-Mail the log from this telnet session to ";
    message.append(maintainerEmail);
    message.append(" and tell me what happened!");
    return message;
}

} // namespace vesk
