/*
 * Compiles a rules file into two pattern sets, one for rules and one for aliases, and turns lines,
 * GMCP messages and typed commands into what they set off. A line first goes through a shared scan
 * that yields candidate rules; matchFound then confirms them in file order and addFiring fills in
 * their texts. Lines matched alone and lines scanned in bulk meet in matchFound, while GMCP
 * messages use no patterns and go straight to addFiring. A pattern's index is its rule's index in
 * the book, and the suspended flags and per-rule times are indexed the same way. Aliases expand
 * recursively through their own set.
 */
#include "rules/rule_engine.h"

#include "rules/rule_text.h"
#include "rules/well_formed_utf8.h"

#include <algorithm>
#include <span>

namespace vesk {
namespace {

// A GMCP rule gets a pattern too, instead of being left out, because load, confirm and mode all
// take a rule's index as its pattern's index.
std::vector<std::string> patternsOf(const std::vector<Rule>& rules) {
    std::vector<std::string> patterns;
    patterns.reserve(rules.size());
    for (const Rule& rule : rules) {
        // A class that takes no character: a rule on GMCP never matches a line.
        patterns.push_back(rule.gmcp ? R"([^\s\S])" : rule.pattern);
    }
    return patterns;
}

// The place of a pattern's error: in a one-line literal string the offset is counted in
// characters from just after the quote; elsewhere escapes make the count unsure, and the
// message says the character instead.
RuleFileError patternError(const Rule& rule, const PatternError& error) {
    // The error's offset is in bytes, while editors count characters: in "è(" an offset of 3 bytes
    // is 2 characters.
    const std::size_t characters =
        utf8Characters(std::string_view(rule.pattern).substr(0, error.offset));
    if (rule.patternIsLiteral) {
        // The column is that of the opening quote, so 1 more steps over it: with the quote at
        // column 9 and 4 characters before the error, the place is column 14.
        return {{rule.patternAt.line, rule.patternAt.column + 1 + characters},
                "espressione non valida in \"" + rule.name + "\": " + error.message};
    }
    return {rule.patternAt, "espressione non valida in \"" + rule.name + "\" (al carattere " +
                                std::to_string(characters + 1) + "): " + error.message};
}

// GMCP's package names are compared without regard to case.
bool sameLetters(std::string_view a, std::string_view b) {
    // Only A to Z are folded, whatever the locale. Ranges of different length are unequal, so a
    // rule on "Comm" does not take "Comm.Channel".
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

std::variant<RuleEngine, RuleFileError> RuleEngine::load(std::string_view fileText) {
    auto parsed = parseRuleFile(fileText);
    if (auto* error = std::get_if<RuleFileError>(&parsed)) {
        return std::move(*error);
    }
    RuleEngine engine;
    // The book moves in before anything is compiled, because a compile error names its pattern by
    // index and the rule is looked up here.
    engine.m_book = std::move(std::get<RuleBook>(parsed));
    auto rules = PatternSet::compile(patternsOf(engine.m_book.rules));
    if (auto* error = std::get_if<PatternSetError>(&rules)) {
        return patternError(engine.m_book.rules[error->pattern], error->error);
    }
    auto aliases = PatternSet::compile(patternsOf(engine.m_book.aliases));
    if (auto* error = std::get_if<PatternSetError>(&aliases)) {
        return patternError(engine.m_book.aliases[error->pattern], error->error);
    }
    engine.m_rulePatterns = std::move(std::get<PatternSet>(rules));
    engine.m_aliasPatterns = std::move(std::get<PatternSet>(aliases));
    for (std::size_t i = 0; i < engine.m_book.rules.size(); ++i) {
        // GMCP rules are tested first so that they never enter m_pcreOnlyRules, which is tried on
        // every line.
        if (engine.m_book.rules[i].gmcp) {
            engine.m_hasGmcpRules = true;
        } else if (engine.m_rulePatterns.mode(i) == PrefilterMode::None) {
            // The scan cannot report a rule it has no pattern for, so matchFound adds these
            // itself. Going up by index leaves the list sorted, as the merge there requires.
            engine.m_pcreOnlyRules.push_back(static_cast<unsigned>(i));
        }
    }
    engine.m_suspended.assign(engine.m_book.rules.size(), 0);
    // The matcher's scan state comes from m_rulePatterns, so this has to follow the move of the
    // compiled set into the engine.
    engine.m_matcher = engine.newMatcher();
    return engine;
}

// The engine keeps only the pointer: the caller's Timings must live until another one, or null, is
// set. Times are added to what is already there.
void RuleEngine::setTimings(Timings* timings) {
    m_timings = timings;
    if (m_timings != nullptr) {
        // confirm indexes perRule without checking, so there must be a place for each rule before
        // the first line is matched.
        m_timings->perRule.resize(m_book.rules.size());
    }
}

void RuleEngine::matchLine(std::string_view line, std::optional<RuleWorld> world,
                           LineOutcome& outcome) {
    // With no rules the UTF-8 check is skipped, as nothing will be matched. Otherwise outcome.line
    // may view m_wellFormed, which the next call reuses, so the outcome must be used before then.
    matchWellFormedLine(m_book.rules.empty() ? line : wellFormedUtf8(line, m_wellFormed), world,
                        outcome);
}

void RuleEngine::matchWellFormedLine(std::string_view line, std::optional<RuleWorld> world,
                                     LineOutcome& outcome) {
    matchWellFormedLine(m_matcher, line, world, outcome);
}

RuleEngine::LineMatcher RuleEngine::newMatcher() const {
    LineMatcher matcher;
    matcher.scan = m_rulePatterns.newState();
    return matcher;
}

// An outcome with nothing fired yet; false when there are no rules to fire.
bool RuleEngine::startOutcome(std::string_view line, LineOutcome& outcome) const {
    outcome.firings.clear();
    outcome.hidden = false;
    outcome.line = line;
    return !m_book.rules.empty();
}

void RuleEngine::matchWellFormedLine(LineMatcher& matcher, std::string_view line,
                                     std::optional<RuleWorld> world, LineOutcome& outcome) {
    if (!startOutcome(line, outcome)) {
        return;
    }
    if (m_timings == nullptr) {
        m_rulePatterns.scan(line, matcher.scan);
    } else {
        const auto start = std::chrono::steady_clock::now();
        m_rulePatterns.scan(line, matcher.scan);
        m_timings->scan += std::chrono::steady_clock::now() - start;
    }
    // The few rules the scan found, sorted: every line sorts a handful, not all of them.
    std::vector<unsigned>& found = matcher.found;
    found.assign(matcher.scan.found().begin(), matcher.scan.found().end());
    // Index order is file order, on which both the order of the firings and the effect of a
    // stopping rule depend.
    std::sort(found.begin(), found.end());
    matchFound(matcher, line, world, outcome);
}

void RuleEngine::scanWellFormedLines(LineMatcher& matcher, std::string_view joined,
                                     std::span<const std::size_t> ends) const {
    // The hits are new, so the cursor goes back to the first; left where the last batch ended, it
    // would pass over hits of this one.
    matcher.nextHit = 0;
    m_rulePatterns.scanLines(joined, ends, matcher.scan);
}

void RuleEngine::matchScannedLine(LineMatcher& matcher, std::size_t index, std::string_view line,
                                  std::optional<RuleWorld> world, LineOutcome& outcome) {
    if (!startOutcome(line, outcome)) {
        return;
    }
    // The scan's hits come by line, and within a line by rule.
    const auto& hits = matcher.scan.lineHits();
    std::size_t& next = matcher.nextHit;
    while (next < hits.size() && hits[next].line < index) {
        ++next;
    }
    matcher.found.clear();
    for (; next < hits.size() && hits[next].line == index; ++next) {
        matcher.found.push_back(hits[next].pattern);
    }
    matchFound(matcher, line, world, outcome);
}

// Merges the rules the scan found (sorted) with those PCRE2 alone checks (in file order
// already), and confirms them in turn.
void RuleEngine::matchFound(LineMatcher& matcher, std::string_view line,
                            std::optional<RuleWorld> world, LineOutcome& outcome) {
    const std::vector<unsigned>& found = matcher.found;
    if (found.empty() && m_pcreOnlyRules.empty()) {
        return;
    }
    // A span lets either list be used in place when the other is empty; only when both hold
    // something are they copied into one.
    std::span<const unsigned> candidates = found;
    if (found.empty()) {
        candidates = m_pcreOnlyRules;
    } else if (!m_pcreOnlyRules.empty()) {
        std::vector<unsigned>& merged = matcher.candidates;
        // std::merge writes through the iterator and does not grow the vector, so it is sized
        // first. Found rules 1 and 4 with PCRE2-only rule 2 give 1, 2, 4.
        merged.resize(found.size() + m_pcreOnlyRules.size());
        std::merge(found.begin(), found.end(), m_pcreOnlyRules.begin(), m_pcreOnlyRules.end(),
                   merged.begin());
        candidates = merged;
    }
    for (const unsigned index : candidates) {
        const Rule& rule = m_book.rules[index];
        // The cheap tests come before confirm, which runs the pattern. A rule skipped here does
        // not fire, so its stop has no effect on the later ones either.
        if (rule.gmcp || !appliesIn(rule, world) || m_suspended[index] != 0 ||
            !confirm(index, line, matcher)) {
            continue;
        }
        // The next candidate overwrites matcher.match, so addFiring copies out whatever the firing
        // keeps.
        addFiring(index, line, matcher.match, nullptr, outcome);
        if (rule.stop) {
            break;
        }
    }
}

void RuleEngine::matchGmcp(std::string_view package, std::string_view data,
                           const MessageFields& fields, std::optional<RuleWorld> world,
                           LineOutcome& outcome) {
    outcome.firings.clear();
    outcome.hidden = false;
    // The outcome views the message's data without copying it, so the data must outlive the
    // outcome's use.
    outcome.line = data;
    if (!m_hasGmcpRules) {
        return;
    }
    // Nothing was matched: %1 to %9 stay empty.
    const PatternMatch nothing;
    for (std::size_t index = 0; index < m_book.rules.size(); ++index) {
        const Rule& rule = m_book.rules[index];
        if (!rule.gmcp || !sameLetters(*rule.gmcp, package) || !appliesIn(rule, world) ||
            m_suspended[index] != 0) {
            continue;
        }
        addFiring(index, data, nothing, &fields, outcome);
        if (rule.stop) {
            break;
        }
    }
}

void RuleEngine::addFiring(std::size_t index, std::string_view line, const PatternMatch& match,
                           const MessageFields* fields, LineOutcome& outcome) const {
    const Rule& rule = m_book.rules[index];
    RuleFiring& firing = outcome.firings.emplace_back();
    firing.rule = index;
    // A GMCP firing has no match, and its range is 0 to 0.
    firing.matchBegin = match.groups[0].set() ? match.groups[0].begin : 0;
    // \K inside a lookahead can make PCRE2 report a start beyond the end. Taking the larger turns
    // a match from 5 to 3 into the empty range 5 to 5, so the length never goes below zero.
    firing.matchEnd =
        match.groups[0].set() ? std::max(match.groups[0].begin, match.groups[0].end) : 0;
    firing.commands.reserve(rule.commands.size());
    for (const std::string& command : rule.commands) {
        firing.commands.push_back(fillRuleText(command, line, match, fields));
    }
    if (rule.speech) {
        firing.speech = fillRuleText(*rule.speech, line, match, fields);
    }
    if (rule.script) {
        // Only scriptArgs needs the groups, so rules without a script leave them unset.
        firing.groupCount = m_rulePatterns.groups(index);
        firing.groups = match.groups;
    }
    // One hiding rule is enough: a later firing cannot show the line again.
    outcome.hidden = outcome.hidden || rule.hide;
}

bool RuleEngine::confirm(std::size_t rule, std::string_view line, LineMatcher& matcher) {
    if (m_timings == nullptr) {
        return m_rulePatterns.confirm(rule, line, matcher.match, matcher.scan);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool matched = m_rulePatterns.confirm(rule, line, matcher.match, matcher.scan);
    // Failed confirmations count too, so a rule that is often a candidate but seldom matches still
    // shows its cost.
    m_timings->perRule[rule] += std::chrono::steady_clock::now() - start;
    return matched;
}

std::size_t scriptArgs(const RuleFiring& firing, std::string_view line, ScriptArgs& args) {
    PatternMatch found;
    found.groups = firing.groups;
    args[0] = line;
    // A pattern with 2 groups sets args[0] to args[2] and returns 3; entries beyond that keep
    // their old values. Since args has ten places, groupCount may be at most 9. The views point
    // into `line`, which must outlive them.
    for (std::size_t group = 1; group <= firing.groupCount; ++group) {
        args[group] = groupText(line, found, group);
    }
    return firing.groupCount + 1;
}

AliasExpansion RuleEngine::expandAliases(std::string_view command, std::optional<RuleWorld> world) {
    AliasExpansion expansion;
    // Expansion is all or nothing: commands gathered before a refusal are dropped, so half an
    // alias is never sent.
    if (!expandInto(command, world, 0, expansion)) {
        expansion.commands.clear();
    }
    return expansion;
}

bool RuleEngine::expandInto(std::string_view command, std::optional<RuleWorld> world,
                            std::size_t depth, AliasExpansion& expansion) {
    // Each level has its own buffer, because `line` may view it while the texts are being filled.
    std::string wellFormed;
    const std::string_view line = wellFormedUtf8(command, wellFormed);
    m_aliasPatterns.scan(line);
    PatternMatch match;
    const Rule* alias = nullptr;
    // The first alias in file order that applies and is confirmed wins, and the loop ends there.
    for (std::size_t i = 0; i < m_book.aliases.size() && alias == nullptr; ++i) {
        if (m_aliasPatterns.mayMatch(i) && appliesIn(m_book.aliases[i], world) &&
            m_aliasPatterns.confirm(i, line, match)) {
            alias = &m_book.aliases[i];
        }
    }
    if (alias == nullptr) {
        // The count covers the whole expansion and not one alias: the 1000th command is still
        // taken, the next one refuses everything.
        if (expansion.commands.size() == kMaxAliasCommands) {
            expansion.refusal = "Alias: il comando darebbe più di " +
                                std::to_string(kMaxAliasCommands) +
                                " comandi, non è stato inviato niente.";
            return false;
        }
        // What goes out is the command as given, not the well-formed copy used for matching.
        expansion.commands.emplace_back(command);
        return true;
    }
    // Tested only once an alias has matched, so a plain command at depth 8 still goes out. An
    // alias that calls itself expands at depths 0 to 7 and is refused at 8.
    if (depth == kMaxAliasDepth) {
        expansion.refusal = "Alias " + alias->name + ": più di " + std::to_string(kMaxAliasDepth) +
                            " livelli di alias, non è stato inviato niente.";
        return false;
    }
    // The texts are filled before going deeper: the scan below reuses the patterns' state.
    std::vector<std::string> commands;
    commands.reserve(alias->commands.size());
    for (const std::string& text : alias->commands) {
        commands.push_back(fillRuleText(text, line, match));
    }
    // Going depth first keeps the commands in the order the aliases list them. An alias with no
    // commands adds nothing and succeeds, so the typed command simply disappears.
    for (const std::string& next : commands) {
        if (!expandInto(next, world, depth + 1, expansion)) {
            return false;
        }
    }
    return true;
}

} // namespace vesk
