#pragma once

#include "core/text/encoded_parts.h"
#include "core/text/text_encoding.h"

#include <QString>

#include <string>
#include <string_view>

namespace vesk {

// The boundary between the core's bytes and Qt's text, in either encoding. Windows-1252
// writes a character it cannot hold as '?'; UTF-8 reads a malformed sequence as U+FFFD.
QString decodeText(std::string_view bytes, TextEncoding encoding);
std::string encodeText(const QString& text, TextEncoding encoding);

// text[from, to) with each part decoded in its own encoding (the transcript's mix).
QString decodeParts(std::string_view text, const std::vector<Utf8Range>& utf8Ranges,
                    std::size_t from, std::size_t to);

// Windows-1252, one byte a character: the core's own.
QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text);

} // namespace vesk
