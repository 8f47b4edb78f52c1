#include "rules/pcre_pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

// PCRE2's interpreter called plainly: where the pattern matches the line, if it does.
std::optional<std::size_t> interpreted(const std::string& pattern, const std::string& line) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, void (*)(pcre2_code*)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_UTF | PCRE2_UCP, &errorCode, &errorOffset, nullptr),
        pcre2_code_free);
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), pcre2_match_data_free);
    if (pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0,
                    data.get(), nullptr) < 0) {
        return std::nullopt;
    }
    return pcre2_get_ovector_pointer(data.get())[0];
}

// The compiled pattern, with its shortcuts (JIT, a byte every match needs), matches as the
// interpreter does: caseless letters, letters whose other case is past ASCII, bytes of a
// character past ASCII, lookahead.
TEST(PcrePatternTest, MatchesAsPcre2Does) {
    const std::vector<std::string> patterns{
        R"((\w+) ti paga (\d+)0)", "(?i)ZZ0", "(?i)a b", "(?i)k", "x(?=0)", "è0",
        "(?|(a)0|(b)1)",           "^$"};
    const std::vector<std::string> lines{"Ugo ti paga 100",
                                         "Ugo ti paga 11",
                                         "",
                                         "zz0",
                                         "ZZ1",
                                         "A B",
                                         "\u212A",
                                         "x0",
                                         "x",
                                         "città è0",
                                         "b1"};
    for (const std::string& pattern : patterns) {
        auto compiled = PcrePattern::compile(pattern);
        ASSERT_TRUE(std::holds_alternative<PcrePattern>(compiled)) << pattern;
        for (const std::string& line : lines) {
            PatternMatch found;
            const bool matched = std::get<PcrePattern>(compiled).match(line, found);
            const auto expected = interpreted(pattern, line);
            EXPECT_EQ(matched, expected.has_value()) << pattern << " on " << line;
            if (matched && expected) {
                EXPECT_EQ(found.groups[0].begin, *expected) << pattern << " on " << line;
            }
        }
    }
}

} // namespace
} // namespace vesk
