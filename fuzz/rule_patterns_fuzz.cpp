// The two-stage matcher (Vectorscan's pass, then PCRE2) against PCRE2 alone: for random
// patterns and lines the same patterns match, with the same groups, and scanning the line
// among others loses none of them. The input is up to four patterns and then the line,
// separated by newlines.
#include "fuzz_support.h"
#include "rules/pattern_set.h"
#include "rules/well_formed_utf8.h"

#include <algorithm>
#include <variant>

using namespace vesk;

namespace {

// PCRE2 called plainly through pcre2_match, without the shortcuts PcrePattern takes (its
// compiled code called straight, a byte every match needs): the start of the first match,
// or npos.
std::size_t plainStart(const std::string& pattern, std::string_view line) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP, &errorCode, &errorOffset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                                   PCRE2_NO_UTF_CHECK, data, nullptr);
    const std::size_t start =
        result >= 0 ? pcre2_get_ovector_pointer(data)[0] : std::string_view::npos;
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return start;
}

} // namespace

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
        const std::size_t plain = plainStart(patterns[i], line);
        FUZZ_CHECK(matches == (plain != std::string_view::npos));
        FUZZ_CHECK(!matches || plain == expected.groups[0].begin);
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

    // Scanned among other lines (its halves around it), the line must lose nothing either.
    std::string firstScratch;
    std::string secondScratch;
    const std::size_t half = line.size() / 2;
    const std::vector<std::string_view> lines{
        line, wellFormedUtf8(line.substr(0, half), firstScratch),
        wellFormedUtf8(line.substr(half), secondScratch), line};
    std::string joined;
    std::vector<std::size_t> ends;
    for (const std::string_view each : lines) {
        joined += each;
        ends.push_back(joined.size());
        joined += '\n';
    }
    PatternSet::ScanState state = set.newState();
    set.scanLines(joined, ends, state);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            PatternMatch found;
            if (set.mode(i) == PrefilterMode::None || !set.confirm(i, lines[l], found)) {
                continue;
            }
            const auto& hits = state.lineHits();
            const bool possible =
                std::binary_search(hits.begin(), hits.end(),
                                   PatternSet::ScanState::LineHit{static_cast<std::uint32_t>(l),
                                                                  static_cast<unsigned>(i)});
            if (!possible) {
                std::fprintf(stderr, "pattern %zu lost on line %zu of the joined scan\n", i, l);
            }
            FUZZ_CHECK(possible);
        }
    }
    return 0;
}
