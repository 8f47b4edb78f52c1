/*
 * Checks how byte ranges marked as UTF-8 decide the encoding of a text whose other bytes are
 * Windows-1252.
 */
#include "core/text/encoded_parts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace vesk::test {
namespace {

TEST(EncodedParts, EncodingAtFollowsTheRanges) {
    // Ranges are half-open: {2, 4} covers bytes 2 and 3, and byte 4 is Windows-1252 again.
    const std::vector<Utf8Range> ranges{{2, 4}, {6, 7}};
    const TextEncoding expected[] = {TextEncoding::Windows1252, TextEncoding::Windows1252,
                                     TextEncoding::Utf8,        TextEncoding::Utf8,
                                     TextEncoding::Windows1252, TextEncoding::Windows1252,
                                     TextEncoding::Utf8,        TextEncoding::Windows1252};
    for (std::size_t at = 0; at < std::size(expected); ++at) {
        EXPECT_EQ(encodingAt(ranges, at), expected[at]) << at;
    }
}

TEST(EncodedParts, Utf8FromPartsConvertsOnlyTheWindowsParts) {
    // "caff\xE8 " in Windows-1252, then "caff\xC3\xA8 " in UTF-8, then "\xE8" again.
    const std::string text = "caff\xE8 caff\xC3\xA8 \xE8";
    EXPECT_EQ(utf8FromParts(text, {{6, 13}}, 0, text.size()), "caff\xC3\xA8 caff\xC3\xA8 \xC3\xA8");
    // Bytes 8 to 13 start inside the UTF-8 range {6, 13}; offsets count from the whole text, not
    // from the piece converted.
    EXPECT_EQ(utf8FromParts(text, {{6, 13}}, 8, 13), "ff\xC3\xA8 ");
}

} // namespace
} // namespace vesk::test
