#pragma once

#include "compression/zlib_inflater.h"
#include "core/session/session.h"
#include "gmcp/gmcp_messages.h"
#include "qt/qt_certificate_pins.h"
#include "qt/qt_clipboard.h"
#include "qt/qt_cursor_position.h"
#include "qt/qt_settings_store.h"
#include "qt/qt_shell.h"
#include "qt/qt_socket.h"
#include "qt/qt_speech.h"
#include "qt/qt_worlds_store.h"
#include "ui/main_window.h"
#include "ui/ports/file_dialog.h"
#include "ui/ports/font_dialog.h"
#include "ui/trim_after_floods.h"

#include <QString>
#include <QVersionNumber>

#include <filesystem>
#include <functional>
#include <memory>

namespace vesk {

struct ClientSetup {
    QString settingsFile;                // the INI file that holds application "tarnvik"
    std::filesystem::path programFolder; // where the macro file is looked for
    QVersionNumber version;
    std::function<void()> quit; // ends the program; the exit command calls it last
    // The save and font dialogs: the platform's own unless given.
    std::unique_ptr<FileDialog> fileDialog;
    std::unique_ptr<FontDialog> fontDialog;
    // The running log's folder: "log" in the application's data folder unless given.
    std::filesystem::path logFolder = {};
    // The voice that reads arriving text: Qt's text-to-speech unless given.
    std::unique_ptr<Speech> speech{};
    // Where the player's scripts are: the application's data folder unless given.
    std::filesystem::path scriptFolder = {};
    // The player's rules file; none unless given (the program gives regole.toml in the
    // data folder).
    std::filesystem::path rulesFile = {};
    // The client's data folder, which holds mondi.ini and certificati.ini: the user's
    // unless given.
    std::filesystem::path dataFolder = {};
    // Authorities the socket trusts beside the system's (tests).
    QList<QSslCertificate> extraAuthorities = {};
};

// The whole client over Qt: settings, socket, clipboard, dialogs, the session and the
// main window, wired as the program runs them. The window is built (and loaded) but not
// shown.
class Client {
public:
    explicit Client(ClientSetup setup);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Session& session() { return m_session; }
    MainWindow& window() { return *m_window; }

private:
    QtSettingsStore m_store;
    QtCertificatePins m_pins;
    QtWorldsStore m_worldsStore;
    QtSocket m_socket;
    TrimAfterFloods m_trimAfterFloods;
    QtClipboard m_clipboard;
    QtShell m_shell;
    QtCursorPosition m_cursor;
    std::unique_ptr<FileDialog> m_fileDialog;
    std::unique_ptr<FontDialog> m_fontDialog;
    std::unique_ptr<Speech> m_speech;
    ZlibInflater m_inflater;
    GmcpMessages m_gmcp;
    Session m_session;
    // Declared last: the window leaves the session's observers before the session goes.
    std::unique_ptr<MainWindow> m_window;
};

// "log" in the application's data folder (AppDataLocation).
std::filesystem::path userLogFolder();

// The user's settings file: tarnvik.ini in the user's configuration folder.
QString userSettingsFile();
// The user's data folder (Qt's AppDataLocation), where an installed client keeps the
// macro file; empty when there is none.
std::filesystem::path userDataFolder();
// The rules file, regole.toml in the user's data folder.
std::filesystem::path rulesFilePath();

} // namespace vesk
