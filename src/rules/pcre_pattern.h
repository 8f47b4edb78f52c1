#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

namespace vesk {

// Where a pattern matched in a line: the whole match and groups 1 to 9, as byte ranges;
// a group that took no part is unset.
struct PatternMatch {
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
    struct Range {
        std::size_t begin = kUnset;
        std::size_t end = kUnset;
        bool set() const { return begin != kUnset; }
    };
    std::array<Range, 10> groups;
};

struct PatternError {
    std::size_t offset = 0; // in bytes of the pattern
    std::string message;
};

// Where PCRE2 writes a match: each thread that matches has its own, the patterns being
// shared.
class MatchRoom {
public:
    MatchRoom();
    pcre2_match_data* data() const { return m_data.get(); }

private:
    struct Deleter {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    std::unique_ptr<pcre2_match_data, Deleter> m_data;
};

// One PCRE2 pattern compiled for UTF-8 with Unicode properties, with JIT where the
// machine has it.
class PcrePattern {
public:
    static std::variant<PcrePattern, PatternError> compile(std::string_view pattern);

    // The first match in a well-formed UTF-8 line, written in `room` first.
    bool match(std::string_view line, PatternMatch& found, MatchRoom& room) const;
    // The same in the pattern's own room: for one thread only.
    bool match(std::string_view line, PatternMatch& found) const {
        return match(line, found, *m_room);
    }
    // How many groups the pattern has, up to the nine a match keeps.
    std::size_t groups() const { return m_groups; }

private:
    struct CodeDeleter {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    std::unique_ptr<pcre2_code, CodeDeleter> m_code;
    std::unique_ptr<MatchRoom> m_room;
    std::size_t m_groups = 0;
    bool m_jit = false;
    std::optional<char> m_requiredByte;
};

} // namespace vesk
