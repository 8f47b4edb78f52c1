/*
 * Checks who is taken as the whisperer of one batch and which lines AutoReply sends back for it.
 * The first input byte sets the switches and the rest is the batch. The sender is checked on its
 * own first, because the expected whisper answer is then built from it.
 */
#include "core/game/auto_reply.h"
#include "fuzz_support.h"

#include <algorithm>
#include <array>

using namespace vesk;
using namespace vesk::fuzz;

// Input: a flag byte (bit 0: auto-reply on, bit 1: shout), then the batch.

namespace {

constexpr std::string_view kReplyText = "sono in riunione, torno subito";

constexpr std::array<std::string_view, 15> kRankTitles{
    "apprendista", "prestidigitatore", "esaminatore",  "indovino",   "divinatore",
    "preveggente", "stregone",         "fattucchiere", "negromante", "evocatore",
    "incantatore", "ammaliatore",      "illusionista", "mago",       "creatore"};

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void checkSender(std::string_view batch, std::string_view sender) {
    const auto words = piecesOf(batch, ' ');
    const bool whisperWord = std::find(words.begin(), words.end(), "sussurra") != words.end();
    // piecesOf gives at least one piece, even for an empty batch, so front() is valid; a batch
    // that opens with a space has an empty first word.
    const auto firstWord = words.front();
    const bool rankTitle =
        std::find(kRankTitles.begin(), kRankTitles.end(), firstWord) != kRankTitles.end();
    if (!whisperWord || rankTitle) {
        FUZZ_CHECK(sender.empty());
    } else {
        // Words are cut at spaces alone, so a line end can cling to the name: "\r\nAnna" must give
        // "Anna".
        FUZZ_CHECK(sender == withoutEach(firstWord, kCrLf));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ReplySettings settings;
    settings.enabled = data[0] & 1;
    settings.shout = (data[0] & 2) ? 1 : 0;
    settings.text = kReplyText;
    const auto batch = bytesOf(data + 1, size - 1);

    const auto sender = whisperSender(batch);
    checkSender(batch, sender);

    const auto lines = AutoReply(batch, settings);
    if (!settings.enabled) {
        FUZZ_CHECK(lines.empty());
        return 0;
    }
    const std::string text(kReplyText);
    const std::string end(kCrLf);
    std::vector<std::string> expected;
    if (has(batch, "dice")) {
        expected.push_back("\"" + text + end);
    }
    // Found anywhere in the text, unlike the whole word that checkSender wants: "ti sussurrano"
    // matches with an empty sender, so the line starts with "% ". A batch that also holds "dice"
    // gets both lines, this one second.
    if (has(batch, "ti sussurra")) {
        expected.push_back(settings.shout ? "!" + text + end : "%" + sender + " " + text + end);
    }
    FUZZ_CHECK(lines == expected);
    return 0;
}
