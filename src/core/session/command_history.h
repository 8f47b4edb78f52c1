#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The lines entered on the command line in this run, for Up and Down. Lines are kept as
// typed, before any rewrite. Walking back keeps what was being typed (the draft) and
// gives it back past the newest line; a draft typed by the player, with the caret at its
// end, narrows the walk to the lines that begin with it.
class CommandHistory {
public:
    static constexpr std::size_t kMaxLines = 1000;

    // Keeps a line entered on the command line; an empty line, or one equal to the
    // newest, adds nothing. Ends any walk.
    void record(std::string_view line);

    // Up: the next older line to show, or nothing when there is none. `shown` is the
    // command line's text; `typedAtEnd` says it was typed by the player (not recalled)
    // and the caret is at its end, which makes it a prefix for this walk.
    std::optional<std::string> older(std::string_view shown, bool typedAtEnd);
    // Down: the next newer line, the draft past the newest, or nothing when no walk is
    // under way.
    std::optional<std::string> newer();
    // The player changed the text: the walk ends, and the text is a new draft.
    void edited();

    // While suspended (a password being typed) nothing is recorded or recalled.
    void setSuspended(bool suspended);
    bool suspended() const { return m_suspended; }

    std::size_t size() const { return m_lines.size(); }
    // Whether a recalled line is shown.
    bool walking() const { return m_at < m_lines.size(); }

private:
    std::deque<std::string> m_lines; // oldest first
    std::size_t m_at = 0;            // m_lines.size() when no walk is under way
    std::string m_draft;
    std::string m_prefix;
    bool m_suspended = false;
};

} // namespace vesk
