/*
 * Makes the automatic answers to one batch of game text and hands them back for the caller to
 * send. Trigger words found in the batch decide which lines are made, and a whispered answer takes
 * its addressee from the batch's first word. Nothing is kept between calls.
 */
#include "core/game/auto_reply.h"

#include "core/text/byte_search.h"
#include "core/text/byte_text.h"

#include <array>

namespace vesk {

namespace {

constexpr std::array<std::string_view, 15> kRankTitles{
    "apprendista", "prestidigitatore", "esaminatore",  "indovino",   "divinatore",
    "preveggente", "stregone",         "fattucchiere", "negromante", "evocatore",
    "incantatore", "ammaliatore",      "illusionista", "mago",       "creatore"};

// Whether some word, split at spaces alone, is exactly word.
bool hasWord(std::string_view text, std::string_view word) {
    // The search resumes one byte past a rejected hit: in "sussurrano sussurra" the hit at 0 runs
    // on into n, and the one at 11 counts.
    for (auto at = findPart(text, word); at != std::string_view::npos;
         at = findPart(text, word, at + 1)) {
        const auto after = at + word.size();
        if ((at == 0 || text[at - 1] == ' ') && (after == text.size() || text[after] == ' ')) {
            return true;
        }
    }
    return false;
}

bool isRankTitle(std::string_view word) {
    for (auto title : kRankTitles) {
        if (word == title) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string whisperSender(std::string_view batch) {
    if (!hasWord(batch, "sussurra")) {
        return {};
    }
    // CR LF does not end a word here, so "\r\nAnna ti sussurra" yields "\r\nAnna" until the line
    // end is erased below.
    const auto sender = batch.substr(0, batch.find(' '));
    if (isRankTitle(sender)) {
        return {};
    }
    // The text before the first space holds no space, so there is nothing to trim.
    return eraseAll(sender, kCrLf);
}

std::vector<std::string> AutoReply(std::string_view batch, const ReplySettings& settings) {
    std::vector<std::string> lines;
    if (!settings.enabled) {
        return lines;
    }
    if (containsPart(batch, "dice")) {
        lines.push_back(concat({"\"", settings.text, kCrLf}));
    }
    // Independent of the test above: a batch with both triggers gets two lines, the spoken answer
    // first.
    if (containsPart(batch, "ti sussurra")) {
        if (settings.shout == 0) {
            lines.push_back(concat({"%", whisperSender(batch), " ", settings.text, kCrLf}));
        } else {
            lines.push_back(concat({"!", settings.text, kCrLf}));
        }
    }
    return lines;
}

} // namespace vesk
