/*
 * Turns the TOML text of a rules file into a RuleBook, or into the first error met, with its
 * position. parseRuleFile has toml++ parse the text, matches each top-level key against kSections
 * and hands each table to readTable. That looks each key up in kRuleKeys, whose row checks the
 * value's type and stores it in the Rule. The readers return only a message, to which readTable
 * adds the place. Checks that concern the table as a whole follow once its keys are read. Patterns
 * are stored as text and not compiled here.
 */
#include "rules/rule_file.h"

#include "rules/highlight_colour.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <optional>

namespace vesk {
namespace {

// The values are bits, so a key can belong to both tables: 1 | 2 is 3, and readTable tests a
// section with &.
enum Section : unsigned { kRuleSection = 1, kAliasSection = 2 };

using KeyError = std::optional<std::string>;

FilePosition positionOf(const toml::source_region& region) {
    return {region.begin.line, region.begin.column};
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Nothing is converted: a number or a date is an error, even where it would read well as text. On
// an error `into` keeps its value.
KeyError readText(const toml::node& node, std::string_view key, std::string& into) {
    const auto* text = node.as_string();
    if (text == nullptr) {
        return quoted(key) + " deve essere un testo";
    }
    into = text->get();
    return std::nullopt;
}

KeyError readFlag(const toml::node& node, std::string_view key, bool& into) {
    const auto* flag = node.as_boolean();
    if (flag == nullptr) {
        return quoted(key) + " deve essere true o false";
    }
    into = flag->get();
    return std::nullopt;
}

KeyError readOptionalText(const toml::node& node, std::string_view key,
                          std::optional<std::string>& into) {
    // Reading into a local first leaves the optional unset on an error. An empty text still sets
    // it, which differs from the key being absent.
    std::string text;
    if (auto error = readText(node, key, text)) {
        return error;
    }
    into = std::move(text);
    return std::nullopt;
}

KeyError readCommands(const toml::node& node, std::string_view key,
                      std::vector<std::string>& into) {
    const auto* list = node.as_array();
    // One message serves both a value that is no list and a list with something other than text in
    // it. An empty list is accepted.
    KeyError wrong = quoted(key) + " deve essere un elenco di testi, come [\"saluta\"]";
    if (list == nullptr) {
        return wrong;
    }
    into.clear();
    for (const toml::node& element : *list) {
        const auto* text = element.as_string();
        if (text == nullptr) {
            return wrong;
        }
        into.push_back(text->get());
    }
    return std::nullopt;
}

// What esegui names: a global of the scripts, written as Lua writes a name.
bool isFunctionName(std::string_view name) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    // The empty test must come first, since front() needs a character. "conta_2" passes; "2conta"
    // and "a.b" do not.
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// A one-line literal string ('...'): the pattern's offsets map to columns one to one.
bool isOneLineLiteral(std::string_view text, const toml::source_position& at) {
    std::size_t lineStart = 0;
    for (std::size_t line = 1; line < at.line; ++line) {
        lineStart = text.find('\n', lineStart);
        if (lineStart == std::string_view::npos) {
            return false;
        }
        ++lineStart;
    }
    // Columns count characters; the bytes before the value are counted the same way.
    std::size_t at_byte = lineStart;
    // Only a byte that starts a character moves the column on, so the loop may stop just after the
    // first byte of a longer one.
    for (std::size_t column = 1; column < at.column && at_byte < text.size(); ++at_byte) {
        if ((static_cast<unsigned char>(text[at_byte]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    // Steps over the rest of that character. If the value follows a two-byte "è" at the start of a
    // line, it is at column 2: the loop above stops at byte 1 and this one moves on to byte 2,
    // where the value begins.
    while (at_byte < text.size() && (static_cast<unsigned char>(text[at_byte]) & 0xC0) == 0x80) {
        ++at_byte;
    }
    const std::string_view rest = text.substr(std::min(at_byte, text.size()));
    // Three quotes open a multi-line literal, whose text may span lines, so it is ruled out. A
    // double-quoted string fails as well: its escapes take more characters in the file than in the
    // pattern, as "\\d" does for \d.
    return rest.starts_with('\'') && !rest.starts_with("'''");
}

// Every key a [[regola]] or [[alias]] table may hold: its name, the tables it belongs in,
// and how its value is read into the rule. A new key is one more row here and a member of
// Rule.
struct RuleKey {
    std::string_view name;
    unsigned sections;
    // A plain function pointer keeps the table constexpr, so the lambdas in the rows cannot
    // capture anything; all they need comes in as arguments.
    KeyError (*read)(const toml::node& node, std::string_view key, Rule& rule);
};

constexpr std::array kRuleKeys{
    RuleKey{"nome", kRuleSection | kAliasSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readText(node, key, rule.name);
            }},
    RuleKey{"cerca", kRuleSection | kAliasSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                // Copied into the rule because the TOML tree is gone by the time the pattern is
                // compiled, and a compile error is placed from here.
                rule.patternAt = positionOf(node.source());
                return readText(node, key, rule.pattern);
            }},
    RuleKey{"invia", kRuleSection | kAliasSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readCommands(node, key, rule.commands);
            }},
    RuleKey{"leggi", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readOptionalText(node, key, rule.speech);
            }},
    RuleKey{"evidenzia", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) -> KeyError {
                // This reader returns a KeyError, a string or nullopt, from which no single type
                // can be deduced, so the lambda spells its return type out.
                std::string name;
                if (auto error = readText(node, key, name)) {
                    return error;
                }
                rule.highlight = parseHighlightColour(name);
                // An empty highlight also means that the rule has none, so an unknown colour has
                // to be an error here or it would pass unnoticed.
                if (!rule.highlight) {
                    return "colore sconosciuto " + quoted(name) +
                           ": un nome (nero, rosso, verde, giallo, blu, magenta, ciano, "
                           "bianco, grigio, anche con \" chiaro\") o \"#rrggbb\"";
                }
                return std::nullopt;
            }},
    RuleKey{"nascondi", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readFlag(node, key, rule.hide);
            }},
    RuleKey{"ferma", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readFlag(node, key, rule.stop);
            }},
    RuleKey{"mondo", kRuleSection | kAliasSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readOptionalText(node, key, rule.world);
            }},
    RuleKey{"esegui", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) -> KeyError {
                std::string name;
                if (auto error = readText(node, key, name)) {
                    return error;
                }
                // Only the form of the name is checked; whether the scripts define such a function
                // is not known at this point.
                if (!isFunctionName(name)) {
                    return quoted(key) + " vuole il nome di una funzione dello script, come " +
                           "\"conta\", non " + quoted(name);
                }
                rule.script = std::move(name);
                return std::nullopt;
            }},
    RuleKey{"gmcp", kRuleSection,
            [](const toml::node& node, std::string_view key, Rule& rule) -> KeyError {
                std::string package;
                // A value that is no text and an empty text get the same message, so readText's
                // own is dropped.
                if (auto error = readText(node, key, package); error || package.empty()) {
                    return quoted(key) + " vuole il nome di un messaggio GMCP, come " +
                           "\"Comm.Channel.Text\"";
                }
                rule.gmcp = std::move(package);
                return std::nullopt;
            }},
    RuleKey{"attiva", kRuleSection | kAliasSection,
            [](const toml::node& node, std::string_view key, Rule& rule) {
                return readFlag(node, key, rule.active);
            }},
};
// The order matters: readTable takes "cerca" as element 1, both to forbid it beside "gmcp" and to
// excuse its absence there.
constexpr std::array<std::string_view, 2> kRequiredKeys{"nome", "cerca"};

struct SectionName {
    std::string_view name;
    Section section;
    // A pointer to member lets one loop in parseRuleFile fill either list of the book.
    std::vector<Rule> RuleBook::*into;
};
constexpr std::array kSections{SectionName{"regola", kRuleSection, &RuleBook::rules},
                               SectionName{"alias", kAliasSection, &RuleBook::aliases}};

std::optional<RuleFileError> readTable(std::string_view fileText, const toml::table& table,
                                       Section section, std::string_view sectionName, Rule& rule) {
    // toml++ keeps a table's keys sorted by name, so of two wrong keys the one first in that order
    // is reported, wherever they stand in the file.
    for (const auto& [key, node] : table) {
        const RuleKey* known = nullptr;
        for (const RuleKey& candidate : kRuleKeys) {
            // A key of the other section counts as unknown: "leggi" in an [[alias]] gives 1 & 2,
            // which is 0.
            if (candidate.name == key.str() && (candidate.sections & section) != 0) {
                known = &candidate;
            }
        }
        if (known == nullptr) {
            return RuleFileError{positionOf(key.source()), "chiave sconosciuta " +
                                                               quoted(key.str()) + " in [[" +
                                                               std::string(sectionName) + "]]"};
        }
        if (auto error = known->read(node, key.str(), rule)) {
            // The error is placed at the value, while an unknown key is placed at the key itself.
            return RuleFileError{positionOf(node.source()), std::move(*error)};
        }
    }
    // A rule fires on a GMCP message or on a line, never on both.
    const bool onGmcp = section == kRuleSection && table.contains("gmcp");
    if (onGmcp && table.contains(kRequiredKeys[1])) {
        return RuleFileError{positionOf(table.source()),
                             "una regola ha \"cerca\" o \"gmcp\", non tutti e due"};
    }
    for (const std::string_view required : kRequiredKeys) {
        // Only presence is tested, so an empty text passes. "gmcp" excuses a missing "cerca" but
        // not a missing "nome".
        if (!table.contains(required) && !(onGmcp && required == kRequiredKeys[1])) {
            return RuleFileError{positionOf(table.source()), "manca " + quoted(required) +
                                                                 " in [[" +
                                                                 std::string(sectionName) + "]]"};
        }
    }
    if (!onGmcp) {
        // The loop above has made sure that "cerca" is there, so get() does not return null; for a
        // GMCP rule it would, hence the condition.
        rule.patternIsLiteral =
            isOneLineLiteral(fileText, table.get(kRequiredKeys[1])->source().begin);
    }
    return std::nullopt;
}

} // namespace

std::string RuleFileError::describe() const {
    // Gives, for example, "riga 3, colonna 9: " followed by the message.
    return "riga " + std::to_string(at.line) + ", colonna " + std::to_string(at.column) + ": " +
           message;
}

std::variant<RuleBook, RuleFileError> parseRuleFile(std::string_view text) {
    toml::table root;
    try {
        // toml::parse reports malformed text by throwing; catching it here lets callers deal with
        // one kind of error, returned as a value. An empty text parses to an empty book.
        root = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return RuleFileError{positionOf(error.source()), std::string(error.description())};
    }
    RuleBook book;
    for (const auto& [key, node] : root) {
        const SectionName* section = nullptr;
        for (const SectionName& candidate : kSections) {
            if (candidate.name == key.str()) {
                section = &candidate;
            }
        }
        if (section == nullptr) {
            return RuleFileError{positionOf(key.source()),
                                 "chiave sconosciuta " + quoted(key.str()) +
                                     ": il file tiene solo [[regola]] e [[alias]]"};
        }
        const auto* tables = node.as_array();
        // [regola] in single brackets makes a table and not an array, so it is refused, and so is
        // an array of plain values. After this test as_table() below cannot return null.
        if (tables == nullptr || !tables->is_array_of_tables()) {
            return RuleFileError{positionOf(node.source()), quoted(key.str()) +
                                                                " va scritto come tabella [[" +
                                                                std::string(key.str()) + "]]"};
        }
        for (const toml::node& element : *tables) {
            Rule rule;
            // The first bad table ends the reading, and the rules read so far are dropped with the
            // book: a file is taken whole or not at all.
            if (auto error =
                    readTable(text, *element.as_table(), section->section, section->name, rule)) {
                return *error;
            }
            (book.*(section->into)).push_back(std::move(rule));
        }
    }
    return book;
}

} // namespace vesk
