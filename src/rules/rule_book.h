#pragma once

#include "core/text/text_attributes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Where a value stands in the rules file, counted from 1 as editors count.
struct FilePosition {
    std::size_t line = 0;
    std::size_t column = 0;
};

// One [[regola]] or [[alias]] of the rules file, as written there. Texts are UTF-8.
struct Rule {
    std::string name;                    // nome
    std::string pattern;                 // cerca, PCRE2 syntax
    FilePosition patternAt;              // where cerca's text begins, for its errors
    bool patternIsLiteral = false;       // a one-line '...' string: columns map one to one
    std::vector<std::string> commands;   // invia, with %0..%9, %{campo} and %%
    std::optional<std::string> speech;   // leggi, with %0..%9, %{campo} and %%
    std::optional<TermColour> highlight; // evidenzia, an RGB colour
    bool hide = false;                   // nascondi
    bool stop = false;                   // ferma
    std::optional<std::string> world;    // mondo
    std::optional<std::string> script;   // esegui: a global function of the scripts
    // gmcp: the GMCP package whose messages fire the rule, instead of a line matching cerca.
    std::optional<std::string> gmcp;
    bool active = true; // attiva
};

struct RuleBook {
    std::vector<Rule> rules;   // file order
    std::vector<Rule> aliases; // file order
};

} // namespace vesk
