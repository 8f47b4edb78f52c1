#pragma once

#include "rules/rule_engine.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The scripts that rules' esegui call on the test bench.
class TestBenchScripts {
public:
    virtual ~TestBenchScripts() = default;
    // Calls the function with the line and its groups (UTF-8); returns what it did, a line
    // each: "invia: ...", "scrivi: ...", "leggi: ...", or what went wrong.
    virtual std::vector<std::string> call(std::string_view function,
                                          std::span<const std::string_view> args) = 0;
    // Said after the totals: what went wrong loading the scripts, and their timers, which
    // are listed and never run.
    virtual std::vector<std::string> notes() = 0;
};

// What the rules would do to a saved log's lines, rule by rule in file order: a block
// that opens with "NOME: N righe", the first three matched lines with what the rule would
// send, speak, hide or colour, and its cost in nanoseconds a line; then the totals. The
// lines are matched as live text, with every world's rules and no runaway guard. With
// scripts, each esegui is called as live text calls it, and a rule's block tells what its
// function did and its time a call.
std::string ruleTestReport(RuleEngine& engine, const std::vector<std::string>& lines,
                           TestBenchScripts* scripts = nullptr);

} // namespace vesk
