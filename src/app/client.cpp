/*
 * Builds the client's parts, joins them and works out where its files live. The constructor takes
 * dialogs and speech from the setup or makes the Qt ones, gives the session its socket, clipboard
 * and pins, and creates the window last, over all of them. Folders left empty in the setup fall
 * back to the per-user paths worked out at the end.
 */
#include "app/client.h"

#include "core/game/macro_file.h"
#include "qt/qt_file_dialog.h"
#include "qt/qt_font_dialog.h"
#include "ui/client_settings.h"
#include "ui/free_memory.h"

#include <QStandardPaths>

#include <utility>

namespace vesk {

namespace {

// An empty folder means the user's data folder, so "mondi.ini" becomes userDataFolder() plus
// "/mondi.ini". UTF-16 keeps non-ASCII folder names intact.
QString dataFile(const std::filesystem::path& folder, const char* name) {
    return QString::fromStdU16String((folder.empty() ? userDataFolder() : folder).u16string()) +
           QLatin1Char('/') + QLatin1String(name);
}

} // namespace

Client::Client(ClientSetup setup)
    : m_store(setup.settingsFile), m_pins(dataFile(setup.dataFolder, "certificati.ini")),
      m_worldsStore(dataFile(setup.dataFolder, "mondi.ini")),
      m_trimAfterFloods(static_cast<std::size_t>(QtSocket::kReadAhead), returnFreeMemory),
      m_fileDialog(setup.fileDialog ? std::move(setup.fileDialog)
                                    : std::make_unique<QtFileDialog>()),
      m_fontDialog(setup.fontDialog ? std::move(setup.fontDialog)
                                    : std::make_unique<QtFontDialog>()),
      m_speech(setup.speech ? std::move(setup.speech) : std::make_unique<QtSpeech>()),
      m_session(m_socket, m_clipboard,
                {ClientSettings(m_store).maintainerEmail(), macroFilePath(setup.programFolder),
                 &m_pins, setup.version.toString().toStdString()},
                &m_inflater, &m_gmcp) {
    m_socket.addCertificateAuthorities(setup.extraAuthorities);
    // The callback holds this, so the Client must stay at one address while the socket can call
    // it.
    m_socket.setBatchTaken([this](std::size_t bytes) { m_trimAfterFloods.batchTaken(bytes); });
    // Empty log and script folders fall back to the user's own folders, not to setup.dataFolder.
    m_window = std::make_unique<MainWindow>(
        MainWindowParts{m_session, m_store, m_shell, *m_fileDialog, *m_fontDialog, m_cursor,
                        macroFilePath(setup.programFolder), setup.version, std::move(setup.quit),
                        setup.logFolder.empty() ? userLogFolder() : setup.logFolder, m_speech.get(),
                        setup.scriptFolder.empty() ? userDataFolder() : setup.scriptFolder,
                        setup.rulesFile, &m_worldsStore, &m_pins, &m_gmcp});
}

Client::~Client() = default;

std::filesystem::path userLogFolder() {
    return userDataFolder() / "log";
}

QString userSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarnvik.ini");
}

std::filesystem::path rulesFilePath() {
    return userDataFolder() / "regole.toml";
}

// Qt derives this path from the application and organisation names, so set them before the first
// call.
std::filesystem::path userDataFolder() {
    return std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdU16String());
}

} // namespace vesk
