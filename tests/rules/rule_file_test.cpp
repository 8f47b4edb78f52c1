/*
 * Feeds rule files to the parser and the engine loader, checking that a good file gives a book in
 * file order and that a bad one is refused with a line, a column and a message. The refused cases
 * go through RuleEngine::load, so that errors in keys and values and errors in patterns are held
 * to the same form. Lines and columns count from 1, and columns count characters, not bytes.
 */
#include "rules/rule_engine.h"
#include "rules/rule_file.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

// An alias stands between the two rules, which shows that rules and aliases go into separate
// lists, each keeping its own order. The first rule sets every optional key read here, while the
// second sets only a colour and so shows the defaults.
TEST(RuleFileTest, ReadsEveryKeyOfRulesAndAliasesInFileOrder) {
    const auto parsed = parseRuleFile(R"(
[[regola]]
nome = "sussurro"
cerca = '^(\w+) ti sussurra: (.*)$'
invia = ["rispondi %1 arrivo", "annuisci"]
leggi = "sussurro da %1"
evidenzia = "giallo"
nascondi = true
ferma = true
mondo = "Tarnvik"
attiva = false

[[alias]]
nome = "kk"
cerca = '^kk (\w+)$'
invia = ["uccidi %1"]
mondo = "Tarnvik"
attiva = false

[[regola]]
nome = "seconda"
cerca = "x"
evidenzia = "#0A0b0C"
)");
    // The text after the assertion is evaluated only when it fails, so std::get for the error does
    // not throw on a file that parsed.
    ASSERT_TRUE(std::holds_alternative<RuleBook>(parsed))
        << std::get<RuleFileError>(parsed).describe();
    const RuleBook& book = std::get<RuleBook>(parsed);
    ASSERT_EQ(book.rules.size(), 2U);
    ASSERT_EQ(book.aliases.size(), 1U);
    const Rule& first = book.rules[0];
    EXPECT_EQ(first.name, "sussurro");
    EXPECT_EQ(first.pattern, R"(^(\w+) ti sussurra: (.*)$)");
    EXPECT_EQ(first.commands, (std::vector<std::string>{"rispondi %1 arrivo", "annuisci"}));
    EXPECT_EQ(first.speech, "sussurro da %1");
    // A colour name stands for a fixed RGB value; "giallo" without "chiaro" is CD CD 00.
    EXPECT_EQ(first.highlight, rgbColour(0xCD, 0xCD, 0x00));
    EXPECT_TRUE(first.hide);
    EXPECT_TRUE(first.stop);
    EXPECT_EQ(first.world, "Tarnvik");
    EXPECT_FALSE(first.active);
    EXPECT_EQ(book.rules[1].name, "seconda");
    // Hex digits are taken in either case: "#0A0b0C" mixes them and gives 0A, 0B, 0C.
    EXPECT_EQ(book.rules[1].highlight, rgbColour(0x0A, 0x0B, 0x0C));
    EXPECT_FALSE(book.rules[1].hide);
    EXPECT_TRUE(book.rules[1].active);
    EXPECT_FALSE(book.rules[1].speech.has_value());
    EXPECT_EQ(book.aliases[0].commands, std::vector<std::string>{"uccidi %1"});
    EXPECT_EQ(book.aliases[0].world, "Tarnvik");
    EXPECT_FALSE(book.aliases[0].active);
}

// A file holding just a comment is valid and gives an engine without rules, not an error.
TEST(RuleFileTest, EmptyFileHoldsNoRules) {
    const auto engine = RuleEngine::load("# niente\n");
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(engine));
    EXPECT_TRUE(std::get<RuleEngine>(engine).empty());
}

// A text that must be refused, with the place the error must point at. The message is only
// searched for, so the wording around it may change freely.
struct RefusedCase {
    const char* what;
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string message; // a part of it
};

const std::string kHead = "[[regola]]\nnome = \"r\"\n";

// An unknown key is reported where the key starts, a wrong value where the value starts: in
// "esegui = 'f()'" that is column 10. A missing key has no place of its own, so the error points
// at its table. A pattern error in a literal string adds its offset: in "cerca = 'ab(c'" the
// pattern starts at column 10, and offset 4 gives 14. In a basic string escapes upset that sum, so
// the column stays at the opening quote, 9, and the message gives the character instead.
const RefusedCase kRefusedCases[] = {
    {"TOML syntax", kHead + "cerca = 'a\n", 3, 11, ""},
    {"unknown key", kHead + "cerca = 'a'\ncercaa = 'b'\n", 4, 1, "chiave sconosciuta \"cercaa\""},
    {"esegui not a function's name", kHead + "cerca = 'a'\nesegui = 'f()'\n", 4, 10,
     "nome di una funzione"},
    {"esegui starting with a digit", kHead + "cerca = 'a'\nesegui = '1f'\n", 4, 10,
     "nome di una funzione"},
    {"esegui empty", kHead + "cerca = 'a'\nesegui = ''\n", 4, 10, "nome di una funzione"},
    {"esegui not text", kHead + "cerca = 'a'\nesegui = 3\n", 4, 10, "testo"},
    {"esegui in an alias", "[[alias]]\nnome = 'a'\ncerca = 'a'\nesegui = 'f'\n", 4, 1,
     "chiave sconosciuta \"esegui\" in [[alias]]"},
    {"rule key in an alias", "[[alias]]\nnome = 'a'\ncerca = 'a'\nnascondi = true\n", 4, 1,
     "chiave sconosciuta \"nascondi\" in [[alias]]"},
    {"unknown table", "[regole]\nx = 1\n", 1, 2, "chiave sconosciuta \"regole\""},
    {"single table instead of an array", "[regola]\nnome = 'a'\ncerca = 'b'\n", 1, 1, "[[regola]]"},
    {"nome not text", "[[regola]]\nnome = 3\ncerca = 'a'\n", 2, 8, "\"nome\" deve essere un testo"},
    {"invia not a list", kHead + "cerca = 'a'\ninvia = 'x'\n", 4, 9, "elenco di testi"},
    {"invia holding a number", kHead + "cerca = 'a'\ninvia = ['x', 2]\n", 4, 9, "elenco di testi"},
    {"nascondi not a flag", kHead + "cerca = 'a'\nnascondi = 'si'\n", 4, 12, "true o false"},
    {"ferma not a flag", kHead + "cerca = 'a'\nferma = 1\n", 4, 9, "true o false"},
    {"attiva not a flag", kHead + "cerca = 'a'\nattiva = 'no'\n", 4, 10, "true o false"},
    {"leggi not text", kHead + "cerca = 'a'\nleggi = true\n", 4, 9, "testo"},
    {"mondo not text", kHead + "cerca = 'a'\nmondo = []\n", 4, 9, "testo"},
    {"unknown colour", kHead + "cerca = 'a'\nevidenzia = 'viola'\n", 4, 13, "colore sconosciuto"},
    {"short hex colour", kHead + "cerca = 'a'\nevidenzia = '#fff'\n", 4, 13, "colore sconosciuto"},
    {"bad hex digit", kHead + "cerca = 'a'\nevidenzia = '#gg0000'\n", 4, 13, "colore sconosciuto"},
    {"missing cerca", kHead, 1, 1, "manca \"cerca\""},
    {"gmcp and cerca", kHead + "cerca = 'a'\ngmcp = 'Char.Vitals'\n", 1, 1, "non tutti e due"},
    {"gmcp empty", kHead + "gmcp = ''\n", 3, 8, "nome di un messaggio GMCP"},
    {"gmcp not text", kHead + "gmcp = 1\n", 3, 8, "nome di un messaggio GMCP"},
    {"gmcp in an alias", "[[alias]]\nnome = 'a'\ngmcp = 'X'\n", 3, 1,
     "chiave sconosciuta \"gmcp\" in [[alias]]"},
    {"missing nome", "[[alias]]\ncerca = 'a'\n", 1, 1, "manca \"nome\""},
    // The pattern's offset counts from the character after the opening quote.
    {"bad pattern in a literal string", kHead + "cerca = 'ab(c'\n", 3, 14,
     "espressione non valida in \"r\""},
    {"bad pattern after accented letters", kHead + "cerca = 'àè)'\n", 3, 12,
     "espressione non valida"},
    {"bad pattern in a basic string", kHead + "cerca = \"\\\\d(\"\n", 3, 9, "al carattere 4"},
    {"bad alias pattern", "[[alias]]\nnome = 'a'\ncerca = '*'\n", 3, 10, "espressione non valida"},
};

// One error is enough to refuse everything: the loader gives back the error in place of an engine,
// even when the tables before it were good.
TEST(RuleFileTest, RefusesTheWholeFileWithLineAndColumn) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.what);
        const auto loaded = RuleEngine::load(c.text);
        ASSERT_TRUE(std::holds_alternative<RuleFileError>(loaded));
        const RuleFileError& error = std::get<RuleFileError>(loaded);
        EXPECT_EQ(error.at.line, c.line) << error.describe();
        EXPECT_EQ(error.at.column, c.column) << error.describe();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.describe();
    }
}

TEST(RuleFileTest, DescribesTheErrorWithItsPlace) {
    // The first pair of braces fills the place, line before column, and the second value is the
    // message, which describe() puts after the place.
    const RuleFileError error{{3, 9}, "chiave sconosciuta \"x\""};
    EXPECT_EQ(error.describe(), "riga 3, colonna 9: chiave sconosciuta \"x\"");
}

struct ColourCase {
    std::string name;
    TermColour colour;
};

// Nine names, each plain and with " chiaro", make eighteen forms. Every one has to parse and give
// a colour that no earlier form gave, so a new name must bring a new colour too.
TEST(RuleFileTest, NamesEveryColourAndItsLightForm) {
    const std::string names[] = {"nero",    "rosso", "verde",  "giallo", "blu",
                                 "magenta", "ciano", "bianco", "grigio"};
    std::vector<TermColour> seen;
    for (const std::string& name : names) {
        for (const std::string& form : {name, name + " chiaro"}) {
            SCOPED_TRACE(form);
            const auto parsed = parseRuleFile(kHead + "cerca = 'a'\nevidenzia = '" + form + "'\n");
            ASSERT_TRUE(std::holds_alternative<RuleBook>(parsed));
            // The colour is copied out, because the parsed book it comes from lives only for this
            // turn of the loop while the list of seen colours outlives it.
            const auto colour = std::get<RuleBook>(parsed).rules[0].highlight;
            ASSERT_TRUE(colour.has_value());
            EXPECT_EQ(std::count(seen.begin(), seen.end(), *colour), 0) << "two names, one colour";
            seen.push_back(*colour);
        }
    }
}

} // namespace
} // namespace vesk
