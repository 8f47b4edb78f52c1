#pragma once

#include "core/wire/server_status.h"
#include "core/wire/telnet_terminal.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// The receiving side of the telnet protocol. It takes the server's bytes batch by batch
// (a sequence may be split anywhere between batches), keeps the text and collects the
// answers to send. It accepts the server's ECHO, SGA, EOR, CHARSET, MSSP and, with an
// inflater at hand, COMPRESS2, with a GMCP reader at hand, GMCP; on its own side NAWS, TTYPE and
// CHARSET; everything else is refused. The option states follow RFC 1143, so no answer loop can
// start and a request is answered at most once per change of its state.
class TelnetReader {
public:
    // What a read stopped at, so that the caller can act before the bytes after it.
    enum class Event : std::uint8_t {
        None,             // the end of the bytes given
        PromptEnd,        // IAC GA or IAC EOR: the text before it is a whole line
        CompressionStart, // IAC SB COMPRESS2 IAC SE: what follows is compressed
        ServerStatus,     // an MSSP subnegotiation has been read: serverStatus()
        Gmcp,             // a GMCP message has been read: gmcpMessage()
    };
    struct Stop {
        std::size_t read; // bytes taken from the batch
        Event event;
    };

    explicit TelnetReader(TelnetTerminal terminal = {});

    // Reads the batch up to its end or up to the first event, whichever comes first. The
    // text (IAC IAC becomes one byte 255, every command and subnegotiation taken out) is
    // appended to text, the answers for the server to replies.
    Stop readUntilEvent(std::string_view batch, std::string& text, std::string& replies);
    // The whole batch, its events passed over.
    std::string read(std::string_view batch, std::string& replies);

    // Whether the server has taken over the echo of typed text (a password prompt).
    bool serverEchoes() const;
    // The last MSSP variables the server sent on this connection.
    const ServerStatus& serverStatus() const { return m_serverStatus; }
    // The last GMCP message; when it was too long to keep, only its package name.
    std::string_view gmcpMessage() const { return m_gmcpMessage; }
    bool gmcpTooLong() const { return m_gmcpTooLong; }
    // The transcript's size in characters: sent now and at every change while NAWS is on.
    void setWindowSize(std::uint16_t columns, std::uint16_t rows, std::string& replies);
    // A new connection: no option on, no sequence under way, the terminal as given.
    void reset(TelnetTerminal terminal);
    void reset() { reset(m_terminal); }

private:
    enum class Parse : std::uint8_t { Text, Iac, Verb, Sub, SubIac };
    // One option on one side: off, on, or off and already refused (RFC 1143 never
    // starts a negotiation from our side, so its "want" states are never entered).
    enum class Option : std::uint8_t { No, Yes, Refused };

    bool acceptsFromServer(unsigned char option) const;
    static bool acceptsForServer(unsigned char option);
    void negotiate(unsigned char verb, unsigned char option, std::string& replies);
    void startedOnOurSide(unsigned char option, std::string& replies);
    Event subnegotiationEnded(std::string& replies);
    void sendWindowSize(std::string& replies) const;

    TelnetTerminal m_terminal;
    Parse m_parse = Parse::Text;
    unsigned char m_verb = 0;
    std::array<Option, 256> m_him{}; // what the server does (WILL/WONT)
    std::array<Option, 256> m_us{};  // what the server asks of us (DO/DONT)
    // The subnegotiation under way: its option and, for an option that is read, its data.
    int m_subOption = -1;
    std::string m_subData;
    bool m_subKept = false;
    bool m_subTooLong = false; // a GMCP message past its cap: only its name is kept
    std::string m_gmcpMessage;
    bool m_gmcpTooLong = false;
    unsigned m_terminalTypesSent = 0;
    std::uint16_t m_columns = 80;
    std::uint16_t m_rows = 24;
    ServerStatus m_serverStatus;
};

} // namespace vesk
