#pragma once

#include "core/text/attribute_changes.h"
#include "core/text/text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kIacNop = "\xFF\xF1";
inline constexpr std::size_t kScreenColumns = 80;

// Removes every IAC NOP pair, scanning from the first byte; the second in place.
std::string removeIacNop(std::string_view batch);
void removeIacNopFrom(std::string& batch);

// Splits at CR LF, cuts each line longer than 80 characters every 80 characters into pieces
// trimmed of spaces joined by " \r\n", drops blank lines, ends each kept line with CR LF. In
// UTF-8 the 80 columns count characters. With `changes` (offsets in the batch), also moves
// them to where their text lands in the output; the output is the same either way.
std::string FormatBatch(std::string_view batch, TextEncoding encoding = TextEncoding::Windows1252,
                        AttributeChanges* changes = nullptr);

// The most bytes FormatBatch makes of `size` bytes: " \r\n" at each cut, one every 80
// characters at most, and a closing CR LF.
constexpr std::size_t formattedSizeBound(std::size_t size) {
    return size + size / kScreenColumns * 3 + 2;
}
// FormatBatch written into room for formattedSizeBound(batch.size()) bytes, such as the
// screen's own (Screen::appendFormed); returns how many it wrote.
std::size_t FormatBatchInto(char* room, std::string_view batch,
                            TextEncoding encoding = TextEncoding::Windows1252,
                            AttributeChanges* changes = nullptr);
// How many bytes FormatBatch makes of the batch, without making them.
std::size_t formattedSize(std::string_view batch,
                          TextEncoding encoding = TextEncoding::Windows1252);

} // namespace vesk
