#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace soak {

// What the soak's game says it sent: each marked line with its connection, the
// connections it ended with a reset, and the lines the player's rules hide.
struct Journal {
    // By line number (the game counts from 1, without gaps): the connection it went to,
    // 0 for none. Flat, as an hour's soak sends tens of millions of lines.
    std::vector<int> connectionOf{0};
    std::set<int> resets;
    std::set<std::uint64_t> hidden;
    std::size_t connections = 0;

    void add(std::uint64_t seq, int connection);
    std::uint64_t lastSeq() const { return connectionOf.size() - 1; }
};

Journal readJournal(const std::filesystem::path& file);
// The number of the journal's last line, read from its end.
std::uint64_t lastJournalSeq(const std::filesystem::path& file);

// The marked lines in a text, in the order they stand: whole ones by number, and the
// numbers of lines whose two marks do not match (cut, or run into another).
struct Found {
    std::vector<std::uint64_t> whole;
    std::vector<std::uint64_t> broken;
};

// Reads the marks from text given in pieces (a log of gigabytes need not be in memory).
class MarkScanner {
public:
    void feed(std::string_view text);
    Found finish();

private:
    void scan(bool last);

    // Marks still to read; a mark cut by the end of a piece waits here for the rest.
    std::string m_marks;
    // The line opened and not yet closed; 0 for none (the game counts from 1).
    std::uint64_t m_open = 0;
    Found m_found;
};

Found findMarkedLines(std::string_view text);
Found findMarkedLinesInFile(const std::filesystem::path& file);

// Whether the text holds every line the game sent after `after`, outside reset
// connections, exactly once and in order; a reset connection's lines may be missing or
// cut, never doubled or out of order. The transcript never shows the lines the rules hid
// (`Hidden::Absent`); the log keeps them (`Hidden::Kept`), each once and in order like
// the rest. Empty when all holds, otherwise what failed.
enum class Hidden { Absent, Kept };
std::vector<std::string> checkLines(const Journal& journal, const Found& found, std::uint64_t after,
                                    Hidden hidden);

} // namespace soak
