#include "core/macro_file.h"
#include "core/session.h"
#include "platform/qt/desktop_session.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_cursor_position.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_font_dialog.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_socket.h"
#include "ui/main_window.h"
#include "ui/settings_keys.h"

#include <QApplication>
#include <QStandardPaths>
#include <QVersionNumber>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace vesk;
    if (const auto missing = missingDesktopMessage()) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }
    explainPlatformFailures();
    QApplication app(argc, argv);
    stopExplainingPlatformFailures();
    QApplication::setApplicationName(QStringLiteral("VesK Telnet Client"));
    QApplication::setApplicationVersion(QStringLiteral(VESK_VERSION));

    // The settings of application "tarnvik", in the user's configuration folder.
    QtSettingsStore store(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/tarnvik.ini"));
    QtSocket socket;
    QtClipboard clipboard;
    QtShell shell;
    QtFileDialog fileDialog;
    QtFontDialog fontDialog;
    QtCursorPosition cursor;

    const std::filesystem::path programFolder(
        QCoreApplication::applicationDirPath().toStdU16String());
    const std::filesystem::path macroFile = MacroFilePath(programFolder);
    Session session(
        socket, clipboard,
        {readSetting(store, kSectionOptions, kKeyMaintainerEmail, kBuiltInMaintainerEmail),
         macroFile});

    MainWindow window({session, store, shell, fileDialog, fontDialog, cursor, macroFile,
                       QVersionNumber::fromString(QApplication::applicationVersion()),
                       [] { QCoreApplication::exit(0); }});
    window.show();
    return QApplication::exec();
}
