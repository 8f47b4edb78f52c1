/*
 * Runs a real receive pipeline, screen and running log together and compares the log's file with
 * the text each case expects. Shown text reaches the log through a screen observer and hidden
 * lines through the callback given with the rules, so the two routes meet only in the log, and the
 * order in which they interleave is what is tested. The file is read back only after the log has
 * been stopped.
 */
#include "core/text/encoded_parts.h"
#include "core/transcript/running_log.h"
#include "core/transcript/screen.h"
#include "core/wire/receive_pipeline.h"

#include "support/case_name.h"
#include "support/fake_clipboard.h"
#include "support/fake_line_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {
namespace {

const std::string kLong(90, 'l');
// The 90 letters as batch mode shows them: 80 letters, a space and a line end, then the remaining
// 10.
const std::string kLongWrapped = std::string(80, 'l') + " \r\n" + std::string(10, 'l') + "\r\n";
// 85 letters of two bytes each, 170 bytes in all. The expected wrap falls after byte 160, which is
// 80 letters: the width counts letters, not bytes.
const std::string kLongUtf8 = [] {
    std::string text;
    for (int i = 0; i < 85; ++i) {
        text += "\xC3\xA0"; // à
    }
    return text;
}();

struct LogCase {
    std::string name;
    bool standard;
    bool utf8;
    std::vector<std::string> reads;
    std::string log; // what the log holds after the screen's first line
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the struct's raw bytes.
void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

// The running log as the window keeps it: what the screen appends, and the lines the
// rules hid, in the order the server sent them ("spam" lines are hidden).
class HiddenLinesLogTest : public testing::TestWithParam<LogCase> {
protected:
    // The clock keeps separate runs apart; the counter keeps apart two calls in one process that
    // read the same time.
    static std::filesystem::path freshFolder() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        return std::filesystem::temp_directory_path() /
               ("vesk_hidden_log_" + std::to_string(stamp) + "_" + std::to_string(++counter));
    }

    void SetUp() override {
        ASSERT_TRUE(m_log.start());
        m_screen.addObserver([this](const Screen::Change& change) {
            // Only appended text is logged. appendedFrom is an offset into the whole screen text,
            // so the substring is just the new part and earlier text is not written twice.
            if (change.kind == Screen::Change::Kind::Appended) {
                m_log.writeShown(m_screen.text().substr(change.appendedFrom),
                                 encodingAt(m_screen.utf8Ranges(), change.appendedFrom));
            }
        });
        m_pipeline.setLineRules(&m_rules, nullptr,
                                [this](std::string_view lines, TextEncoding encoding,
                                       std::span<const HiddenPlace> places) {
                                    m_log.writeHidden(lines, encoding, places);
                                });
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string logText() {
        // The log is stopped before its file is opened, so this call belongs at the end of a test.
        m_log.stop();
        // Binary mode keeps \r\n as written on platforms that translate line ends.
        std::ifstream in(m_log.path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.erase(0, 3);
        }
        return text;
    }

    // Members are built in the order declared: the log needs the folder, and the pipeline needs
    // the screen and the clipboard.
    std::filesystem::path m_dir = freshFolder();
    RunningLog m_log{m_dir};
    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    ReplySettings m_reply{false, "", 0};
    ReceivePipeline m_pipeline{m_screen, m_clipboard};
    FakeLineRules m_rules;
};

TEST_P(HiddenLinesLogTest, KeepsTheServersOrder) {
    const LogCase& c = GetParam();
    m_pipeline.restart(c.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    m_pipeline.setStandardFormat(c.standard);
    m_screen.setClosingOpenLines(c.standard);
    for (const std::string& read : c.reads) {
        std::string replies;
        m_pipeline.receive(
            read, m_reply, [](std::string_view) {}, replies);
    }
    EXPECT_EQ(logText(), c.log);
}

// Batch cases have the standard format off, Stored cases have it on. A hidden last line gains a
// line end it came without ("spam c" in BatchEnds), while a shown one does not ("c" in
// BatchUnformatted). In StoredAcrossReads "c" and "d" come in two reads and are logged as one
// line, "cd"; in StoredLineEndAlone "spam b" arrives before its line end and is still logged once.
INSTANTIATE_TEST_SUITE_P(
    BothTextModes, HiddenLinesLogTest,
    testing::Values(
        LogCase{"BatchMiddle", false, false, {"a\r\nspam b\r\nc\r\n"}, "a\r\nspam b\r\nc\r\n"},
        LogCase{"BatchEnds", false, false, {"spam a\r\nb\r\nspam c"}, "spam a\r\nb\r\nspam c\r\n"},
        LogCase{"BatchAllHidden",
                false,
                false,
                {"spam a\r\nspam b\r\n", "c\r\n"},
                "spam a\r\nspam b\r\nc\r\n"},
        // The log holds the shown text as formatted: wrapped, blank lines dropped.
        LogCase{"BatchFormatted",
                false,
                false,
                {"a\r\n  \r\n" + kLong + "\r\nspam b\r\n" + kLong + "\r\nspam c\r\nd\r\n"},
                "a\r\n" + kLongWrapped + "spam b\r\n" + kLongWrapped + "spam c\r\nd\r\n"},
        LogCase{"BatchUnformatted", false, false, {"! a\r\nspam b\r\nc"}, "! a\r\nspam b\r\nc"},
        LogCase{"BatchUtf8",
                false,
                true,
                {kLongUtf8 + "\r\nspam \xC3\xA8\r\nc\r\n"},
                kLongUtf8.substr(0, 160) + " \r\n" + kLongUtf8.substr(160) +
                    "\r\nspam \xC3\xA8\r\nc\r\n"},
        LogCase{"BatchesInTurn",
                false,
                false,
                {"a\r\nspam b\r\n", "c\r\nspam d\r\ne\r\n"},
                "a\r\nspam b\r\nc\r\nspam d\r\ne\r\n"},
        LogCase{"StoredMiddle", true, false, {"a\nspam b\nc\n"}, "a\r\nspam b\r\nc\r\n"},
        LogCase{"StoredAcrossReads",
                true,
                false,
                {"a\nc", "d\nspam b\n", "spam e\nf", "\n"},
                "a\r\ncd\r\nspam b\r\nspam e\r\nf\r\n"},
        LogCase{"StoredLineEndAlone", true, false, {"a\nspam b", "\nc\n"}, "a\r\nspam b\r\nc\r\n"},
        LogCase{"StoredUtf8",
                true,
                true,
                {"\xC3\xA0\nspam \xC3\xA8\n\xC3\xAC\n"},
                "\xC3\xA0\r\nspam \xC3\xA8\r\n\xC3\xAC\r\n"}),
    test::CaseName());

} // namespace
} // namespace vesk
