/*
 * Compares what the game's journal says was sent with the marked lines found in a transcript or
 * log. Text goes through a MarkScanner, whole or in pieces of 1 MiB, which strips the wrapping,
 * pairs opening marks with closing ones and sorts the line numbers into whole and broken.
 * checkLines then holds these against the journal and words the mismatches as faults. A scanner
 * carries its unread tail and the open line from one feed to the next, so pieces must come in
 * order, and finish last, as it settles both.
 */
#include "soak_check.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

namespace soak {

namespace {

constexpr std::size_t kDigits = 10;

bool digitsAt(std::string_view text, std::size_t at) {
    if (at + kDigits > text.size()) {
        return false;
    }
    for (std::size_t i = at; i < at + kDigits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// Needs digitsAt to have held for the same position; ten digits fit 64 bits with room to spare.
std::uint64_t number(std::string_view text, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = at; i < at + kDigits; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return value;
}

std::string seqText(std::uint64_t seq) {
    return std::to_string(seq);
}

} // namespace

void Journal::add(std::uint64_t seq, int connection) {
    // Numbers skipped over are filled with 0, which counts as never sent: adding 3 to an empty
    // journal leaves entries 1 and 2 at 0.
    if (seq >= connectionOf.size()) {
        connectionOf.resize(seq + 1, 0);
    }
    connectionOf[seq] = connection;
}

Journal readJournal(const std::filesystem::path& file) {
    Journal journal;
    std::ifstream in(file);
    std::string kind;
    while (in >> kind) {
        if (kind == "L") {
            std::uint64_t seq = 0;
            int connection = 0;
            in >> seq >> connection;
            journal.add(seq, connection);
        } else if (kind == "H") {
            std::uint64_t seq = 0;
            in >> seq;
            journal.hidden.insert(seq);
        } else if (kind == "R") {
            int connection = 0;
            in >> connection;
            journal.resets.insert(connection);
        } else {
            int connection = 0;
            in >> connection;
            ++journal.connections;
        }
    }
    return journal;
}

void MarkScanner::feed(std::string_view text) {
    // The client wraps long lines and breaks them where a batch ended, even inside a
    // word; so the marks are read with every line end and space taken out: an
    // "S<seq>" opens a line, the next "E<seq>" closes it.
    for (const char c : text) {
        if (c != '\r' && c != '\n' && c != ' ') {
            m_marks.push_back(c);
        }
    }
    scan(false);
}

Found MarkScanner::finish() {
    scan(true);
    if (m_open != 0) {
        m_found.broken.push_back(m_open);
        m_open = 0;
    }
    return std::exchange(m_found, {});
}

void MarkScanner::scan(bool last) {
    // Short of the end, a mark may still be cut: it is read with the next piece.
    const std::size_t end = last || m_marks.size() < kDigits + 2 ? (last ? m_marks.size() : 0)
                                                                 : m_marks.size() - kDigits - 1;
    // With 30 characters held and more to come, end is 30 - 11 = 19: a mark at 18 has its digits
    // at 19 to 28 and the character after them at 29, so its length is certain. At most 11
    // characters stay for the next piece.
    std::size_t at = 0;
    for (; at < end; ++at) {
        const char c = m_marks[at];
        const std::size_t after = at + 1 + kDigits;
        // Exactly ten digits make a mark. With the spaces gone, a payload that started with a
        // digit would run into its number and hide the mark.
        if ((c != 'S' && c != 'E') || !digitsAt(m_marks, at + 1) ||
            (after < m_marks.size() && m_marks[after] >= '0' && m_marks[after] <= '9')) {
            continue;
        }
        const std::uint64_t seq = number(m_marks, at + 1);
        if (c == 'S') {
            if (m_open != 0) {
                m_found.broken.push_back(m_open);
            }
            m_open = seq;
        } else if (m_open == seq) {
            m_found.whole.push_back(seq);
            m_open = 0;
        } else {
            // S1 followed by E2 breaks both lines, as neither mark has its partner.
            if (m_open != 0) {
                m_found.broken.push_back(m_open);
            }
            m_found.broken.push_back(seq);
            m_open = 0;
        }
        at = after - 1;
    }
    m_marks.erase(0, std::min(at, m_marks.size()));
}

std::uint64_t lastJournalSeq(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    // Reading just the last 256 bytes keeps the cost the same however long the journal grows. A
    // record cut at their start lacks its L and is passed over.
    in.seekg(std::max<std::streamoff>(0, size - 256));
    std::string kind;
    std::uint64_t last = 0;
    std::string word;
    while (in >> word) {
        if (word == "L" && in >> last) {
            continue;
        }
    }
    return last;
}

Found findMarkedLines(std::string_view text) {
    MarkScanner scanner;
    scanner.feed(text);
    return scanner.finish();
}

Found findMarkedLinesInFile(const std::filesystem::path& file) {
    MarkScanner scanner;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> piece(1 << 20);
    // The last, short read fails yet still delivers bytes, hence the look at gcount; a file that
    // cannot be opened delivers none and gives an empty result.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        scanner.feed(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
    }
    return scanner.finish();
}

std::vector<std::string> checkLines(const Journal& journal, const Found& found, std::uint64_t after,
                                    Hidden hidden) {
    std::vector<std::string> faults;
    const std::vector<int>& connectionOf = journal.connectionOf;
    const auto sent = [&](std::uint64_t seq) {
        return seq < connectionOf.size() && connectionOf[seq] != 0;
    };
    const auto inReset = [&](std::uint64_t seq) {
        return sent(seq) && journal.resets.contains(connectionOf[seq]);
    };
    const auto fault = [&](const std::string& text) {
        if (faults.size() < 20) {
            faults.push_back(text);
        }
    };
    std::vector<bool> present(connectionOf.size(), false);
    std::uint64_t previous = 0;
    for (const std::uint64_t seq : found.whole) {
        // Must come first: it also proves that seq is a valid index into present.
        if (!sent(seq)) {
            fault("line " + seqText(seq) + " was never sent");
            continue;
        }
        if (hidden == Hidden::Absent && journal.hidden.contains(seq)) {
            fault("line " + seqText(seq) + " shown, though a rule hides it");
        }
        if (present[seq]) {
            fault("line " + seqText(seq) + " doubled");
        } else if (seq < previous) {
            fault("line " + seqText(seq) + " after line " + seqText(previous));
        }
        present[seq] = true;
        previous = std::max(previous, seq);
    }
    for (const std::uint64_t seq : found.broken) {
        if (!inReset(seq)) {
            fault("line " + seqText(seq) + " cut or run into another");
        }
    }
    std::size_t missing = 0;
    std::uint64_t firstMissing = 0;
    for (std::uint64_t seq = after + 1; seq < connectionOf.size(); ++seq) {
        if (sent(seq) && !journal.resets.contains(connectionOf[seq]) && !present[seq] &&
            !(hidden == Hidden::Absent && journal.hidden.contains(seq))) {
            // Lost lines share one fault, so a long gap does not use up the 20 places.
            if (missing++ == 0) {
                firstMissing = seq;
            }
        }
    }
    if (missing > 0) {
        fault(std::to_string(missing) + " lines lost, the first " + seqText(firstMissing));
    }
    return faults;
}

} // namespace soak
