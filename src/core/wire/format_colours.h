#pragma once

#include "core/text/attribute_changes.h"

#include <cstddef>
#include <cstdint>

namespace vesk {

// Moves a batch's attribute changes, in place, to where the formatter copies their text,
// as it copies: a change inside a copied stretch moves with it; one in text the formatter
// leaves out (trimmed blanks, blank lines) moves to the next copied character, and one
// after the last copied character is dropped. Of changes that meet at one place the last
// wins; the first change kept holds from the output's start.
class FollowFormat {
public:
    explicit FollowFormat(AttributeChanges& changes) : m_changes(changes) {}

    // The formatter copied batch[from, from + length) to output[to, to + length).
    void copied(std::size_t from, std::size_t to, std::size_t length) {
        // Never more written than read: the changes move down in their own vector.
        AttributeChange* changes = m_changes.data();
        const std::size_t count = m_changes.size();
        // Changes in text left out before this stretch, and one at its start, land on its
        // first character: the last of them wins.
        if (m_read < count && changes[m_read].offset <= from) {
            do {
                ++m_read;
            } while (m_read < count && changes[m_read].offset <= from);
            // Every change written so far lies before `to`.
            changes[m_written++] = {to, changes[m_read - 1].attributesKey};
        }
        // Those inside it keep their distance from its start, after everything written.
        const std::size_t end = from + length;
        for (; m_read < count && changes[m_read].offset < end; ++m_read, ++m_written) {
            changes[m_written] = {changes[m_read].offset - from + to,
                                  changes[m_read].attributesKey};
        }
    }

    // Drops what no copied text followed.
    void finish() {
        m_changes.resize(m_written);
        // Whatever the output opens with (a wrapped line's first CR LF) takes the batch's
        // first look.
        if (!m_changes.empty()) {
            m_changes.front().offset = 0;
        }
    }

private:
    AttributeChanges& m_changes;
    std::size_t m_read = 0;
    std::size_t m_written = 0;
};

} // namespace vesk
