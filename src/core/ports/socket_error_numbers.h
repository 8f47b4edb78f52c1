#pragma once

namespace vesk {

// The error numbers a socket reports through SocketEvents::onSocketError: Winsock's, and
// a few of the older control's own. The core's message table and the Qt socket's mapping
// both use these names.
namespace socket_error {

inline constexpr int kOutOfMemory = 7;
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kPropertyReadOnly = 383;
inline constexpr int kPropertyWriteOnly = 394;
inline constexpr int kCanceled = 1004;
inline constexpr int kBroadcastAddress = 10014;
inline constexpr int kWouldBlock = 10035;
inline constexpr int kInProgress = 10036;
inline constexpr int kAlreadyDone = 10037;
inline constexpr int kNotASocket = 10038;
inline constexpr int kMessageTooLarge = 10040;
inline constexpr int kPortNotSupported = 10043;
inline constexpr int kAddressInUse = 10048;
inline constexpr int kAddressNotAvailable = 10049;
inline constexpr int kNetworkDown = 10050;
inline constexpr int kNetworkUnreachable = 10051;
inline constexpr int kKeepAliveTimedOut = 10052;
inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kNoBufferSpace = 10055;
inline constexpr int kAlreadyConnected = 10056;
inline constexpr int kNotConnected = 10057;
inline constexpr int kShutDown = 10058;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnectionRefused = 10061;
inline constexpr int kNotInitialised = 10093;
inline constexpr int kHostNotFound = 11001;
inline constexpr int kHostNotFoundNonAuthoritative = 11002;
inline constexpr int kNonRecoverable = 11003;
inline constexpr int kNoDataRecord = 11004;
// A failure no number above describes.
inline constexpr int kUnknown = -1;

} // namespace socket_error
} // namespace vesk
