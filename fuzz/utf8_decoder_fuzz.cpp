#include "core/text/utf8_text.h"
#include "core/wire/utf8_decoder.h"
#include "fuzz_support.h"

using namespace vesk;
using namespace vesk::fuzz;

// Input: one byte that chooses the cut points, then the bytes of the stream. Whatever
// they are and however they are cut, the text is well-formed UTF-8 and the same, a
// well-formed stream comes through unchanged, and nothing vanishes in silence.

namespace {

std::string decodeCut(std::string_view bytes, std::size_t step) {
    Utf8Decoder decoder;
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        out += decoder.decode(std::string(bytes.substr(at, step)));
    }
    return out + decoder.finish();
}

// A strict reading of RFC 3629: the length of the well-formed character at text[at], or 0.
std::size_t wellFormedAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    const auto inRange = [&](std::size_t i, unsigned lo, unsigned hi) {
        return byte(i) >= lo && byte(i) <= hi;
    };
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return inRange(at + 1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
        return inRange(at + 1, lo, hi) && inRange(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(at + 1, lo, hi) && inRange(at + 2, 0x80, 0xBF) && inRange(at + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool wellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto length = wellFormedAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::size_t replacements(std::string_view text) {
    std::size_t count = 0;
    for (auto at = text.find(kReplacementCharacter); at != std::string_view::npos;
         at = text.find(kReplacementCharacter, at + 1)) {
        ++count;
    }
    return count;
}

// The bytes of the first `characters` characters, counted one byte at a time.
std::size_t prefixBytesOneByOne(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (!isUtf8Continuation(text[at]) && seen++ == characters) {
            break;
        }
    }
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = cutInput(data, size, 8);
    if (!input) {
        return 0;
    }
    const auto [step, bytes] = *input;

    const auto whole = decodeCut(bytes, bytes.size() + 1);
    FUZZ_CHECK(decodeCut(bytes, step) == whole);
    FUZZ_CHECK(wellFormed(whole));
    if (wellFormed(bytes)) {
        FUZZ_CHECK(whole == bytes);
    } else {
        // Each ill-formed part, one to three bytes, became one U+FFFD.
        const auto added = replacements(whole) - replacements(bytes);
        FUZZ_CHECK(added >= 1);
        const auto kept = whole.size() - 3 * added;
        FUZZ_CHECK(kept + added <= bytes.size());
        FUZZ_CHECK(bytes.size() <= kept + 3 * added);
    }
    FUZZ_CHECK(utf8PrefixBytes(whole, whole.size()) == whole.size());
    for (const std::size_t characters : {step, 80 + step, whole.size() / 3}) {
        FUZZ_CHECK(utf8PrefixBytes(whole, characters) == prefixBytesOneByOne(whole, characters));
    }
    return 0;
}
