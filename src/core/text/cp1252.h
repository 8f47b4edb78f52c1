#pragma once

#include <string>
#include <string_view>

namespace vesk {

// Windows-1252, one byte a character. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code points of the same value, so every
// byte survives a round trip.
std::u16string decodeCp1252(std::string_view bytes);
char16_t decodeCp1252(char byte);
// A character outside the code page becomes '?' (one '?' per character, surrogate
// pairs included).
std::string encodeCp1252(std::u16string_view text);

} // namespace vesk
