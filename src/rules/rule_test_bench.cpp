/*
 * Matches each log line once against the engine's rules, adds what fired to a tally for each rule,
 * and writes the text from the tallies when the lines are done. A rule's place in the book indexes
 * its tally and its engine timing alike. Scripts are called inside the matching loop, in log
 * order, and what they answer is kept as example text. Commands, speech and colours are here
 * turned into report lines.
 */
#include "rules/rule_test_bench.h"

#include <chrono>
#include <cstdio>
#include <sstream>

namespace vesk {
namespace {

// Firings past this number still count as matches and still call their script; just their text is
// dropped.
constexpr std::size_t kExamples = 3;

// What one rule gathers over the log. calls stays 0 without a script or without a bench to call
// it, and callTime is the sum over those calls.
struct RuleTally {
    std::size_t matches = 0;
    std::vector<std::string> examples;
    std::size_t calls = 0;
    std::chrono::nanoseconds callTime{};
};

std::string colourText(TermColour colour) {
    // Room for '#', six hex digits and the terminating zero. The mask keeps the value to 24 bits,
    // so 0x00FF80 gives "#00ff80" and nothing is cut off.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

// The firing's offsets index `line`, so it must be the line the firing was matched on: the caller
// hands in outcome.line, not its own copy of the log line.
std::string example(const Rule& rule, const RuleFiring& firing, std::string_view line,
                    const std::vector<std::string>& scriptEffects) {
    std::string text = "  riga: " + std::string(line) + "\n";
    for (const std::string& command : firing.commands) {
        text += "    invia: " + command + "\n";
    }
    if (firing.speech) {
        text += "    leggi: " + *firing.speech + "\n";
    }
    if (rule.hide) {
        text += "    nasconde la riga\n";
    }
    if (rule.highlight) {
        text += "    evidenzia " + colourText(*rule.highlight) + ": " +
                std::string(line.substr(firing.matchBegin, firing.matchEnd - firing.matchBegin)) +
                "\n";
    }
    if (rule.script) {
        text += "    esegui: " + *rule.script + "\n";
        // Empty when no scripts were given; the esegui line then stands alone.
        for (const std::string& effect : scriptEffects) {
            text += "      " + effect + "\n";
        }
    }
    if (rule.stop) {
        text += "    ferma le regole seguenti\n";
    }
    return text;
}

// Whole nanoseconds, rounded down: 2500 ns over 1000 lines give 2. An empty log gives 0 instead of
// a division by zero. Also used with a number of calls as the divisor.
long long nanosecondsPerLine(std::chrono::nanoseconds total, std::size_t lines) {
    return lines == 0 ? 0 : static_cast<long long>(total.count() / static_cast<long long>(lines));
}

} // namespace

std::string ruleTestReport(RuleEngine& engine, const std::vector<std::string>& lines,
                           TestBenchScripts* scripts) {
    const std::vector<Rule>& rules = engine.book().rules;
    std::vector<RuleTally> tallies(rules.size());
    RuleEngine::Timings timings;
    // The engine holds a pointer to this local until setTimings(nullptr) below, which must come
    // before the function returns.
    engine.setTimings(&timings);
    LineOutcome outcome;
    std::size_t matchedLines = 0;
    std::size_t hiddenLines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        engine.matchLine(line, std::nullopt, outcome);
        matchedLines += outcome.firings.empty() ? 0 : 1;
        hiddenLines += outcome.hidden ? 1 : 0;
        for (const RuleFiring& firing : outcome.firings) {
            RuleTally& tally = tallies[firing.rule];
            ++tally.matches;
            std::vector<std::string> effects;
            if (rules[firing.rule].script && scripts != nullptr) {
                ScriptArgs args;
                // Just the first `given` entries of args are filled, and the span passes no more
                // than those.
                const std::size_t given = scriptArgs(firing, outcome.line, args);
                // The clock runs around the call alone, without the preparation of its arguments.
                const auto called = std::chrono::steady_clock::now();
                effects = scripts->call(*rules[firing.rule].script, std::span(args.data(), given));
                tally.callTime += std::chrono::steady_clock::now() - called;
                ++tally.calls;
            }
            if (tally.examples.size() < kExamples) {
                tally.examples.push_back(
                    example(rules[firing.rule], firing, outcome.line, effects));
            }
        }
    }
    // Takes in the script calls and the building of examples too, so the total per line can be
    // well above the sum of the rules' costs.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    engine.setTimings(nullptr);

    std::ostringstream report;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        report << rules[i].name << ": " << tallies[i].matches << " righe\n";
        for (const std::string& text : tallies[i].examples) {
            report << text;
        }
        // Shared over all lines read, not over those the rule matched.
        report << "  costo: " << nanosecondsPerLine(timings.perRule[i], lines.size())
               << " ns per riga\n";
        // A call is counted only for a rule that has a script, so reading the optional below is
        // sound.
        if (tallies[i].calls > 0) {
            report << "  esegui " << *rules[i].script << ": " << tallies[i].calls
                   << (tallies[i].calls == 1 ? " chiamata, " : " chiamate, ")
                   << nanosecondsPerLine(tallies[i].callTime, tallies[i].calls)
                   << " ns per chiamata\n";
        }
        report << "\n";
    }
    report << "Totale: " << lines.size() << " righe lette, " << matchedLines
           << " con almeno una regola, " << hiddenLines << " nascoste; "
           << nanosecondsPerLine(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed),
                                 lines.size())
           << " ns per riga (ricerca comune " << nanosecondsPerLine(timings.scan, lines.size())
           << " ns per riga)\n";
    if (scripts != nullptr) {
        for (const std::string& note : scripts->notes()) {
            report << note << "\n";
        }
    }
    return report.str();
}

} // namespace vesk
