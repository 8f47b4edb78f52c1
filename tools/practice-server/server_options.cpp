/*
 * Runs a small state machine over the client's bytes, one instance per connection, and turns
 * completed telnet commands into queued answers, queued notes and option state. Plain text comes
 * back from read(), while answers and notes wait until the caller takes them. Everything sent
 * after the offers is meant to pass through wire(), because one compressor holds the state of the
 * whole outgoing stream. Output must therefore reach the socket in the order it was produced,
 * answers included.
 */
#include "server_options.h"

#include "core/wire/telnet_codes.h"

#include <utility>

namespace practice {

namespace {

namespace telnet = vesk::telnet;

constexpr std::size_t kMostTerminalTypes = 8;

std::string command3(unsigned char verb, unsigned char option) {
    // The casts are needed because braces reject narrowing to char; the result is exactly three
    // bytes.
    return {static_cast<char>(telnet::kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string variable(std::string_view name, std::string_view value) {
    return static_cast<char>(telnet::kMsspVar) + std::string(name) +
           static_cast<char>(telnet::kMsspVal) + std::string(value);
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) {
        // No separator goes before the first word: {"A", "B"} gives "A, B".
        out += (out.empty() ? "" : ", ") + word;
    }
    return out;
}

} // namespace

ServerNegotiation::ServerNegotiation(ServerOptions options, std::function<int()> players)
    : m_options(options), m_players(std::move(players)) {}

// DO asks the client to use an option, WILL announces one the server will perform. These bytes
// bypass wire(), so they belong before any compression.
std::string ServerNegotiation::offers() const {
    std::string out;
    if (m_options.naws) {
        out += command3(telnet::kDo, telnet::kOptionNaws);
    }
    if (m_options.mtts) {
        out += command3(telnet::kDo, telnet::kOptionTtype);
    }
    if (m_options.mssp) {
        out += command3(telnet::kWill, telnet::kOptionMssp);
    }
    if (m_options.mccp) {
        out += command3(telnet::kWill, telnet::kOptionCompress2);
    }
    if (m_options.gmcp) {
        out += command3(telnet::kWill, telnet::kOptionGmcp);
    }
    return out;
}

// The parse state lives in members, so a command may be split between calls: 'a' IAC in one read
// and IAC 'b' in the next yield "a", then byte 255 and "b".
std::string ServerNegotiation::read(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (m_parse) {
        case Parse::Text:
            if (byte == telnet::kIac) {
                m_parse = Parse::Iac;
            } else {
                text.push_back(c);
            }
            break;
        case Parse::Iac:
            // Set first as the default, so a two-byte command such as IAC NOP is swallowed and
            // text resumes after it.
            m_parse = Parse::Text;
            if (byte == telnet::kIac) {
                text.push_back(c);
            } else if (byte >= telnet::kWill && byte <= telnet::kDont) {
                m_verb = byte;
                m_parse = Parse::Verb;
            } else if (byte == telnet::kSb) {
                m_sub.clear();
                m_parse = Parse::Sub;
            }
            break;
        case Parse::Verb:
            command(m_verb, byte);
            m_parse = Parse::Text;
            break;
        case Parse::Sub:
            if (byte == telnet::kIac) {
                m_parse = Parse::SubIac;
            } else if (m_sub.size() < 4096) {
                // Once 4096 bytes are held, further ordinary bytes are dropped, but parsing still
                // goes on to IAC SE.
                m_sub.push_back(c);
            }
            break;
        case Parse::SubIac:
            if (byte == telnet::kSe) {
                subnegotiation();
                m_parse = Parse::Text;
            } else {
                // A doubled IAC inside the data is stored as one byte 255, so a window 255 columns
                // wide still has the expected length.
                m_sub.push_back(c);
                m_parse = Parse::Sub;
            }
            break;
        }
    }
    return text;
}

void ServerNegotiation::command(unsigned char verb, unsigned char option) {
    if (verb == telnet::kWill && option == telnet::kOptionTtype && m_options.mtts) {
        // A fresh WILL restarts the list, so names from an earlier round don't mix in.
        m_types.clear();
        answer(vesk::subnegotiation(telnet::kOptionTtype, {"\x01", 1}));
    } else if (verb == telnet::kDo && option == telnet::kOptionMssp && m_options.mssp) {
        answer(vesk::subnegotiation(
            telnet::kOptionMssp,
            variable("NAME", "Pratica di VesK") + variable("PLAYERS", std::to_string(m_players())) +
                variable("CODEBASE", "vesk-practice-server") + variable("TLS", "8443")));
    } else if (option == telnet::kOptionGmcp && m_options.gmcp &&
               (verb == telnet::kDo || verb == telnet::kDont)) {
        // Must be worked out before m_gmcpOn changes: a DO while GMCP is already on is not a new
        // start.
        m_gmcpStarted = verb == telnet::kDo && !m_gmcpOn;
        m_gmcpOn = verb == telnet::kDo;
    } else if (verb == telnet::kDo && option == telnet::kOptionCompress2 && m_options.mccp &&
               !m_deflater) {
        // The start goes out plain; everything after it is compressed.
        answer(vesk::subnegotiation(telnet::kOptionCompress2, {}));
        m_deflater = std::make_unique<Deflater>();
    }
}

void ServerNegotiation::subnegotiation() {
    if (m_sub.empty()) {
        return;
    }
    const auto option = static_cast<unsigned char>(m_sub[0]);
    if (option == telnet::kOptionNaws && m_sub.size() == 5 && m_options.naws) {
        const auto byte = [this](std::size_t at) { return static_cast<unsigned char>(m_sub[at]); };
        // Sizes are 16 bits, high byte first: bytes 1 and 4 give 1 << 8 | 4 = 260. The unsigned
        // cast keeps bytes above 127 from turning negative.
        m_notes.push_back("La tua finestra: " + std::to_string(byte(1) << 8 | byte(2)) +
                          " colonne, " + std::to_string(byte(3) << 8 | byte(4)) + " righe.");
    } else if (option == telnet::kOptionGmcp && m_gmcpOn &&
               m_sub.starts_with("\xC9"
                                 "Core.Hello ")) {
        // Skips 12 bytes: the option byte and the 11 of "Core.Hello ". The literal is split in two
        // because the C of Core would otherwise be read as another hex digit.
        m_notes.push_back("Il tuo client: " + m_sub.substr(12) + ".");
    } else if (option == telnet::kOptionTtype && m_sub.size() > 1 && m_sub[1] == '\0' &&
               m_options.mtts) {
        std::string name = m_sub.substr(2);
        // The same name twice ends the list (MTTS).
        if (!m_types.empty() && m_types.back() == name) {
            // Replies A, B, B end here with "A, B"; each new name before that is stored and
            // prompts another request. With eight held, a new name gets no further request.
            m_notes.push_back("Il tuo terminale: " + joined(m_types) + ".");
        } else if (m_types.size() < kMostTerminalTypes) {
            m_types.push_back(std::move(name));
            answer(vesk::subnegotiation(telnet::kOptionTtype, {"\x01", 1}));
        }
    }
}

void ServerNegotiation::answer(std::string bytes) {
    // Encoded when queued, not when taken, so an answer made before compression starts stays
    // plain.
    m_answers += wire(bytes);
}

std::string ServerNegotiation::endCompression() {
    if (!m_deflater) {
        return {};
    }
    std::string last = m_deflater->finish();
    // Dropping the compressor makes wire() plain again and lets a later DO start a new stream.
    m_deflater.reset();
    return last;
}

std::string ServerNegotiation::gmcp(std::string_view message) {
    return m_gmcpOn ? wire(vesk::subnegotiation(telnet::kOptionGmcp, message)) : std::string();
}

std::string ServerNegotiation::wire(std::string_view bytes) {
    return m_deflater ? m_deflater->deflate(bytes) : std::string(bytes);
}

} // namespace practice
