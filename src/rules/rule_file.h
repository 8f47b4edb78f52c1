#pragma once

#include "rules/rule_book.h"

#include <string>
#include <string_view>
#include <variant>

namespace vesk {

// Why a rules file is refused, and where.
struct RuleFileError {
    FilePosition at;
    std::string message; // Italian, without the position

    // "riga L, colonna C: message"
    std::string describe() const;
};

// Reads the text of a rules file (TOML): [[regola]] and [[alias]] tables and nothing
// else. Checks every key and type; the patterns are checked when they are compiled.
std::variant<RuleBook, RuleFileError> parseRuleFile(std::string_view text);

} // namespace vesk
