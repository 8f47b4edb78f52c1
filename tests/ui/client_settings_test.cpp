/*
 * Checks how the client's options are read from and written to a settings file in a temporary
 * folder. The settings talk to a recording store laid over the real one, so a test can compare the
 * list of writes and can also change the file without adding to that list. One parameterized test
 * covers the on/off options, and a separate one covers the text encoding.
 */
#include "qt/qt_settings_store.h"
#include "ui/client_settings.h"
#include "ui/scripted_parts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

// One row per option: its key, its default, and the getter and setter as member pointers, so that
// the same test body serves them all.
struct ToolFlag {
    const char* key;
    bool fallback;
    bool (ClientSettings::*get)() const;
    void (ClientSettings::*set)(bool);
};

class ClientSettingsTest : public ::testing::TestWithParam<ToolFlag> {
protected:
    QTemporaryDir folder;
    // Each member is built on the one before it, so this order must be kept. The folder is
    // destroyed last, after the stores that use it.
    QtSettingsStore realStore{folder.filePath(QStringLiteral("tarnvik.ini"))};
    RecordingStore store{realStore};
    ClientSettings settings{store};
};

TEST_P(ClientSettingsTest, ToolOptionWritesItsOwnKeyOnlyWhenChanged) {
    const ToolFlag& flag = GetParam();
    const std::string written = std::string("strumenti/") + flag.key + "=";
    EXPECT_EQ((settings.*flag.get)(), flag.fallback);

    // The default is never written back.
    (settings.*flag.set)(flag.fallback);
    EXPECT_TRUE(store.writes.empty());

    (settings.*flag.set)(!flag.fallback);
    (settings.*flag.set)(!flag.fallback);
    (settings.*flag.set)(flag.fallback);
    // Of the four calls only the two that change the value write. With a default of true, setting
    // true, false, false, true writes '0' and then '1'.
    const std::vector<std::string> expected{written + (flag.fallback ? "0" : "1"),
                                            written + (flag.fallback ? "1" : "0")};
    EXPECT_EQ(store.writes, expected);
    EXPECT_EQ((settings.*flag.get)(), flag.fallback);

    // A value that is neither 1 nor 0 reads as the default.
    realStore.write("strumenti", flag.key, "si");
    // This write goes past the settings object, so the getter has to look at the store again and
    // not at a remembered value.
    EXPECT_EQ((settings.*flag.get)(), flag.fallback);
    realStore.write("strumenti", flag.key, flag.fallback ? "0" : "1");
    EXPECT_EQ((settings.*flag.get)(), !flag.fallback);
}

// The key doubles as the name of the test case, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Strumenti, ClientSettingsTest,
    ::testing::Values(ToolFlag{"DividiSchermo", true, &ClientSettings::splitWhileReading,
                               &ClientSettings::setSplitWhileReading},
                      ToolFlag{"RegistraSessione", false, &ClientSettings::recordSession,
                               &ClientSettings::setRecordSession},
                      ToolFlag{"ProtocolloTelnet", false, &ClientSettings::telnetProtocol,
                               &ClientSettings::setTelnetProtocol},
                      ToolFlag{"ColoriAnsi", false, &ClientSettings::ansiColours,
                               &ClientSettings::setAnsiColours},
                      ToolFlag{"LeggiTesto", false, &ClientSettings::readIncomingText,
                               &ClientSettings::setReadIncomingText}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(ClientSettingsEncoding, WindowsCodePageUntilUtf8IsChosen) {
    QTemporaryDir folder;
    QtSettingsStore realStore{folder.filePath(QStringLiteral("tarnvik.ini"))};
    RecordingStore store{realStore};
    ClientSettings settings{store};

    EXPECT_EQ(settings.encoding(), TextEncoding::Windows1252);
    settings.setEncoding(TextEncoding::Windows1252);
    // The encoding follows the same rule: choosing the default while nothing is stored writes
    // nothing.
    EXPECT_TRUE(store.writes.empty());

    settings.setEncoding(TextEncoding::Utf8);
    EXPECT_EQ(settings.encoding(), TextEncoding::Utf8);
    // Going back to the default is written this time, because the store now holds the other
    // encoding and would keep it.
    settings.setEncoding(TextEncoding::Windows1252);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"strumenti/Codifica=utf-8",
                                                      "strumenti/Codifica=windows-1252"}));
}

} // namespace
} // namespace vesk::test
