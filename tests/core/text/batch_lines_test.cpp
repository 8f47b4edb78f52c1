#include "core/text/batch_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vesk {
namespace {

// Each line the rules see, as "begin-end:whole".
std::vector<std::string> linesIn(const BatchLines& lines, std::size_t from, std::size_t to) {
    std::vector<std::string> seen;
    std::string joined;
    lines.forEach(from, to, joined, [&](BatchLine line, std::string_view whole) {
        seen.push_back(std::to_string(line.begin) + "-" + std::to_string(line.end) + ":" +
                       std::string(whole));
    });
    return seen;
}

// A batch cut in two at any byte, each part starting at the first line that begins there,
// holds the lines of the whole, once each: the threads that share a batch cut it so. Blank
// lines, a CR alone, a line end at the edge and an open line in each way of cutting.
TEST(BatchLines, CutAnywhereGivesTheLinesOfTheWhole) {
    struct Case {
        std::string text;
        bool storedLines;
        std::vector<std::string> whole; // the lines of the batch, cut in one go
    };
    const std::vector<Case> cases{
        {"uno\r\n  \r\ndue\rtre\r\n\r\nquattro",
         false,
         {"0-3:uno", "9-16:due\rtre", "20-27:quattro"}},
        {"uno\r\n  \r\ndue\rtre\r\n\r\nquattro",
         true,
         {"0-3:prima uno", "5-7:  ", "9-16:due\rtre", "18-18:"}},
        {"\r\n\r\nriga\r\n", false, {"4-8:riga"}},
        {"\r\n\r\nriga\r\n", true, {"0-0:prima ", "2-2:", "4-8:riga"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" stored " << c.storedLines);
        const BatchLines lines(c.text, c.storedLines, "prima ");
        const std::size_t size = c.text.size();
        ASSERT_EQ(linesIn(lines, 0, size), c.whole);
        for (std::size_t at = 0; at <= size + 1; ++at) {
            const std::size_t start = lines.lineStartFrom(at);
            std::vector<std::string> parts = linesIn(lines, 0, start);
            const std::vector<std::string> after = linesIn(lines, start, size);
            parts.insert(parts.end(), after.begin(), after.end());
            EXPECT_EQ(parts, c.whole) << "cut at " << at << ", part from " << start;
        }
    }
}

} // namespace
} // namespace vesk
