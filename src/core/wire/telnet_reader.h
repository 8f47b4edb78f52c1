#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// The receiving side of the telnet protocol. It takes the server's bytes batch by batch
// (a sequence may be split anywhere between batches), keeps the text and collects the
// answers to send. Every option is refused except the server's ECHO and SGA, which are
// accepted; the option states follow RFC 1143, so no answer loop can start and a request
// is answered at most once per change of its state.
class TelnetReader {
public:
    // The text of batch (IAC IAC becomes one byte 255, every command and subnegotiation
    // taken out); the answers for the server are appended to replies.
    std::string read(std::string_view batch, std::string& replies);
    // Whether the server has taken over the echo of typed text (a password prompt).
    bool serverEchoes() const;
    // A new connection: no option on, no sequence under way.
    void reset();

private:
    enum class Parse : std::uint8_t { Text, Iac, Verb, Sub, SubIac };
    // One option on one side: off, on, or off and already refused (RFC 1143 never
    // starts a negotiation from our side, so its "want" states are never entered).
    enum class Option : std::uint8_t { No, Yes, Refused };

    void negotiate(unsigned char verb, unsigned char option, std::string& replies);

    Parse m_parse = Parse::Text;
    unsigned char m_verb = 0;
    std::array<Option, 256> m_him{}; // what the server does (WILL/WONT)
    std::array<Option, 256> m_us{};  // what the server asks of us (DO/DONT)
};

} // namespace vesk
