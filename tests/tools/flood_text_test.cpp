/*
 * Draws generated game text to its end and checks its length, its content and its UTF-8 form. The
 * tests share drain(), which joins the pieces, so texts drawn in different piece sizes can be
 * compared as whole strings.
 */
#include "practice-server/flood_text.h"

#include "core/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

// An empty piece marks the end, so the flood is used up afterwards. No piece may be larger than
// asked.
std::string drain(FloodText& flood, std::size_t piece) {
    std::string all;
    for (std::string next = flood.next(piece); !next.empty(); next = flood.next(piece)) {
        EXPECT_LE(next.size(), piece);
        all += next;
    }
    return all;
}

TEST(PracticeFlood, HandsOutExactlyTheAskedSizeInAnyPieces) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{777}, std::size_t{64 * 1024}, std::size_t{3 * kMebibyte}}) {
        FloodText flood(1, 2 * kMebibyte);
        EXPECT_EQ(drain(flood, piece).size(), 2 * kMebibyte) << piece;
        EXPECT_EQ(flood.remaining(), 0u);
        EXPECT_EQ(flood.next(piece), "");
    }
    FloodText none(1, 0);
    EXPECT_EQ(none.next(100), "");
}

TEST(PracticeFlood, IsGameTextTheSameForASeed) {
    FloodText flood(5, kMebibyte);
    FloodText again(5, kMebibyte);
    const std::string text = drain(flood, 4096);
    // Different piece sizes on purpose: the text must depend on the seed, not on how it is cut.
    EXPECT_EQ(text, drain(again, 1000));
    for (const char* part : {" dice '", " ti sussurra '", "www.", "http://", "@",
                             "tel:", "\xFF\xF1", "\r\n> Piazza del Mercato\r\n", "'\r\n> "}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    std::size_t longest = 0;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        // Measures a line without its "\r\n"; start then skips those two bytes.
        longest = std::max(longest, end - start);
    }
    EXPECT_GT(longest, 80u);
}

TEST(PracticeFlood, InUtf8IsTheSameTextAsManyBytesLong) {
    FloodText flood(7, kMebibyte, false, vesk::TextEncoding::Utf8);
    // Converting CP1252 to UTF-8 never shortens a text, so 2 MiB are enough to fill the 1 MiB
    // compared below.
    FloodText cp1252(7, 2 * kMebibyte);
    const std::string utf8 = drain(flood, 64 * 1024);
    EXPECT_EQ(utf8.size(), kMebibyte);
    EXPECT_EQ(utf8, vesk::utf8FromCp1252(drain(cp1252, 64 * 1024)).substr(0, kMebibyte));
}

} // namespace
} // namespace practice
