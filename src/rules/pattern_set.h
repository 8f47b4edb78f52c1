#pragma once

#include "rules/pcre_pattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct hs_database;
struct hs_scratch;

namespace vesk {

// How Vectorscan takes a pattern: exactly, as a prefilter that may report more lines than
// match (for constructs it lacks, such as back references, or read without Unicode
// properties), or not at all.
enum class PrefilterMode : std::uint8_t { Exact, Approximate, None };

struct PatternSetError {
    std::size_t pattern = 0; // its index
    PatternError error;
};

// Many patterns matched against one line in two stages: Vectorscan finds in one pass which
// patterns may match, PCRE2 confirms them and gives their groups. Patterns that Vectorscan
// cannot take are tried by PCRE2 on every line. Only PCRE2 refuses a pattern.
class PatternSet {
    struct ScratchDeleter {
        void operator()(hs_scratch* scratch) const;
    };

public:
    // What one thread's scans work in and leave: Vectorscan's scratch, which patterns the
    // last scan left possible, and the room PCRE2 confirms in.
    class ScanState {
    public:
        bool mayMatch(std::size_t pattern) const { return m_mayMatch[pattern] != 0; }
        // The patterns the last scan found, in no order; those PCRE2 alone checks are not
        // among them.
        const std::vector<unsigned>& found() const { return m_found; }

        // What the last scanLines found: a pattern that may match a line, by line and then
        // by pattern, once each; those PCRE2 alone checks are not among them.
        struct LineHit {
            std::uint32_t line = 0;
            unsigned pattern = 0;
            auto operator<=>(const LineHit&) const = default;
        };
        const std::vector<LineHit>& lineHits() const { return m_hits; }

    private:
        friend class PatternSet;
        std::unique_ptr<hs_scratch, ScratchDeleter> m_scratch;
        // One flag a pattern: set for every pattern PCRE2 alone checks, and by the scan.
        std::vector<std::uint8_t> m_mayMatch;
        std::vector<unsigned> m_found; // the flags the last scan set, to clear them
        MatchRoom m_room;
        std::vector<LineHit> m_hits;
        // For each pattern, 1 + the line it was last found on in this scan, or 0.
        std::vector<std::uint32_t> m_lastLine;
    };

    PatternSet();
    ~PatternSet();
    PatternSet(PatternSet&&) noexcept;
    PatternSet& operator=(PatternSet&&) noexcept;

    static std::variant<PatternSet, PatternSetError>
    compile(const std::vector<std::string>& patterns);

    std::size_t size() const { return m_patterns.size(); }
    PrefilterMode mode(std::size_t pattern) const { return m_modes[pattern]; }
    std::size_t groups(std::size_t pattern) const { return m_patterns[pattern].groups(); }

    // A state for one more thread to scan in; the set must outlive it. Empty when
    // Vectorscan has no room for one: scan() then leaves every pattern possible.
    ScanState newState() const;
    // Scans a well-formed UTF-8 line once; afterwards the state's mayMatch tells which
    // patterns need confirming. Threads may scan at once, each in a state of its own.
    void scan(std::string_view line, ScanState& state) const;
    // Scans many well-formed UTF-8 lines in one pass, which is cheaper than one scan a
    // line: `joined` holds them one after the other, each followed by '\n', and `ends`
    // where each line's '\n' is. Afterwards the state's lineHits tell which patterns may
    // match which line.
    void scanLines(std::string_view joined, std::span<const std::size_t> ends,
                   ScanState& state) const;
    // PCRE2 alone, for a pattern that scan left possible.
    bool confirm(std::size_t pattern, std::string_view line, PatternMatch& found,
                 ScanState& state) const {
        return m_patterns[pattern].match(line, found, state.m_room);
    }

    // The same in the set's own state, for one thread.
    void scan(std::string_view line) { scan(line, m_state); }
    bool mayMatch(std::size_t pattern) const { return m_state.mayMatch(pattern); }
    const std::vector<unsigned>& found() const { return m_state.found(); }
    bool confirm(std::size_t pattern, std::string_view line, PatternMatch& found) {
        return confirm(pattern, line, found, m_state);
    }

private:
    struct DatabaseDeleter {
        void operator()(hs_database* database) const;
    };
    static int onMatch(unsigned id, unsigned long long from, unsigned long long to, unsigned flags,
                       void* context);
    static int onLinesMatch(unsigned id, unsigned long long from, unsigned long long to,
                            unsigned flags, void* context);
    void buildDatabase(const std::vector<std::string>& patterns);

    std::vector<PcrePattern> m_patterns;
    std::vector<PrefilterMode> m_modes;
    std::unique_ptr<hs_database, DatabaseDeleter> m_database;
    ScanState m_state;
};

} // namespace vesk
