#include "player_fixture.h"

#include <fstream>
#include <sstream>

namespace vesk::test {
namespace {

std::uint64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            std::istringstream value(line.substr(6));
            std::uint64_t kib = 0;
            value >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

class FloodedPlayerTest : public PlayerTest {
protected:
    QStringList gameOptions() const override { return {"--flood-mb", "10", "--colour"}; }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ColoriAnsi", "1");
        store.write("strumenti", "RegistraSessione", "1");
    }
};

// Two floods read, drawn, saved and cleared with F7: the memory they took goes back to
// the system (glibc kept some 10 MiB of the freed heap), as a player who clears the
// screen after an evening expects.
TEST_F(FloodedPlayerTest, ClearingTheScreenGivesAFloodsMemoryBack) {
    constexpr std::uint64_t kSlack = 8 * 1024 * 1024;
    const std::uint64_t before = residentBytes();
    for (int flood = 0; flood < 2; ++flood) {
        const std::size_t mark = screenText().size();
        connectWithF1();
        ASSERT_TRUE(waitForText("*** Disconnected from: ", mark)) << screenText().size();
        saveWithF6(programFolder() / "salvato.txt");
    }
    ASSERT_GT(screenText().size(), 8U * 1024 * 1024);
    press(Qt::Key_F7);
    ASSERT_LT(screenText().size(), 100U);
    const std::uint64_t after = residentBytes();
    EXPECT_LE(after, before + kSlack)
        << "before " << before / 1024 << " KiB, after " << after / 1024 << " KiB";
}

} // namespace
} // namespace vesk::test
