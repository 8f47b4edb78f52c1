/*
 * Builds a UTF-8 copy of a stretch of mixed-encoding text by walking its single-encoding parts in
 * order and converting only the Windows-1252 ones.
 */
#include "core/text/encoded_parts.h"

#include "core/text/utf8_text.h"

namespace vesk {

std::string utf8FromParts(std::string_view text, const std::vector<Utf8Range>& utf8Ranges,
                          std::size_t from, std::size_t to) {
    std::string out;
    // Needs from <= to, as the difference is unsigned; converted accents can outgrow this
    // reservation.
    out.reserve(to - from);
    forEachEncodedPart(utf8Ranges, from, to,
                       [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                           const auto part = text.substr(partFrom, partTo - partFrom);
                           if (encoding == TextEncoding::Utf8) {
                               out.append(part);
                           } else {
                               out.append(utf8FromCp1252(part));
                           }
                       });
    return out;
}

} // namespace vesk
