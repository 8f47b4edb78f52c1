#pragma once

#include "rules/rule_test_bench.h"

#include <filesystem>
#include <ostream>

namespace vesk {

// `vesk --prova-regole LOG --regole RULES`: the report on `out` and exit status 0; a rules
// file that is refused or a file that cannot be read: one line on `err` and status 2.
// The scripts, when given, are what the rules' esegui call.
int runRuleTest(const std::filesystem::path& log, const std::filesystem::path& rules,
                std::ostream& out, std::ostream& err, TestBenchScripts* scripts = nullptr);

} // namespace vesk
