// The two-stage matcher (Vectorscan's pass, then PCRE2) against PCRE2 alone: for random
// patterns and lines the same patterns match, with the same groups. The input is up to
// four patterns and then the line, separated by newlines.
#include "fuzz_support.h"
#include "rules/pattern_set.h"
#include "rules/well_formed_utf8.h"

#include <variant>

using namespace vesk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytesOf(data, size);
    std::vector<std::string> patterns;
    while (patterns.size() < 4) {
        const auto end = input.find('\n');
        if (end == std::string_view::npos) {
            break;
        }
        std::string scratch;
        // Patterns reach the engine as TOML text, which is always UTF-8.
        const std::string pattern(wellFormedUtf8(input.substr(0, end), scratch));
        input.remove_prefix(end + 1);
        // Only patterns PCRE2 takes reach the engine.
        if (std::holds_alternative<PcrePattern>(PcrePattern::compile(pattern))) {
            patterns.push_back(pattern);
        }
    }
    if (patterns.empty()) {
        return 0;
    }
    std::string lineScratch;
    const std::string_view line = wellFormedUtf8(input, lineScratch);

    auto compiled = PatternSet::compile(patterns);
    FUZZ_CHECK(std::holds_alternative<PatternSet>(compiled));
    PatternSet& set = std::get<PatternSet>(compiled);
    set.scan(line);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const auto alone = std::get<PcrePattern>(PcrePattern::compile(patterns[i]));
        PatternMatch expected;
        const bool matches = alone.match(line, expected);
        PatternMatch found;
        const bool twoStage = set.mayMatch(i) && set.confirm(i, line, found);
        if (matches != twoStage) {
            std::fprintf(stderr, "pattern %zu (mode %d) matches alone: %d, in two stages: %d\n", i,
                         static_cast<int>(set.mode(i)), matches, twoStage);
        }
        FUZZ_CHECK(matches == twoStage);
        for (std::size_t g = 0; matches && g < expected.groups.size(); ++g) {
            FUZZ_CHECK(expected.groups[g].begin == found.groups[g].begin);
            FUZZ_CHECK(expected.groups[g].end == found.groups[g].end);
        }
    }
    return 0;
}
