#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// Reads a stream of UTF-8 batch by batch. What it returns is always well-formed UTF-8:
// a character split between batches comes out whole with the batch that completes it,
// and each maximal ill-formed part (as the Unicode standard and WHATWG count them)
// becomes one U+FFFD, so no byte is lost in silence.
class Utf8Decoder {
public:
    std::string decode(std::string_view bytes);
    // The stream has ended: an unfinished character becomes U+FFFD.
    std::string finish();
    void reset();

private:
    std::array<char, 4> m_pending{};
    std::uint8_t m_have = 0;
    std::uint8_t m_need = 0;
    unsigned char m_lower = 0x80;
    unsigned char m_upper = 0xBF;
};

} // namespace vesk
