#pragma once

#include "rules/rule_engine.h"

#include <string>
#include <vector>

namespace vesk {

// What the rules would do to a saved log's lines, rule by rule in file order: a block
// that opens with "NOME: N righe", the first three matched lines with what the rule would
// send, speak, hide or colour, and its cost in nanoseconds a line; then the totals. The
// lines are matched as live text, with every world's rules and no runaway guard.
std::string ruleTestReport(RuleEngine& engine, const std::vector<std::string>& lines);

} // namespace vesk
