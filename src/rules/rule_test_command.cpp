/*
 * Loads the rules, then the log, then prints the report, leaving at the first step that fails. The
 * rules come first, so a refused rules file is told without reading the log, and `out` gets
 * nothing on those failures.
 */
#include "rules/rule_test_command.h"

#include "core/game/macro_file.h"
#include "rules/log_lines.h"
#include "rules/rule_engine.h"
#include "rules/rule_test_bench.h"

namespace vesk {

namespace {
constexpr int kFailed = 2;
}

int runRuleTest(const std::filesystem::path& log, const std::filesystem::path& rules,
                std::ostream& out, std::ostream& err, TestBenchScripts* scripts) {
    const auto rulesText = readFileBytes(rules);
    if (!rulesText) {
        err << "vesk: non si legge il file delle regole " << rules.string() << "\n";
        return kFailed;
    }
    auto engine = RuleEngine::load(*rulesText);
    // get_if gives null when the engine was loaded; past this branch the std::get below finds its
    // engine.
    if (const auto* error = std::get_if<RuleFileError>(&engine)) {
        err << "vesk: " << rules.string() << " rifiutato, " << error->describe() << "\n";
        return kFailed;
    }
    const auto logBytes = readFileBytes(log);
    if (!logBytes) {
        err << "vesk: non si legge il file " << log.string() << "\n";
        return kFailed;
    }
    out << ruleTestReport(std::get<RuleEngine>(engine), readLogLines(*logBytes), scripts);
    return 0;
}

} // namespace vesk
