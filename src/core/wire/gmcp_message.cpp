/*
 * Splits a GMCP message into package name and data, builds the client's opening subnegotiations,
 * and words the status line for a message that was skipped.
 */
#include "core/wire/gmcp_message.h"

#include "core/wire/telnet_codes.h"

namespace vesk {

namespace {

// A package name longer than this is cut in the status line.
constexpr std::size_t kMostNameShown = 64;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Both views point into message, so its bytes must outlive the result. "Room.Info  {}" stops name
// at 9 and data at 11; with no data both reach size(), where substr still gives an empty view.
// Leading white space gives an empty package.
GmcpMessage GmcpMessage::split(std::string_view message) {
    std::size_t name = 0;
    while (name < message.size() && !isSpace(message[name])) {
        ++name;
    }
    std::size_t data = name;
    while (data < message.size() && isSpace(message[data])) {
        ++data;
    }
    return {message.substr(0, name), message.substr(data)};
}

std::string gmcpGreeting(std::string_view version) {
    std::string hello = "Core.Hello {\"client\":\"VesK\",\"version\":\"";
    for (const char c : version) {
        // A version is digits and dots; anything that would need escaping is left out.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 &&
            static_cast<unsigned char>(c) < 0x7F) {
            hello.push_back(c);
        }
    }
    hello += "\"}";
    return subnegotiation(telnet::kOptionGmcp, hello) +
           subnegotiation(telnet::kOptionGmcp, "Core.Supports.Set [\"Char 1\", \"Char.Vitals 1\", "
                                               "\"Comm.Channel 1\", \"Room 1\"]");
}

std::string gmcpSkippedLine(std::string_view package, bool tooLong) {
    std::string name;
    for (const char c : package) {
        // Bytes from 0x80 up fail one of these bounds whether char is signed or not. Dropped bytes
        // don't count towards the limit.
        if (c > 0x20 && c < 0x7F && name.size() < kMostNameShown) {
            name.push_back(c);
        }
    }
    if (name.empty()) {
        name = "senza nome";
    }
    return "GMCP: ignorato il messaggio " + name +
           (tooLong ? " (oltre 1 MiB)" : " (JSON non valido)");
}

} // namespace vesk
