/*
 * Runs rule files through LiveRules and records what comes out of its callbacks: commands sent,
 * script functions called, text spoken and status lines. A test loads a RuleEngine from text,
 * hands it over with setEngine(), and then feeds lines or GMCP messages. Actions of a line rule
 * are collected after batchShown(), while those of a GMCP rule are expected straight from
 * matchGmcp(). The last test looks at highlight offsets instead of actions.
 */
#include "rules/live_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// Time stands still: every command falls within one second.
class StillClock final : public Clock {
public:
    // The same instant each time, so a limit counted per second never starts afresh during a test.
    std::chrono::steady_clock::time_point now() const override { return {}; }
};

// A rule's esegui through the rules at work: what is sent and called, in the order the
// client does it once the batch is shown.
class LiveRulesScriptTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from this helper only, not from the test that called it; callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE.
    void load(const std::string& text) {
        auto engine = RuleEngine::load(text);
        ASSERT_TRUE(std::holds_alternative<RuleEngine>(engine))
            << std::get<RuleFileError>(engine).describe();
        rules.setEngine(std::move(std::get<RuleEngine>(engine)));
    }
    void receive(const std::string& line) {
        LineVerdict verdict;
        rules.matchLine(line, TextEncoding::Windows1252, verdict);
        // Without this call the commands and calls of the matched line would not be carried out.
        rules.batchShown();
    }

    // The clock and the records stand before the rules, whose callbacks use them, so they are
    // built first and destroyed last.
    StillClock clock;
    Lines done; // sent commands as "invia X", calls as "f(a,b)"
    Lines status;
    std::string overruns; // the function that runs past its time
    LiveRules rules{
        {clock, [this](std::string_view text) { status.emplace_back(text); },
         [this](std::string_view command) { done.push_back("invia " + std::string(command)); },
         [this](std::string_view function, std::span<const std::string_view> args) {
             std::string call = std::string(function) + "(";
             for (std::size_t i = 0; i < args.size(); ++i) {
                 call += (i == 0 ? "" : ",") + std::string(args[i]);
             }
             // The call is recorded even when the function is the one that overruns; the false
             // returned next is how the rules learn that it ran past its time.
             done.push_back(call + ")");
             return function != overruns;
         }}};
};

TEST_F(LiveRulesScriptTest, CallsTheFunctionAfterTheRulesOtherActionsInFileOrder) {
    ASSERT_NO_FATAL_FAILURE(load("[[regola]]\nnome = 'a'\ncerca = '^(\\w+) uccide (.+)$'\n"
                                 "invia = ['bravo %1']\nesegui = 'conta'\n"
                                 "[[regola]]\nnome = 'b'\ncerca = 'uccide'\ninvia = ['dopo']\n"));
    // A Windows-1252 line reaches the script as UTF-8.
    receive("Niccol\xF2 uccide il lupo");
    // The function gets the whole line first and then each captured group, in UTF-8. The command
    // made from the same group goes out in Windows-1252 again, as the line came. Rule b sends only
    // after rule a has both sent and called.
    EXPECT_EQ(done, (Lines{"invia bravo Niccol\xF2",
                           "conta(Niccolò uccide il lupo,Niccolò,il lupo)", "invia dopo"}));
}

// A GMCP rule sends and calls at once, as no line is waiting to be shown; switched off,
// the rules read no message.
TEST_F(LiveRulesScriptTest, GmcpRulesActAtOnce) {
    ASSERT_NO_FATAL_FAILURE(load("[[regola]]\nnome = 'a'\ngmcp = 'Char.Vitals'\n"
                                 "invia = ['bevi %{hp}']\nesegui = 'conta'\n"));
    EXPECT_TRUE(rules.readsGmcp());
    // The field list fills %{hp} in the command, while the function is passed the JSON text
    // itself.
    rules.matchGmcp("Char.Vitals", R"({"hp":9})", {{"hp", "9"}});
    EXPECT_EQ(done, (Lines{"invia bevi 9", R"(conta({"hp":9}))"}));
    rules.setEnabled(false);
    EXPECT_FALSE(rules.readsGmcp());
    rules.matchGmcp("Char.Vitals", R"({"hp":9})", {{"hp", "9"}});
    // Still the two entries from before: the message given while the rules were off added nothing.
    EXPECT_EQ(done.size(), 2U);
}

TEST(LiveRulesGmcp, SpeaksTheLeggiOfAGmcpRule) {
    SteadyClock clock;
    Lines spoken;
    // The script callback is left empty; the fifth one receives the text to speak.
    LiveRules rules{{clock,
                     [](std::string_view) {},
                     [](std::string_view) {},
                     {},
                     [&](std::string_view text) { spoken.emplace_back(text); }}};
    auto engine = RuleEngine::load("[[regola]]\nnome = 'a'\ngmcp = 'Char.Vitals'\n"
                                   "leggi = 'hp %{hp}'\n");
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(engine));
    rules.setEngine(std::move(std::get<RuleEngine>(engine)));
    rules.matchGmcp("Char.Vitals", R"({"hp":9})", {{"hp", "9"}});
    EXPECT_EQ(spoken, Lines{"hp 9"});
}

TEST_F(LiveRulesScriptTest, AFunctionPastItsTimeSwitchesItsRuleOff) {
    ASSERT_NO_FATAL_FAILURE(load("[[regola]]\nnome = 'a'\ncerca = 'x'\ninvia = ['uno']\n"
                                 "esegui = 'gira'\n"
                                 "[[regola]]\nnome = 'b'\ncerca = 'x'\nesegui = 'resta'\n"));
    overruns = "gira";
    receive("x");
    receive("x");
    // On the first line both rules act. On the second, rule a is off as a whole, so its 'uno' is
    // missing along with the call, and rule b goes on.
    EXPECT_EQ(done, (Lines{"invia uno", "gira(x)", "resta(x)", "resta(x)"}));
    // Loading the rules again brings it back.
    overruns.clear();
    // This version of the rule has no invia, so the call is the last thing recorded.
    ASSERT_NO_FATAL_FAILURE(load("[[regola]]\nnome = 'a'\ncerca = 'x'\nesegui = 'gira'\n"));
    receive("x");
    EXPECT_EQ(done.back(), "gira(x)");
}

TEST_F(LiveRulesScriptTest, ScriptsAndRulesShareFiftyCommandsASecond) {
    ASSERT_NO_FATAL_FAILURE(load("[[regola]]\nnome = 'a'\ncerca = 'x'\ninvia = ['da regola']\n"
                                 "[[alias]]\nnome = 'b'\ncerca = '^sud$'\ninvia = ['s']\n"));
    receive("x");
    // A script's command goes through the aliases as a rule's does.
    rules.sendFromScript("sud");
    // Two commands are already spent, 'da regola' and the 's' that the alias made of 'sud'. So 48
    // of these 60 go out, reaching 50, and the other 12 are dropped with a single status line
    // between them.
    for (int i = 0; i < 60; ++i) {
        rules.sendFromScript("guarda");
    }
    ASSERT_EQ(done.size(), 50U);
    EXPECT_EQ(done[0], "invia da regola");
    EXPECT_EQ(done[1], "invia s");
    EXPECT_EQ(done.back(), "invia guarda");
    EXPECT_EQ(status.size(), 1U);
}

TEST(LiveRulesWithoutScripts, ARuleWithEseguiStillDoesTheRest) {
    SteadyClock clock;
    Lines sent;
    // No script callback is given here: esegui has nothing to call, and the rule's invia must be
    // sent all the same.
    LiveRules rules{{clock, [](std::string_view) {},
                     [&](std::string_view command) { sent.emplace_back(command); }}};
    auto engine =
        RuleEngine::load("[[regola]]\nnome = 'a'\ncerca = 'x'\ninvia = ['uno']\nesegui = 'f'\n");
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(engine));
    rules.setEngine(std::move(std::get<RuleEngine>(engine)));
    LineVerdict verdict;
    rules.matchLine("x", TextEncoding::Utf8, verdict);
    rules.batchShown();
    EXPECT_EQ(sent, Lines{"uno"});
}

struct HighlightCase {
    const char* what;
    std::string line;
    TextEncoding encoding;
    std::size_t begin; // in bytes of the line as given
    std::size_t end;
};

// A highlight lands on the line's own bytes, whatever the engine's UTF-8 made of them.
TEST(LiveRulesHighlights, FallOnTheLinesOwnBytes) {
    // In the second line the engine's UTF-8 has two bytes for each accent, so its match runs from
    // 7 to 12. In the line's own bytes the ù before it takes off one, giving 6, and the ò inside
    // takes off another, giving 10. The third line is already UTF-8 and keeps 7 to 12.
    const HighlightCase cases[] = {
        {"ASCII", "un orco qui", TextEncoding::Windows1252, 3, 7},
        {"Windows-1252 accents before and inside", "gi\xF9 l'\xF2rco qui",
         TextEncoding::Windows1252, 6, 10},
        {"UTF-8 keeps the engine's offsets", "gi\xC3\xB9 l'\xC3\xB2rco", TextEncoding::Utf8, 7, 12},
    };
    SteadyClock clock;
    LiveRules rules{{clock, [](std::string_view) {}, [](std::string_view) {}}};
    auto engine = RuleEngine::load(
        "[[regola]]\nnome = 'a'\ncerca = '(?i)[o\u00F2]rco'\nevidenzia = 'rosso'\n");
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(engine))
        << std::get<RuleFileError>(engine).describe();
    rules.setEngine(std::move(std::get<RuleEngine>(engine)));
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new verdict for each line, so that the one highlight counted below belongs to this
        // line.
        LineVerdict verdict;
        rules.matchLine(c.line, c.encoding, verdict);
        // Must hold before highlights[0] is read.
        ASSERT_EQ(verdict.highlights.size(), 1U);
        EXPECT_EQ(verdict.highlights[0].begin, c.begin);
        EXPECT_EQ(verdict.highlights[0].end, c.end);
    }
}

} // namespace
} // namespace vesk
