#pragma once

#include "core/ports/certificate_pins.h"
#include "core/ports/speech.h"
#include "core/session/command_history.h"
#include "core/session/session.h"
#include "core/session/world.h"
#include "core/speech/speech_reader.h"
#include "core/transcript/running_log.h"
#include "gmcp/gmcp_messages.h"
#include "ui/client_settings.h"
#include "ui/ports/cursor_position.h"
#include "ui/ports/file_dialog.h"
#include "ui/ports/font_dialog.h"
#include "ui/ports/settings_store.h"
#include "ui/ports/shell.h"
#include "ui/ports/worlds_store.h"
#include "ui/transcript_commands.h"

#include <QMainWindow>
#include <QVersionNumber>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;

namespace vesk {

class AboutDialog;
class CertificateDialog;
class ChannelsPane;
class ConnectDialog;
class FindBar;
class MacroDialog;
class ReplyDialog;
class RulesControl;
class ScreenView;
class ScriptRunner;
class VitalsLine;
class WindowSizeReport;
class Worlds;
class WorldsDialog;

// What the main window works with, all owned by the caller.
struct MainWindowParts {
    Session& session;
    SettingsStore& store;
    Shell& shell;
    FileDialog& fileDialog;
    FontDialog& fontDialog;
    const CursorPosition& cursor;
    std::filesystem::path macroFile;
    QVersionNumber version;
    // Ends the program; ExitProgram() calls it last.
    std::function<void()> quit;
    // Where the running log writes its day files.
    std::filesystem::path logFolder = {};
    // The voice that reads arriving text; none means that no speech service is there.
    Speech* speech = nullptr;
    // The data folder, where the player's scripts are; none runs without it.
    std::filesystem::path scriptFolder = {};
    // The player's rules file (regole.toml in the data folder); empty: no rules.
    std::filesystem::path rulesFile = {};
    // The saved worlds' file; none: no world is kept.
    WorldsStore* worlds = nullptr;
    // The trusted certificates, which "Mondi" can forget.
    CertificatePins* pins = nullptr;
    // The game's GMCP messages, as the session reads them; none: no vitals line.
    GmcpMessages* gmcp = nullptr;
};

// frmMAIN: the transcript above the command line, and the menu. The checked and enabled
// marks of menu_edit_guemap, risposta_automatica and menu_file_echo follow the session's
// connected, auto-reply and echo flags.
class MainWindow : public QMainWindow, private SessionObserver {
    Q_OBJECT

public:
    explicit MainWindow(MainWindowParts parts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Sets the window back to its minimum size when under it, then lays out the
    // transcript and the command line over the client area.
    void LayoutMainWindow();
    // Writes the window's place and the echo flag, then ends the program.
    void ExitProgram();

    // The command line's history; suspended while the server hides what is typed.
    CommandHistory& commandHistory() { return m_history; }
    // The saved worlds; the session names the one connected (Session::world()).
    Worlds& worlds() { return *m_worlds; }
    // The connect request to the saved world of that name; false when there is none.
    bool connectToWorld(const std::string& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildMenu();
    void buildToolsMenu();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        const QKeySequence& key, void (MainWindow::*command)());
    // A checkable item of the Strumenti menu, set from its option and storing its changes.
    // While a world is connected its own option changes instead (toWorld, when given).
    QAction* addToolOption(QMenu* menu, const char* name, const QString& caption,
                           bool (ClientSettings::*get)() const, void (ClientSettings::*set)(bool),
                           void (MainWindow::*apply)(), void (*toWorld)(World&, bool) = nullptr);
    bool changeWorldOption(void (*toWorld)(World&, bool), bool on);
    // The options of [strumenti], as a world's; and a new world's fields.
    World toolOptions() const;
    World newWorld() const;
    // Checks the options' items and puts them in force.
    void showOptions(const World& options);
    void showWorldsDialog();
    void worldsChanged();
    void addSeparator(QMenu* menu, const char* name);
    void load();
    void placeAtDesignPlace();

    void enterCommand();
    void showConnectDialog();
    void disconnectCommand();
    void walkGuemap();
    void showReplyDialog();
    void showMacroDialog();
    void saveTranscript();
    void clearScreen();
    void chooseFont();
    void toggleEcho();
    void toggleAnsiColours();
    void toggleStandardFormat();
    // The font of the format in effect, from the settings.
    void applyScreenFont();
    void showAboutDialog();
    void showFindBar();
    void toggleSplit();
    void openLink(const QString& address);
    void reconnect();
    void toggleTelnet();
    void toggleEncoding();
    void toggleLog();
    void startLog();
    void logFailed();
    void toggleReading();
    void silenceSpeech();
    // Ctrl+Shift+P: the vitals line, spoken as it stands.
    void speakVitals();
    void toggleChannels();
    void toggleChannelReading();
    // Whether the channels' pane, or its find bar, holds the focus: Trova and the save
    // command then act on it.
    bool channelsFocused() const;
    void setScreenFont();
    void editScript();
    // Says the new state of a checkable item the player chose, while reading is on.
    void sayToggled(QAction* item);
    // F10: into the menu bar, at its first menu.
    void openMenuBar();

    // SessionObserver
    void captionChanged(const std::string& caption) override;
    void connectedChanged(bool connected) override;
    void echoChanged(bool on) override;
    void autoReplyChanged(bool on) override;
    void serverEchoChanged(bool on) override;
    void focusCommandLine() override;
    void worldChanged(const std::string& name) override;
    void certificateUnknown(const std::string& host, int port,
                            const ServerCertificate& certificate) override;
    void askAboutCertificate(const std::string& host, int port,
                             const ServerCertificate& certificate);
    void bellRang() override;
    void serverStatusRead() override;
    void linesHidden(std::string_view lines, TextEncoding encoding,
                     std::span<const HiddenPlace> places) override;

    MainWindowParts m_parts;
    ClientSettings m_settings;
    ScreenView* m_screen;
    QLineEdit* m_command;
    VitalsLine* m_vitals = nullptr;
    ChannelsPane* m_channels = nullptr;
    QAction* m_showChannels = nullptr;
    QAction* m_readChannels = nullptr;
    FindBar* m_findBar = nullptr;
    QAction* m_guemap = nullptr;
    QAction* m_reply = nullptr;
    QAction* m_macro = nullptr;
    QAction* m_echo = nullptr;
    QAction* m_split = nullptr;
    QAction* m_logAction = nullptr;
    QAction* m_telnet = nullptr;
    QAction* m_utf8 = nullptr;
    QAction* m_ansi = nullptr;
    QAction* m_standardFormat = nullptr;
    QAction* m_bellAlert = nullptr;
    CommandHistory m_history;
    std::unique_ptr<RunningLog> m_log;
    int m_logObserver = 0;
    QAction* m_reading = nullptr;
    std::unique_ptr<TranscriptCommands> m_transcript;
    SpeechReader m_speech;
    // Restarted by every part of an open line left held; reads it when it runs out.
    QTimer* m_openLineQuiet = nullptr;
    // After the voice and the session it speaks and sends through.
    std::unique_ptr<ScriptRunner> m_scripts;
    // Created at their first showing, then only hidden.
    ConnectDialog* m_connectDialog = nullptr;
    ReplyDialog* m_replyDialog = nullptr;
    MacroDialog* m_macroDialog = nullptr;
    AboutDialog* m_aboutDialog = nullptr;
    CertificateDialog* m_certificateDialog = nullptr;
    WorldsDialog* m_worldsDialog = nullptr;
    std::unique_ptr<WorldsStore> m_noWorldsFile;
    Worlds* m_worlds = nullptr;
    // What each world's game last said of itself (MSSP) in this session, as the player
    // reads it. Not kept on disk: counts such as the players' go stale.
    std::map<std::string, QString, std::less<>> m_worldStatus;
    WindowSizeReport* m_sizeReport = nullptr;
    // After the speech reader, which it hands the rules' alerts to.
    std::unique_ptr<RulesControl> m_rulesControl;
};

} // namespace vesk
