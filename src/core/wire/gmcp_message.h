#pragma once

#include <string>
#include <string_view>

namespace vesk {

// One GMCP message as the subnegotiation carries it: "Package.Name" then, after a space,
// its JSON.
struct GmcpMessage {
    std::string_view package;
    std::string_view data; // empty when the message has none

    static GmcpMessage split(std::string_view message);
};

// The largest message read; a longer one is skipped.
inline constexpr std::size_t kGmcpMostRead = std::size_t{1} << 20;

// What the client says first once the game agrees to GMCP: Core.Hello with the program's
// version, then the packages it reads, as two subnegotiations.
std::string gmcpGreeting(std::string_view version);

// The status line of a skipped message: its package name in printable ASCII only, so that
// a game cannot write control codes on the screen through it.
std::string gmcpSkippedLine(std::string_view package, bool tooLong);

} // namespace vesk
