#include "core/text/byte_search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace vesk {
namespace {

// Every start the searches may take, compared with std::string_view's own, over texts
// that put the part (and its near misses) at each offset of a block and across the end
// of one; a text, a part and a start at which the two disagree are named.
TEST(ByteSearch, FindsWhatStringViewFinds) {
    constexpr std::array<std::string_view, 9> kParts{
        "a", "ab", "aba", "tel:", "http", "aaaa", "ti sussurra", "abababababababababab", ""};
    std::mt19937 random(7);
    for (std::size_t size = 0; size <= 70; ++size) {
        for (int round = 0; round < 20; ++round) {
            std::string text;
            for (std::size_t i = 0; i < size; ++i) {
                // A small alphabet, so that parts and near misses turn up everywhere.
                text.push_back("ab :"[random() % 4]);
            }
            if (size >= 4 && round % 2 == 1) {
                const std::size_t at = random() % (size - 3);
                text.replace(at, 4, round % 4 == 1 ? "tel:" : "http");
            }
            const std::string_view view(text);
            for (auto part : kParts) {
                SCOPED_TRACE(testing::Message()
                             << "text \"" << text << "\" part \"" << part << '"');
                EXPECT_EQ(findLastPart(view, part), view.rfind(part));
                for (std::size_t from = 0; from <= size + 1; ++from) {
                    ASSERT_EQ(findPart(view, part, from), view.find(part, from)) << "from " << from;
                }
            }
        }
    }
}

// Bytes above 127, as Windows-1252 and UTF-8 text holds, compare as themselves.
TEST(ByteSearch, HighBytesAreBytesLikeAnyOther) {
    const std::string text = std::string(40, '\xE8') + "citt\xC3\xA0" + std::string(40, '\xC3');
    EXPECT_EQ(findPart(text, "\xC3\xA0"), 44u);
    EXPECT_EQ(findLastPart(text, "\xC3\xA0"), 44u);
    EXPECT_EQ(findLastPart(text, "\xC3\xC3"), text.size() - 2);
}

} // namespace
} // namespace vesk
