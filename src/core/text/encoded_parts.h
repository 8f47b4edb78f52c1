#pragma once

#include "core/text/text_encoding.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Bytes [from, to) of a text that hold UTF-8; the rest is Windows-1252.
struct Utf8Range {
    std::size_t from;
    std::size_t to;
    bool operator==(const Utf8Range&) const = default;
};

// The encoding of the byte at `offset`, given the text's UTF-8 ranges (sorted, apart).
inline TextEncoding encodingAt(const std::vector<Utf8Range>& utf8Ranges, std::size_t offset) {
    const auto after =
        std::upper_bound(utf8Ranges.begin(), utf8Ranges.end(), offset,
                         [](std::size_t at, const Utf8Range& range) { return at < range.to; });
    return after != utf8Ranges.end() && after->from <= offset ? TextEncoding::Utf8
                                                              : TextEncoding::Windows1252;
}

// Calls part(partFrom, partTo, encoding) for each stretch of [from, to) in one encoding,
// in order, none empty.
template <typename Part>
void forEachEncodedPart(const std::vector<Utf8Range>& utf8Ranges, std::size_t from, std::size_t to,
                        Part&& part) {
    auto range = std::upper_bound(utf8Ranges.begin(), utf8Ranges.end(), from,
                                  [](std::size_t at, const Utf8Range& r) { return at < r.to; });
    std::size_t at = from;
    while (at < to) {
        if (range == utf8Ranges.end() || range->from >= to) {
            part(at, to, TextEncoding::Windows1252);
            return;
        }
        if (range->from > at) {
            part(at, range->from, TextEncoding::Windows1252);
            at = range->from;
        }
        const std::size_t end = std::min(range->to, to);
        part(at, end, TextEncoding::Utf8);
        at = end;
        ++range;
    }
}

// text[from, to) wholly in UTF-8: its Windows-1252 parts converted, its UTF-8 parts as
// they are (what a saved or logged transcript holds once the link spoke UTF-8).
std::string utf8FromParts(std::string_view text, const std::vector<Utf8Range>& utf8Ranges,
                          std::size_t from, std::size_t to);

} // namespace vesk
