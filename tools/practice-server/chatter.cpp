/*
 * Builds the lines the practice game's characters speak, each finished with CR LF. The link
 * helpers pick from fixed tables by a turn number the caller keeps, so they hold no state; Chatter
 * draws from its seeded generator to choose among the four tables and reuses those helpers. The
 * texts are single-byte Windows-1252, where \xE0 is à, and FloodText converts them when it needs
 * UTF-8.
 */
#include "chatter.h"

#include "world.h"

#include <array>

namespace practice {

namespace {

struct Whisper {
    std::string_view speaker;
    std::string_view text;
};

constexpr std::array<std::string_view, 4> kLinkSpeech{
    "Le mappe della citt\xE0 sono su www.example.com/mappe, dateci un'occhiata.",
    "Prima di partire leggete le regole su http://example.org/regole.html per favore.",
    "Chi si perde scriva a oste@example.com e qualcuno verr\xE0 a cercarlo.",
    "Per una stanza alla locanda chiamate tel:+39-055-0100100 a qualunque ora.",
};

constexpr std::array<std::string_view, 3> kPlainSpeech{
    "Che bella giornata in citt\xE0!",
    "Sentite il vento del nord? Porter\xE0 pioggia prima di sera.",
    "Tutti cercano il tesoro della torre, ma nessuno l'ha mai visto.",
};

// Cassandro carries his rank title in front of his name, as the game's wizards do.
constexpr std::array<Whisper, 4> kLinkWhispers{{
    {"Lucia", "psst, il tesoro \xE8 segnato su www.example.com/tesoro"},
    {"mago Cassandro", "guarda <http://example.org/segreto> e acqua in bocca"},
    {"Bertoldo", "scrivimi a bertoldo@example.com, ma non dirlo a nessuno"},
    {"Fiammetta", "chiamami stanotte: tel:+39-055-0100200"},
}};

constexpr std::array<Whisper, 2> kPlainWhispers{{
    {"Ospite", "ci sei?"},
    {"Ghita", "attento al fabbro, oggi \xE8 di cattivo umore."},
}};

// The wording and the quotes are matched elsewhere: colourGameText knows speech by " dice '" and
// whispers by " ti sussurra '", so a change here has to be made there too.
std::string quoted(std::string_view speaker, std::string_view verb, std::string_view text) {
    std::string line;
    line.append(speaker).append(" ").append(verb).append(" '").append(text).append("'\r\n");
    return line;
}

// The cast turns a negative room into a huge index, for which at() throws std::out_of_range
// instead of reading outside the table.
std::string_view residentOf(int room) {
    return rooms().at(static_cast<std::size_t>(room)).resident;
}

} // namespace

std::string sayLine(std::string_view speaker, std::string_view text) {
    return quoted(speaker, "dice", text);
}

std::string whisperLine(std::string_view speaker, std::string_view text) {
    return quoted(speaker, "ti sussurra", text);
}

// The remainder keeps any turn inside the table: turn 5 gives entry 1, the http address.
std::string speechWithLink(int room, std::size_t turn) {
    return sayLine(residentOf(room), kLinkSpeech[turn % kLinkSpeech.size()]);
}

std::string whisperWithLink(std::size_t turn) {
    const Whisper& w = kLinkWhispers[turn % kLinkWhispers.size()];
    return whisperLine(w.speaker, w.text);
}

Chatter::Chatter(std::uint32_t seed) : m_random(seed) {}

std::string Chatter::next(int room) {
    // Plain modulo rather than a distribution: its results are the same on every library.
    const std::size_t total =
        kLinkSpeech.size() + kPlainSpeech.size() + kLinkWhispers.size() + kPlainWhispers.size();
    // There are 4 + 3 + 4 + 2 = 13 remarks. A draw of 9 loses 4, then 3, and lands on 2 in the
    // link whispers, Bertoldo's line. The subtractions have to follow the order of the tests.
    std::size_t pick = m_random() % total;
    if (pick < kLinkSpeech.size()) {
        return speechWithLink(room, pick);
    }
    pick -= kLinkSpeech.size();
    if (pick < kPlainSpeech.size()) {
        return sayLine(residentOf(room), kPlainSpeech[pick]);
    }
    pick -= kPlainSpeech.size();
    if (pick < kLinkWhispers.size()) {
        return whisperWithLink(pick);
    }
    pick -= kLinkWhispers.size();
    return whisperLine(kPlainWhispers[pick].speaker, kPlainWhispers[pick].text);
}

} // namespace practice
