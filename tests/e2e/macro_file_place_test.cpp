/*
 * Checks which macro file the client uses when one lies beside the program, in the user's data
 * folder, in both or in neither. A test writes its files first and then calls macrosOffered(),
 * which picks the folder, starts a client and reads the names listed by F5. Each file carries a
 * different name in its header, so the list tells which one was read.
 */
#include "app/client.h"
#include "core/game/macro_file.h"
#include "support/modal_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// The macro file of an installed client: the program's folder first, then the user's
// data folder, which the test moves into a temporary folder as a desktop session would
// with XDG_DATA_HOME.
class MacroFilePlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put the variable back for later tests in the same process.
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    void TearDown() override {
        // A null array means the variable was not set, which differs from set but empty; only the
        // first case calls for unsetting it.
        if (m_savedDataHome.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", m_savedDataHome);
        }
    }

    fs::path folder(const char* name) const {
        return fs::path(m_folder.filePath(QString::fromLatin1(name)).toStdU16String());
    }

    static void writeMacroFile(const fs::path& where, const char* header) {
        fs::create_directories(where);
        // Binary mode keeps the CRLF line ends as written. The header's "#" is not part of the
        // name: "#dai dati" is listed as "dai dati". The temporary stream closes at the end of the
        // statement, so the file is complete before a client starts.
        std::ofstream(macroFilePath(where), std::ios::binary) << header << "\r\nguarda\r\n";
    }

    // The client as the program starts it; F5's list, or nothing when the command is
    // disabled.
    std::optional<QStringList> macrosOffered() {
        const fs::path program = folder("program");
        fs::create_directories(program);
        // macroFolder() chooses here, so the macro files must already be in place.
        Client client({m_folder.filePath(QStringLiteral("tarnvik.ini")),
                       macroFolder(program, userDataFolder()), QVersionNumber(0, 0, 7), [] {},
                       nullptr, nullptr});
        MainWindow& window = client.window();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        if (!window.findChild<QAction*>(QStringLiteral("menu_macro"))->isEnabled()) {
            return std::nullopt;
        }
        QStringList listed;
        // Armed before F5 is pressed. The list is returned straight after the key press, so the
        // handler must have run by then.
        whenModal<QDialog>([&listed](QDialog* dialog) {
            auto* names = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
            for (int i = 0; i < names->count(); ++i) {
                listed << names->itemText(i);
            }
            dialog->hide();
        });
        QTest::keyClick(&window, Qt::Key_F5);
        return listed;
    }

    QTemporaryDir m_folder;
    QByteArray m_savedDataHome;
};

TEST_F(MacroFilePlaceTest, TheUserDataFolderIsUnderXdgDataHome) {
    const fs::path data = userDataFolder();
    // Only the parent is compared; the name of the client's own folder below it is left open.
    EXPECT_EQ(data.parent_path(), folder("data")) << data;
}

TEST_F(MacroFilePlaceTest, NeitherFileLeavesTheCommandDisabled) {
    EXPECT_EQ(macrosOffered(), std::nullopt);
}

TEST_F(MacroFilePlaceTest, TheUserDataFolderStandsInForTheProgramFolder) {
    writeMacroFile(userDataFolder(), "#dai dati");
    EXPECT_EQ(macrosOffered(), QStringList{QStringLiteral("dai dati")});
}

TEST_F(MacroFilePlaceTest, TheFileBesideTheProgramWins) {
    writeMacroFile(userDataFolder(), "#dai dati");
    writeMacroFile(folder("program"), "#dal programma");
    EXPECT_EQ(macrosOffered(), QStringList{QStringLiteral("dal programma")});
}

} // namespace
} // namespace vesk::test
