#include "rules/pattern_set.h"

#include "rules/prefilter_pattern.h"
#include "rules/vectorscan_build.h"

#include <hs.h>

#include <algorithm>
#include <cstdlib>

namespace vesk {

void PatternSet::DatabaseDeleter::operator()(hs_database* database) const {
    hs_free_database(database);
}
void PatternSet::ScratchDeleter::operator()(hs_scratch* scratch) const {
    hs_free_scratch(scratch);
}

PatternSet::PatternSet() = default;
PatternSet::~PatternSet() = default;
PatternSet::PatternSet(PatternSet&&) noexcept = default;
PatternSet& PatternSet::operator=(PatternSet&&) noexcept = default;

std::variant<PatternSet, PatternSetError>
PatternSet::compile(const std::vector<std::string>& patterns) {
    PatternSet set;
    set.m_patterns.reserve(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        auto compiled = PcrePattern::compile(patterns[i]);
        if (auto* error = std::get_if<PatternError>(&compiled)) {
            return PatternSetError{i, std::move(*error)};
        }
        set.m_patterns.push_back(std::move(std::get<PcrePattern>(compiled)));
    }
    set.m_modes.assign(patterns.size(), PrefilterMode::Exact);
    // Vectorscan reads a pattern up to its first NUL, which could make it match less than
    // PCRE2 does: such a pattern goes to PCRE2 alone.
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i].find('\0') != std::string::npos) {
            set.m_modes[i] = PrefilterMode::None;
        }
    }
    set.buildDatabase(patterns);
    set.m_state = set.newState();
    return set;
}

PatternSet::ScanState PatternSet::newState() const {
    ScanState state;
    if (m_database) {
        hs_scratch_t* scratch = nullptr;
        if (hs_alloc_scratch(m_database.get(), &scratch) == HS_SUCCESS) {
            state.m_scratch.reset(scratch);
        }
    }
    state.m_mayMatch.assign(m_patterns.size(), 0);
    state.m_lastLine.assign(m_patterns.size(), 0);
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        state.m_mayMatch[i] = m_modes[i] == PrefilterMode::None ? 1 : 0;
    }
    return state;
}

// Compiles every pattern into one database. Each is first widened where Vectorscan lacks
// a construct, then checked alone (cheap, without building anything): one Vectorscan
// refuses is tried as a prefilter, and left to PCRE2 alone when it is refused even so.
void PatternSet::buildDatabase(const std::vector<std::string>& patterns) {
    // Every match is reported, not just the first, and ^ and $ hold at each '\n', so that
    // many lines can be scanned at once.
    constexpr unsigned kFlags = HS_FLAG_UTF8 | HS_FLAG_MULTILINE;
    std::vector<std::string> expressions(patterns.size());
    std::vector<unsigned> flags(patterns.size(), kFlags);
    // Refused, or able to match nothing at all: such a pattern would be reported at every
    // byte, and matches almost any line anyway.
    const auto accepted = [](const std::string& expression, unsigned flags) {
        hs_expr_info_t* info = nullptr;
        hs_compile_error_t* error = nullptr;
        const bool ok =
            hs_expression_info(expression.c_str(), flags, &info, &error) == HS_SUCCESS &&
            info->min_width > 0;
        std::free(info);
        if (error != nullptr) {
            hs_free_compile_error(error);
        }
        return ok;
    };
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (m_modes[i] == PrefilterMode::None) {
            continue;
        }
        const std::string widened = widenedForVectorscan(patterns[i]);
        const auto ascii = asciiPrefilter(widened);
        expressions[i] = ascii ? *ascii : widened;
        flags[i] = kFlags | (ascii ? 0 : HS_FLAG_UCP);
        if (accepted(expressions[i], flags[i])) {
            m_modes[i] =
                expressions[i] == patterns[i] ? PrefilterMode::Exact : PrefilterMode::Approximate;
        } else if (accepted(expressions[i], flags[i] | HS_FLAG_PREFILTER)) {
            flags[i] |= HS_FLAG_PREFILTER;
            m_modes[i] = PrefilterMode::Approximate;
        } else {
            m_modes[i] = PrefilterMode::None;
        }
    }
    // A pattern may still be refused with the others (a database too large): it goes to
    // PCRE2 alone and the rest are compiled again.
    for (;;) {
        std::vector<const char*> texts;
        std::vector<unsigned> textFlags;
        std::vector<unsigned> ids;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (m_modes[i] != PrefilterMode::None) {
                texts.push_back(expressions[i].c_str());
                textFlags.push_back(flags[i]);
                ids.push_back(static_cast<unsigned>(i));
            }
        }
        if (texts.empty()) {
            return;
        }
        hs_database_t* database = nullptr;
        hs_compile_error_t* error = nullptr;
        if (hs_compile_multi(texts.data(), textFlags.data(), ids.data(),
                             static_cast<unsigned>(ids.size()), HS_MODE_BLOCK,
                             vectorscanBuild().platform, &database, &error) == HS_SUCCESS) {
            m_database.reset(database);
            return;
        }
        const int failed = error->expression;
        hs_free_compile_error(error);
        if (failed < 0) {
            break; // the database as a whole: PCRE2 takes every pattern
        }
        m_modes[ids[static_cast<std::size_t>(failed)]] = PrefilterMode::None;
    }
    m_modes.assign(patterns.size(), PrefilterMode::None);
}

int PatternSet::onMatch(unsigned id, unsigned long long, unsigned long long, unsigned,
                        void* context) {
    auto& state = *static_cast<ScanState*>(context);
    if (state.m_mayMatch[id] == 0) {
        state.m_mayMatch[id] = 1;
        state.m_found.push_back(id);
    }
    return 0;
}

namespace {

// Where the lines of one scan end, and which line a match's end falls in.
struct JoinedLines {
    std::span<const std::size_t> ends;
    PatternSet::ScanState* state = nullptr;
    std::size_t line = 0;
    bool inOrder = true;
};

} // namespace

int PatternSet::onLinesMatch(unsigned id, unsigned long long, unsigned long long to, unsigned,
                             void* context) {
    auto& lines = *static_cast<JoinedLines*>(context);
    const std::size_t last = to == 0 ? 0 : static_cast<std::size_t>(to - 1);
    // Matches come by where they end, nearly always in order: the line moves forward.
    if (lines.line > 0 && last <= lines.ends[lines.line - 1]) {
        lines.line = static_cast<std::size_t>(
            std::lower_bound(lines.ends.begin(), lines.ends.end(), last) - lines.ends.begin());
        lines.inOrder = false;
    }
    while (lines.line + 1 < lines.ends.size() && lines.ends[lines.line] < last) {
        ++lines.line;
    }
    ScanState& state = *lines.state;
    const auto mark = static_cast<std::uint32_t>(lines.line + 1);
    if (state.m_lastLine[id] != mark) {
        state.m_lastLine[id] = mark;
        state.m_hits.push_back({static_cast<std::uint32_t>(lines.line), id});
    }
    return 0;
}

void PatternSet::scanLines(std::string_view joined, std::span<const std::size_t> ends,
                           ScanState& state) const {
    state.m_hits.clear();
    if (ends.empty()) {
        return;
    }
    const bool scanned = m_database && state.m_scratch && [&] {
        JoinedLines lines{ends, &state};
        const bool ok =
            vectorscanBuild().scan(m_database.get(), joined.data(),
                                   static_cast<unsigned>(joined.size()), 0, state.m_scratch.get(),
                                   &PatternSet::onLinesMatch, &lines) == HS_SUCCESS;
        // In order of lines already; within a line, by where the matches end.
        std::sort(state.m_hits.begin(), state.m_hits.end());
        if (!lines.inOrder) {
            state.m_hits.erase(std::unique(state.m_hits.begin(), state.m_hits.end()),
                               state.m_hits.end());
        }
        return ok;
    }();
    for (const ScanState::LineHit& hit : state.m_hits) {
        state.m_lastLine[hit.pattern] = 0;
    }
    if (!scanned && m_database) {
        // Unable to tell: every pattern is confirmed on every line.
        state.m_hits.clear();
        for (std::size_t line = 0; line < ends.size(); ++line) {
            for (std::size_t i = 0; i < m_modes.size(); ++i) {
                if (m_modes[i] != PrefilterMode::None) {
                    state.m_hits.push_back(
                        {static_cast<std::uint32_t>(line), static_cast<unsigned>(i)});
                }
            }
        }
    }
}

void PatternSet::scan(std::string_view line, ScanState& state) const {
    for (const unsigned id : state.m_found) {
        state.m_mayMatch[id] = 0;
    }
    state.m_found.clear();
    if (!m_database) {
        return;
    }
    const char* data = line.empty() ? "" : line.data();
    if (!state.m_scratch ||
        vectorscanBuild().scan(m_database.get(), data, static_cast<unsigned>(line.size()), 0,
                               state.m_scratch.get(), &PatternSet::onMatch, &state) != HS_SUCCESS) {
        // Unable to tell: every pattern is confirmed.
        for (std::size_t i = 0; i < state.m_mayMatch.size(); ++i) {
            if (state.m_mayMatch[i] == 0) {
                state.m_mayMatch[i] = 1;
                state.m_found.push_back(static_cast<unsigned>(i));
            }
        }
    }
}

} // namespace vesk
