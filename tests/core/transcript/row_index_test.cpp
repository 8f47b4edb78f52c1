/*
 * Checks that a RowIndex splits text into rows at CR LF and nowhere else, whether it reads the
 * text in one go or piece by piece. A table of short texts with their expected row starts drives
 * rebuild and every two-piece append, and a large generated text covers many rows, very long rows
 * and uneven pieces. The helpers read the index back through its public lookups, so that row
 * starts, row ends, offset lookup and the in-order walk are held against each other.
 */
#include "core/transcript/row_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

std::vector<std::size_t> starts(const RowIndex& index) {
    std::vector<std::size_t> result;
    for (std::size_t r = 0; r < index.rowCount(); ++r) {
        result.push_back(index.rowStart(r));
    }
    return result;
}

// Every offset must map back to the row whose start and end enclose it.
void expectRowAtConsistent(const RowIndex& index, const std::string& text) {
    // The loop includes text.size(), the position just past the last byte, which must still belong
    // to the last row. That is why the last row's limit is taken as text.size() + 1.
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        const std::size_t row = index.rowAt(offset);
        ASSERT_LE(index.rowStart(row), offset) << "offset " << offset;
        const std::size_t next =
            row + 1 < index.rowCount() ? index.rowStart(row + 1) : text.size() + 1;
        ASSERT_LT(offset, next) << "offset " << offset;
    }
}

struct RowCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> starts;
};

class RowIndexCases : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowIndexCases, RebuildFindsRowStarts) {
    const RowCase& c = GetParam();
    RowIndex index;
    index.rebuild(c.text);
    EXPECT_EQ(starts(index), c.starts);
    expectRowAtConsistent(index, c.text);
}

// Appending in two pieces, split anywhere (inside a CR LF too), gives the same rows.
TEST_P(RowIndexCases, AppendSplitAnywhereMatchesRebuild) {
    const RowCase& c = GetParam();
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
        RowIndex index;
        index.rebuild(c.text.substr(0, cut));
        // append gets the whole text and the offset where the new part begins, so a CR that ended
        // the first piece can still be paired with an LF that opens the second.
        index.append(c.text, cut);
        EXPECT_EQ(starts(index), c.starts) << "cut at " << cut;
    }
}

// In LoneCrAndLf the CR at 1 and the LF at 3 stand alone, and only the pair at 5 and 6 ends a row,
// so the next one starts at 7. Text that ends with CR LF has a last, empty row starting at its
// size, as in EndsWithCrLf.
INSTANTIATE_TEST_SUITE_P(Texts, RowIndexCases,
                         ::testing::Values(RowCase{"Empty", "", {0}},
                                           RowCase{"OneRowNoEnd", "abc", {0}},
                                           RowCase{"EndsWithCrLf", "abc\r\n", {0, 5}},
                                           RowCase{"Banner", "VesK Telnet Client\r\n", {0, 20}},
                                           RowCase{"BlankRows", "\r\n\r\n", {0, 2, 4}},
                                           RowCase{"LoneCrAndLf", "a\rb\nc\r\nd", {0, 7}},
                                           RowCase{"OnlyLoneCr", "x\r\n\r\r\ny", {0, 3, 6}},
                                           RowCase{"LfCrIsNoBreak", "a\n\rb", {0}},
                                           RowCase{"CrCrLf", "a\r\r\nb", {0, 4}}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.name);
                         });

// Many rows and rows too long for a block's 16-bit offsets, appended in odd-sized pieces.
TEST(RowIndex, LongAndManyRowsSurviveBlockBoundaries) {
    std::string text;
    std::vector<std::size_t> expected{0};
    for (int i = 0; i < 1000; ++i) {
        // Rows 0, 97, 194 and so on are over 65535 bytes long, and the others hold 0 to 12 bytes,
        // so empty rows occur too.
        const std::size_t length = i % 97 == 0 ? 70000 + static_cast<std::size_t>(i) : i % 13;
        text.append(length, static_cast<char>('a' + i % 26));
        text += "\r\n";
        expected.push_back(text.size());
    }
    text += "tail";

    RowIndex index;
    std::size_t done = 0;
    // Piece sizes run 1, 4, 13, 40, 121 and onwards, never above 8191. The final + 1 keeps a piece
    // from being empty, which would stall the loop.
    for (std::size_t piece = 1; done < text.size(); piece = piece * 3 % 8191 + 1) {
        const std::size_t next = std::min(text.size(), done + piece);
        index.append(std::string_view(text).substr(0, next), done);
        done = next;
    }
    ASSERT_EQ(starts(index), expected);
    // A row's end leaves out its CR LF: row 0 is 70000 letters, and row 1 starts at 70002.
    EXPECT_EQ(index.rowEnd(0, text.size()), 70000u);
    EXPECT_EQ(index.rowEnd(index.rowCount() - 1, text.size()), text.size());
    expectRowAtConsistent(index, text);

    // Walking rows in order agrees with looking each one up, from any first row.
    for (const std::size_t first : {std::size_t{0}, std::size_t{63}, std::size_t{97}}) {
        std::size_t row = first;
        index.forEachRow(first, index.rowCount(), text.size(),
                         [&](std::size_t start, std::size_t end) {
                             EXPECT_EQ(start, index.rowStart(row)) << "row " << row;
                             EXPECT_EQ(end, index.rowEnd(row, text.size())) << "row " << row;
                             ++row;
                         });
        // The callback checks values only when it is called, so this count is what catches a walk
        // that stops early.
        EXPECT_EQ(row, index.rowCount());
    }
}

TEST(RowIndex, CostsLittleBesideTheText) {
    std::string text;
    while (text.size() < 1'000'000) {
        text += "Il goblin ti colpisce con una spada arrugginita.\r\n";
    }
    // The line is 50 bytes, so the text holds 20000 rows and the limit allows about 5 bytes for
    // each. A plain 8-byte offset per row would take 160000 bytes and fail.
    RowIndex index;
    index.rebuild(text);
    // About 2.25 bytes per 50-byte row, with room for a vector's growth.
    EXPECT_LT(static_cast<double>(index.memoryUsed()) / static_cast<double>(text.size()), 0.1);
}

} // namespace
} // namespace vesk
