/*
 * Tests the File menu commands that save the transcript, clear it and choose its font. The dialogs
 * are scripted: each test queues answers before it triggers a command, and the offers show what
 * the program proposed. Outcomes are read from the screen, the written file and the stored
 * settings. A save adds its own status lines to the transcript, so tests take a copy or the length
 * of the text beforehand.
 */
#include "client_fixture.h"

#include "ui/transcript/screen_view.h"

#include <QLocale>

#include <fstream>
#include <iterator>
#include <set>

namespace vesk::test {
namespace {

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Recursive, so that a newly made subfolder shows up too. Paths alone are compared, not what the
// files hold.
std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.insert(entry.path());
    }
    return files;
}

// The two status lines that follow a successful save. The number is the size of the file, which
// differs from the screen's own byte count when the text is converted on the way.
std::string savedLines(const std::filesystem::path& file, std::size_t bytes) {
    return "\r\n*** Log scritto su: " + file.string() + "\r\n\r\n\r\n*** Scritti " +
           std::to_string(bytes) + " bytes sul disco\r\n\r\n";
}

class TranscriptTest : public ClientTest {
public:
    // If open() fails fatally, SetUp() ends with a fatal failure and the test body is not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open()); }

    void save() { action("menu_file_save")->trigger(); }
    void chooseFont() { action("menu_file_font")->trigger(); }
    QFont screenFont() const { return child<ScreenView>("TXTScreen")->font(); }
};

TEST_F(TranscriptTest, SaveAfterClearWritesOneBlank) {
    action("menu_file_clear")->trigger();
    // Clearing leaves a single blank rather than an empty text, so the save below writes one byte.
    ASSERT_EQ(screenText(), " ");
    const auto file = folder() / "log.txt";
    fileDialog.answers.push_back(file);

    save();

    EXPECT_EQ(fileBytes(file), " ");
    EXPECT_EQ(screenText(), " " + savedLines(file, 1));
}

TEST_F(TranscriptTest, SaveReplacesALongerFileAndIsProposedNextTime) {
    const auto first = folder() / "first.txt";
    const auto second = folder() / "second.txt";
    // The old file is longer than the transcript, so any part of it not cut off would show up as
    // trailing x's.
    std::ofstream(first, std::ios::binary) << std::string(5000, 'x');
    // Bytes beyond ASCII are written as they are on the screen.
    session.screen().append("citt\xE0\r\n");
    const std::string transcript(screenText());
    fileDialog.answers = {first, second};

    save();
    save();

    EXPECT_EQ(fileBytes(first), transcript);
    // The first save's status lines are part of the transcript by the time of the second, so the
    // second file holds them too.
    EXPECT_EQ(fileBytes(second), transcript + savedLines(first, transcript.size()));
    // The first offer is the default name, the next is the file last saved.
    const std::vector<std::filesystem::path> proposed = {"log.txt", first};
    EXPECT_EQ(fileDialog.offers, proposed);
}

TEST_F(TranscriptTest, SaveOfATranscriptHoldingUtf8IsWhollyUtf8) {
    // The transcript mixes a Windows-1252 line, a UTF-8 line and a status line in Windows-1252.
    // One UTF-8 part is enough for the whole file to be written as UTF-8.
    session.screen().replace("citt\xE0\r\n");
    session.screen().append("perch\xC3\xA9\r\n", TextEncoding::Utf8);
    PrintStatus(session.screen(), "gi\xF9");
    const auto file = folder() / "log.txt";
    fileDialog.answers.push_back(file);
    const std::size_t before = screenText().size();

    save();

    // The first and last accented letters grow from one byte to two while the middle one is
    // already UTF-8: 29 bytes on the screen become 31 in the file, and 31 is what the status line
    // reports.
    const std::string utf8 = "citt\xC3\xA0\r\nperch\xC3\xA9\r\n\r\n*** gi\xC3\xB9\r\n\r\n";
    EXPECT_EQ(fileBytes(file), utf8);
    EXPECT_EQ(screenText().substr(before), savedLines(file, utf8.size()));
}

struct FailedSaveCase {
    const char* name;
    // A function rather than a path, because the test's folder is known only while the test runs.
    std::optional<std::filesystem::path> (*answer)(const std::filesystem::path& folder);
};

// GoogleTest finds this through the argument's namespace and prints the name in messages instead
// of the struct's raw bytes.
void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedSave : public TranscriptTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, WritesNoStatusLineAndKeepsTheScreen) {
    fileDialog.answers.push_back(GetParam().answer(folder()));
    const std::string screenBefore(screenText());
    const auto filesBefore = filesIn(folder());

    save();

    EXPECT_EQ(screenText(), screenBefore);
    // No file may appear, nor the "missing" folder that the third case points into.
    EXPECT_EQ(filesIn(folder()), filesBefore);
}

const FailedSaveCase kFailedSaveCases[] = {
    {"Cancelled",
     [](const std::filesystem::path&) -> std::optional<std::filesystem::path> {
         // No answer at all means the dialog was cancelled; the next case gives an answer that is
         // an empty path.
         return std::nullopt;
     }},
    {"EmptyName",
     [](const std::filesystem::path&) -> std::optional<std::filesystem::path> {
         return std::filesystem::path();
     }},
    {"FolderMissing",
     [](const std::filesystem::path& folder) -> std::optional<std::filesystem::path> {
         return folder / "missing" / "log.txt";
     }},
};

INSTANTIATE_TEST_SUITE_P(Transcript, FailedSave, ::testing::ValuesIn(kFailedSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranscriptTest, FontChoiceIsAppliedAndStoredAtOnce) {
    const FontChoice chosen = installedFont(12);
    fontDialog.answers.push_back(chosen);

    chooseFont();

    ASSERT_EQ(fontDialog.offers.size(), 1U);
    EXPECT_EQ(fontDialog.offers[0].family, "Verdana");
    EXPECT_EQ(fontDialog.offers[0].points, 9);
    EXPECT_EQ(screenFont().family(), fromCp1252(chosen.family));
    EXPECT_EQ(screenFont().pointSizeF(), 12.0);
    const std::vector<std::string> writes = {"fonts/fontname=" + chosen.family,
                                             "fonts/fontsize=12"};
    EXPECT_EQ(store.writes, writes);
    // A second store opened on the same file proves that the choice is already on disk while the
    // window is still open.
    EXPECT_EQ(QtSettingsStore(iniPath()).read("fonts", "fontsize"), "12");
}

struct FontSizeCase {
    double points;
    const char* stored; // nullptr: refused; "," stands for the user's decimal separator
};

void PrintTo(const FontSizeCase& c, std::ostream* out) {
    *out << c.points;
}

class FontSize : public TranscriptTest, public ::testing::WithParamInterface<FontSizeCase> {};

TEST_P(FontSize, OnlyNineToSixteenPointsAreTaken) {
    const FontSizeCase& c = GetParam();
    fontDialog.answers.push_back(installedFont(c.points));

    chooseFont();

    if (c.stored == nullptr) {
        EXPECT_EQ(screenFont().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(screenFont().pointSizeF(), 9.0);
        EXPECT_TRUE(store.writes.empty());
    } else {
        EXPECT_EQ(screenFont().pointSizeF(), c.points);
        // The table writes 9,5 with a comma, which is replaced by the system's separator: "9.5"
        // where that is a point.
        const QString stored = QString::fromLatin1(c.stored).replace(
            QLatin1Char(','), QLocale::system().decimalPoint());
        EXPECT_EQ(QtSettingsStore(iniPath()).read("fonts", "fontsize"), toCp1252(stored));
    }
}

// Both limits belong to the range, and half points are taken within it. 16.5 is refused, not
// rounded down to 16.
INSTANTIATE_TEST_SUITE_P(Transcript, FontSize,
                         ::testing::Values(FontSizeCase{8, nullptr}, FontSizeCase{9, "9"},
                                           FontSizeCase{9.5, "9,5"}, FontSizeCase{16, "16"},
                                           FontSizeCase{16.5, nullptr}, FontSizeCase{17, nullptr}));

TEST_F(TranscriptTest, MissingFamilyOrCancelChangesNothing) {
    // The size of 12 would be accepted, so the first answer is refused for its family alone. The
    // second is a cancelled dialog.
    fontDialog.answers = {FontChoice{"No Such Family Anywhere", 12}, std::nullopt};

    chooseFont();
    chooseFont();

    EXPECT_EQ(fontDialog.offers.size(), 2U);
    EXPECT_EQ(screenFont().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(screenFont().pointSizeF(), 9.0);
    EXPECT_TRUE(store.writes.empty());
}

} // namespace
} // namespace vesk::test
