/*
 * Checks that stored bytes survive growth, moves and clearing, and that a screen stays usable once
 * memory runs out. The patterned tests keep no expected copy: byteAt() works out a byte from its
 * offset, growTo() appends from the store's current size, and firstWrongByte() works the same
 * bytes out again from 0. The cases that need a shortage of address space run in a child process,
 * where the scenario returns any fault as text and the parent demands silence and exit code 0.
 */
#include "core/transcript/byte_store.h"
#include "core/transcript/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VESK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in an #if of its own, because a preprocessor without __has_feature could not parse the
// call even behind a defined() check on the same line.
#define VESK_TEST_ASAN 1
#endif
#endif

namespace vesk {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Bytes that differ with their position, so that a lost, doubled or moved piece shows.
char byteAt(std::size_t offset) {
    // offset * 7 alone repeats every 90 bytes; the second term moves it on by one at each multiple
    // of 4093. Offset 1 gives '!' + 7 = '(' and offset 4093 gives '!' + 32 = 'A'. Results stay
    // printable, from '!' to 'z'.
    return static_cast<char>('!' + (offset * 7 + offset / 4093) % 90);
}

std::string bytesFrom(std::size_t offset, std::size_t count) {
    std::string out(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = byteAt(offset + i);
    }
    return out;
}

// The first offset where the store differs from byteAt(), or its size when none does.
std::size_t firstWrongByte(std::string_view held) {
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] != byteAt(i)) {
            return i;
        }
    }
    return held.size();
}

// Appends in batches of varied sizes (some larger than a commit step) up to `total`.
void growTo(ByteStore& store, std::size_t total, std::vector<const char*>* places = nullptr) {
    // The sizes are used in a cycle, and min() cuts the last batch so that the store lands exactly
    // on `total`. The first five add up to 8 MiB and 1093 bytes.
    const std::size_t sizes[] = {1, 1024, 3 * kMiB + 7, 60, 5 * kMiB + 1, 333 * 1024};
    for (std::size_t i = 0; store.size() < total; ++i) {
        const std::size_t count = std::min(sizes[i % std::size(sizes)], total - store.size());
        // A failed ASSERT returns from growTo() only, and the calling test goes on with a shorter
        // store.
        ASSERT_TRUE(store.append(bytesFrom(store.size(), count))) << "at " << store.size();
        // An address is noted only when it differs from the last, so places->size() - 1 is the
        // number of moves seen between batches.
        if (places != nullptr && (places->empty() || places->back() != store.view().data())) {
            places->push_back(store.view().data());
        }
    }
}

#ifdef __linux__
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    // statm counts pages: all mapped ones first, then the resident ones.
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first field covers the whole address space, which is what RLIMIT_AS caps.
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs `scenario` in a child process whose address space is capped at what it maps now
// plus `headroom`, so the cap leaves the rest of the test binary alone. The scenario
// returns what went wrong, empty when nothing did.
template <class Scenario>
[[noreturn]] void exitWithOutcome(std::size_t headroom, Scenario& scenario) {
    rlimit limit{};
    limit.rlim_cur = mappedBytes() + headroom;
    // Where the hard limit is already lower, a process without privileges may not raise it, and
    // setrlimit() fails.
    limit.rlim_max = RLIM_INFINITY;
    std::string fault = setrlimit(RLIMIT_AS, &limit) == 0 ? "" : "setrlimit failed";
    if (fault.empty()) {
        fault = scenario();
    }
    std::fprintf(stderr, "%s", fault.c_str());
    // _Exit skips destructors and exit handlers, so nothing else of the test binary runs in the
    // child.
    std::_Exit(fault.empty() ? 0 : 1);
}

template <class Scenario> void runUnderAddressLimit(std::size_t headroom, Scenario scenario) {
    EXPECT_EXIT(exitWithOutcome(headroom, scenario), testing::ExitedWithCode(0), "^$");
}
#endif

// `name` becomes the test's suffix, so it may hold only letters, digits and underscores.
struct Backing {
    const char* name;
    std::size_t reservation;
    ByteStore::Backing expected;
};

class ByteStoreBacking : public testing::TestWithParam<Backing> {};

TEST_P(ByteStoreBacking, GrowsAcrossManyCommitStepsWithTheBytesIntact) {
    ByteStore store(GetParam().reservation);
    std::vector<const char*> places;
    growTo(store, 10 * ByteStore::kCommitStep + 12345, &places);
    EXPECT_EQ(store.backing(), GetParam().expected);
    EXPECT_EQ(firstWrongByte(store.view()), store.size());
    // A heap block may move as it grows, so a fixed address is asked of the reservation alone.
    if (GetParam().expected == ByteStore::Backing::Reserved) {
        EXPECT_EQ(places.size(), 1u) << "the bytes moved while growing";
    }
}

TEST_P(ByteStoreBacking, ClearGivesTheMemoryBack) {
#ifndef __linux__
    GTEST_SKIP() << "resident size is read from /proc/self/statm";
#else
    ByteStore store(GetParam().reservation);
    growTo(store, 64 * kMiB);
    const std::size_t grown = residentBytes();
    store.clear();
    const std::size_t cleared = residentBytes();
    EXPECT_TRUE(store.view().empty());
    EXPECT_EQ(store.backing(), ByteStore::Backing::Nothing);
    // min() keeps the unsigned difference at 0 if the resident size rose. Of the 64 MiB, 8 may
    // stay resident.
    EXPECT_GE(grown - std::min(grown, cleared), 56 * kMiB)
        << "resident " << grown << " before the clear, " << cleared << " after";
    // And it grows again from nothing.
    growTo(store, 3 * kMiB);
    EXPECT_EQ(firstWrongByte(store.view()), store.size());
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Store, ByteStoreBacking,
    testing::Values(Backing{"Reserved", ByteStore::kReservation, ByteStore::Backing::Reserved},
                    Backing{"HeapWhenNoReservation", 0, ByteStore::Backing::Heap}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteStore, OutgrowsItsReservationWithoutLosingAByte) {
    ByteStore store(4 * kMiB);
    std::vector<const char*> places;
    growTo(store, 21 * kMiB, &places);
    EXPECT_EQ(firstWrongByte(store.view()), store.size());
    EXPECT_EQ(store.backing(), ByteStore::Backing::Reserved);
    EXPECT_GE(store.reserved(), 21 * kMiB);
    // From 4 MiB to at least 32, each move to a reservation at least twice as large.
    EXPECT_GT(places.size(), 1u);
    // Doubling goes 4, 8, 16, 32: three moves, four addresses at most. A large batch may skip a
    // size.
    EXPECT_LE(places.size(), 4u);
}

TEST(ByteStore, KeptRoomTakesWhatAnAppendLeftFree) {
    ByteStore store(4 * kMiB);
    // Leaves exactly kKeptRoom bytes of the first commit step, which the next append fills to the
    // last byte without a move.
    ASSERT_TRUE(store.append(bytesFrom(0, ByteStore::kCommitStep - ByteStore::kKeptRoom)));
    const char* place = store.view().data();
    EXPECT_TRUE(store.appendKept(bytesFrom(store.size(), ByteStore::kKeptRoom)));
    EXPECT_EQ(store.view().data(), place);
    EXPECT_EQ(store.size(), ByteStore::kCommitStep);
    EXPECT_EQ(firstWrongByte(store.view()), store.size());
}

#ifdef VESK_TEST_ASAN
TEST(ByteStoreDeathTest, AReadPastTheBytesHeldIsReported) {
    ByteStore store;
    ASSERT_TRUE(store.append("abc"));
    // volatile keeps the compiler from dropping a read whose value is unused.
    const volatile char* data = store.view().data();
    EXPECT_DEATH(static_cast<void>(data[3]), "use-after-poison");
}
#endif

#ifdef __linux__
TEST(ByteStoreDeathTest, FallsBackToTheHeapWhereNoReservationIsAllowed) {
#ifdef VESK_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no limit on address "
                    "space can be set under it";
#endif
    // The cap must refuse the default reservation yet leave room for 40 MiB of text and growTo()'s
    // batches of up to 5 MiB.
    runUnderAddressLimit(96 * kMiB, []() -> std::string {
        ByteStore store;
        growTo(store, 40 * kMiB);
        if (store.backing() != ByteStore::Backing::Heap) {
            return "the store did not fall back to the heap";
        }
        // The size is compared too, since a failed append inside growTo() would leave a shorter
        // but intact text.
        if (firstWrongByte(store.view()) != store.size() || store.size() != 40 * kMiB) {
            return "bytes lost on the heap";
        }
        return {};
    });
}

// Memory runs out when the text outgrows its reservation under a cap on address space.
TEST(ScreenDeathTest, WritesOneStatusLineWhenMemoryRunsOutAndKeepsItsText) {
#ifdef VESK_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no limit on address "
                    "space can be set under it";
#endif
    // Whole MiB batches, each of one letter, filled in place: no allocation under the cap
    // but the screen's own.
    std::string batch(kMiB, 'a');
    const auto letter = [](std::size_t mib) { return static_cast<char>('a' + mib % 26); };
    // Built before the cap is set, so its 8 MiB already count as mapped; a move to anything larger
    // cannot fit in the 6 MiB of headroom.
    Screen screen("", 8 * kMiB);
    screen.append(batch);
    runUnderAddressLimit(6 * kMiB, [&]() -> std::string {
        int told = 0;
        screen.addObserver([&told](const Screen::Change&) { ++told; });
        std::size_t held = screen.text().size();
        for (int i = 0; i < 4096 && !screen.outOfMemory(); ++i) {
            // Taken before each append, so after the loop it is the size without the batch that
            // failed. That batch must be dropped whole, as the status line is expected right at
            // `held`.
            held = screen.text().size();
            std::fill(batch.begin(), batch.end(), letter(held / kMiB));
            screen.append(batch);
        }
        if (!screen.outOfMemory()) {
            return "memory never ran out";
        }
        const std::string_view text = screen.text();
        for (std::size_t at = 0; at < held; ++at) {
            if (text[at] != letter(at / kMiB)) {
                return "text held before memory ran out was lost";
            }
        }
        const std::string status = "\r\n*** " + std::string(kOutOfMemoryMessage) + "\r\n\r\n";
        if (text.substr(held) != status) {
            return "not one status line after the text: " + std::string(text.substr(held));
        }
        const int toldBefore = told;
        screen.append("dropped");
        PrintStatus(screen, "dropped too");
        const auto formed = screen.appendFormed(
            16, [](char* room) { return std::string_view("formed").copy(room, 16); }, nullptr);
        // Each of the three dropped appends still tells the observer once, and appendFormed()
        // still returns the 6 bytes its callback wrote, while the text keeps its size.
        if (screen.text().size() != held + status.size() || told != toldBefore + 3 || formed != 6) {
            return "an append after memory ran out was not dropped, or not told";
        }
        screen.replace(" ");
        screen.append("again");
        if (screen.outOfMemory() || screen.text() != " again") {
            return "the clear did not end the dropping";
        }
        return {};
    });
}
#endif

} // namespace
} // namespace vesk
