/*
 * Keeps one player's vitals and place in the channel talk, and turns both into text for the player
 * and GMCP messages for the client. Fighting and resting change the numbers but send nothing
 * themselves: the caller asks for vitals afterwards to get the new state. The random generator
 * decides only the wounds, so equal seeds and equal commands give equal fights.
 */
#include "gmcp_play.h"

#include "core/text/utf8_text.h"

#include <algorithm>
#include <array>

namespace practice {

namespace {

struct ChannelLine {
    std::string_view channel;
    std::string_view talker;
    std::string_view text;
};

// The two channels alternate here, and talk walks the list in order, which is what makes them take
// turns.
constexpr std::array<ChannelLine, 6> kChannelLines{{
    {"chiacchiere", "Lucia", "qualcuno ha visto il mio gatto?"},
    {"gilda", "mago Cassandro", "riunione della gilda stasera alla torre."},
    {"chiacchiere", "Bertoldo", "la locanda offre da bere a tutti!"},
    {"gilda", "Fiammetta", "chi viene a caccia di ratti nelle fogne?"},
    {"chiacchiere", "Ghita", "il fabbro \xE8 di nuovo di cattivo umore."},
    {"gilda", "Ospite", "mi servono due pozioni, pago bene."},
}};

// A JSON string of Windows-1252 text: UTF-8, quotes and controls escaped.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : vesk::utf8FromCp1252(text)) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // controls below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

} // namespace

GmcpPlay::GmcpPlay(std::uint32_t seed) : m_random(seed) {}

std::string GmcpPlay::vitals() const {
    return "Char.Vitals {\"hp\":" + std::to_string(m_hp) + ",\"maxhp\":" + std::to_string(kMostHp) +
           ",\"mp\":" + std::to_string(m_mp) + ",\"maxmp\":" + std::to_string(kMostMp) + "}";
}

std::string GmcpPlay::fight() {
    // Plain modulo rather than a distribution: the same on every library.
    const int wound = 5 + static_cast<int>(m_random() % 21);
    // Hit points stop at 1: with 10 left, a wound of 20 gives 1, and the player is told to rest
    // instead of reading the loss.
    m_hp = std::max(1, m_hp - wound);
    m_mp = std::max(0, m_mp - 10);
    if (m_hp == 1) {
        return "Sei allo stremo: riposa prima di combattere ancora.\r\n";
    }
    return "Combatti contro un ratto e perdi " + std::to_string(wound) + " punti ferita.\r\n";
}

std::string GmcpPlay::rest() {
    m_hp = std::min(kMostHp, m_hp + 40);
    m_mp = std::min(kMostMp, m_mp + 20);
    return "Ti riposi e ti senti meglio.\r\n";
}

GmcpPlay::Talk GmcpPlay::talk(bool colour) {
    const ChannelLine& said = kChannelLines[m_turn++ % kChannelLines.size()];
    std::string text = std::string(said.talker) + ": " + std::string(said.text);
    std::string line = "[" + std::string(said.channel) + "] " + text + "\r\n";
    // The transcript line is already built, so only the message's text gets the codes.
    if (colour) {
        text = "\x1B[1;33m" + std::string(said.talker) + "\x1B[0m: " + std::string(said.text);
    }
    return {std::move(line), "Comm.Channel.Text {\"channel\":" + jsonString(said.channel) +
                                 ",\"talker\":" + jsonString(said.talker) +
                                 ",\"text\":" + jsonString(text) + "}"};
}

} // namespace practice
