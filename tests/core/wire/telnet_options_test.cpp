/*
 * Feeds raw telnet bytes to the reader and checks the text it passes on, the events it stops at
 * and the answers it wants sent. Small helpers build the subnegotiations, and a driver loop writes
 * each event into the text as a marker, so one string shows both content and position. The table
 * of negotiations is run over many ways of cutting the input, because the reader has to carry a
 * half-read command into the next read. Separate tests cover the server status variables, the GMCP
 * size cap and window size updates.
 */
#include "core/wire/gmcp_message.h"
#include "core/wire/telnet_codes.h"
#include "core/wire/telnet_reader.h"
#include "support/cuts.h"
#include "support/telnet_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

using namespace test::telnet_bytes;

// The data goes in as given: a byte of 255 must already be doubled by the caller, or it would be
// read as the start of a command.
std::string sub(const std::string& option, const std::string& data) {
    return IAC + SB + option + data + IAC + SE;
}
const std::string kSend = sub(TTYPE, "\x01");
// The zero byte is built by count because the literal "\0" would convert to an empty string.
std::string is(const std::string& name) {
    return sub(TTYPE, std::string(1, '\0') + name);
}
// The first character of the list is the separator the server chose, so ";UTF-8;US-ASCII" and "
// UTF-8 US-ASCII" offer the same names.
std::string request(const std::string& list) {
    return sub(CHARSET, "\x01" + list);
}
std::string accepted(const std::string& name) {
    return sub(CHARSET, "\x02" + name);
}
const std::string kRejected = sub(CHARSET, "\x03");
// Two bytes for each number, high byte first: 80 by 24 becomes 0, 80, 0, 24. Bytes of 255 are not
// doubled here, so this fits only sizes that contain none.
std::string size(int columns, int rows) {
    return sub(NAWS,
               {char(columns >> 8), char(columns & 0xFF), char(rows >> 8), char(rows & 0xFF)});
}

// The default terminal: the cases expect it to report 80 by 24, to call itself DUMB, to take
// Windows-1252 or Latin-1 but not UTF-8, and to refuse compression.
TelnetTerminal plain() {
    return {};
}
// The values follow the order of the struct's fields. GMCP stays off in spite of the name, which
// OthersRefusedOnce relies on when it expects a refusal.
TelnetTerminal everything() {
    return {true, TextEncoding::Utf8, true, true, true};
}
TelnetTerminal withGmcp() {
    TelnetTerminal terminal;
    terminal.gmcp = true;
    terminal.version = "1.2.3";
    return terminal;
}
// Two messages, expected after each agreement to GMCP and in this order. The version must match
// the one set in withGmcp.
const std::string kGreeting =
    sub(GMCP, R"(Core.Hello {"client":"VesK","version":"1.2.3"})") +
    sub(GMCP, R"(Core.Supports.Set ["Char 1", "Char.Vitals 1", "Comm.Channel 1", "Room 1"])");

struct Case {
    const char* name;
    TelnetTerminal terminal;
    std::string in;
    // The text, with the events where they fell: {prompt}, {status}, {compressed},
    // {gmcp MESSAGE}.
    std::string text;
    // The answers joined in the order they were given; where they fell in the text is not
    // recorded.
    std::string replies;
};

struct Outcome {
    std::string text;
    std::string replies;
};

// Must be called straight after the stop it describes, since the message text is taken from the
// reader and not from the event. A new kind of event needs its own marker here, or the cases could
// not show it.
std::string mark(TelnetReader::Event event, const TelnetReader& reader) {
    switch (event) {
    case TelnetReader::Event::Gmcp:
        return "{gmcp " + std::string(reader.gmcpMessage()) + "}";
    case TelnetReader::Event::PromptEnd:
        return "{prompt}";
    case TelnetReader::Event::ServerStatus:
        return "{status}";
    case TelnetReader::Event::CompressionStart:
        return "{compressed}";
    case TelnetReader::Event::None:
        break;
    }
    return {};
}

// One reader serves all the pieces, so its state lives across the cuts. Text and replies are
// appended to, which lets them build up over many calls.
Outcome readInPieces(const TelnetTerminal& terminal, const std::vector<std::string>& pieces) {
    TelnetReader reader(terminal);
    Outcome outcome;
    for (const auto& piece : pieces) {
        std::string_view rest = piece;
        // A stop may come in the middle of a piece, so the rest is fed again until none is left.
        // The loop ends only if each call reads at least one byte.
        while (!rest.empty()) {
            const auto stop = reader.readUntilEvent(rest, outcome.text, outcome.replies);
            rest.remove_prefix(stop.read);
            // The text before the event is already in place by now, so the marker lands where the
            // event fell: "Nome: " and a prompt end followed by "Password: " give "Nome:
            // {prompt}Password: ".
            outcome.text += mark(stop.event, reader);
        }
    }
    return outcome;
}

class TelnetOptions : public testing::TestWithParam<Case> {};

// Whole, cut in two at every point, and byte by byte: the same text, events and answers.
TEST_P(TelnetOptions, AreNegotiatedWhereverTheBatchesSplit) {
    const auto& c = GetParam();
    for (const auto& pieces : test::cutsOf(c.in)) {
        SCOPED_TRACE(testing::Message()
                     << "first piece " << pieces.front().size() << " of " << pieces.size());
        // Each way of cutting gets a new reader, so no option agreed in one round is still on in
        // the next.
        const auto outcome = readInPieces(c.terminal, pieces);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.replies, c.replies);
    }
}

// An option offered twice is answered once, but DONT or WONT clears it, and the next offer starts
// over with the window size, first terminal name or GMCP greeting. A charset answer repeats the
// server's own spelling of the first name that fits: ";ISO-8859-1;utf8;UTF-8" on a UTF-8 link
// gives "utf8". Subnegotiations for options not agreed on leave neither text nor answer. Terminal
// type requests go through three replies, and the last one repeats.
INSTANTIATE_TEST_SUITE_P(
    Negotiations, TelnetOptions,
    testing::Values(
        Case{"NawsSendsTheSizeOnce", plain(), IAC + DO + NAWS + IAC + DO + NAWS + "a", "a",
             IAC + WILL + NAWS + size(80, 24)},
        Case{"NawsAgainAfterDont", plain(), IAC + DO + NAWS + IAC + DONT + NAWS + IAC + DO + NAWS,
             "",
             IAC + WILL + NAWS + size(80, 24) + IAC + WONT + NAWS + IAC + WILL + NAWS +
                 size(80, 24)},
        Case{"TerminalTypesInTurnThenMttsRepeated", plain(),
             IAC + DO + TTYPE + kSend + kSend + kSend + kSend, "",
             IAC + WILL + TTYPE + is("VESK") + is("DUMB") + is("MTTS 0") + is("MTTS 0")},
        Case{"TerminalTypesWithEveryOption", everything(), IAC + DO + TTYPE + kSend + kSend + kSend,
             "", IAC + WILL + TTYPE + is("VESK") + is("XTERM-256COLOR") + is("MTTS 2381")},
        Case{"TerminalTypesStartOverAfterDont", plain(),
             IAC + DO + TTYPE + kSend + kSend + IAC + DONT + TTYPE + IAC + DO + TTYPE + kSend, "",
             IAC + WILL + TTYPE + is("VESK") + is("DUMB") + IAC + WONT + TTYPE + IAC + WILL +
                 TTYPE + is("VESK")},
        Case{"TerminalTypeNotAskedBeforeDo", plain(), kSend + "a", "a", ""},
        Case{"CharsetUtf8InAnyCase", everything(),
             IAC + WILL + CHARSET + request(";ISO-8859-1;utf8;UTF-8"), "",
             IAC + DO + CHARSET + accepted("utf8")},
        Case{"CharsetWindowsTakesLatin1", plain(),
             IAC + DO + CHARSET + request(" UTF-8 iso-8859-1 US-ASCII"), "",
             IAC + WILL + CHARSET + accepted("iso-8859-1")},
        Case{"CharsetAfterATranslationTableVersion", plain(),
             IAC + WILL + CHARSET + request("[TTABLE]\x01;WINDOWS-1252"), "",
             IAC + DO + CHARSET + accepted("WINDOWS-1252")},
        Case{"CharsetRejectedWhenNoneFits", plain(),
             IAC + WILL + CHARSET + request(";UTF-8;US-ASCII") + request(""), "",
             IAC + DO + CHARSET + kRejected + kRejected},
        Case{"CharsetUtf8NotTakenOnAWindowsLink", plain(), IAC + WILL + CHARSET + request(";UTF-8"),
             "", IAC + DO + CHARSET + kRejected},
        Case{"CharsetRequestBeforeAgreementUnanswered", everything(), request(";UTF-8"), "", ""},
        Case{"EorAndGaEndAPrompt", plain(),
             IAC + WILL + EOR_OPT + "Nome: " + IAC + EOR_ + "Password: " + IAC + GA + "ok\r\n",
             "Nome: {prompt}Password: {prompt}ok\r\n", IAC + DO + EOR_OPT},
        Case{"ServerStatusRead", plain(),
             IAC + WILL + MSSP + IAC + WILL + MSSP +
                 sub(MSSP, "\x01NAME\x02Gioco\x01PLAYERS\x02"
                           "3") +
                 "a",
             "{status}a", IAC + DO + MSSP},
        Case{"ServerStatusBeforeAgreementPassedOver", plain(), sub(MSSP, "\x01NAME\x02Gioco") + "a",
             "a", ""},
        Case{"CompressionRefusedWithoutAnInflater", plain(),
             IAC + WILL + MCCP2 + sub(MCCP2, "") + "a", "a", IAC + DONT + MCCP2},
        Case{"CompressionStartsAfterItsSubnegotiation", everything(),
             IAC + WILL + MCCP2 + "a" + sub(MCCP2, "") + "b", "a{compressed}b", IAC + DO + MCCP2},
        Case{"GmcpGreetsOnceAndReadsEachMessage", withGmcp(),
             IAC + WILL + GMCP + IAC + WILL + GMCP + "a" + sub(GMCP, R"(Char.Vitals {"hp":1})") +
                 sub(GMCP, "Core.Ping") + sub(GMCP, "X " + IAC + IAC) + "b",
             "a{gmcp Char.Vitals {\"hp\":1}}{gmcp Core.Ping}{gmcp X \xFF}b",
             IAC + DO + GMCP + kGreeting},
        Case{"GmcpBeforeAgreementPassedOver", withGmcp(), sub(GMCP, "Core.Ping") + "a", "a", ""},
        Case{"GmcpAgainAfterWont", withGmcp(),
             IAC + WILL + GMCP + IAC + WONT + GMCP + sub(GMCP, "A") + IAC + WILL + GMCP, "",
             IAC + DO + GMCP + kGreeting + IAC + DONT + GMCP + IAC + DO + GMCP + kGreeting},
        Case{"OthersRefusedOnce", everything(),
             IAC + WILL + GMCP + IAC + WILL + GMCP + IAC + DO + "\x27" + IAC + DO + "\x27" + IAC +
                 DO + MSSP + IAC + DO + MCCP2 + IAC + DO + EOR_OPT,
             "",
             IAC + DONT + GMCP + IAC + WONT + "\x27" + IAC + WONT + MSSP + IAC + WONT + MCCP2 +
                 IAC + WONT + EOR_OPT}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TelnetReaderServerStatus, KeepsTheVariablesWithEveryValue) {
    TelnetReader reader;
    std::string replies;
    // The literals are broken after \x02 and \x01 because a hex escape swallows every hex digit
    // that follows, such as the 4 of "4000" or the C of "CODEBASE".
    reader.read(IAC + WILL + MSSP +
                    sub(MSSP, "\x01NAME\x02Il Gioco\x01PORT\x02"
                              "4000\x02"
                              "4001\x01"
                              "CODEBASE\x02" +
                                  IAC + IAC + "x"),
                replies);
    using Variable = ServerStatus::Variable;
    // A second value mark under the same name adds a value, so PORT has two. The doubled 255
    // arrives as one byte.
    EXPECT_EQ(reader.serverStatus().variables(),
              (std::vector<Variable>{
                  {"NAME", {"Il Gioco"}}, {"PORT", {"4000", "4001"}}, {"CODEBASE", {"\xFFx"}}}));
    // A reset also forgets the variables already read.
    reader.reset();
    EXPECT_TRUE(reader.serverStatus().variables().empty());
}

// Past its cap a message is skipped whole; only its name is kept, for the status line.
TEST(TelnetReaderGmcp, KeepsOnlyTheNameOfAMessageOverOneMebibyte) {
    for (const std::size_t size : {kGmcpMostRead, kGmcpMostRead + 1}) {
        // "Room.Info " is 10 bytes long, so the message has exactly `size` bytes: one round sits
        // at the cap and the other is one byte over.
        const std::string message = "Room.Info " + std::string(size - 10, 'x');
        const std::string in = IAC + WILL + GMCP + sub(GMCP, message) + sub(GMCP, "Core.Ping");
        // A cut at 0 leaves the first piece empty, so everything comes in one read. A cut at 20
        // falls 14 bytes into the message, after six bytes of commands, and the last one falls
        // deep in its body.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{20}, in.size() / 2}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, cut at " << cut);
            TelnetReader reader(withGmcp());
            std::string text;
            std::string replies;
            std::string_view rest = in;
            std::vector<std::pair<std::string, bool>> read;
            std::size_t fed = 0;
            for (const std::string_view piece : {rest.substr(0, cut), rest.substr(cut)}) {
                std::string_view left = piece;
                while (!left.empty()) {
                    const auto stop = reader.readUntilEvent(left, text, replies);
                    left.remove_prefix(stop.read);
                    if (stop.event == TelnetReader::Event::Gmcp) {
                        // The message is copied while the reader is stopped at it. Twenty
                        // characters are enough to tell a kept message from a bare name, and they
                        // keep a failure readable.
                        read.emplace_back(std::string(reader.gmcpMessage().substr(0, 20)),
                                          reader.gmcpTooLong());
                    }
                }
                fed += piece.size();
            }
            ASSERT_EQ(fed, in.size());
            const bool tooLong = size > kGmcpMostRead;
            // Over the cap only "Room.Info" is left, without the space after it; at the cap the
            // start of the body is there too. Core.Ping must then read normally, which shows that
            // the skip ended with the long message.
            EXPECT_EQ(read, (std::vector<std::pair<std::string, bool>>{
                                {tooLong ? "Room.Info" : message.substr(0, 20), tooLong},
                                {"Core.Ping", false}}));
            // No byte of a skipped message may leak into the text.
            EXPECT_EQ(text, "");
        }
    }
}

TEST(TelnetReaderWindowSize, IsSentOnlyWhileNawsIsOnAndEveryByte255Doubled) {
    TelnetReader reader;
    std::string replies;
    // Before the server asks, a new size is remembered but not sent; the agreement below then
    // reports 100 by 30 instead of the default.
    reader.setWindowSize(100, 30, replies);
    EXPECT_EQ(replies, "");
    reader.read(IAC + DO + NAWS, replies);
    EXPECT_EQ(replies, IAC + WILL + NAWS + size(100, 30));
    replies.clear();
    // Setting the size already reported sends nothing.
    reader.setWindowSize(100, 30, replies);
    EXPECT_EQ(replies, "");
    reader.setWindowSize(255, 511, replies);
    // 255 is 0, 255 and 511 is 1, 255; with each 255 doubled that makes six bytes. The length is
    // passed because the literal starts with a zero byte, and size() cannot be used since it does
    // not double.
    EXPECT_EQ(replies, IAC + SB + NAWS + std::string("\0\xFF\xFF\x01\xFF\xFF", 6) + IAC + SE);
}

} // namespace
} // namespace vesk
