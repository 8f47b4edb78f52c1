#pragma once

#include "app/client.h"
#include "qt/qt_settings_store.h"
#include "qt_text/encoded_text.h"
#include "support/modal_dialog.h"
#include "support/practice_process.h"
#include "support/wait_until.h"
#include "tools/practice_client.h"
#include "ui/transcript/screen_view.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

// The save dialog answers with the name the test put in `answer`.
class AnsweringSaveDialog : public FileDialog {
public:
    std::optional<std::filesystem::path> answer;
    std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& /*proposed*/) override {
        return answer;
    }
};

// The practice game as a process and the whole client over it, as a player starts them:
// the program's folder holds the sample macro file, the settings file names the game's
// host as the default host, and the main window is shown and active. The player then
// acts through keys, the dialogs and the command line.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No chatter and no keep-alive: the game speaks only when asked.
        ASSERT_TRUE(
            game.start(QStringList{"--chatter-ms", "0", "--keepalive-ms", "0"} + gameOptions()))
            << game.error().toStdString();
        std::filesystem::copy_file(VESK_SAMPLE_MACRO_FILE, programFolder() / "vesk.txt");
        {
            QtSettingsStore store(settingsFile());
            store.write("options", "DefaultHost", "127.0.0.1");
            prepareSettings(store);
        }

        auto saveDialog = std::make_unique<AnsweringSaveDialog>();
        save = saveDialog.get();
        client = std::make_unique<Client>(ClientSetup{
            settingsFile(), programFolder(), QVersionNumber(0, 0, 7), [this] { ++quits; },
            std::move(saveDialog), nullptr, programFolder() / "log", makeSpeech(), programFolder(),
            rulesFile(), programFolder() / "dati", extraAuthorities()});
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // What the game speaks beyond its quiet defaults.
    virtual QStringList gameOptions() const { return {}; }
    // Authorities the client trusts beside the system's.
    virtual QList<QSslCertificate> extraAuthorities() const { return {}; }
    // Settings the player chose before this start of the client.
    virtual void prepareSettings(QtSettingsStore& /*store*/) {}
    // The voice: Qt's unless given.
    virtual std::unique_ptr<Speech> makeSpeech() { return nullptr; }
    // The player's rules file: none unless given.
    virtual std::filesystem::path rulesFile() const { return {}; }

    std::filesystem::path programFolder() const {
        return std::filesystem::path(m_folder.path().toStdU16String());
    }
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("tarnvik.ini")); }

    MainWindow& window() { return client->window(); }
    Session& session() { return client->session(); }
    std::string_view screenText() { return session().screen().text(); }
    std::string gameAddress() const { return "127.0.0.1:" + game.portText().toStdString(); }

    template <typename T> T* child(const char* name) {
        return window().findChild<T*>(QString::fromLatin1(name));
    }

    // A function key on the main window. The offscreen platform leaves no window active
    // once a dialog is hidden, and shortcuts need the window active, so the player
    // activates it first, as a click on it would.
    void press(Qt::Key key) {
        if (QApplication::activeWindow() != &window()) {
            window().activateWindow();
            EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
        }
        QTest::keyClick(&window(), key);
    }

    // F1, the dialog's defaults, and Enter. The game listens on a free port rather than
    // on the default 8010, so the player tabs to the port and types it over the default.
    void connectWithF1(const QString& portText = {}) {
        const QString typedPort = portText.isEmpty() ? game.portText() : portText;
        whenModal<QDialog>([this, typedPort](QDialog* dialog) {
            auto* host = dialog->findChild<QLineEdit*>(QStringLiteral("txtHOST"));
            auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("txtPORT"));
            dialogDefaults = host->text() + QLatin1Char(':') + port->text();
            // Focus moves, and so selects the port's text, only in the active window:
            // a busy machine may not have activated the dialog yet.
            dialog->activateWindow();
            EXPECT_TRUE(waitUntil([dialog] { return QApplication::activeWindow() == dialog; }));
            QTest::keyClick(host, Qt::Key_Tab);
            EXPECT_EQ(port->selectedText(), port->text());
            QTest::keyClicks(port, typedPort);
            QTest::keyClick(port, Qt::Key_Return);
            // Should Enter not have connected, the test fails here rather than hanging.
            dialog->hide();
        });
        press(Qt::Key_F1);
    }

    // Connects and waits until the game's welcome is on the screen.
    void enterTheGame() {
        const std::size_t mark = screenText().size();
        connectWithF1();
        ASSERT_TRUE(waitForText("Uscite: n, s, e, o, ne, no, se, so.\r\n> \r\n", mark))
            << screenText().substr(mark);
    }

    // Types the command into txtCMD and presses Enter.
    void type(const QString& command) {
        auto* line = child<QLineEdit>("txtCMD");
        // Key by key, each carrying its character: QTest's own typing knows no accents.
        for (const QChar c : command) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(line, &key);
        }
        QTest::keyClick(line, Qt::Key_Return);
    }

    // Saves the transcript with F6 under the name given to the save dialog and waits for
    // the report; returns what the screen held when F6 was pressed.
    std::string saveWithF6(const std::filesystem::path& file) {
        save->answer = file;
        std::string shown(screenText());
        press(Qt::Key_F6);
        EXPECT_TRUE(waitForText(" bytes sul disco\r\n\r\n", shown.size()));
        return shown;
    }

    // Waits for the text to appear on the screen after `from`.
    bool waitForText(std::string_view text, std::size_t from = 0) {
        return waitUntil([&] {
            const std::string_view screen = screenText();
            return screen.size() >= from && screen.find(text, from) != std::string::npos;
        });
    }

    // Waits for each text to appear on the screen after `from`, one after the other.
    bool waitForInOrder(const std::vector<std::string>& texts, std::size_t from) {
        return waitUntil([&] {
            std::size_t at = from;
            for (const std::string& text : texts) {
                at = screenText().find(text, at);
                if (at == std::string::npos) {
                    return false;
                }
                at += text.size();
            }
            return true;
        });
    }

    // Another player on the same game, on a plain socket: what the client sends to the
    // game reaches them as the game's words.
    std::unique_ptr<practice::test::PracticeClient> joinWitness() {
        auto witness = std::make_unique<practice::test::PracticeClient>(game.port());
        EXPECT_TRUE(witness->waitFor("> "));
        witness->forget();
        return witness;
    }

    PracticeProcess game{QStringLiteral(VESK_PRACTICE_SERVER)};
    QTemporaryDir m_folder;
    AnsweringSaveDialog* save = nullptr;
    std::unique_ptr<Client> client;
    QString dialogDefaults;
    int quits = 0;
};

} // namespace vesk::test
