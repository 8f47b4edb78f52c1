/*
 * Walks a CommandHistory the way a command line would: record() stores lines, older() and newer()
 * step through them, and edited() ends a walk. The text handed to the first older() call becomes
 * the draft that newer() gives back past the newest line. The flag passed to older() decides
 * whether that draft also filters the walk as a prefix.
 */
#include "core/session/command_history.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

CommandHistory historyOf(std::initializer_list<const char*> lines) {
    CommandHistory history;
    for (const char* line : lines) {
        history.record(line);
    }
    return history;
}

TEST(CommandHistoryTest, WalksBackAndForthAndGivesTheDraftBack) {
    CommandHistory history = historyOf({"nord", "guarda", "sud"});
    EXPECT_EQ(history.older("mezza ri", false), "sud");
    EXPECT_EQ(history.older("sud", false), "guarda");
    EXPECT_EQ(history.older("guarda", false), "nord");
    // The oldest end: nothing further back, and the walk stays on the oldest line.
    EXPECT_EQ(history.older("nord", false), std::nullopt);
    EXPECT_EQ(history.newer(), "guarda");
    EXPECT_EQ(history.newer(), "sud");
    EXPECT_EQ(history.newer(), "mezza ri");
    // The newest end: no walk is under way any more.
    EXPECT_EQ(history.newer(), std::nullopt);
}

TEST(CommandHistoryTest, KeepsARepeatedLineOnceAndSkipsEmptyLines) {
    // The second n repeats the line just before it and the empty line is skipped, which leaves n,
    // s, n. The last n is kept because s stands between it and the earlier one.
    CommandHistory history = historyOf({"n", "n", "", "s", "n"});
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(history.older("", false), "n");
    EXPECT_EQ(history.older("n", false), "s");
    EXPECT_EQ(history.older("s", false), "n");
}

TEST(CommandHistoryTest, DropsTheOldestPastAThousandLines) {
    CommandHistory history;
    // The loop records 1001 lines, riga 0 to riga 1000, so exactly one, riga 0, has to fall out.
    for (int i = 0; i <= 1000; ++i) {
        history.record("riga " + std::to_string(i));
    }
    EXPECT_EQ(history.size(), CommandHistory::kMaxLines);
    // The value must be engaged before the loop, since the first call already dereferences it.
    std::optional<std::string> shown = "";
    std::string oldest;
    while ((shown = history.older(*shown, false))) {
        oldest = *shown;
    }
    EXPECT_EQ(oldest, "riga 1");
}

TEST(CommandHistoryTest, TypedTextAtTheCaretNarrowsTheWalkToItsPrefix) {
    CommandHistory history = historyOf({"dici ciao", "nord", "dici addio", "dici addio"});
    EXPECT_EQ(history.older("dici", true), "dici addio");
    // The repeated addio was recorded once and nord does not start with dici, so the next match is
    // ciao.
    EXPECT_EQ(history.older("dici addio", true), "dici ciao");
    EXPECT_EQ(history.older("dici ciao", true), std::nullopt);
    EXPECT_EQ(history.newer(), "dici addio");
    EXPECT_EQ(history.newer(), "dici");

    // Recalled text, or a caret inside the text, walks every line.
    EXPECT_EQ(history.older("dici", false), "dici addio");
    EXPECT_EQ(history.older("dici addio", false), "nord");
}

TEST(CommandHistoryTest, APrefixWithoutMatchesRecallsNothing) {
    CommandHistory history = historyOf({"nord", "sud"});
    EXPECT_EQ(history.older("est", true), std::nullopt);
    EXPECT_EQ(history.newer(), std::nullopt);
}

TEST(CommandHistoryTest, AnEditEndsTheWalkAndMakesANewDraft) {
    CommandHistory history = historyOf({"dici ciao", "nord"});
    EXPECT_EQ(history.older("", false), "nord");
    // Without this call the walk begun with the empty draft would still be under way. After it, d
    // counts as a new draft, which newer() returns.
    history.edited();
    EXPECT_EQ(history.older("d", true), "dici ciao");
    EXPECT_EQ(history.newer(), "d");
}

TEST(CommandHistoryTest, RecordsAndRecallsNothingWhileSuspended) {
    CommandHistory history = historyOf({"nord"});
    history.setSuspended(true);
    history.record("segreto");
    EXPECT_EQ(history.older("", false), std::nullopt);
    EXPECT_EQ(history.newer(), std::nullopt);
    history.setSuspended(false);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.older("", false), "nord");
}

} // namespace
} // namespace vesk
