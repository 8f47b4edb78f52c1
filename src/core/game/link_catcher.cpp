#include "core/game/link_catcher.h"

#include "core/text/byte_search.h"
#include "core/text/byte_text.h"

namespace vesk {

bool hasLinkTrigger(std::string_view batch) {
    return containsPart(batch, "sussurra") || containsPart(batch, "dice");
}

std::optional<std::string> lastWordWith(std::string_view batch, std::string_view marker) {
    // The last occurrence of the marker lies in the last word that holds it, since a
    // marker has no space.
    const auto last = findLastPart(batch, marker);
    if (last == std::string_view::npos) {
        return std::nullopt;
    }
    const auto space = batch.rfind(' ', last);
    const auto start = space == std::string_view::npos ? 0 : space + 1;
    const auto end = batch.find(' ', last + marker.size());
    auto word = eraseAll(
        batch.substr(start, end == std::string_view::npos ? batch.npos : end - start), kCrLf);
    std::erase(word, '>');
    return word;
}

} // namespace vesk
