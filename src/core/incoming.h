#pragma once

#include "core/text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr std::string_view kIacNop = "\xFF\xF1";
inline constexpr std::size_t kScreenColumns = 80;

// Removes every IAC NOP pair, scanning from the first byte.
std::string removeIacNop(std::string_view batch);
// A line longer than 80 characters, cut every 80 characters into trimmed pieces
// joined by " \r\n". Lines of any length are wrapped whole.
std::string WrapLine(std::string_view line);

// A stretch of the batch that the formatter copied unchanged into its output.
struct CopiedSpan {
    std::size_t from; // in the batch
    std::size_t to;   // in the output
    std::size_t length;
};
using CopiedSpans = std::vector<CopiedSpan>;

// Splits at CR LF, wraps long lines, drops blank lines, ends each kept line with CR LF.
// In UTF-8 the 80 columns count characters. With `copied`, also says where each piece
// of the output came from (for the colours); the output is the same either way.
std::string FormatBatch(std::string_view batch, TextEncoding encoding = TextEncoding::Windows1252,
                        CopiedSpans* copied = nullptr);

} // namespace vesk
