/*
 * Checks that settings written to an ini file land under their section and come back unchanged.
 * Most reads go through a fresh store on the same path, so the answer does not come from the
 * object that wrote it.
 */
#include "qt/qt_settings_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class QtSettingsStoreTest : public ::testing::Test {
public:
    QString fileText() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declaration order matters: the path is built from the folder, and the store from the path.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("tarnvik.ini"));
    QtSettingsStore store{path};
};

TEST_F(QtSettingsStoreTest, MissingKeyReadsNothingAndCreatesNothing) {
    EXPECT_EQ(store.read("options", "Echo"), std::nullopt);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(QtSettingsStoreTest, WriteReachesTheFileAtOnceUnderItsSection) {
    store.write("options", "Echo", "True");
    store.write("fonts", "fontname", "Verdana");

    EXPECT_TRUE(fileText().contains(QStringLiteral("[options]\nEcho=True")));
    EXPECT_TRUE(fileText().contains(QStringLiteral("[fonts]\nfontname=Verdana")));
    EXPECT_EQ(QtSettingsStore(path).read("options", "Echo"), "True");
    // The same key in another section is a different setting, so it reads as missing.
    EXPECT_EQ(QtSettingsStore(path).read("fonts", "Echo"), std::nullopt);
}

TEST_F(QtSettingsStoreTest, ValuesComeBackByteForByte) {
    // Values an ini file can easily alter: a byte beyond ASCII, commas that QSettings may take for
    // a list, spaces at the ends, and an empty text, which must not read as missing.
    const std::string values[] = {"Citt\xE0", "a, b", "9,75", " spazi ", ""};
    for (const std::string& value : values) {
        store.write("fonts", "fontname", value);
        EXPECT_EQ(QtSettingsStore(path).read("fonts", "fontname"), value);
    }
}

TEST_F(QtSettingsStoreTest, HandEditedListIsReadAsOneText) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The comma is unquoted, as a person would type it, so QSettings parses two items; the store
    // must give back one text with the comma in place.
    file.write("[options]\nDefaultHost=mud.example.net,4000\n");
    file.close();
    EXPECT_EQ(QtSettingsStore(path).read("options", "DefaultHost"), "mud.example.net,4000");
}

} // namespace
} // namespace vesk::test
