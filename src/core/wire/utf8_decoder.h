#pragma once

#include <array>
#include <cstddef>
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
    // A well-formed batch (the usual case) comes back as it is, in the same buffer; only a
    // fault or a character held from the last batch makes a new string.
    std::string decode(std::string batch);
    // The stream has ended: an unfinished character becomes U+FFFD.
    std::string finish();
    void reset();

private:
    // Takes bytes from `at` until a character is whole or broken off, or the batch ends
    // (then the unfinished character is held); returns where it stopped.
    std::size_t readCharacter(std::string_view bytes, std::size_t at, std::string& out);

    std::array<char, 4> m_pending{};
    std::uint8_t m_have = 0;
    std::uint8_t m_need = 0;
    unsigned char m_lower = 0x80;
    unsigned char m_upper = 0xBF;
};

} // namespace vesk
