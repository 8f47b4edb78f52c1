#include "rules/prefilter_pattern.h"

#include <algorithm>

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

// After a class's '[': a ']' first in the class, or first after '^', is one of its
// characters. Copies those to `out` and gives where the class goes on.
std::size_t copyClassStart(std::string_view pattern, std::size_t at, std::string& out) {
    if (at + 1 < pattern.size() && pattern[at + 1] == '^') {
        out += pattern[++at];
    }
    if (at + 1 < pattern.size() && pattern[at + 1] == ']') {
        out += pattern[++at];
    }
    return at;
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
            at = copyClassStart(pattern, at, out);
        }
    }
    return out;
}

namespace {

// Escapes that Vectorscan lacks, or that would hold only at the ends of many lines scanned
// at once: \K goes, \A and \G become ^, \z and \Z become $ (which hold at each line's
// ends).
constexpr std::string_view kWidenedEscapes = "KAGzZ";

// Back references, subroutine calls, recursion and conditions, by number or by name: what
// makes a pattern depend on how its groups are numbered. Found anywhere, even where they
// would be literal text, which at worst leaves a pattern to PCRE2 alone.
bool refersToGroups(std::string_view pattern) {
    for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
        const char next = pattern[at + 1];
        if (pattern[at] == '\\') {
            if ((next >= '1' && next <= '9') || next == 'g' || next == 'k') {
                return true;
            }
            ++at;
        } else if (pattern[at] == '(' && next == '?' && at + 2 < pattern.size()) {
            const char kind = pattern[at + 2];
            const char after = at + 3 < pattern.size() ? pattern[at + 3] : '\0';
            if (kind == 'P' || kind == '&' || kind == '(' || kind == 'R' ||
                (kind >= '0' && kind <= '9') ||
                ((kind == '+' || kind == '-') && after >= '0' && after <= '9')) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::string widenedForVectorscan(std::string_view pattern) {
    const bool anyToWiden =
        pattern.find("(?|") != std::string_view::npos ||
        std::any_of(kWidenedEscapes.begin(), kWidenedEscapes.end(), [pattern](char escape) {
            return pattern.find(std::string{'\\', escape}) != std::string_view::npos;
        });
    if (!anyToWiden || pattern.find("\\Q") != std::string_view::npos) {
        return std::string(pattern);
    }
    const bool keepResets = refersToGroups(pattern);
    std::string out;
    out.reserve(pattern.size());
    bool inClass = false;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '\\' && at + 1 < pattern.size()) {
            const char next = pattern[++at];
            if (inClass || kWidenedEscapes.find(next) == std::string_view::npos) {
                out += c;
                out += next;
            } else if (next == 'A' || next == 'G') {
                out += '^';
            } else if (next == 'z' || next == 'Z') {
                out += '$';
            }
            continue;
        }
        if (inClass) {
            // A POSIX class inside a class ends with ":]", not with the first ']'.
            if (c == '[' && at + 1 < pattern.size() &&
                (pattern[at + 1] == ':' || pattern[at + 1] == '=' || pattern[at + 1] == '.')) {
                const std::size_t end = pattern.find(std::string{pattern[at + 1], ']'}, at + 2);
                if (end != std::string_view::npos) {
                    out.append(pattern.substr(at, end + 2 - at));
                    at = end + 1;
                    continue;
                }
            }
            inClass = c != ']';
            out += c;
            continue;
        }
        if (c == '(' && !keepResets && pattern.substr(at, 3) == "(?|") {
            out += "(?:";
            at += 2;
            continue;
        }
        out += c;
        if (c == '[') {
            inClass = true;
            at = copyClassStart(pattern, at, out);
        }
    }
    return out;
}

} // namespace vesk
