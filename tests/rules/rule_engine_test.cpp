/*
 * Loads engines from small TOML texts and checks what they make of a game line, a GMCP message or
 * a typed command. Text helpers write one table each, and tests join them, so a rule's index is
 * its place among the rules in the joined text. Matching fills a LineOutcome that the caller
 * passes in, with firings in file order, while alias expansion returns either the final commands
 * or a refusal. Expected values are spelled out whole, so a change in template filling, rule order
 * or limits shows up here.
 */
#include "rules/rule_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// A text that does not load is recorded as a failure with its place and message, and an empty
// engine comes back so that the test can go on. ADD_FAILURE is used because ASSERT macros work
// only in functions returning void.
RuleEngine loaded(const std::string& text) {
    auto engine = RuleEngine::load(text);
    if (auto* error = std::get_if<RuleFileError>(&engine)) {
        ADD_FAILURE() << error->describe();
        return {};
    }
    return std::move(std::get<RuleEngine>(engine));
}

// Name and pattern go into TOML literal strings, where backslashes stay as written, so a regular
// expression needs no second escaping; neither may hold a single quote. The rest is pasted in raw
// and may be several lines of keys.
std::string rule(const std::string& name, const std::string& pattern,
                 const std::string& rest = "") {
    return "[[regola]]\nnome = '" + name + "'\ncerca = '" + pattern + "'\n" + rest + "\n";
}

// Names come in firing order, found through each firing's index into the book. Without a host the
// engine gets no world at all, and a world name given alone is dropped.
std::vector<std::string> firedNames(RuleEngine& engine, const std::string& line,
                                    std::optional<std::string_view> host = std::nullopt,
                                    std::string_view worldName = {}) {
    LineOutcome outcome;
    engine.matchLine(line, host ? std::optional<RuleWorld>({*host, worldName}) : std::nullopt,
                     outcome);
    std::vector<std::string> names;
    for (const RuleFiring& firing : outcome.firings) {
        names.push_back(engine.book().rules[firing.rule].name);
    }
    return names;
}

// One pattern tried on one line by a rule of its own. When it should not fire, the commands stay
// empty and are not compared.
struct MatchCase {
    const char* what;
    std::string pattern;
    std::string line;
    bool fires;
    std::string commands; // what "invia = ['%0|%1|%2']" gives, when it fires
};

// In the expected text the first place is the whole match, the others the first two groups.
// "^(a)?(b)" on "b" gives "b||b": group 1 took no part and is empty, yet group 2 keeps its number.
// After \K the whole match of "oro 12" is just "12". The bytes E9 and FF are not valid UTF-8 where
// they stand, and each comes out as the three bytes EF BF BD, which is U+FFFD.
const MatchCase kMatchCases[] = {
    {"groups", R"(^(\w+) ti sussurra: (.*)$)", "Aldo ti sussurra: ciao", true,
     "Aldo ti sussurra: ciao|Aldo|ciao"},
    {"no match", R"(^(\w+) ti sussurra)", "Aldo dice: ciao", false, ""},
    {"\\w takes accented letters", R"(^(\w+) arriva)", "Niccolò arriva", true,
     "Niccolò arriva|Niccolò|"},
    {"case-insensitive by the pattern", "(?i)^ORCO", "orco ringhia", true, "orco ringhia||"},
    {"unset group is empty", "^(a)?(b)", "b", true, "b||b"},
    {"stray byte is U+FFFD", "caf(.)$", "caf\xE9", true, "caf\xEF\xBF\xBD|\xEF\xBF\xBD|"},
    {"U+FFFD matched by class", R"(^\W$)", "\xFF", true, "\xEF\xBF\xBD||"},
    {"back reference (prefilter)", R"(^(\w+) e \1$)", "tu e tu", true, "tu e tu|tu|"},
    {"back reference refused after prefilter", R"(^(\w+) e \1$)", "tu e io", false, ""},
    {"lookbehind", R"((?<=oro )(\d+))", "oro 12", true, "oro 12|12|"},
    {"empty pattern matches every line", "", "x", true, "x||"},
    {"empty line", "^$", "", true, "||"},
    {"anchors hold the whole line", "^a$", "ab", false, ""},
    {"word boundary after an accented letter", R"(\b(Niccolò)\b)", "ecco Niccolò!", true,
     "ecco Niccolò!|Niccolò|"},
    {"no word boundary inside an accented word", R"(Niccol\b)", "Niccolò", false, ""},
    {"\\w in a class", R"(^([\w-]+) )", "Nicolò-x arriva", true, "Nicolò-x arriva|Nicolò-x|"},
    {"Unicode digit", R"(^(\d)$)", "\u0663", true, "\u0663|\u0663|"},
    {"caseless accented letter", "(?i)^(NICCOLÒ)$", "niccolò", true, "niccolò|niccolò|"},
    {"Unicode property", R"(^(\p{Lu}))", "Èrcole", true, "Èrcole|È|"},
    {"bracket first in a class", R"(^([]a]+)$)", "]a]", true, "]a]|]a]|"},
    {"branch reset numbers each branch's groups alike", R"((?|(\w+) ti paga|(\w+) ti deve))",
     "Ugo ti deve 3", true, "Ugo ti deve 3|Ugo|"},
    {"branch reset with a back reference", R"(^(?|(a)|(b))\1$)", "bb", true, "bb|b|"},
    {"\\K moves the start only", R"(oro \K(\d+))", "oro 12", true, "oro 12|12|"},
    {"branch reset signs kept in a class", R"(^[(?|]+$)", "(?|", true, "(?|||"},
};

TEST(RuleEngineTest, MatchesAndFillsGroups) {
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(c.what);
        // The same template serves every pattern, even those with fewer than two groups: a number
        // the pattern does not have gives empty text, as in "x||" for the empty pattern.
        RuleEngine engine = loaded(rule("r", c.pattern, "invia = ['%0|%1|%2']"));
        LineOutcome outcome;
        engine.matchLine(c.line, std::nullopt, outcome);
        ASSERT_EQ(outcome.firings.size(), c.fires ? 1U : 0U);
        if (c.fires) {
            EXPECT_EQ(outcome.firings[0].commands, std::vector<std::string>{c.commands});
        }
    }
}

TEST(RuleEngineTest, EveryKindOfPatternIsTakenByOneOfTheStages) {
    RuleEngine engine =
        loaded(rule("literal", "orco") + rule("prefilter", R"((\w+) \1)") +
               rule("pcre", R"((?|o(r)co|(c)d)\1)") + rule("widened", R"((?|o(r)co|(c)d))"));
    // A back reference leaves the prefilter approximate, and so does a branch reset alone; the two
    // together leave the rule without one. Such a rule must still fire, so it has to be tried
    // without any hint from the prefilter.
    EXPECT_EQ(engine.prefilterMode(0), PrefilterMode::Exact);
    EXPECT_EQ(engine.prefilterMode(1), PrefilterMode::Approximate);
    EXPECT_EQ(engine.prefilterMode(2), PrefilterMode::None);
    EXPECT_EQ(engine.prefilterMode(3), PrefilterMode::Approximate);
    EXPECT_EQ(firedNames(engine, "orco orco cdc"),
              (std::vector<std::string>{"literal", "prefilter", "pcre", "widened"}));
    // In "cdc" the branch (c)d sets group 1 to "c" and \1 takes the last letter, so "pcre" fires.
    // "cd" has nothing left for \1, and only "widened" matches.
    EXPECT_EQ(firedNames(engine, "cdc"), (std::vector<std::string>{"pcre", "widened"}));
    EXPECT_EQ(firedNames(engine, "cd"), std::vector<std::string>{"widened"});
}

// Some builds of Vectorscan lost a literal that ends a short line when another literal
// ends in a repeated character: the first pass must never drop a line a rule matches.
TEST(RuleEngineTest, ALiteralEndingTheLineIsFoundWhateverTheLineLength) {
    // "Aiuto!!!" is the literal with the repeated ending. It appears in no line below and is there
    // only to be compiled together with the two short literals.
    RuleEngine engine =
        loaded(rule("aiuto", "Aiuto!!!") + rule("vita", "HP") + rule("accento", "(?i)È"));
    const std::string text = "Sei ferito gravemente e ti restano pochi punti vita: ancora ";
    // Every prefix from empty to the full text is tried, so the literal ends lines of each length
    // in that range. The text is plain ASCII, so cutting it at any byte never splits a character.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        EXPECT_EQ(firedNames(engine, prefix + "HP"), std::vector<std::string>{"vita"}) << prefix;
        EXPECT_EQ(firedNames(engine, prefix + "è"), std::vector<std::string>{"accento"}) << prefix;
    }
}

TEST(RuleEngineTest, FiresInFileOrderUntilOneStops) {
    RuleEngine engine = loaded(rule("a", "orco") + rule("b", "^un", "ferma = true") +
                               rule("c", "ringhia") + rule("d", "nessuno"));
    // Rule "c" matches this line too, but "b" fires before it and stops the rest. On the next line
    // "^un" fails, a rule that does not fire stops nothing, and "c" gets its turn.
    EXPECT_EQ(firedNames(engine, "un orco ringhia"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(firedNames(engine, "l'orco ringhia"), (std::vector<std::string>{"a", "c"}));
}

TEST(RuleEngineTest, InactiveSuspendedAndOtherWorldsRulesStayQuiet) {
    RuleEngine engine =
        loaded(rule("spenta", "x", "attiva = false") + rule("tarnvik", "x", "mondo = 'Tarnvik'") +
               rule("sempre", "x") + rule("sospesa", "x"));
    // Suspending takes the rule's index in the book, here "sospesa", the fourth. It works on the
    // loaded engine, whereas "spenta" is off in the file itself.
    engine.suspend(3);
    EXPECT_EQ(firedNames(engine, "x", "Tarnvik"), (std::vector<std::string>{"tarnvik", "sempre"}));
    EXPECT_EQ(firedNames(engine, "x", "Altro"), std::vector<std::string>{"sempre"});
    // An empty host is still a world, one that "mondo" does not name here, so the rule tied to
    // Tarnvik stays quiet while the rule without "mondo" fires.
    EXPECT_EQ(firedNames(engine, "x", ""), std::vector<std::string>{"sempre"});
}

// Connected to a saved world, a rule may name the world or its host.
TEST(RuleEngineTest, WorldIsNamedByItsNameOrItsHost) {
    RuleEngine engine =
        loaded(rule("nome", "x", "mondo = 'Tarnvik'") + rule("host", "x", "mondo = 'mud.it'"));
    EXPECT_EQ(firedNames(engine, "x", "mud.it", "Tarnvik"),
              (std::vector<std::string>{"nome", "host"}));
    // Here "Tarnvik" is the host and the world name is empty. The first rule still fires, so the
    // one "mondo" key is compared with both and either is enough.
    EXPECT_EQ(firedNames(engine, "x", "Tarnvik"), std::vector<std::string>{"nome"});
    EXPECT_EQ(firedNames(engine, "x", "altro.it", "Altro"), std::vector<std::string>{});
}

TEST(RuleEngineTest, GivesTheActionsOfEachFiring) {
    RuleEngine engine = loaded(
        rule("avviso", R"((\w+) ti attacca)",
             "leggi = 'attacco di %1, 100%% vero, %x'\nnascondi = true\nevidenzia = 'rosso'") +
        rule("altra", "attacca"));
    LineOutcome outcome;
    engine.matchLine("Il lupo ti attacca!", std::nullopt, outcome);
    ASSERT_EQ(outcome.firings.size(), 2U);
    EXPECT_TRUE(outcome.hidden);
    // "%1" becomes the group, "%%" a single percent sign, and "%x", which is no known form, stays
    // as written.
    EXPECT_EQ(outcome.firings[0].speech, "attacco di lupo, 100% vero, %x");
    // The match is given as offsets into outcome.line, with the end past the last byte. The
    // pattern starts at the word before "ti", so "Il " and the final "!" fall outside.
    EXPECT_EQ(outcome.line.substr(outcome.firings[0].matchBegin,
                                  outcome.firings[0].matchEnd - outcome.firings[0].matchBegin),
              "lupo ti attacca");
    EXPECT_FALSE(outcome.firings[1].speech.has_value());
    // The same outcome is used again on purpose: a line on which nothing fires must clear the
    // hidden flag and the firings left by the line before.
    engine.matchLine("tutto tranquillo", std::nullopt, outcome);
    EXPECT_FALSE(outcome.hidden);
    EXPECT_TRUE(outcome.firings.empty());
}

// One rule with "esegui" and the full list of arguments expected from one line, so both their
// values and their number are checked.
struct ScriptArgsCase {
    const char* what;
    std::string pattern;
    std::string line;
    std::vector<std::string> args; // what esegui's function is called with
};

// The first argument is the whole line, not the match: "uccide" on "Aldo uccide" still passes
// "Aldo uccide". The number of arguments follows the groups in the pattern, not those that took
// part, so "^(a)?(b)(c)?" on "b" gives four, the last one empty. With ten groups the tenth, "j",
// is left out, making ten arguments in all.
const ScriptArgsCase kScriptArgsCases[] = {
    {"the line and each group",
     R"(^(\w+) uccide (.+)\.$)",
     "Aldo uccide il lupo.",
     {"Aldo uccide il lupo.", "Aldo", "il lupo"}},
    {"no groups: the line alone", "uccide", "Aldo uccide", {"Aldo uccide"}},
    {"a group that took no part is empty", "^(a)?(b)(c)?", "b", {"b", "", "b", ""}},
    {"a named group counts as a group", "^(?<chi>\\w+)", "Bea", {"Bea", "Bea"}},
    {"past nine groups only nine",
     "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)",
     "abcdefghij",
     {"abcdefghij", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"a stray byte arrives as U+FFFD", "^caf(.)$", "caf\xE9", {"caf\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
};

TEST(RuleEngineTest, EseguiGetsTheLineAndTheGroupsOfThePattern) {
    for (const ScriptArgsCase& c : kScriptArgsCases) {
        SCOPED_TRACE(c.what);
        RuleEngine engine = loaded(rule("r", c.pattern, "esegui = 'conta'"));
        ASSERT_EQ(engine.book().rules[0].script, "conta");
        LineOutcome outcome;
        engine.matchLine(c.line, std::nullopt, outcome);
        ASSERT_EQ(outcome.firings.size(), 1U);
        ScriptArgs args;
        // scriptArgs fills the array from the front and returns how many places it used; only
        // those are compared, since the rest mean nothing for this firing.
        const std::size_t given = scriptArgs(outcome.firings[0], outcome.line, args);
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + given), c.args);
    }
    // Without "esegui" the firing reports no groups, even though this pattern has one and it
    // matched.
    RuleEngine without = loaded(rule("r", "(x)"));
    LineOutcome outcome;
    without.matchLine("x", std::nullopt, outcome);
    ASSERT_EQ(outcome.firings.size(), 1U);
    EXPECT_EQ(outcome.firings[0].groupCount, 0U);
}

// A rule on a GMCP package fires on its messages alone, %{campo} taking their fields.
TEST(RuleEngineTest, GmcpRulesFireOnTheirPackageWithItsFields) {
    RuleEngine engine = loaded(
        "[[regola]]\nnome = 'canale'\ngmcp = 'Comm.Channel.Text'\n"
        "invia = ['di %{talker}: %{text}', '%{n}|%{manca}|%%|%0|%1|%{']\nleggi = '%{channel}'\n"
        "[[regola]]\nnome = 'altrove'\ngmcp = 'Comm.Channel.Text'\nmondo = 'altro'\n"
        "[[regola]]\nnome = 'riga'\ncerca = ''\ninvia = ['%{text}']\n");
    ASSERT_TRUE(engine.hasGmcpRules());
    const std::string data = R"({"channel":"gilda","talker":"Lucia","text":"ciao","n":1.50})";
    // The fields are handed over beside the raw message, not read from it by the test. "n" is the
    // text "1.50", so its last zero has to survive into the command.
    const MessageFields fields{
        {"channel", "gilda"}, {"talker", "Lucia"}, {"text", "ciao"}, {"n", "1.50"}};
    LineOutcome outcome;
    // The package's name in any case, as GMCP compares it.
    engine.matchGmcp("comm.channel.TEXT", data, fields, "mondo", outcome);
    // Two rules name this package, but "altrove" is tied to another world than the "mondo" given
    // here, so only "canale" fires.
    ASSERT_EQ(outcome.firings.size(), 1U);
    // In the second command "%{n}" gives 1.50, the unknown "%{manca}" nothing, "%%" a percent
    // sign, "%0" the whole message and "%1" nothing, as a message has no groups. The last "%{" is
    // never closed and stays as written.
    EXPECT_EQ(outcome.firings[0].commands,
              (std::vector<std::string>{"di Lucia: ciao", "1.50||%|" + data + "||%{"}));
    EXPECT_EQ(outcome.firings[0].speech, "gilda");
    engine.matchGmcp("Comm.Channel.List", data, fields, std::nullopt, outcome);
    EXPECT_TRUE(outcome.firings.empty());
    // With no world given, "mondo" holds no GMCP rule back, so "altrove" fires as well.
    engine.matchGmcp("Comm.Channel.Text", data, fields, std::nullopt, outcome);
    EXPECT_EQ(outcome.firings.size(), 2U);

    // A line fires only the line's rule, and a %{...} there stays as written.
    engine.matchLine("Comm.Channel.Text", std::nullopt, outcome);
    ASSERT_EQ(outcome.firings.size(), 1U);
    EXPECT_EQ(outcome.firings[0].commands, std::vector<std::string>{"%{text}"});
    EXPECT_FALSE(loaded(rule("r", "x")).hasGmcpRules());
}

// The commands are TOML text for the whole array, brackets and quotes included, so that a test can
// write one or several.
std::string alias(const std::string& name, const std::string& pattern,
                  const std::string& commands) {
    return "[[alias]]\nnome = '" + name + "'\ncerca = '" + pattern + "'\ninvia = " + commands +
           "\n";
}

TEST(RuleEngineTest, FirstMatchingAliasExpandsAndItsCommandsExpandAgain) {
    RuleEngine engine = loaded(alias("kk", R"(^kk (\w+)$)", "['uccidi %1', 'bottino']") +
                               alias("kk2", R"(^kk)", "['mai']") +
                               alias("bottino", "^bottino$", "['prendi tutto']"));
    const AliasExpansion expansion = engine.expandAliases("kk orco", std::nullopt);
    EXPECT_FALSE(expansion.refusal.has_value());
    // "kk orco" fits both "kk" and "kk2", but only the first in the file is used, so "mai" never
    // appears. Its commands are then tried as if typed: "uccidi orco" fits no alias and stays,
    // "bottino" becomes "prendi tutto".
    EXPECT_EQ(expansion.commands, (std::vector<std::string>{"uccidi orco", "prendi tutto"}));
    EXPECT_EQ(engine.expandAliases("guarda", std::nullopt).commands,
              std::vector<std::string>{"guarda"});
}

TEST(RuleEngineTest, AliasesNestUpToEightLevels) {
    // a0 -> a1 -> ... -> aN -> "fine": N + 1 aliases are N + 1 levels.
    const auto chain = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) {
            // The last alias sends "fine", which no alias matches, so the chain ends there. Two
            // levels give a0 -> a1 -> "fine".
            const std::string next = i + 1 == levels ? "fine" : "a" + std::to_string(i + 1);
            text +=
                alias("a" + std::to_string(i), "^a" + std::to_string(i) + "$", "['" + next + "']");
        }
        return text;
    };
    RuleEngine eight = loaded(chain(8));
    EXPECT_EQ(eight.expandAliases("a0", std::nullopt).commands, std::vector<std::string>{"fine"});
    RuleEngine nine = loaded(chain(9));
    const AliasExpansion refused = nine.expandAliases("a0", std::nullopt);
    EXPECT_TRUE(refused.commands.empty());
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_NE(refused.refusal->find("8 livelli"), std::string::npos) << *refused.refusal;
    // A loop is stopped the same way, and nothing of the command goes out.
    RuleEngine loop = loaded(alias("giro", "^giro$", "['guarda', 'giro']"));
    const AliasExpansion looped = loop.expandAliases("giro", std::nullopt);
    EXPECT_TRUE(looped.commands.empty());
    EXPECT_TRUE(looped.refusal.has_value());
}

// Only four aliases are nested, well within the eight levels, so the refusal has to come from the
// number of commands. Each alias sends the next one six times.
TEST(RuleEngineTest, AliasThatFansOutTooFarSendsNothing) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const std::string next = "b" + std::to_string(i + 1);
        text += alias("b" + std::to_string(i), "^b" + std::to_string(i) + "$",
                      "['" + next + "','" + next + "','" + next + "','" + next + "','" + next +
                          "','" + next + "']");
    }
    RuleEngine engine = loaded(text); // 6^4 = 1296 commands
    const AliasExpansion expansion = engine.expandAliases("b0", std::nullopt);
    EXPECT_TRUE(expansion.commands.empty());
    EXPECT_TRUE(expansion.refusal.has_value());
}

} // namespace
} // namespace vesk
