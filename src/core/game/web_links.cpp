/*
 * Finds the web address under a given position in a row and turns an address into what a browser
 * opens. webLinkAt widens the position to the surrounding run without blanks, then tries each
 * start from the left until a prefix fits, and trims closing punctuation. The encoding matters
 * only for judging whether the character before a prefix belongs to a word. Offsets count bytes in
 * both encodings.
 */
#include "core/game/web_links.h"

#include "core/text/utf8_text.h"

#include <array>

namespace vesk {
namespace {

// Must stay in lower case, since startsWithBlind folds only the text. None is the beginning of
// another, so their order does not matter.
constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "www."};
constexpr std::string_view kTrailing = ".,;:!?'\")]";

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithBlind(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' ||
           b >= 0xC0;
}

// Whether the UTF-8 character that ends at `end` belongs to a word: as in Windows-1252,
// everything from U+00C0 on, except punctuation (typographic quotes, dashes, ...) and
// the replacement character.
bool endsUtf8Word(std::string_view row, std::size_t end) {
    // Needs end above 0, which prefixAt checks first. Steps back over at most three continuation
    // bytes, the most a UTF-8 character has.
    std::size_t lead = end - 1;
    while (lead > 0 && end - lead < 4 && isUtf8Continuation(row[lead])) {
        --lead;
    }
    const Utf8Char found = utf8CharAt(row.substr(0, end), lead);
    // A decoded size that does not reach exactly to `end` means stray or broken bytes, which do
    // not count as a word.
    if (found.size != end - lead) {
        return false;
    }
    return found.code < 0x80
               ? isWordByte(row[lead])
               : found.code >= 0xC0 && !(found.code >= 0x2000 && found.code <= 0x206F) &&
                     found.code != 0xFFFD;
}

// The unsigned cast keeps bytes from 0x80 up, negative where char is signed, from passing as
// control characters.
bool endsAddress(char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == 0x7F;
}

// The prefix that begins an address at `at`, or 0.
std::size_t prefixAt(std::string_view row, std::size_t at, TextEncoding encoding) {
    const bool afterWord = at > 0 && (encoding == TextEncoding::Utf8 ? endsUtf8Word(row, at)
                                                                     : isWordByte(row[at - 1]));
    if (afterWord) {
        return 0;
    }
    for (const auto prefix : kPrefixes) {
        // In UTF-8 `at` may fall inside a character, which is harmless: the prefixes are ASCII and
        // cannot match a continuation byte.
        if (startsWithBlind(row.substr(at), prefix)) {
            return prefix.size();
        }
    }
    return 0;
}

} // namespace

std::optional<WebLink> webLinkAt(std::string_view row, std::size_t offset, TextEncoding encoding) {
    if (offset >= row.size() || endsAddress(row[offset])) {
        return std::nullopt;
    }
    // The address holding `offset` starts after the last blank before it.
    std::size_t wordStart = offset;
    while (wordStart > 0 && !endsAddress(row[wordStart - 1])) {
        --wordStart;
    }
    std::size_t wordEnd = offset;
    while (wordEnd < row.size() && !endsAddress(row[wordEnd])) {
        ++wordEnd;
    }
    for (std::size_t at = wordStart; at <= offset; ++at) {
        const std::size_t prefix = prefixAt(row, at, encoding);
        if (prefix == 0) {
            continue;
        }
        std::size_t end = wordEnd;
        while (end > at + prefix && kTrailing.find(row[end - 1]) != std::string_view::npos) {
            --end;
        }
        if (end == at + prefix) {
            return std::nullopt;
        }
        return offset < end ? std::optional(WebLink{at, end}) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> webLinkTarget(std::string_view address) {
    if (startsWithBlind(address, "http://") || startsWithBlind(address, "https://")) {
        return std::string(address);
    }
    if (startsWithBlind(address, "www.")) {
        return "http://" + std::string(address);
    }
    return std::nullopt;
}

} // namespace vesk
