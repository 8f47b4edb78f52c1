#pragma once

#include <string>

// The telnet protocol's bytes, spelled as the protocol names them, for tests that write
// what a server sends. (ECHO_ and EOR_ keep clear of the system's macros.)
namespace vesk::test::telnet_bytes {

inline const std::string IAC = "\xFF";
inline const std::string DONT = "\xFE";
inline const std::string DO = "\xFD";
inline const std::string WONT = "\xFC";
inline const std::string WILL = "\xFB";
inline const std::string SB = "\xFA";
inline const std::string GA = "\xF9";
inline const std::string NOP = "\xF1";
inline const std::string SE = "\xF0";
inline const std::string EOR_ = "\xEF";
inline const std::string ECHO_ = "\x01";
inline const std::string SGA = "\x03";
inline const std::string TTYPE = "\x18";
inline const std::string EOR_OPT = "\x19";
inline const std::string NAWS = "\x1F";
inline const std::string CHARSET = "\x2A";
inline const std::string MSSP = "\x46";
inline const std::string MCCP2 = "\x56";
inline const std::string GMCP = "\xC9";

} // namespace vesk::test::telnet_bytes
