/*
 * Parses server status data with ServerStatus::read and checks the lines statusLines() makes of it
 * for the player. The input is the bare content of an MSSP subnegotiation, without the Telnet
 * bytes around it: \x01 opens a variable name and \x02 a value. The game line comes first and the
 * offer of an encrypted port second, and either is left out when there is nothing to say.
 */
#include "core/wire/server_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct Case {
    const char* name;
    std::string data;
    // The encoding the server's text is in. The expected lines are in the Windows code page
    // whichever is chosen.
    TextEncoding encoding;
    // True when the link is already encrypted, which silences the offer of a TLS port.
    bool tls;
    std::vector<std::string> lines;
};

class ServerStatusLines : public testing::TestWithParam<Case> {};

TEST_P(ServerStatusLines, SayWhatThePlayerNeeds) {
    const auto& c = GetParam();
    // Comparing whole lists also checks the order of the lines and that no extra one appears.
    EXPECT_EQ(ServerStatus::read(c.data).statusLines(c.encoding, c.tls), c.lines);
}

const auto kCp = TextEncoding::Windows1252;
const auto kUtf8 = TextEncoding::Utf8;

// Some literals are split after \x02 because the digits that follow would otherwise be read as
// part of the escape. The port is read as a number, so a long run of leading zeros still gives
// 4443, while -1 and 1 give no offer. In the control character case "\r", "\n" and the escape byte
// become one space each, and "[31m" stays as plain text. In the UTF-8 case "à" and the euro sign
// have code page bytes, \xE0 and \x80, and the last character has none and becomes "?". Names are
// cut at 60 characters.
INSTANTIATE_TEST_SUITE_P(
    Mssp, ServerStatusLines,
    testing::Values(Case{"NameAndPlayers",
                         "\x01NAME\x02Terre\x01PLAYERS\x02"
                         "12",
                         kCp,
                         false,
                         {"Gioco: Terre, 12 giocatori"}},
                    Case{"NameAlone", "\x01NAME\x02Terre", kCp, false, {"Gioco: Terre"}},
                    Case{"PlayersAlone",
                         "\x01PLAYERS\x02"
                         "3",
                         kCp,
                         false,
                         {"Gioco: 3 giocatori"}},
                    Case{"OnePlayer",
                         "\x01NAME\x02T\x01PLAYERS\x02"
                         "1",
                         kCp,
                         false,
                         {"Gioco: T, 1 giocatore"}},
                    Case{"NeitherSaysNothing",
                         "\x01UPTIME\x02"
                         "1",
                         kCp,
                         false,
                         {}},
                    Case{"TlsPortOnAPlainLink",
                         "\x01NAME\x02T\x01TLS\x02"
                         "4443",
                         kCp,
                         false,
                         {"Gioco: T", "Il gioco offre una connessione cifrata sulla porta 4443."}},
                    Case{"PortWithLeadingZerosShownAsANumber",
                         "\x01TLS\x02"
                         "0000000000000000000000000000004443",
                         kCp,
                         false,
                         {"Il gioco offre una connessione cifrata sulla porta 4443."}},
                    Case{"OlderSslPort",
                         "\x01SSL\x02"
                         "4443",
                         kCp,
                         false,
                         {"Il gioco offre una connessione cifrata sulla porta 4443."}},
                    Case{"NoOfferOnAnEncryptedLink",
                         "\x01TLS\x02"
                         "4443",
                         kCp,
                         true,
                         {}},
                    Case{"NoPortNoOffer",
                         "\x01TLS\x02-1\x01SSL\x02"
                         "1",
                         kCp,
                         false,
                         {}},
                    Case{"ControlCharactersBecomeSpaces",
                         "\x01NAME\x02Terre\r\n\x1B[31m",
                         kCp,
                         false,
                         {"Gioco: Terre   [31m"}},
                    Case{"Utf8NameInTheCodePage",
                         "\x01NAME\x02"
                         "Citt\xC3\xA0 \xE2\x82\xAC \xE4\xB8\xAD",
                         kUtf8,
                         false,
                         {"Gioco: Citt\xE0 \x80 ?"}},
                    Case{"LongNameCut",
                         "\x01NAME\x02" + std::string(100, 'x'),
                         kCp,
                         false,
                         {"Gioco: " + std::string(60, 'x')}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk
