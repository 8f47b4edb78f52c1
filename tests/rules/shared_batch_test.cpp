#include "rules/live_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Every action, a group in each text, and a rule that stops the others.
constexpr const char* kRules = R"([[regola]]
nome = "oro"
cerca = '(\w+) trova (\d+) monete'
evidenzia = "giallo"
invia = ["ringrazia %1"]
[[regola]]
nome = "spam"
cerca = '^Pubblicit'
nascondi = true
[[regola]]
nome = "sussurro"
cerca = '^(\w+) ti sussurra: (.*)$'
leggi = "sussurro da %1"
esegui = "annota"
ferma = true
[[regola]]
nome = "dopo"
cerca = 'sussurra|monete'
evidenzia = "rosso"
)";

// Time stands still: the guard lets every command through or none, alike on both sides.
class StillClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return {}; }
};

// What the rules made of a batch: each line's verdict, then what was sent and called.
struct Outcome {
    std::vector<std::string> verdicts;
    std::vector<std::string> done;
};

std::string describe(const LineVerdict& verdict) {
    std::string text = verdict.hide ? "hide" : "show";
    for (const LineVerdict::Highlight& highlight : verdict.highlights) {
        text += " " + std::to_string(highlight.begin) + "-" + std::to_string(highlight.end);
    }
    for (const std::string& alert : verdict.alerts) {
        text += " [" + alert + "]";
    }
    return text;
}

Outcome matchAll(const std::vector<std::string>& lines, TextEncoding encoding, bool oneByOne) {
    StillClock clock;
    Outcome outcome;
    LiveRules rules{
        {clock,
         [](std::string_view) {},
         [&](std::string_view command) { outcome.done.push_back("invia " + std::string(command)); },
         [&](std::string_view function, std::span<const std::string_view> args) {
             outcome.done.push_back(std::string(function) + "(" + std::string(args[1]) + ")");
             return true;
         },
         {},
         3}};
    auto engine = RuleEngine::load(kRules);
    EXPECT_TRUE(std::holds_alternative<RuleEngine>(engine));
    rules.setEngine(std::move(std::get<RuleEngine>(engine)));
    if (oneByOne) {
        for (const std::string& line : lines) {
            LineVerdict verdict;
            rules.matchLine(line, encoding, verdict);
            outcome.verdicts.push_back(describe(verdict));
        }
    } else {
        std::string text;
        std::vector<std::size_t> starts;
        for (const std::string& line : lines) {
            starts.push_back(text.size());
            text += line + "\r\n";
        }
        const auto verdicts = verdictsByLine(rules.matchLines(BatchLines(text, false), encoding));
        for (const std::size_t start : starts) {
            const auto verdict = verdicts.find(start);
            outcome.verdicts.push_back(
                describe(verdict == verdicts.end() ? LineVerdict{} : verdict->second));
        }
    }
    rules.batchShown();
    return outcome;
}

// A flood's batch shared out among threads comes out as its lines matched one by one:
// the same verdicts on the same bytes, and what the rules send and call in line order,
// across the parts' borders. Windows-1252 accents and stray UTF-8 bytes move the
// engine's offsets away from the line's own.
TEST(SharedBatch, MatchesAsTheLinesOneByOne) {
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        SCOPED_TRACE(encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252");
        const std::string accent = encoding == TextEncoding::Utf8 ? "\xC3\xB2" : "\xF2";
        std::vector<std::string> lines;
        // Enough lines for every piece of every thread.
        for (int i = 0; i < 3000; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 5) {
            case 0:
                lines.push_back("Niccol" + accent + n + " trova " + n + " monete");
                break;
            case 1:
                lines.push_back("Pubblicit\xE0 " + n);
                break;
            case 2:
                lines.push_back("Ugo" + n + " ti sussurra: " + accent + " monete");
                break;
            case 3:
                lines.push_back("\xFF\xFE" + accent + " Ada trova " + n + " monete");
                break;
            default:
                lines.push_back("nulla " + n);
                break;
            }
        }
        const Outcome alone = matchAll(lines, encoding, true);
        const Outcome shared = matchAll(lines, encoding, false);
        EXPECT_EQ(shared.verdicts, alone.verdicts);
        EXPECT_EQ(shared.done, alone.done);
        // Commands and calls went out on both sides (the runaway guard stops the rest).
        EXPECT_GE(alone.done.size(), 100U);
    }
}

} // namespace
} // namespace vesk
