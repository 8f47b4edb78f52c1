#include "rules/prefilter_pattern.h"

namespace vesk {
namespace {

constexpr std::string_view kPastAscii = "\\x{80}-\\x{10FFFF}";
// Escapes whose meaning in Vectorscan's ASCII mode is no superset of PCRE2's.
constexpr std::string_view kNeedUnicode = "pPXhHvVQNR";

// An inline option group that turns caseless matching on: "(?i", "(?mi)", "(?i:".
bool setsCaseless(std::string_view pattern, std::size_t at) {
    for (std::size_t i = at + 2; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == 'i') {
            return true;
        }
        if (c == ':' || c == ')' || c == '-') {
            return false;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> asciiPrefilter(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 32);
    bool inClass = false;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '\\' && at + 1 < pattern.size()) {
            const char next = pattern[++at];
            if (kNeedUnicode.find(next) != std::string_view::npos) {
                return std::nullopt;
            }
            if (next == 'w' || next == 'd' || next == 's') {
                out += inClass ? "" : "[";
                out += '\\';
                out += next;
                out += kPastAscii;
                out += inClass ? "" : "]";
            } else if ((next == 'b' || next == 'B') && !inClass) {
                // Left out: a pattern without an assertion matches wherever it matched.
            } else {
                out += '\\';
                out += next;
            }
            continue;
        }
        if (inClass) {
            if (c == '[' && at + 1 < pattern.size() &&
                (pattern[at + 1] == ':' || pattern[at + 1] == '=' || pattern[at + 1] == '.')) {
                return std::nullopt;
            }
            if (c == ']') {
                inClass = false;
            }
            out += c;
            continue;
        }
        if (c == '(' && at + 1 < pattern.size() &&
            (pattern[at + 1] == '*' || (pattern[at + 1] == '?' && setsCaseless(pattern, at)))) {
            return std::nullopt;
        }
        out += c;
        if (c == '[') {
            inClass = true;
            // A ']' first in a class, or first after '^', is one of its characters.
            if (at + 1 < pattern.size() && pattern[at + 1] == '^') {
                out += pattern[++at];
            }
            if (at + 1 < pattern.size() && pattern[at + 1] == ']') {
                out += pattern[++at];
            }
        }
    }
    return out;
}

} // namespace vesk
