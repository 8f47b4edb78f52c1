#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

// The number a text begins with, blanks, tabs and line feeds skipped; "&H" and "&O"
// read hexadecimal and octal integers; 0 when there is none.
double leadingNumberValue(std::string_view text);
// Above 65535, 65535 is subtracted once; then rounded half to even.
double reducePortValue(double value);
// The port a port text asks for, or nullopt when it does not fit 32 bits.
std::optional<std::int32_t> portFromText(std::string_view portText);

} // namespace vesk
