/*
 * Stores entered lines and moves a cursor, m_at, through them; a cursor equal to the number of
 * lines means no walk. older() begins a walk by saving the shown text and perhaps a prefix,
 * newer() steps forward under that same prefix, and record(), edited() and setSuspended() end the
 * walk by putting the cursor at the end.
 */
#include "core/session/command_history.h"

namespace vesk {

void CommandHistory::record(std::string_view line) {
    m_draft.clear();
    m_prefix.clear();
    if (m_suspended || line.empty() || (!m_lines.empty() && m_lines.back() == line)) {
        m_at = m_lines.size();
        return;
    }
    m_lines.emplace_back(line);
    if (m_lines.size() > kMaxLines) {
        m_lines.pop_front();
    }
    m_at = m_lines.size();
}

std::optional<std::string> CommandHistory::older(std::string_view shown, bool typedAtEnd) {
    if (m_suspended) {
        return std::nullopt;
    }
    if (!walking()) {
        m_at = m_lines.size();
        m_draft = std::string(shown);
        m_prefix = typedAtEnd ? m_draft : std::string();
    }
    // A line equal to what is shown would look like no step at all.
    for (std::size_t at = m_at; at > 0; --at) {
        const std::string& line = m_lines[at - 1];
        if (line.starts_with(m_prefix) && line != shown) {
            m_at = at - 1;
            return line;
        }
    }
    // The cursor stays where it was, so the line shown remains the starting point for newer().
    return std::nullopt;
}

std::optional<std::string> CommandHistory::newer() {
    if (m_suspended || !walking()) {
        return std::nullopt;
    }
    for (std::size_t at = m_at + 1; at < m_lines.size(); ++at) {
        const std::string& line = m_lines[at];
        if (line.starts_with(m_prefix) && line != m_lines[m_at]) {
            m_at = at;
            return line;
        }
    }
    m_at = m_lines.size();
    return m_draft;
}

void CommandHistory::edited() {
    m_at = m_lines.size();
}

void CommandHistory::setSuspended(bool suspended) {
    m_suspended = suspended;
    m_at = m_lines.size();
}

} // namespace vesk
