/*
 * Tries the scanner and the checker together on short texts against one small journal, then the
 * scanner alone on a text split in two. Each case of the table goes through findMarkedLines and
 * checkLines, and the exact fault texts and their order are compared, so rewording a fault in
 * checkLines means changing the table too. The journal is built anew for each case, so none
 * depends on another.
 */
#include "soak_check.h"
#include "soak_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soak {
namespace {

std::string line(std::uint64_t seq) {
    return markedLine(seq, plainPayload(seq));
}

// Lines 1 to 4 went to connection 1, 5 and 6 to connection 2, which ended in a reset;
// line 7 to connection 3, and a rule hides it.
Journal journal() {
    Journal sent;
    for (std::uint64_t seq = 1; seq <= 7; ++seq) {
        sent.add(seq, seq <= 4 ? 1 : seq <= 6 ? 2 : 3);
    }
    sent.resets.insert(2);
    sent.hidden.insert(7);
    return sent;
}

// The mode stands last with a default, so the transcript cases can leave it out; `what` is printed
// when a case fails.
struct Case {
    const char* what;
    std::string text;
    std::uint64_t after;
    std::vector<std::string> faults;
    Hidden hidden = Hidden::Absent;
};

TEST(SoakCheck, TellsLostDoubledReorderedAndCutLinesAndForgivesAResetsLoss) {
    const std::string wrapped =
        "S0000000002 la guardia ti osserva \r\nin silenzio, tur\r\nno 2 E000\r\n"
        "0000002\r\n";
    const std::vector<Case> cases{
        {"all, the reset's lost", line(1) + line(2) + line(3) + line(4), 0, {}},
        {"wrapped and broken at batch ends", line(1) + wrapped + line(3) + line(4), 0, {}},
        {"before the clear", line(3) + line(4) + line(5), 2, {}},
        {"a reset's line cut",
         line(1) + line(2) + line(3) + line(4) + "S0000000005 la gu\r\n",
         0,
         {}},
        {"lost", line(1) + line(3) + line(4), 0, {"1 lines lost, the first 2"}},
        {"doubled", line(1) + line(2) + line(2) + line(3) + line(4), 0, {"line 2 doubled"}},
        {"reordered", line(1) + line(3) + line(2) + line(4), 0, {"line 2 after line 3"}},
        {"cut",
         line(1) + "S0000000002 la gu\r\n" + line(3) + line(4),
         0,
         {"line 2 cut or run into another", "1 lines lost, the first 2"}},
        {"doubled in a reset",
         line(1) + line(2) + line(3) + line(4) + line(5) + line(5),
         0,
         {"line 5 doubled"}},
        {"never sent",
         line(1) + line(2) + line(3) + line(4) + line(9),
         0,
         {"line 9 was never sent"}},
        {"hidden shown",
         line(1) + line(2) + line(3) + line(4) + line(7),
         0,
         {"line 7 shown, though a rule hides it"}},
        {"hidden kept in the log",
         line(1) + line(2) + line(3) + line(4) + line(7),
         0,
         {},
         Hidden::Kept},
        {"hidden out of order in the log",
         line(1) + line(2) + line(3) + line(7) + line(4),
         0,
         {"line 4 after line 7"},
         Hidden::Kept},
        {"hidden lost from the log",
         line(1) + line(2) + line(3) + line(4),
         0,
         {"1 lines lost, the first 7"},
         Hidden::Kept},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkLines(journal(), findMarkedLines(c.text), c.after, c.hidden), c.faults)
            << c.what;
    }
}

TEST(SoakCheck, ReadsAMarkCutBetweenTwoPieces) {
    const std::string text = line(1) + line(2);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        MarkScanner scanner;
        scanner.feed(std::string_view(text).substr(0, cut));
        scanner.feed(std::string_view(text).substr(cut));
        const Found found = scanner.finish();
        EXPECT_EQ(found.whole, (std::vector<std::uint64_t>{1, 2})) << cut;
        EXPECT_TRUE(found.broken.empty()) << cut;
    }
}

} // namespace
} // namespace soak
