#pragma once

#include "rules/pattern_set.h"
#include "rules/rule_book.h"
#include "rules/rule_file.h"
#include "rules/rule_world.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vesk {

// What one rule does for one line: its texts with the matched parts put in.
struct RuleFiring {
    // Made for every line a rule matches: a constructor of its own spares the zeroing of
    // the whole struct that value-initialising one would do before the members' own.
    RuleFiring() {}

    std::size_t rule = 0; // index in the book's rules
    std::vector<std::string> commands;
    std::optional<std::string> speech;
    // For a rule with esegui: how many groups its pattern has, and where they matched.
    std::size_t groupCount = 0;
    std::array<PatternMatch::Range, 10> groups{};
    std::size_t matchBegin = 0; // the matched text, in bytes of LineOutcome::line
    std::size_t matchEnd = 0;
};

// A GMCP message's top-level fields as text (a string as it is, a number as written), in
// the order sent, UTF-8.
using MessageFields = std::vector<std::pair<std::string, std::string>>;

struct LineOutcome {
    // The line as it was matched: the caller's, or a well-formed copy of it.
    std::string_view line;
    std::vector<RuleFiring> firings; // file order
    bool hidden = false;
};

// What a rule's esegui is called with: the line, then each of the pattern's groups (""
// when unset); returns how many of `args` it set. `line` is LineOutcome::line.
using ScriptArgs = std::array<std::string_view, 10>;
std::size_t scriptArgs(const RuleFiring& firing, std::string_view line, ScriptArgs& args);

// What a command turns into through the aliases.
struct AliasExpansion {
    std::vector<std::string> commands;
    // Set when nothing of the command may be sent (aliases nested too deep): the message.
    std::optional<std::string> refusal;
};

// The rules and aliases of one rules file, compiled.
class RuleEngine {
public:
    static constexpr std::size_t kMaxAliasDepth = 8;
    // Bounds what one command may fan out into through aliases that send many lines each.
    static constexpr std::size_t kMaxAliasCommands = 1000;

    RuleEngine() = default; // no rules and no aliases

    // Reads and compiles a rules file's text; a pattern PCRE2 refuses refuses the file.
    static std::variant<RuleEngine, RuleFileError> load(std::string_view fileText);

    const RuleBook& book() const { return m_book; }
    bool empty() const { return m_book.rules.empty() && m_book.aliases.empty(); }

    // Every rule that matches the line fires, in file order, until one that stops the
    // others. `world` is where the player is connected; rules tied to another world stay quiet
    // (with no world given, every rule may fire). A line that is not well-formed UTF-8 is
    // matched with U+FFFD for its stray bytes.
    void matchLine(std::string_view line, std::optional<RuleWorld> world, LineOutcome& outcome);
    // The same for a line the caller knows to be well-formed UTF-8 (one it made itself
    // from another encoding): it is not read once more to check.
    void matchWellFormedLine(std::string_view line, std::optional<RuleWorld> world,
                             LineOutcome& outcome);

    // One thread's room for matching lines, reused from line to line: threads may match
    // at once, each in a matcher of its own, while the rules stay as they are (no
    // suspend, no load) and no timings are kept. The engine must outlive it.
    class LineMatcher {
    private:
        friend class RuleEngine;
        PatternSet::ScanState scan;
        std::vector<unsigned> found;
        std::vector<unsigned> candidates;
        PatternMatch match;
        std::size_t nextHit = 0; // the first of the scanned lines' hits not yet used
    };
    LineMatcher newMatcher() const;
    // matchWellFormedLine in `matcher`.
    void matchWellFormedLine(LineMatcher& matcher, std::string_view line,
                             std::optional<RuleWorld> world, LineOutcome& outcome);
    // The same for many lines, cheaper than one at a time: scanWellFormedLines scans them
    // all (`joined` holds them one after the other, each followed by '\n', and `ends`
    // where each line's '\n' is), then matchScannedLine matches each, in order, by its
    // index among them.
    void scanWellFormedLines(LineMatcher& matcher, std::string_view joined,
                             std::span<const std::size_t> ends) const;
    void matchScannedLine(LineMatcher& matcher, std::size_t index, std::string_view line,
                          std::optional<RuleWorld> world, LineOutcome& outcome);

    // Every rule whose gmcp names the package (compared without regard to case, as GMCP
    // names are) fires, in file order, until one that stops the others; %{campo} in its
    // texts takes a field, %0 the message's JSON. Such rules never match a line.
    void matchGmcp(std::string_view package, std::string_view data, const MessageFields& fields,
                   std::optional<RuleWorld> world, LineOutcome& outcome);
    bool hasGmcpRules() const { return m_hasGmcpRules; }

    // Time spent on lines, for the test bench: the shared scan, and each rule's confirming.
    struct Timings {
        std::chrono::nanoseconds scan{};
        std::vector<std::chrono::nanoseconds> perRule;
    };
    // While set, matchLine adds its times here.
    void setTimings(Timings* timings);

    // The first alias that matches replaces the command by its own, which go through the
    // aliases again, up to kMaxAliasDepth levels.
    AliasExpansion expandAliases(std::string_view command, std::optional<RuleWorld> world);

    // A rule switched off until the rules are loaded again.
    void suspend(std::size_t rule) { m_suspended.at(rule) = 1; }
    bool suspended(std::size_t rule) const { return m_suspended.at(rule) != 0; }

    // How Vectorscan took a rule's pattern.
    PrefilterMode prefilterMode(std::size_t rule) const { return m_rulePatterns.mode(rule); }

private:
    static bool appliesIn(const Rule& rule, std::optional<RuleWorld> world) {
        return rule.active && (!rule.world || !world || world->isNamed(*rule.world));
    }
    bool startOutcome(std::string_view line, LineOutcome& outcome) const;
    void matchFound(LineMatcher& matcher, std::string_view line, std::optional<RuleWorld> world,
                    LineOutcome& outcome);
    bool confirm(std::size_t rule, std::string_view line, LineMatcher& matcher);
    void addFiring(std::size_t index, std::string_view line, const PatternMatch& match,
                   const MessageFields* fields, LineOutcome& outcome) const;
    bool expandInto(std::string_view command, std::optional<RuleWorld> world, std::size_t depth,
                    AliasExpansion& expansion);

    RuleBook m_book;
    PatternSet m_rulePatterns;
    PatternSet m_aliasPatterns;
    std::vector<unsigned> m_pcreOnlyRules; // file order
    bool m_hasGmcpRules = false;
    Timings* m_timings = nullptr;
    std::vector<std::uint8_t> m_suspended;
    LineMatcher m_matcher;
    std::string m_wellFormed; // reused from line to line
};

} // namespace vesk
