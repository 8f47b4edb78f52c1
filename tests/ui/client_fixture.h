#pragma once

#include "core/session/session.h"
#include "qt/qt_certificate_pins.h"
#include "qt/qt_clipboard.h"
#include "qt/qt_settings_store.h"
#include "qt/qt_socket.h"
#include "qt/qt_worlds_store.h"
#include "qt_text/encoded_text.h"
#include "support/loopback_server.h"
#include "support/recording_speech.h"
#include "support/wait_until.h"
#include "ui/main_window.h"
#include "ui/scripted_parts.h"

#include <QAction>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace vesk::test {

// A real session, socket, clipboard and settings file in a temporary folder, with a
// loopback server to connect to; the dialogs, the shell and the cursor are answered from
// the test. open() shows the main window over them: settings and the macro file may be
// prepared before it. Members are public so that table-driven cases can reach them.
class ClientTest : public ::testing::Test {
public:
    std::filesystem::path folder() const {
        return std::filesystem::path(m_folder.path().toStdU16String());
    }
    QString iniPath() const { return m_folder.filePath(QStringLiteral("tarnvik.ini")); }
    QString worldsPath() const { return m_folder.filePath(QStringLiteral("mondi.ini")); }

    void writeMacroFile(std::string_view content) {
        std::ofstream(macroFile, std::ios::binary) << content;
    }

    void open() {
        window = std::make_unique<MainWindow>(
            MainWindowParts{session, store, shell, fileDialog, fontDialog, cursor, macroFile,
                            QVersionNumber(0, 0, 7), [this] { ++quits; }, folder() / "log", &speech,
                            scriptFolder, {}, &worldsStore, &pins});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Connects to the loopback server and waits for the connected flag.
    void connectToServer() {
        session.connectRequest("127.0.0.1", server.portText());
        ASSERT_TRUE(server.acceptClient());
        ASSERT_TRUE(waitUntil([this] { return session.connected(); }));
    }

    // A family the font database knows, at the given size.
    static FontChoice installedFont(double points) {
        return {toCp1252(QFontDatabase::families().first()), points};
    }

    template <typename T> T* child(const char* name) const {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    std::string_view screenText() const { return session.screen().text(); }

    QTemporaryDir m_folder;
    QtSettingsStore realStore{iniPath()};
    RecordingStore store{realStore};
    QtWorldsStore worldsStore{worldsPath()};
    QtCertificatePins pins{m_folder.filePath(QStringLiteral("certificati.ini"))};
    std::filesystem::path macroFile = folder() / "vesk.txt";
    QtSocket socket;
    QtClipboard clipboard;
    Session session{socket, clipboard, {"maintainer@example.org", macroFile}};
    LoopbackServer server;
    ScriptedFileDialog fileDialog;
    ScriptedFontDialog fontDialog;
    MovableCursor cursor;
    RecordingShell shell;
    RecordingSpeech speech;
    int quits = 0;
    // The data folder with the player's scripts; none run unless a test names it.
    std::filesystem::path scriptFolder;
    std::unique_ptr<MainWindow> window;
};

} // namespace vesk::test
