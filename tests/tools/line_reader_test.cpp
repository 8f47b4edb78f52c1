/*
 * Feeds bytes to a LineReader in various pieces and checks which lines it hands back. The reader
 * keeps an unfinished line between calls, so the same reader must receive all pieces of a stream
 * in order. texts() and feedAll() turn the results into plain strings for comparison.
 */
#include "practice-server/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace practice {
namespace {

// A line over the limit shows up as "<too long>", which lets one list check both its place and the
// lines around it.
std::vector<std::string> texts(const std::vector<InputLine>& lines) {
    std::vector<std::string> result;
    for (const InputLine& line : lines) {
        result.push_back(line.tooLong ? "<too long>" : line.text);
    }
    return result;
}

std::vector<std::string> feedAll(LineReader& reader, const std::vector<std::string>& pieces) {
    std::vector<std::string> result;
    for (const std::string& piece : pieces) {
        for (std::string& text : texts(reader.feed(piece))) {
            result.push_back(std::move(text));
        }
    }
    return result;
}

TEST(PracticeLineReader, CutsAtEveryKindOfLineEndInAnyPieces) {
    struct Case {
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    };
    // "\r\n" split over two pieces still ends one line, with no empty one after it. "\n\r" is two
    // line ends, and a NUL is dropped after "\r" but kept inside a line.
    const Case cases[] = {
        {{"guarda\r\n"}, {"guarda"}},
        {{"n\ns\n"}, {"n", "s"}},
        {{"n\rs\r"}, {"n", "s"}},
        {{std::string("n\r\0s\r\n", 6)}, {"n", "s"}},
        {{"gua", "rda\r", "\n", "n\r\n"}, {"guarda", "n"}},
        {{"\r\n\r\n"}, {"", ""}},
        {{"\n\r"}, {"", ""}},
        {{"senza fine"}, {}},
        {{std::string("a\0b\xFF\r\n", 6)}, {std::string("a\0b\xFF", 4)}},
    };
    for (const Case& c : cases) {
        LineReader reader;
        EXPECT_EQ(feedAll(reader, c.pieces), c.lines);
    }
}

TEST(PracticeLineReader, DropsALineThatOutgrowsTheLimitUpToItsEnd) {
    LineReader reader(8);
    // The first piece fills the limit of 8 exactly and "9abc" breaks it. "def" belongs to the same
    // line and goes too, so "ok" is the next result.
    EXPECT_EQ(feedAll(reader, {"12345678", "9abc", "def\r\nok\r\n"}),
              (std::vector<std::string>{"<too long>", "ok"}));
    EXPECT_EQ(texts(reader.feed("12345678\r\n")), std::vector<std::string>{"12345678"});
}

TEST(PracticeLineReader, HoldsNoMoreThanTheLimitWhateverArrives) {
    LineReader reader(1024);
    const std::string flood(100 * 1024, 'x');
    std::size_t marks = 0;
    for (int i = 0; i < 10; ++i) {
        marks += reader.feed(flood).size();
        EXPECT_LE(reader.pending(), 1024u);
    }
    // Ten floods without a line end are one single line, reported once.
    EXPECT_EQ(marks, 1u);
}

} // namespace
} // namespace practice
