/*
 * Checks the two steps of trying rules against a saved log: readLogLines turns the file's bytes
 * back into the game's lines, and ruleTestReport runs an engine over those lines and writes a text
 * report. The first test works from a table of small files. The second sends one log through both
 * steps and compares the full report.
 */
#include "rules/log_lines.h"
#include "rules/rule_test_bench.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace vesk {
namespace {

struct LogCase {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
};

const std::string kA80(80, 'a');

// A row with a space before its line end is continued by the next one. After a row of 80
// characters the pieces join directly, after the shorter one with a space. Rows starting with ***
// or > are left out, but a *** row that continues a wrapped line is kept. The byte order mark
// stands in a literal of its own because a hex escape takes in the hex digits that follow it, and
// the c of citt is one.
const LogCase kLogCases[] = {
    {"client's own lines left out",
     "VesK Telnet Client\r\n*** Connessione a x:8010...\r\n> dici ciao\r\nAldo dice: ciao\r\n",
     {"VesK Telnet Client", "Aldo dice: ciao"}},
    {"a cut inside a word joins without a space", kA80 + " \r\nbc\r\n", {kA80 + "bc"}},
    {"a cut at blanks joins with one space", "lupo ulula \r\nforte\r\n", {"lupo ulula forte"}},
    {"three rows", kA80 + " \r\n" + kA80 + " \r\nz\r\n", {kA80 + kA80 + "z"}},
    {"a status-like row inside a wrapped line stays", kA80 + " \r\n*** x\r\n", {kA80 + "*** x"}},
    {"lone LF and a last line without end", "uno\ndue", {"uno", "due"}},
    {"Windows-1252", "citt\xE0\r\n", {"città"}},
    {"UTF-8", "citt\xC3\xA0\r\n", {"città"}},
    {"byte order mark",
     "\xEF\xBB\xBF"
     "citt\xC3\xA0\r\n",
     {"città"}},
};

TEST(LogLinesTest, ReadsTheGamesLinesBackAsTheyArrived) {
    for (const LogCase& c : kLogCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readLogLines(c.file), c.lines);
    }
}

TEST(RuleTestBenchTest, ReportsEachRuleWithItsFirstThreeLinesAndTheTotals) {
    auto loaded = RuleEngine::load(R"(
[[regola]]
nome = "sussurro"
cerca = '^(\w+) ti sussurra: (.*)$'
invia = ["rispondi %1 arrivo"]
leggi = "sussurro da %1"

[[regola]]
nome = "spam"
cerca = 'ti colpisce'
nascondi = true
evidenzia = "rosso"
ferma = true

[[regola]]
nome = "mai"
cerca = 'colpisce'
mondo = "Altrove"
)");
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(loaded));
    RuleEngine& engine = std::get<RuleEngine>(loaded);
    const std::string log = "*** Connesso.\r\n"
                            "Aldo ti sussurra: ciao\r\n"
                            "Bea ti sussurra: ehi\r\n"
                            "> rispondi\r\n"
                            "Ciro ti sussurra: oh\r\n"
                            "Dino ti sussurra: basta\r\n"
                            "Il lupo ti colpisce.\r\n";
    std::string report = ruleTestReport(engine, readLogLines(log));
    // Timings differ from run to run, so each is replaced by a fixed T before the comparison.
    report = std::regex_replace(report, std::regex("[0-9]+ ns"), "T ns");
    // Of the seven rows five are lines of the game. sussurro matches four and shows three, so Dino
    // is counted but not listed. The pattern of mai is found in the lupo line, but the rule
    // belongs to another world and spam stops before it; it is still reported, with 0.
    EXPECT_EQ(report, "sussurro: 4 righe\n"
                      "  riga: Aldo ti sussurra: ciao\n"
                      "    invia: rispondi Aldo arrivo\n"
                      "    leggi: sussurro da Aldo\n"
                      "  riga: Bea ti sussurra: ehi\n"
                      "    invia: rispondi Bea arrivo\n"
                      "    leggi: sussurro da Bea\n"
                      "  riga: Ciro ti sussurra: oh\n"
                      "    invia: rispondi Ciro arrivo\n"
                      "    leggi: sussurro da Ciro\n"
                      "  costo: T ns per riga\n"
                      "\n"
                      "spam: 1 righe\n"
                      "  riga: Il lupo ti colpisce.\n"
                      "    nasconde la riga\n"
                      "    evidenzia #cd0000: ti colpisce\n"
                      "    ferma le regole seguenti\n"
                      "  costo: T ns per riga\n"
                      "\n"
                      "mai: 0 righe\n"
                      "  costo: T ns per riga\n"
                      "\n"
                      "Totale: 5 righe lette, 5 con almeno una regola, 1 nascoste; T ns per riga "
                      "(ricerca comune T ns per riga)\n");
}

} // namespace
} // namespace vesk
