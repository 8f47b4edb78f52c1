/*
 * Checks the code page conversion in both directions. Any bytes must come back unchanged after
 * decoding and encoding, with one character for each byte. The encoder then gets the same input
 * read as 16-bit units, and is judged by a table filled from the decoder.
 */
#include "core/text/cp1252.h"
#include "fuzz_support.h"

#include <array>
#include <cstring>
#include <vector>

using namespace vesk;
using namespace vesk::fuzz;

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

struct CodePage {
    std::array<char16_t, 256> characterOf{};
    std::vector<bool> holds = std::vector<bool>(0x10000, false);

    CodePage() {
        std::string everyByte(256, '\0');
        for (std::size_t i = 0; i < everyByte.size(); ++i) {
            everyByte[i] = static_cast<char>(i);
        }
        // The position of a character is its byte, which holds only while decoding gives one
        // character for each byte.
        const auto decoded = decodeCp1252(everyByte);
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            characterOf[i] = decoded[i];
            holds[decoded[i]] = true;
        }
    }
};

// Every character that the code page holds becomes its byte; every other one, a
// surrogate pair counted as one character, becomes one '?'.
void checkEncode(std::u16string_view text) {
    static const CodePage page;
    const auto bytes = encodeCp1252(text);
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++at) {
        FUZZ_CHECK(at < bytes.size());
        const char16_t c = text[i];
        // A pair moves i by two but at by one. A surrogate without its partner falls through to
        // the table check below as a character of its own.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
            FUZZ_CHECK(bytes[at] == '?');
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[at]);
        FUZZ_CHECK(page.holds[c] ? page.characterOf[byte] == c : byte == '?');
    }
    FUZZ_CHECK(at == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = bytesOf(data, size);
    const auto text = decodeCp1252(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(encodeCp1252(text) == bytes);

    // An odd last byte is left out, so 5 bytes give 2 units; copying avoids reading data at an
    // address not aligned for char16_t.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    checkEncode(units);
    checkEncode(text);
    return 0;
}
