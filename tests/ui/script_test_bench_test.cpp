/*
 * Runs rules over a few log lines with a Lua script behind them and compares the whole report as
 * text; a second case covers a script that does not parse. Each case writes script.lua into a
 * temporary folder before it makes the bench on that folder. ruleTestReport is given the bench, so
 * what the script's functions did stands under the lines that called them, with load output and
 * timers at the end.
 */
#include "rules/log_lines.h"
#include "ui/script_test_bench.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace vesk {
namespace {

// The rules' test bench with the player's script.lua: each esegui is called as live
// text calls it, and the report tells what the function did instead of doing it.
TEST(ScriptTestBenchTest, ReportsWhatEachFunctionDidItsTimeAndTheTimersUnrun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path data(folder.path().toStdU16String());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // bench is made. The global `uccisi` lives on between calls: it counts 1, 2, 3, and only the
    // second call also sends and reads aloud.
    std::ofstream(data / "script.lua", std::ios::binary) << R"lua(uccisi = 0
function conta(riga, chi, preda)
    uccisi = uccisi + 1
    vesk.scrivi(chi .. " ha ucciso " .. preda .. " (" .. uccisi .. ")")
    if uccisi == 2 then vesk.invia("festeggia") vesk.leggi("due") end
end
function gira() while true do end end
vesk.ogni(60, function() vesk.scrivi("Uccisi: " .. uccisi) end)
print("caricato")
)lua";
    auto loaded = RuleEngine::load(R"(
[[regola]]
nome = "uccisione"
cerca = '^(\w+) uccide (.+)\.$'
esegui = "conta"

[[regola]]
nome = "lento"
cerca = 'lupo'
esegui = "gira"

[[regola]]
nome = "assente"
cerca = 'orso'
esegui = "manca"
)");
    // Fatal, because std::get below would throw if the rules had not loaded.
    ASSERT_TRUE(std::holds_alternative<RuleEngine>(loaded));
    ScriptTestBench scripts(data);
    std::string report = ruleTestReport(
        std::get<RuleEngine>(loaded),
        readLogLines("Aldo uccide il lupo.\r\nBea uccide l'orso.\r\nCiro uccide il lupo.\r\n"),
        &scripts);
    // Measured times differ from run to run, so they are replaced; counts and the timer's 60 s
    // stay and are compared.
    report = std::regex_replace(report, std::regex("[0-9]+ ns"), "T ns");
    // The endless `gira` is stopped and reported under its first line only; the second line shows
    // no message, yet both calls are counted. The missing `manca` counts as a call too. The timer
    // is named by its line in the script, 8.
    EXPECT_EQ(report, "uccisione: 3 righe\n"
                      "  riga: Aldo uccide il lupo.\n"
                      "    esegui: conta\n"
                      "      scrivi: Aldo ha ucciso il lupo (1)\n"
                      "  riga: Bea uccide l'orso.\n"
                      "    esegui: conta\n"
                      "      scrivi: Bea ha ucciso l'orso (2)\n"
                      "      invia: festeggia\n"
                      "      leggi: due\n"
                      "  riga: Ciro uccide il lupo.\n"
                      "    esegui: conta\n"
                      "      scrivi: Ciro ha ucciso il lupo (3)\n"
                      "  costo: T ns per riga\n"
                      "  esegui conta: 3 chiamate, T ns per chiamata\n"
                      "\n"
                      "lento: 2 righe\n"
                      "  riga: Aldo uccide il lupo.\n"
                      "    esegui: gira\n"
                      "      Script interrotto: gira ha superato il tempo.\n"
                      "  riga: Ciro uccide il lupo.\n"
                      "    esegui: gira\n"
                      "  costo: T ns per riga\n"
                      "  esegui gira: 2 chiamate, T ns per chiamata\n"
                      "\n"
                      "assente: 1 righe\n"
                      "  riga: Bea uccide l'orso.\n"
                      "    esegui: manca\n"
                      "      Script: non c'\xC3\xA8 la funzione manca.\n"
                      "  costo: T ns per riga\n"
                      "  esegui manca: 1 chiamata, T ns per chiamata\n"
                      "\n"
                      "Totale: 3 righe lette, 3 con almeno una regola, 0 nascoste; T ns per riga "
                      "(ricerca comune T ns per riga)\n"
                      "Script: scrivi: caricato\n"
                      "Timer 1 (script.lua:8): ogni 60 s, non eseguito\n");
}

TEST(ScriptTestBenchTest, AScriptThatDoesNotLoadIsNamedAfterTheTotals) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path data(folder.path().toStdU16String());
    std::ofstream(data / "script.lua", std::ios::binary) << "function (";
    ScriptTestBench scripts(data);
    EXPECT_EQ(scripts.notes(),
              std::vector<std::string>{"Script: Errore nello script: script.lua:1: <name> expected "
                                       "near '('"});
    // With no script loaded a call gives an empty result; the error stands once in the notes and
    // is not repeated per call.
    const std::string_view args[] = {"x"};
    EXPECT_TRUE(scripts.call("f", args).empty());
}

} // namespace
} // namespace vesk
