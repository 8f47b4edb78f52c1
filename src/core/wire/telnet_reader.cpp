/*
 * Runs the server's bytes through a state machine whose place is kept in m_parse, so a batch may
 * end inside any command and the next call goes on from there. Plain text goes to the caller's
 * string, while option requests go through negotiate, which sets the state tables m_him and m_us
 * and queues the answers in `replies`. Those tables then decide whether a subnegotiation's data is
 * gathered in m_subData and, once it has ended, what is made of it. A caller of readUntilEvent has
 * to call again with the bytes past Stop::read, since an event leaves the rest of the batch
 * unread.
 */
#include "core/wire/telnet_reader.h"

#include "core/wire/charset_reply.h"
#include "core/wire/gmcp_message.h"
#include "core/wire/telnet_codes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vesk {

namespace {

// The options the client agrees to, and on which side: the server's (it WILL, we DO)
// or ours (it DOes, we WILL). A new option is one more row here and, when it is read,
// one more case in subnegotiationEnded.
struct Supported {
    unsigned char option;
    bool serverSide;
    bool ourSide;
};
constexpr std::array kSupported{
    Supported{telnet::kOptionEcho, true, false},  Supported{telnet::kOptionSga, true, false},
    Supported{telnet::kOptionTtype, false, true}, Supported{telnet::kOptionEor, true, false},
    Supported{telnet::kOptionNaws, false, true},  Supported{telnet::kOptionCharset, true, true},
    Supported{telnet::kOptionMssp, true, false},  Supported{telnet::kOptionCompress2, true, false},
    Supported{telnet::kOptionGmcp, true, false},
};

// Null means that the client has no row for the option; otherwise the pointer is into the constant
// table and stays valid.
const Supported* supported(unsigned char option) {
    const auto* found = std::ranges::find(kSupported, option, &Supported::option);
    return found == kSupported.end() ? nullptr : found;
}

// The most of one subnegotiation that is kept; past it the subnegotiation is dropped
// whole, read no further. GMCP's messages may be larger.
constexpr std::size_t kMostKept = 64 << 10;

// Takes an int because m_subOption can also hold -1 or kNoOption, which no byte can.
std::size_t mostKept(int option) {
    return option == telnet::kOptionGmcp ? kGmcpMostRead : kMostKept;
}
// One past the highest byte, so it matches no real option; not being negative, it also keeps the
// Sub state from taking the next byte as the option.
constexpr int kNoOption = 256;

// Accepting GMCP, for example, appends 255 253 201.
void answer(std::string& replies, unsigned char verb, unsigned char option) {
    replies.push_back(static_cast<char>(telnet::kIac));
    replies.push_back(static_cast<char>(verb));
    replies.push_back(static_cast<char>(option));
}

} // namespace

TelnetReader::TelnetReader(TelnetTerminal terminal) : m_terminal(terminal) {}

TelnetReader::Stop TelnetReader::readUntilEvent(std::string_view batch, std::string& text,
                                                std::string& replies) {
    const char* const begin = batch.data();
    const char* at = begin;
    const char* const end = at + batch.size();
    // Captures `at` by reference, so the count is of the bytes taken at the moment of the call:
    // whoever stops must step past the last byte of the command first.
    const auto stop = [&](Event event) {
        return Stop{static_cast<std::size_t>(at - begin), event};
    };
    while (at < end) {
        const auto byte = static_cast<unsigned char>(*at);
        switch (m_parse) {
        case Parse::Text: {
            // Text runs up to the next IAC are copied whole.
            const void* iac = std::memchr(at, telnet::kIac, static_cast<std::size_t>(end - at));
            const char* next = iac ? static_cast<const char*>(iac) : end;
            text.append(at, next);
            at = next;
            if (iac) {
                m_parse = Parse::Iac;
                ++at;
            }
            // `at` is already on the next unread byte; the shared ++at below the switch would skip
            // one.
            continue;
        }
        case Parse::Iac:
            // Text is the state after most commands; only the branches for a verb and for SB
            // replace it.
            m_parse = Parse::Text;
            if (byte == telnet::kIac) {
                text.push_back(*at);
            } else if (byte >= telnet::kWill && byte <= telnet::kDont) {
                m_verb = byte;
                m_parse = Parse::Verb;
            } else if (byte == telnet::kSb) {
                // -1 marks that the option byte is still to come, which may be in the next batch.
                m_subOption = -1;
                m_parse = Parse::Sub;
            } else if (byte == telnet::kGa || byte == telnet::kEor) {
                ++at;
                return stop(Event::PromptEnd);
            } else if (byte < telnet::kEor) {
                // Not a command: the IAC alone is dropped, the byte stays text.
                text.push_back(*at);
            }
            // NOP, AYT and the other two-byte commands: nothing to show.
            break;
        case Parse::Verb:
            negotiate(m_verb, byte, replies);
            m_parse = Parse::Text;
            break;
        case Parse::Sub: {
            if (m_subOption < 0) {
                if (byte == telnet::kIac) {
                    // IAC SB IAC SE, or a subnegotiation without an option: none is read.
                    m_subOption = kNoOption;
                    m_subKept = false;
                    m_parse = Parse::SubIac;
                    break;
                }
                m_subOption = byte;
                m_subData.clear();
                m_subTooLong = false;
                const Supported* option = supported(byte);
                // Decided once, when the option byte arrives: data of an option that neither side
                // has agreed to is skipped up to its end without being stored.
                m_subKept =
                    option != nullptr && (m_him[byte] == Option::Yes || m_us[byte] == Option::Yes);
                break;
            }
            // Only the data of an option that is read is kept, and only so much of it.
            const void* iac = std::memchr(at, telnet::kIac, static_cast<std::size_t>(end - at));
            const char* next = iac ? static_cast<const char*>(iac) : end;
            if (m_subKept) {
                m_subData.append(at, next);
            }
            at = next;
            if (iac) {
                m_parse = Parse::SubIac;
                ++at;
            }
            // Tested after the append, so m_subData can pass the cap by one run of the batch
            // before it is cut. With the 65536-byte cap, exactly 65536 bytes are still kept and
            // 65537 are not.
            if (m_subKept && m_subData.size() > mostKept(m_subOption)) {
                m_subKept = false;
                if (m_subOption == telnet::kOptionGmcp) {
                    // Its name stays for the status line that says it was skipped.
                    m_subTooLong = true;
                    // Cutting to the name's length keeps the front of the data, where GMCP puts
                    // the package name.
                    m_subData.resize(GmcpMessage::split(m_subData).package.size());
                    m_subData.shrink_to_fit();
                } else {
                    // Swapping with an empty string gives the memory back, which clear() need not
                    // do.
                    std::string().swap(m_subData);
                }
            }
            continue;
        }
        case Parse::SubIac:
            // Unless SE follows, the subnegotiation goes on: IAC IAC adds one byte 255 to the
            // data, and an IAC with another byte adds nothing.
            m_parse = Parse::Sub;
            if (byte == telnet::kSe) {
                m_parse = Parse::Text;
                // Stepped over before the event is returned, so that after a compression start the
                // first compressed byte is the first one unread.
                ++at;
                if (const Event event = subnegotiationEnded(replies); event != Event::None) {
                    return stop(event);
                }
                continue;
            }
            if (byte == telnet::kIac && m_subKept) {
                m_subData.push_back(*at);
            }
            break;
        }
        ++at;
    }
    return stop(Event::None);
}

std::string TelnetReader::read(std::string_view batch, std::string& replies) {
    std::string text;
    text.reserve(batch.size());
    while (!batch.empty()) {
        // Each call takes at least one byte from a batch that is not empty, so the loop ends.
        batch.remove_prefix(readUntilEvent(batch, text, replies).read);
    }
    return text;
}

// A row in the table is not enough for COMPRESS2 and GMCP: the terminal must also have what reads
// them, or the server is refused.
bool TelnetReader::acceptsFromServer(unsigned char option) const {
    const Supported* row = supported(option);
    return row != nullptr && row->serverSide &&
           (option != telnet::kOptionCompress2 || m_terminal.compression) &&
           (option != telnet::kOptionGmcp || m_terminal.gmcp);
}

bool TelnetReader::acceptsForServer(unsigned char option) {
    const Supported* row = supported(option);
    return row != nullptr && row->ourSide;
}

// Answers only when the state changes. A first WILL ECHO moves No to Yes and sends DO ECHO; a
// second finds Yes and sends nothing. A refused option stays Refused until reset, so repeated
// requests for it are met with silence. Both tables have 256 entries, so any option byte is a
// valid index.
void TelnetReader::negotiate(unsigned char verb, unsigned char option, std::string& replies) {
    if (verb == telnet::kWill || verb == telnet::kWont) {
        Option& state = m_him[option];
        if (verb == telnet::kWill && state == Option::No) {
            const bool accept = acceptsFromServer(option);
            state = accept ? Option::Yes : Option::Refused;
            answer(replies, accept ? telnet::kDo : telnet::kDont, option);
            if (accept && option == telnet::kOptionGmcp) {
                // Queued after the DO, so the server learns that GMCP is on before the first
                // message arrives.
                replies += gmcpGreeting(m_terminal.version);
            }
        } else if (verb == telnet::kWont && state == Option::Yes) {
            state = Option::No;
            answer(replies, telnet::kDont, option);
        }
        return;
    }
    Option& state = m_us[option];
    if (verb == telnet::kDo && state == Option::No) {
        const bool accept = acceptsForServer(option);
        state = accept ? Option::Yes : Option::Refused;
        answer(replies, accept ? telnet::kWill : telnet::kWont, option);
        if (accept) {
            startedOnOurSide(option, replies);
        }
    } else if (verb == telnet::kDont && state == Option::Yes) {
        state = Option::No;
        answer(replies, telnet::kWont, option);
    }
}

void TelnetReader::startedOnOurSide(unsigned char option, std::string& replies) {
    if (option == telnet::kOptionNaws) {
        sendWindowSize(replies);
    } else if (option == telnet::kOptionTtype) {
        // A server that turns TTYPE off and on again gets the list from its start.
        m_terminalTypesSent = 0;
    }
}

// Called at IAC SE. Whatever was gathered is used up here: both flags are cleared, so the same
// data cannot be reported twice.
TelnetReader::Event TelnetReader::subnegotiationEnded(std::string& replies) {
    // Has to come before the m_subKept test: a message over the cap has that flag off already and
    // would otherwise end without an event.
    if (std::exchange(m_subTooLong, false)) {
        m_gmcpMessage.swap(m_subData);
        m_gmcpTooLong = true;
        return Event::Gmcp;
    }
    if (!m_subKept) {
        return Event::None;
    }
    m_subKept = false;
    const std::string_view data = m_subData;
    switch (m_subOption) {
    case telnet::kOptionTtype:
        if (m_us[telnet::kOptionTtype] == Option::Yes && data.size() == 1 &&
            static_cast<unsigned char>(data[0]) == telnet::kTtypeSend) {
            replies += subnegotiation(telnet::kOptionTtype,
                                      static_cast<char>(telnet::kTtypeIs) +
                                          terminalType(m_terminal, m_terminalTypesSent));
            // Goes 0, 1, 2 and then stays at 2, so the third request and all later ones get the
            // same answer.
            m_terminalTypesSent = std::min(m_terminalTypesSent + 1, 2U);
        }
        return Event::None;
    case telnet::kOptionCharset:
        // No side is checked, unlike in the other cases: CHARSET is the one option agreed to in
        // both directions, and m_subKept has shown that one of them is on.
        if (!data.empty() && static_cast<unsigned char>(data[0]) == telnet::kCharsetRequest) {
            replies += subnegotiation(telnet::kOptionCharset,
                                      charsetReply(data.substr(1), m_terminal.encoding));
        }
        return Event::None;
    case telnet::kOptionMssp:
        if (m_him[telnet::kOptionMssp] == Option::Yes) {
            m_serverStatus = ServerStatus::read(data);
            return Event::ServerStatus;
        }
        return Event::None;
    case telnet::kOptionGmcp:
        if (m_him[telnet::kOptionGmcp] == Option::Yes) {
            // Swapped, not copied: the next message reuses the last one's room.
            m_gmcpMessage.swap(m_subData);
            // An IAC IAC at its very end can take a message past the cap unchecked.
            m_gmcpTooLong = m_gmcpMessage.size() > kGmcpMostRead;
            if (m_gmcpTooLong) {
                // Same outcome as for a message cut while it was being read: the flag is set and
                // only the name is left.
                m_gmcpMessage.resize(GmcpMessage::split(m_gmcpMessage).package.size());
            }
            return Event::Gmcp;
        }
        return Event::None;
    case telnet::kOptionCompress2:
        return m_him[telnet::kOptionCompress2] == Option::Yes ? Event::CompressionStart
                                                              : Event::None;
    default:
        return Event::None;
    }
}

// Each number goes high byte first: 80 by 24 is 0 80 0 24, and 300 columns are 1 44. A byte 255 in
// the size is doubled by subnegotiation.
void TelnetReader::sendWindowSize(std::string& replies) const {
    const std::string size{static_cast<char>(m_columns >> 8), static_cast<char>(m_columns & 0xFF),
                           static_cast<char>(m_rows >> 8), static_cast<char>(m_rows & 0xFF)};
    replies += subnegotiation(telnet::kOptionNaws, size);
}

void TelnetReader::setWindowSize(std::uint16_t columns, std::uint16_t rows, std::string& replies) {
    if (columns == m_columns && rows == m_rows) {
        return;
    }
    // Stored even while NAWS is off, so that startedOnOurSide sends the current size when the
    // server asks for it later.
    m_columns = columns;
    m_rows = rows;
    if (m_us[telnet::kOptionNaws] == Option::Yes) {
        sendWindowSize(replies);
    }
}

bool TelnetReader::serverEchoes() const {
    return m_him[telnet::kOptionEcho] == Option::Yes;
}

// The window's size is left as it is, because it belongs to the client and not to the connection.
// The terminal comes by value, so passing m_terminal itself works.
void TelnetReader::reset(TelnetTerminal terminal) {
    m_terminal = terminal;
    m_parse = Parse::Text;
    m_verb = 0;
    m_him.fill(Option::No);
    m_us.fill(Option::No);
    m_subOption = -1;
    std::string().swap(m_subData);
    m_subKept = false;
    m_subTooLong = false;
    std::string().swap(m_gmcpMessage);
    m_gmcpTooLong = false;
    m_terminalTypesSent = 0;
    m_serverStatus = {};
}

} // namespace vesk
