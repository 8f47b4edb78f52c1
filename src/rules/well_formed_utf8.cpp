#include "rules/well_formed_utf8.h"

#include "core/text/utf8_text.h"

namespace vesk {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool within(unsigned char byte, unsigned low, unsigned high) {
    return byte >= low && byte <= high;
}

} // namespace

// Needs at to be inside the text, as the first byte is read unchecked.
std::size_t wellFormedUtf8At(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    // The second byte's range is what rules out overlong forms, surrogates and code
    // points past U+10FFFF (the table of well-formed sequences in the Unicode standard).
    std::size_t size = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (within(lead, 0xC2, 0xDF)) {
        size = 2;
    } else if (within(lead, 0xE0, 0xEF)) {
        size = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (within(lead, 0xF0, 0xF4)) {
        size = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off at the end is refused without reading past
    // it.
    if (text.size() - at < size || !within(static_cast<unsigned char>(text[at + 1]), low, high)) {
        return 0;
    }
    for (std::size_t i = 2; i < size; ++i) {
        if (!isUtf8Continuation(text[at + i])) {
            return 0;
        }
    }
    return size;
}

std::string_view wellFormedUtf8(std::string_view text, std::string& scratch) {
    // Runs of ASCII are skipped whole: most text has a few accented letters at most.
    std::size_t at = asciiPrefix(text);
    std::size_t size = 0;
    while (at < text.size() && (size = wellFormedUtf8At(text, at)) != 0) {
        at += size;
        at += asciiPrefix(text.substr(at));
    }
    if (at == text.size()) {
        return text;
    }
    scratch.assign(text.substr(0, at));
    while (at < text.size()) {
        size = wellFormedUtf8At(text, at);
        if (size == 0) {
            scratch += kReplacement;
            ++at;
        } else {
            scratch.append(text.substr(at, size));
            at += size;
        }
    }
    return scratch;
}

std::size_t utf8Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += isUtf8Continuation(c) ? 0 : 1;
    }
    return count;
}

} // namespace vesk
