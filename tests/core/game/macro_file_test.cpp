/*
 * Covers the macro file from its place on disk to the lines a macro sends. macroFolder and
 * macroFilePath settle where the file is, probeMacroFile and readFileBytes open it, and
 * splitMacroLines, ReadMacroNames and macroLinesToSend work on its text. The disk tests use a
 * fixture with a temporary folder of their own; the text rules are tables of content and expected
 * lines.
 */
#include "core/game/macro_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vesk {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// A path's name as UTF-8 bytes, which the test framework can print.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    // u8string yields char8_t units in C++20, which do not convert to std::string as a whole, so
    // they are copied one by one.
    return {text.begin(), text.end()};
}

// The example file: two macros, the last line without a line end.
const std::string kExample = "#saluto\r\ninchina\r\ndici ciao a tutti\r\n#giro\r\nn\r\ne";

// Gives each test a new, empty folder and removes it afterwards, so no test sees another's macro
// file.
class MacroFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The counter keeps tests of one process apart, and the clock value those of processes
        // running side by side.
        m_folder = fs::temp_directory_path() /
                   ("vesk_macro_" + std::to_string(stamp) + "_" + std::to_string(++counter));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(m_folder, ignored);
    }
    fs::path write(const std::string& bytes) { return writeIn(m_folder, bytes); }
    // The folder must already exist, since the stream creates only the file, and a failed open
    // would pass unnoticed here. An existing file is replaced.
    static fs::path writeIn(const fs::path& folder, const std::string& bytes) {
        const fs::path file = macroFilePath(folder);
        // Binary mode keeps CR LF as written on every system. The stream is a temporary, closed at
        // the end of this statement, so the bytes are in the file before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    fs::path m_folder;
};

TEST_F(MacroFileOnDisk, PathIsVeskTxtInTheProgramFolder) {
    EXPECT_EQ(macroFilePath(m_folder), m_folder / "vesk.txt");
}

// Held in the system's own path characters, wide on Windows, so that the comparison needs no
// conversion.
struct JoinCase {
    fs::path::string_type folder;
    fs::path::string_type file;
};

// Each system's own absolute paths, joined with its own separator.
#ifdef _WIN32
const JoinCase kJoinCases[] = {
    {L"C:\\Giochi\\VesK", L"C:\\Giochi\\VesK\\vesk.txt"},
    {L"C:\\Giochi\\VesK\\", L"C:\\Giochi\\VesK\\vesk.txt"},
    {L"C:\\", L"C:\\vesk.txt"},
    {L"D:/Giochi/VesK", L"D:/Giochi/VesK\\vesk.txt"},
    {L"\\\\server\\giochi\\VesK", L"\\\\server\\giochi\\VesK\\vesk.txt"},
};
#else
const JoinCase kJoinCases[] = {
    {"/opt/vesk", "/opt/vesk/vesk.txt"},
    {"/opt/vesk/", "/opt/vesk/vesk.txt"},
    {"/", "/vesk.txt"},
};
#endif

TEST(MacroFilePathTest, JoinsAnAbsoluteFolderWithTheSystemsSeparator) {
    for (const JoinCase& c : kJoinCases) {
        SCOPED_TRACE(fs::path(c.folder).string());
        // Comparing native() checks the separator itself; comparing paths goes by their elements
        // and would not tell "/" from "\\" on Windows.
        EXPECT_EQ(macroFilePath(c.folder).native(), c.file);
    }
}

TEST_F(MacroFileOnDisk, ReadsAFileInAFolderWithAccentedLetters) {
    // Windows keeps names in UTF-16: the name must reach it as these letters, not as
    // UTF-8 bytes read in the system's ANSI code page (which has no room for the Polish
    // letters of a user's folder such as C:\\Users\\Łukasz).
    const std::u8string name = u8"Città più Łódź";
    const fs::path folder = m_folder / name;
    fs::create_directory(folder);
    const fs::path file = writeIn(folder, kExample);
    EXPECT_TRUE(probeMacroFile(file));
    EXPECT_EQ(readFileBytes(file), kExample);
    const fs::directory_iterator listed(m_folder);
    // Stops the test before the end iterator would be dereferenced below.
    ASSERT_NE(listed, fs::directory_iterator());
    EXPECT_EQ(utf8(listed->path().filename()), utf8(name));
}

TEST_F(MacroFileOnDisk, TheProgramFolderWinsAndTheUserDataFolderStandsIn) {
    const fs::path program = m_folder / "program";
    const fs::path data = m_folder / "data";
    struct Case {
        bool inProgram;
        bool inData;
        fs::path dataFolder;
        fs::path expected;
    };
    // The data folder is chosen only when it has the file and the program folder has not. With
    // neither file the program folder is the answer. The last row has a file in the data folder
    // but passes an empty path for it, so the program folder is kept.
    const Case cases[] = {
        {false, false, data, program}, {true, false, data, program}, {false, true, data, data},
        {true, true, data, program},   {false, true, {}, program},
    };
    for (const Case& c : cases) {
        // Both folders are rebuilt for each row, or a file written for an earlier row would decide
        // this one.
        fs::remove_all(program);
        fs::remove_all(data);
        fs::create_directories(program);
        fs::create_directories(data);
        if (c.inProgram) {
            writeIn(program, "#a");
        }
        if (c.inData) {
            writeIn(data, "#b");
        }
        EXPECT_EQ(macroFolder(program, c.dataFolder), c.expected)
            << c.inProgram << c.inData << c.dataFolder;
    }
}

TEST_F(MacroFileOnDisk, ProbeOpensOnlyAReadableFile) {
    const fs::path file = macroFilePath(m_folder);
    EXPECT_FALSE(probeMacroFile(file));
    write("");
    EXPECT_TRUE(probeMacroFile(file));
    fs::remove(file);
    // A folder takes the file's name: the path exists, and on some systems even opens, but has
    // nothing to read as a file.
    fs::create_directory(file);
    EXPECT_FALSE(probeMacroFile(file));
}

TEST_F(MacroFileOnDisk, ReadsEveryByteUnchanged) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        // Covers zero and 0x1A too, which reading as a C string or in Windows text mode would take
        // for the end.
        bytes.push_back(static_cast<char>(i));
    }
    // Longer than one read chunk, with CR LF and a lone CR left as they are.
    bytes = bytes + "\r\n\r" + std::string(20000, 'x') + bytes;
    EXPECT_EQ(readFileBytes(write(bytes)), bytes);
    // An empty file gives an empty string, which callers can tell from the missing result of a
    // failed read.
    EXPECT_EQ(readFileBytes(write("")), "");
}

TEST_F(MacroFileOnDisk, ReadFailsForMissingFileOrFolder) {
    EXPECT_EQ(readFileBytes(m_folder / "missing.txt"), std::nullopt);
    EXPECT_EQ(readFileBytes(m_folder), std::nullopt);
}

TEST_F(MacroFileOnDisk, RunsTheExampleReadFromDisk) {
    const std::optional<std::string> content = readFileBytes(write(kExample));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(ReadMacroNames(*content), (Lines{"saluto", "giro"}));
    EXPECT_EQ(macroLinesToSend(*content, "giro"), (Lines{"n", "e"}));
}

struct SplitCase {
    std::string content;
    Lines lines;
};

// A line end closes a line rather than opening a new one, so "a\r\n" is one line. CR LF counts
// once, but LF CR is two ends: "a\n\rb" has an empty line in the middle. Spaces and tabs are kept.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\n", {"a"}},
    {"a\r\nb", {"a", "b"}},
    {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"a\n\rb", {"a", "", "b"}},
    {"a\r\r\n", {"a", ""}},
    {"\r\n", {""}},
    {"\r\n\r\n", {"", ""}},
    {" a \r\n\tb\t", {" a ", "\tb\t"}},
};

TEST(SplitMacroLinesTest, EndsLinesAtCrLfCrOrLf) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(splitMacroLines(c.content), c.lines);
    }
}

struct NamesCase {
    std::string content;
    Lines names;
};

// A header has "#" as its very first character, and all the rest is the name, trailing spaces
// included. A bare "#" gives an empty name, and repeated names are listed again.
const NamesCase kNamesCases[] = {
    {kExample, {"saluto", "giro"}},
    {"n\r\ne\r\n", {}},
    {"", {}},
    {"#\r\n", {""}},
    {"#saluto \r\n#Saluto\r\n#saluto\r\n", {"saluto ", "Saluto", "saluto"}},
    {" #no\r\n##two\r\n", {"#two"}},
};

TEST(ReadMacroNamesTest, ListsEveryHeaderInFileOrder) {
    for (const NamesCase& c : kNamesCases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ReadMacroNames(c.content), c.names);
    }
}

struct RunCase {
    std::string content;
    std::string name;
    Lines sent;
};

// While nothing is being sent, a line starts the macro if its text after the first character
// equals the name; an empty line cannot. While sending, lines go out as they are until one
// beginning with "#". In the last row the name is empty: "#" starts, "n" and "se" go out, "#x"
// stops, "s" starts again and "t" goes out. Sections with the same name are both sent.
const RunCase kRunCases[] = {
    {kExample, "saluto", {"inchina", "dici ciao a tutti"}},
    {kExample, "giro", {"n", "e"}},
    {kExample, "Scegli:", {}},
    {kExample, "Saluto", {}},
    {"#a\r\nx\r\n\r\ny\r\n#b\r\nz", "a", {"x", "", "y"}},
    {"\r\n#a\r\nx", "", {}},
    {"#saluto \r\ninchina", "saluto", {}},
    {"#saluto \r\ninchina", "saluto ", {"inchina"}},
    {"#a\r\nx\r\n#b\r\ny\r\n#a\r\nz", "a", {"x", "z"}},
    {"lead\r\n#a\r\nx", "a", {"x"}},
    // A command line whose text after its first character is the name starts sending.
    {"#b\r\nagiro\r\nq\r\n#c\r\nr", "giro", {"q"}},
    {"#giro\r\nagiro\r\nq", "giro", {"agiro", "q"}},
    {"#\r\nn\r\nse\r\n#x\r\ns\r\nt", "", {"n", "se", "t"}},
};

TEST(MacroLinesToSendTest, FollowsTheRunnersRule) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.content + " / " + c.name);
        EXPECT_EQ(macroLinesToSend(c.content, c.name), c.sent);
    }
}

} // namespace
} // namespace vesk
