#include "core/transcript/running_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vesk {
namespace {

using namespace std::chrono;

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as two bytes on Windows too, so the comparisons see what was really
    // written.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunningLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder in the system's own temporary folder (mkdtemp is POSIX only).
        static std::atomic<int> counter{0};
        // The clock reading tells runs apart, and the counter tells tests within one process apart
        // even if the clock has not moved.
        const auto stamp = steady_clock::now().time_since_epoch().count();
        m_dir = std::filesystem::temp_directory_path() /
                ("vesk_log_" + std::to_string(stamp) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    // The last day of a year, so that the next day changes year, month and day in the file name at
    // once.
    year_month_day m_day{year{2026}, December, day{31}};
};

TEST_F(RunningLogTest, NamesTheFileByTheDay) {
    EXPECT_EQ(dayLogName(year_month_day{year{2027}, January, day{5}}), "vesk-2027-01-05.txt");
}

TEST_F(RunningLogTest, AppendsBytesAsTheyAreAndGoesOnInTheNextDaysFile) {
    const auto folder = m_dir / "log";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so its bytes are in the file
    // before the log opens it.
    std::ofstream(folder / "vesk-2026-12-31.txt", std::ios::binary) << "prima\r\n";

    RunningLog log(folder, [this] { return m_day; });
    ASSERT_TRUE(log.start());
    EXPECT_EQ(log.path(), folder / "vesk-2026-12-31.txt");
    EXPECT_TRUE(log.write("citt\xE0\r\n"));
    // Nothing tells the log that the day has changed: the next write must ask for the date and
    // switch files before it puts its bytes down.
    m_day = year_month_day{year{2027}, January, day{1}};
    EXPECT_TRUE(log.write("dopo mezzanotte\r\n"));
    EXPECT_EQ(log.path(), folder / "vesk-2027-01-01.txt");
    log.stop();

    EXPECT_EQ(readFile(folder / "vesk-2026-12-31.txt"), "prima\r\ncitt\xE0\r\n");
    EXPECT_EQ(readFile(folder / "vesk-2027-01-01.txt"), "dopo mezzanotte\r\n");
}

// Hidden lines that wait for the shown text they came before are written when the log
// stops, not dropped.
TEST_F(RunningLogTest, HiddenLinesWaitingWhenItStopsAreWritten) {
    RunningLog log(m_dir, [this] { return m_day; });
    ASSERT_TRUE(log.start());
    const HiddenPlace places[] = {{9, 6}};
    EXPECT_TRUE(log.writeHidden("nascosta\n", TextEncoding::Windows1252, places));
    log.stop();
    EXPECT_FALSE(log.writeShown("mostrata\r\n")); // stopped: nothing more is written
    EXPECT_EQ(readFile(m_dir / "vesk-2026-12-31.txt"), "nascosta\n");
}

// A day file reads in one encoding: the first UTF-8 text converts what it held, and from
// then on (also once opened again) the client's own Windows-1252 lines go in as UTF-8.
TEST_F(RunningLogTest, ADayFileTurnsWhollyUtf8AtItsFirstUtf8Text) {
    const auto folder = m_dir / "log";
    std::filesystem::create_directories(folder);
    const auto today = folder / "vesk-2026-12-31.txt";
    std::ofstream(today, std::ios::binary) << "prima citt\xE0\r\n";

    RunningLog log(folder, [this] { return m_day; });
    ASSERT_TRUE(log.start());
    EXPECT_TRUE(log.write("*** \xE8 tardi\r\n"));
    // Read while the log is still running, so a write must have reached the file by the time it
    // returns. The lone byte E8 shows that nothing is converted yet.
    EXPECT_EQ(readFile(today), "prima citt\xE0\r\n*** \xE8 tardi\r\n");
    EXPECT_TRUE(log.write("perch\xC3\xA9\r\n", TextEncoding::Utf8));
    EXPECT_TRUE(log.write("> cos\xEC\r\n"));
    // Starting again on a file already turned to UTF-8 must go on in UTF-8: the F9 written next
    // has to arrive as C3 B9.
    ASSERT_TRUE(log.start());
    EXPECT_TRUE(log.write("gi\xF9\r\n"));
    m_day = year_month_day{year{2027}, January, day{1}};
    EXPECT_TRUE(log.write("dopo mezzanotte \xE8\r\n"));
    log.stop();

    // The file now opens with the UTF-8 byte order mark, and the old E0 has become C3 A0. The text
    // that came in as UTF-8 keeps its C3 A9 and is not converted twice.
    EXPECT_EQ(readFile(today), "\xEF\xBB\xBFprima citt\xC3\xA0\r\n*** \xC3\xA8 tardi\r\n"
                               "perch\xC3\xA9\r\n> cos\xC3\xAC\r\ngi\xC3\xB9\r\n");
    // A new day's file starts in Windows-1252 again.
    EXPECT_EQ(readFile(folder / "vesk-2027-01-01.txt"), "dopo mezzanotte \xE8\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "vesk-2026-12-31.txt.utf8"));
}

TEST_F(RunningLogTest, CreatesItsFolder) {
    RunningLog log(m_dir / "a" / "log", [this] { return m_day; });
    ASSERT_TRUE(log.start());
    EXPECT_TRUE(std::filesystem::exists(m_dir / "a" / "log" / "vesk-2026-12-31.txt"));
}

TEST_F(RunningLogTest, StopsWhenItsFolderCannotBeMade) {
    // A file where the folder should be: no folder and no log, even for root.
    std::ofstream(m_dir / "log") << "un file";
    RunningLog log(m_dir / "log", [this] { return m_day; });
    EXPECT_FALSE(log.start());
    EXPECT_FALSE(log.running());
    EXPECT_FALSE(log.write("niente"));
}

TEST_F(RunningLogTest, StopsWhenAWriteFails) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to fill";
    }
    std::filesystem::create_directory(m_dir / "log");
    // /dev/full can be opened but refuses every write for lack of space, so start succeeds and the
    // failure shows only at write, which must report it at once and stop the log.
    std::filesystem::create_symlink("/dev/full", m_dir / "log" / "vesk-2026-12-31.txt");
    RunningLog log(m_dir / "log", [this] { return m_day; });
    ASSERT_TRUE(log.start());
    EXPECT_FALSE(log.write("testo"));
    EXPECT_FALSE(log.running());
}

} // namespace
} // namespace vesk
