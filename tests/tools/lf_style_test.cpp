#include "practice-server/lf_style.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

using namespace std::string_literals;

TEST(LfStyle, OpensWithTheParagraphAndTakesTurnsAmongLineEnds) {
    LfStyle style;
    EXPECT_EQ(LfStyle::longLine().size(), 200u);
    EXPECT_EQ(style.restyle("a\r\nb\r\nc\r\n> "),
              std::string(LfStyle::longLine()) + "\n\n\r" + "a\r\0\nb\r\nc\n> "s);
    // Only the first text opens with the paragraph; the turns go on.
    EXPECT_EQ(style.restyle("d\r\n"), "d\n\r");
}

TEST(LfStyle, CutsInsideTheFirstLongLine) {
    EXPECT_EQ(LfStyle::cutPoint("ab\n\r\0Una riga lunga\n"s), 10u);
    EXPECT_EQ(LfStyle::cutPoint("ab\ncd"), 2u);
}

} // namespace
} // namespace practice
