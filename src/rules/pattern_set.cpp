/*
 * Compiles patterns for PCRE2 and, where possible, into one Vectorscan database that narrows down
 * which of them a line may match. compile settles each pattern's mode and initial flag; scan
 * clears the previous line's results and lets onMatch record new ones, which callers then confirm
 * with PCRE2. A pattern's index is also its Vectorscan id and its place in the per-pattern
 * vectors.
 */
#include "rules/pattern_set.h"

#include "rules/prefilter_pattern.h"

#include <hs.h>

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
            // The first pattern PCRE2 refuses ends the work, and no partial set is returned.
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
    set.m_mayMatch.assign(patterns.size(), 0);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // A flag set here stays set: scan clears just the flags listed in m_found, and these
        // patterns are not added there.
        set.m_mayMatch[i] = set.m_modes[i] == PrefilterMode::None ? 1 : 0;
    }
    return set;
}

// Compiles every pattern into one database. Each is first checked alone (cheap, without
// building anything): one Vectorscan refuses is tried as a prefilter, and left to PCRE2
// alone when it is refused even so.
void PatternSet::buildDatabase(const std::vector<std::string>& patterns) {
    // SINGLEMATCH is enough because only the fact of a match matters, not where. ALLOWEMPTY admits
    // patterns that can match empty text, such as "a*".
    constexpr unsigned kFlags = HS_FLAG_UTF8 | HS_FLAG_SINGLEMATCH | HS_FLAG_ALLOWEMPTY;
    std::vector<std::string> expressions(patterns.size());
    std::vector<unsigned> flags(patterns.size(), kFlags);
    const auto accepted = [](const std::string& expression, unsigned flags) {
        hs_expr_info_t* info = nullptr;
        hs_compile_error_t* error = nullptr;
        const bool ok = hs_expression_info(expression.c_str(), flags, &info, &error) == HS_SUCCESS;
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
        const auto ascii = asciiPrefilter(patterns[i]);
        // The ASCII rewrite turns "\w+" into "[\w\x{80}-\x{10FFFF}]+", which takes any character
        // past ASCII and so counts as Approximate. A plain "ciao" comes back unchanged and stays
        // Exact. Without a rewrite the original is tried with Unicode properties.
        expressions[i] = ascii ? *ascii : patterns[i];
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
                // The pointers stay valid because expressions is not changed inside this loop.
                texts.push_back(expressions[i].c_str());
                textFlags.push_back(flags[i]);
                ids.push_back(static_cast<unsigned>(i));
            }
        }
        if (texts.empty()) {
            // No pattern is left for Vectorscan, so m_database stays null and scan returns early.
            return;
        }
        hs_database_t* database = nullptr;
        hs_compile_error_t* error = nullptr;
        if (hs_compile_multi(texts.data(), textFlags.data(), ids.data(),
                             static_cast<unsigned>(ids.size()), HS_MODE_BLOCK, nullptr, &database,
                             &error) == HS_SUCCESS) {
            m_database.reset(database);
            hs_scratch_t* scratch = nullptr;
            if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) {
                // A database cannot be scanned without scratch space, so it is given up and the
                // modes are reset below.
                m_database.reset();
                break;
            }
            m_scratch.reset(scratch);
            return;
        }
        const int failed = error->expression;
        hs_free_compile_error(error);
        if (failed < 0) {
            break; // the database as a whole: PCRE2 takes every pattern
        }
        // The reported number is a position in texts, not a pattern index: if pattern 0 was left
        // out, position 0 is pattern 1. Each round removes one pattern, so the loop ends.
        m_modes[ids[static_cast<std::size_t>(failed)]] = PrefilterMode::None;
    }
    m_modes.assign(patterns.size(), PrefilterMode::None);
}

int PatternSet::onMatch(unsigned id, unsigned long long, unsigned long long, unsigned,
                        void* context) {
    auto& set = *static_cast<PatternSet*>(context);
    // Testing the flag first keeps m_found free of duplicates.
    if (set.m_mayMatch[id] == 0) {
        set.m_mayMatch[id] = 1;
        set.m_found.push_back(id);
    }
    // Zero lets the scan go on; another value would stop it before later patterns are reported.
    return 0;
}

void PatternSet::scan(std::string_view line) {
    // Clearing by list makes the cost follow the last line's matches, not the number of patterns.
    for (const unsigned id : m_found) {
        m_mayMatch[id] = 0;
    }
    m_found.clear();
    if (!m_database) {
        return;
    }
    // An empty view may hold a null pointer, which hs_scan refuses even for length zero.
    const char* data = line.empty() ? "" : line.data();
    if (hs_scan(m_database.get(), data, static_cast<unsigned>(line.size()), 0, m_scratch.get(),
                &PatternSet::onMatch, this) != HS_SUCCESS) {
        // Unable to tell: every pattern is confirmed.
        for (std::size_t i = 0; i < m_mayMatch.size(); ++i) {
            // Flags already set belong to patterns found before the failure or to those PCRE2
            // alone checks, which must stay out of m_found.
            if (m_mayMatch[i] == 0) {
                m_mayMatch[i] = 1;
                m_found.push_back(static_cast<unsigned>(i));
            }
        }
    }
}

} // namespace vesk
