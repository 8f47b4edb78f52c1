#include "core/text/utf8_text.h"
#include "core/wire/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

// Must stay above kLongRunsRead, which is built from it: strings at namespace scope are
// initialised from top to bottom.
const std::string R = std::string(kReplacementCharacter);

struct Case {
    const char* name;
    std::string in;
    std::string out; // after finish()
};

// Long ASCII runs, read many bytes a step, that end in either half of a step.
const std::string kLongRuns =
    "Il drago dorme: citt\xC3\xA0 e la torre grigia sta al \xE2\x82\xAC\xC3\xA8 "
    "poi niente di nuovo \xFF\xF0\x9F\x90\x89 fine del lungo viaggio!\xE2\x82";
// The \xFF becomes one replacement, and so do the two bytes left unfinished at the end, which
// finish() closes.
const std::string kLongRunsRead =
    "Il drago dorme: citt\xC3\xA0 e la torre grigia sta al \xE2\x82\xAC\xC3\xA8 "
    "poi niente di nuovo " +
    R + "\xF0\x9F\x90\x89 fine del lungo viaggio!" + R;

// Needs first <= second <= in.size(): substr throws past the end, and second - first would wrap
// around.
std::string decodeCut(const std::string& in, std::size_t first, std::size_t second) {
    Utf8Decoder decoder;
    std::string out = decoder.decode(in.substr(0, first));
    out += decoder.decode(in.substr(first, second - first));
    out += decoder.decode(in.substr(second));
    return out + decoder.finish();
}

class Utf8Decode : public testing::TestWithParam<Case> {};

// Every pair of cut points, so a character may arrive in three pieces.
TEST_P(Utf8Decode, GivesTheSameTextWhereverTheBatchesSplit) {
    const auto& c = GetParam();
    // Both bounds are included, so empty batches and the uncut input are tried as well. An input
    // of 3 bytes gives 4 + 3 + 2 + 1 = 10 pairs.
    for (std::size_t first = 0; first <= c.in.size(); ++first) {
        for (std::size_t second = first; second <= c.in.size(); ++second) {
            SCOPED_TRACE(testing::Message() << "cut at " << first << " and " << second);
            EXPECT_EQ(decodeCut(c.in, first, second), c.out);
        }
    }
}

// A valid start that breaks off counts as one replacement, so \xE2\x82 before "a" gives one. Bytes
// that cannot form such a start count singly: \xED may not be followed by \xA0, so the surrogate's
// three bytes give three.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decode,
    testing::Values(Case{"Ascii", "Benvenuto\r\n", "Benvenuto\r\n"},
                    Case{"EveryLength", "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x90\x89",
                         "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x90\x89"},
                    Case{"LoneContinuation",
                         "a\x80"
                         "b",
                         "a" + R + "b"},
                    Case{"Byte255", "\xFF\xFF", R + R},
                    Case{"Cp1252Accent", "citt\xE0!", "citt" + R + "!"},
                    Case{"Overlong", "\xC0\xAF\xE0\x80\xAF", R + R + R + R + R},
                    Case{"Surrogate", "\xED\xA0\x80", R + R + R},
                    Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", R + R + R + R},
                    // One U+FFFD for the broken start, and the byte that broke it read afresh.
                    Case{"TruncatedThenAscii",
                         "\xE2\x82"
                         "a",
                         R + "a"},
                    Case{"TruncatedThenAnother", "\xF0\x9F\xC3\xA8", R + "\xC3\xA8"},
                    Case{"UnfinishedAtTheEnd", "ok\xE2\x82", "ok" + R},
                    Case{"LongRuns", kLongRuns, kLongRunsRead}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Utf8DecoderStream, HoldsAnUnfinishedCharacterForTheNextBatch) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.decode("ab\xC3"), "ab");
    EXPECT_EQ(decoder.decode("\xA8"), "\xC3\xA8");
    // The first of three bytes yields nothing yet. Were it to survive the reset, a replacement
    // would come out before the "x".
    EXPECT_EQ(decoder.decode("\xE2"), "");
    decoder.reset(); // a new connection forgets it
    EXPECT_EQ(decoder.decode("x"), "x");
    EXPECT_EQ(decoder.finish(), "");
}

TEST(Utf8DecoderStream, GivesAWellFormedBatchBackWithoutCopying) {
    Utf8Decoder decoder;
    std::string batch = "Benvenuto nella citt\xC3\xA0, viandante.\r\n";
    // Taken before the move, after which batch must not be read.
    const char* buffer = batch.data();
    const std::string out = decoder.decode(std::move(batch));
    EXPECT_EQ(out, "Benvenuto nella citt\xC3\xA0, viandante.\r\n");
    // The same address shows that the buffer was moved through. The text is 36 bytes long because
    // a very short string may be stored inside the string object, where a move changes the
    // address.
    EXPECT_EQ(out.data(), buffer);
}

TEST(Utf8Text, PrefixCountsCharacters) {
    const std::string text = "\xC3\xA8"
                             "a\xE2\x82\xAC";
    // The characters take 2, 1 and 3 bytes, so the prefixes end at 2, 3 and 6. A count past the
    // end gives the whole length.
    EXPECT_EQ(utf8PrefixBytes(text, 0), 0u);
    EXPECT_EQ(utf8PrefixBytes(text, 1), 2u);
    EXPECT_EQ(utf8PrefixBytes(text, 2), 3u);
    EXPECT_EQ(utf8PrefixBytes(text, 3), 6u);
    EXPECT_EQ(utf8PrefixBytes(text, 80), 6u);
}

// Characters of every length in runs of changing size, so that the count crosses the
// steps of many bytes at every offset.
TEST(Utf8Text, PrefixCountsCharactersOfEveryLength) {
    const std::string characters[] = {"a", "\xC3\xA8", "\xE2\x82\xAC", "\xF0\x9F\x90\x89"};
    std::string text;
    // ends[n] is the byte length of the first n characters, so it starts with 0 and finishes with
    // 121 entries for 120 characters.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < 120; ++i) {
        // Four plain letters, then three picked by i % 4: "a", two bytes, three bytes at i = 4 to
        // 6, but four bytes, "a", two bytes at i = 11 to 13.
        text += characters[i % 7 < 4 ? 0 : i % 4];
        ends.push_back(text.size());
    }
    for (std::size_t count = 0; count < ends.size(); ++count) {
        EXPECT_EQ(utf8PrefixBytes(text, count), ends[count]) << count << " characters";
    }
    EXPECT_EQ(utf8PrefixBytes(text, ends.size()), text.size());
}

// A byte with its top bit at every place of texts of every length up to past two blocks,
// and none at all: the first such byte, or the text's size.
TEST(Utf8Text, AsciiPrefixFindsTheFirstHighByteAnywhere) {
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string ascii(size, 'a');
        EXPECT_EQ(asciiPrefix(ascii), size) << "size " << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = ascii;
            text[at] = '\xE0';
            if (at + 2 < size) {
                text[size - 1] = '\x80'; // a later one changes nothing
            }
            EXPECT_EQ(asciiPrefix(text), at) << "size " << size << ", high byte at " << at;
        }
    }
}

TEST(Utf8Text, FromCp1252) {
    // \x80 is the euro sign in CP1252, not U+0080. \x81 has no character there and comes out as
    // U+0081.
    EXPECT_EQ(utf8FromCp1252("citt\xE0 \x80 \x81"), "citt\xC3\xA0 \xE2\x82\xAC \xC2\x81");
}

TEST(Utf8Text, FromCp1252AfterLongAsciiRuns) {
    // 37 is two steps of 16 and 5 over, so the bytes to convert do not fall on such a boundary.
    const std::string run(37, 'a');
    EXPECT_EQ(utf8FromCp1252(run + "\xE0\x80" + run + "\xFF" + run),
              run + "\xC3\xA0\xE2\x82\xAC" + run + "\xC3\xBF" + run);
}

} // namespace
} // namespace vesk
