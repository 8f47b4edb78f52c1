/*
 * Builds the main window and joins the session to what the player sees and hears: command line,
 * transcript, menus, speech, log, scripts and dialogs. The constructor makes the widgets, then the
 * menus, then runs load(), which needs both because it reads the menu ticks and puts them in
 * force. After that, menu items and keys call into the session, and the session answers through
 * observer callbacks that bring ticks, title and options back in line with it. The options of a
 * connected world take the place of the general ones while it is in use. There is no Qt layout:
 * places are worked out in twips by one method, which has to run whenever a part appears, goes or
 * changes size.
 */
#include "ui/main_window.h"

#include "core/game/macro_file.h"
#include "core/game/web_links.h"
#include "core/session/connect_fields.h"
#include "qt_text/encoded_text.h"
#include "ui/about_dialog.h"
#include "ui/about_picture.h"
#include "ui/certificate_dialog.h"
#include "ui/channels_pane.h"
#include "ui/classic_font.h"
#include "ui/client_settings.h"
#include "ui/command_history_keys.h"
#include "ui/connect_dialog.h"
#include "ui/control_tap.h"
#include "ui/find_bar.h"
#include "ui/macro_dialog.h"
#include "ui/reply_dialog.h"
#include "ui/rules_control.h"
#include "ui/script_runner.h"
#include "ui/server_status_text.h"
#include "ui/shown_caption.h"
#include "ui/transcript/screen_view.h"
#include "ui/twips.h"
#include "ui/vitals_line.h"
#include "ui/window_size_report.h"
#include "ui/worlds.h"
#include "ui/worlds_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <string>
#include <utility>

namespace vesk {
namespace {

// Places and sizes in twips.
constexpr double kDesignClientLeft = 3390;
constexpr double kDesignClientTop = 3795;
constexpr double kDesignClientWidth = 10440;
constexpr double kDesignClientHeight = 5760;
constexpr double kMinClientWidth = 3000;
constexpr double kMinClientHeight = 1605;
// Floors for the outer size, used when the client area falls short of its minimum. They decide
// only while the decoration is at most 115 twips wide (3115 - 3000) or 685 high (2290 - 1605);
// past that, the client minimum plus the decoration is larger.
constexpr double kMinOuterWidth = 3115;
constexpr double kMinOuterHeight = 2290;
// The strip below the transcript. It holds the gap and the command line, 25 + 265 = 290 twips, so
// 10 of the 300 are left over at the bottom.
constexpr double kScreenShorterThanClient = 300;
constexpr double kCommandGap = 25;
constexpr double kCommandHeight = 265;

// What the voice says when a checkable item is chosen: its caption and its new state.
std::string toggledWords(const QAction* item) {
    return toCp1252(shownCaption(item->text()) + (item->isChecked()
                                                      ? QStringLiteral(", attivo")
                                                      : QStringLiteral(", disattivo")));
}

// Where no worlds file is given: nothing is read, and nothing can be saved.
class NoWorldsFile : public WorldsStore {
public:
    WorldsFileContent read() override { return {}; }
    bool write(std::string_view, std::string_view,
               const std::vector<std::pair<std::string, std::string>>&) override {
        return false;
    }
    bool remove(std::string_view) override { return false; }
    // A name is needed even here, because the status messages about the worlds file print it.
    std::string location() const override { return "mondi.ini"; }
};

// A world's host and the location of the worlds file are UTF-8, while the session and the screen
// are given Windows-1252: callers go through here and then through toCp1252.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The later initialisers read the member m_parts, not the argument, which has been moved from.
// Members are built in the order the class declares them, so m_parts has to stay declared before
// m_settings and m_speech.
MainWindow::MainWindow(MainWindowParts parts, QWidget* parent)
    : QMainWindow(parent), m_parts(std::move(parts)), m_settings(m_parts.store),
      m_speech(m_parts.session.screen(), m_parts.speech) {
    setObjectName(QStringLiteral("frmMAIN"));
    // The rest of the window uses m_parts.worlds without a null check, so a store that holds
    // nothing fills the place. The window owns that store; one passed in stays the caller's.
    if (m_parts.worlds == nullptr) {
        m_noWorldsFile = std::make_unique<NoWorldsFile>();
        m_parts.worlds = m_noWorldsFile.get();
    }
    m_worlds = new Worlds(*m_parts.worlds, this);
    // CustomizeWindowHint drops the default title bar buttons, so just the hints listed here are
    // asked for; a minimise button is not among them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(fromCp1252(m_parts.session.caption()));
    setWindowIcon(QIcon(candlesAndBooksPicture()));

    auto* client = new QWidget(this);
    setCentralWidget(client);

    const Twips twips(this);
    m_command = new QLineEdit(client);
    m_command->setObjectName(QStringLiteral("txtCMD"));
    // Qt applies this limit to setText as well as to typing, so a recalled command or text handed
    // back by the session is also cut at 512 characters.
    m_command->setMaxLength(512);
    m_command->setAccessibleName(QStringLiteral("Comando"));
    m_command->setFont(classicFont(QStringLiteral("Lucida Console"), 9, QFont::TypeWriter));
    // A starting place only: LayoutMainWindow replaces it, and the transcript's below, at the
    // first resize event.
    m_command->setGeometry(twips.rect(0, 4470, 8775, 285));

    m_screen = new ScreenView(m_parts.session.screen(), client);
    m_screen->setAccessibleName(QStringLiteral("Testo del gioco"));
    m_screen->setFont(
        classicFont(QString::fromLatin1(kDefaultFontName), kDefaultFontSize, QFont::SansSerif));
    m_screen->setGeometry(twips.rect(0, 0, 8775, 4475));
    setTabOrder(m_command, m_screen);
    connect(m_screen, &ScreenView::linkActivated, this, &MainWindow::openLink);
    // resizeEvent, chooseFont and toggleStandardFormat use the report without a null check, and
    // load() at the end of this constructor already calls the last of them, so it must be made by
    // then.
    m_sizeReport = new WindowSizeReport(*m_screen, m_parts.session, this);

    // Without GMCP m_vitals stays null and the layout keeps no row for it. The shortcut is made in
    // the same branch, so speakVitals can use m_vitals without a check.
    if (m_parts.gmcp != nullptr) {
        m_vitals = new VitalsLine(*m_parts.gmcp, m_parts.session, client);
        m_vitals->label()->setFont(m_command->font());
        connect(m_vitals, &VitalsLine::presenceChanged, this, &MainWindow::LayoutMainWindow);
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this),
                &QShortcut::activated, this, &MainWindow::speakVitals);
    }

    m_findBar = new FindBar(m_parts.session.screen(), *m_screen, client);
    // The bar's row goes back to the transcript through the layout, which counts the bar only
    // while it is visible.
    connect(m_findBar, &FindBar::closed, this, [this] {
        LayoutMainWindow();
        m_command->setFocus();
    });

    if (m_parts.gmcp != nullptr) {
        m_channels = new ChannelsPane(*m_parts.gmcp, m_parts.session, m_speech, client);
        m_channels->view().ColorScreen();
        // Continues the chain set above: Tab goes from the command line to the transcript and then
        // to the channels.
        setTabOrder(m_screen, &m_channels->view());
        // Unlike the transcript's bar, this one hands the focus back to the pane it searched, so
        // the player goes on reading there.
        connect(&m_channels->findBar(), &FindBar::closed, this, [this] {
            LayoutMainWindow();
            m_channels->view().setFocus();
        });
    }

    // Made before buildMenu, which asks the runner for its rule calls and gives it a way to send.
    // It is started only at the end of load(). With no script folder m_scripts stays null, and its
    // users check for that.
    if (!m_parts.scriptFolder.empty()) {
        m_scripts = std::make_unique<ScriptRunner>(m_parts.session, m_speech, m_parts.scriptFolder,
                                                   m_settings.scriptMemory(), m_parts.gmcp);
    }
    m_transcript = std::make_unique<TranscriptCommands>(
        m_parts.session, m_settings, m_parts.fileDialog, m_parts.fontDialog, *m_screen);
    buildMenu();
    connect(m_command, &QLineEdit::returnPressed, this, &MainWindow::enterCommand);
    new CommandHistoryKeys(m_history, *m_command);
    connect(new ControlTap(this), &ControlTap::tapped, this, &MainWindow::silenceSpeech);
    // As on the desktops the client runs on; the menus themselves stay as they are.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            &MainWindow::openMenuBar);
    // Registered once the menu items exist, since callbacks such as echoChanged and
    // connectedChanged write to them unchecked. It comes before load(), so changes made to the
    // session there can already reach the callbacks.
    m_parts.session.addObserver(this);

    load();
    placeAtDesignPlace();
    m_command->setFocus();
}

// Both registrations lead back to this object, so they end before its members are destroyed; a
// later change would otherwise call into a dead window. The log's observer is registered while
// m_log is set, which is why m_log decides. The session and its screen must outlive the window.
MainWindow::~MainWindow() {
    if (m_log) {
        m_parts.session.screen().removeObserver(m_logObserver);
    }
    m_parts.session.removeObserver(this);
}

// Items that are later ticked, greyed out or read are kept in members; the others live in the menu
// alone. The order of the calls is the order on screen.
void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Opzioni"));
    file->setObjectName(QStringLiteral("menu_file"));
    addCommand(file, "menu_file_connect", QStringLiteral("&Collegati"), Qt::Key_F1,
               &MainWindow::showConnectDialog);
    addCommand(file, "menu_file_disconnect", QStringLiteral("&Scollegati"), Qt::Key_F2,
               &MainWindow::disconnectCommand);
    addSeparator(file, "menu_file_null_1");
    m_guemap = addCommand(file, "menu_edit_guemap", QStringLiteral("&Cattura direzioni Guemap"),
                          Qt::Key_F3, &MainWindow::walkGuemap);
    m_reply = addCommand(file, "risposta_automatica", QStringLiteral("&Risposta automatica"),
                         Qt::Key_F4, &MainWindow::showReplyDialog);
    // Qt flips a checkable item on its own click before the handler runs, so showReplyDialog first
    // sets the tick back from the session.
    m_reply->setCheckable(true);
    m_macro = addCommand(file, "menu_macro", QStringLiteral("&Lancia Macro"), Qt::Key_F5,
                         &MainWindow::showMacroDialog);
    addSeparator(file, "menu_file_null_2");
    addCommand(file, "menu_file_save", QStringLiteral("&Salva testo"), Qt::Key_F6,
               &MainWindow::saveTranscript);
    addCommand(file, "menu_file_clear", QStringLiteral("P&ulisci"), Qt::Key_F7,
               &MainWindow::clearScreen);
    addSeparator(file, "menu_file_null_3");
    addCommand(file, "menu_file_font", QStringLiteral("&Font..."), Qt::Key_F8,
               &MainWindow::chooseFont);
    addSeparator(file, "menu_file_null_4");
    m_echo = addCommand(file, "menu_file_echo", QStringLiteral("&Echo?"), Qt::Key_F9,
                        &MainWindow::toggleEcho);
    m_echo->setCheckable(true);
    // Only a starting tick: load() sets it again from the session once the stored echo setting has
    // been applied.
    m_echo->setChecked(true);
    addSeparator(file, "menu_file_null_5");
    addCommand(file, "menu_file_exit", QStringLiteral("E&sci"), Qt::Key_F12,
               &MainWindow::ExitProgram);

    buildToolsMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    addCommand(help, "menu_about", QStringLiteral("&About"), {}, &MainWindow::showAboutDialog);
}

// Each option names its getter and setter in the settings, the method that puts it in force and,
// where a world can hold the option, a function that writes it into a World. Options without that
// function, such as the split or the reading aloud, go to the general settings even while a world
// is connected.
void MainWindow::buildToolsMenu() {
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Strumenti"));
    tools->setObjectName(QStringLiteral("menu_strumenti"));
    addCommand(tools, "menu_strumenti_trova", QStringLiteral("&Trova..."),
               QKeySequence(Qt::CTRL | Qt::Key_F), &MainWindow::showFindBar);
    m_split = addToolOption(tools, "menu_strumenti_dividi",
                            QStringLiteral("&Dividi lo schermo durante la lettura"),
                            &ClientSettings::splitWhileReading,
                            &ClientSettings::setSplitWhileReading, &MainWindow::toggleSplit);
    addCommand(tools, "menu_strumenti_mondi", QStringLiteral("&Mondi..."),
               QKeySequence(Qt::CTRL | Qt::Key_M), &MainWindow::showWorldsDialog);
    addCommand(tools, "menu_strumenti_ricollegati", QStringLiteral("Ricolle&gati"),
               QKeySequence(Qt::CTRL | Qt::Key_R), &MainWindow::reconnect);
    m_logAction = addToolOption(
        tools, "menu_strumenti_registra", QStringLiteral("Registra la sessio&ne"),
        &ClientSettings::recordSession, &ClientSettings::setRecordSession, &MainWindow::toggleLog,
        [](World& world, bool on) { world.recordSession = on; });
    m_telnet =
        addToolOption(tools, "menu_strumenti_telnet", QStringLiteral("&Protocollo telnet"),
                      &ClientSettings::telnetProtocol, &ClientSettings::setTelnetProtocol,
                      &MainWindow::toggleTelnet, [](World& world, bool on) { world.telnet = on; });
    m_utf8 = addToolOption(tools, "menu_strumenti_utf8", QStringLiteral("Codifica UTF-&8"),
                           &ClientSettings::utf8, &ClientSettings::setUtf8,
                           &MainWindow::toggleEncoding, [](World& world, bool on) {
                               world.encoding = on ? TextEncoding::Utf8 : TextEncoding::Windows1252;
                           });
    m_ansi = addToolOption(tools, "menu_strumenti_ansi", QStringLiteral("Colori ANS&I"),
                           &ClientSettings::ansiColours, &ClientSettings::setAnsiColours,
                           &MainWindow::toggleAnsiColours,
                           [](World& world, bool on) { world.ansiColours = on; });
    m_standardFormat = addToolOption(
        tools, "menu_strumenti_formato", QStringLiteral("Formato &standard dei MUD"),
        &ClientSettings::standardFormat, &ClientSettings::setStandardFormat,
        &MainWindow::toggleStandardFormat, [](World& world, bool on) { world.standardText = on; });
    // No method to put it in force: bellRang reads the tick each time the bell comes.
    m_bellAlert = addToolOption(tools, "menu_strumenti_avviso", QStringLiteral("Avviso sonor&o"),
                                &ClientSettings::bellAlert, &ClientSettings::setBellAlert, nullptr);
    m_reading =
        addToolOption(tools, "menu_strumenti_leggi", QStringLiteral("Leggi il testo in arri&vo"),
                      &ClientSettings::readIncomingText, &ClientSettings::setReadIncomingText,
                      &MainWindow::toggleReading);
    // Without the pane both items stay null. The layout and channelsFocused take a null
    // m_showChannels as a pane that is not shown.
    if (m_channels != nullptr) {
        m_showChannels =
            addToolOption(tools, "menu_strumenti_canali", QStringLiteral("Mostra i &canali"),
                          &ClientSettings::showChannels, &ClientSettings::setShowChannels,
                          &MainWindow::toggleChannels);
        m_readChannels =
            addToolOption(tools, "menu_strumenti_leggi_canali", QStringLiteral("Leggi i c&anali"),
                          &ClientSettings::readChannels, &ClientSettings::setReadChannels,
                          &MainWindow::toggleChannelReading);
    }
    addCommand(tools, "menu_strumenti_zittisci", QStringLiteral("&Zittisci la voce"), {},
               &MainWindow::silenceSpeech);
    // Every checkable item, whoever adds it. Queued: the menu tells of the choice before
    // the item's own handlers have run, and one of them may still undo it (a log that
    // cannot be written).
    connect(tools, &QMenu::triggered, this, &MainWindow::sayToggled, Qt::QueuedConnection);
    // Rules and scripts need each other, so they are joined in two steps: the rules take the
    // scripts' calls here, or null without scripts, and the scripts get their way to send through
    // the rules just below.
    m_rulesControl = std::make_unique<RulesControl>(
        RulesControl::Parts{
            m_parts.session, m_settings, m_parts.shell, m_parts.fileDialog, m_parts.rulesFile,
            m_parts.logFolder, this, m_scripts ? m_scripts->ruleCalls() : nullptr,
            m_parts.scriptFolder, m_parts.gmcp,
            [this](std::string_view text) { m_speech.speak(text, TextEncoding::Utf8); }},
        tools, &m_speech);
    addCommand(m_rulesControl->menu(), "menu_strumenti_script",
               QStringLiteral("Modifica lo &script"), {}, &MainWindow::editScript);
    if (m_scripts) {
        m_scripts->sendThrough(
            [this](std::string_view line) { m_rulesControl->rules().sendFromScript(line); });
    }
}

// An empty key means no shortcut and a null command means no handler. A command takes no argument:
// for a checkable item the tick has already changed when it runs, so handlers read isChecked().
QAction* MainWindow::addCommand(QMenu* menu, const char* name, const QString& caption,
                                const QKeySequence& key, void (MainWindow::*command)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
    }
    if (command != nullptr) {
        connect(action, &QAction::triggered, this, command);
    }
    return action;
}

// Setting the first tick runs nothing, because setChecked does not emit triggered, the signal used
// here; load() puts the starting states in force. On a click apply runs first, as addCommand
// connected it first, and the choice is stored after it.
QAction* MainWindow::addToolOption(QMenu* menu, const char* name, const QString& caption,
                                   bool (ClientSettings::*get)() const,
                                   void (ClientSettings::*set)(bool), void (MainWindow::*apply)(),
                                   void (*toWorld)(World&, bool)) {
    QAction* action = addCommand(menu, name, caption, {}, apply);
    action->setCheckable(true);
    action->setChecked((m_settings.*get)());
    // Only the player's own change is stored: a default is never written back.
    connect(action, &QAction::triggered, this, [this, set, toWorld](bool on) {
        // The choice is stored in one place: in the connected world if it is in the list and can
        // hold the option, otherwise in the general settings. Switching UTF-8 on while a listed
        // world is connected leaves the general encoding as it was.
        if (toWorld == nullptr || !changeWorldOption(toWorld, on)) {
            (m_settings.*set)(on);
        }
    });
    return action;
}

// True means that the choice belonged to a listed world, even when saving it failed: the caller
// must not then write it to the general settings, where it would reach other connections. False
// means that no listed world is connected.
bool MainWindow::changeWorldOption(void (*toWorld)(World&, bool), bool on) {
    const std::string& name = m_parts.session.world();
    const World* current = name.empty() ? nullptr : m_worlds->find(name);
    if (current == nullptr) {
        return false;
    }
    // find() gives a const pointer to the list's own entry, so the option is changed on a copy and
    // reaches the list through save().
    World changed = *current;
    toWorld(changed, on);
    if (m_worlds->save(changed, name) != Worlds::SaveResult::Saved) {
        PrintStatus(m_parts.session.screen(), "Non riesco a scrivere " +
                                                  toCp1252(utf8(m_worlds->location())) +
                                                  ": la scelta vale solo per questo collegamento.");
    }
    return true;
}

// The general settings in the form of a World, so that showOptions can take either. Name, host and
// port keep their defaults, which showOptions does not read.
World MainWindow::toolOptions() const {
    World options;
    options.telnet = m_settings.telnetProtocol();
    options.encoding = m_settings.encoding();
    options.ansiColours = m_settings.ansiColours();
    options.recordSession = m_settings.recordSession();
    options.standardText = m_settings.standardFormat();
    return options;
}

// The template for a new world, given to the worlds dialog and to the first load of the list. It
// starts from the general options, but the standard text format is on whatever the general setting
// says.
World MainWindow::newWorld() const {
    World world = toolOptions();
    world.host = fromCp1252(m_settings.defaultHost()).toStdString();
    world.port = std::string(kDefaultPort);
    world.tls = false;
    world.standardText = true;
    return world;
}

// Brings menu and session to the given options without storing them, as setChecked does not emit
// triggered. The toggle methods read the tick, so mark() has to set it first. With telnet shown
// off and a world that wants it on, mark() ticks the item and returns true, and toggleTelnet then
// tells the session.
void MainWindow::showOptions(const World& options) {
    // Only a change is put in force: the telnet reader starts afresh when switched.
    const auto mark = [](QAction* action, bool on) {
        const bool changed = action->isChecked() != on;
        action->setChecked(on);
        return changed;
    };
    if (mark(m_telnet, options.telnet)) {
        toggleTelnet();
    }
    if (mark(m_utf8, options.encoding == TextEncoding::Utf8)) {
        toggleEncoding();
    }
    if (mark(m_ansi, options.ansiColours)) {
        toggleAnsiColours();
    }
    // Going to a world that records starts a log, and going to one that does not ends it; between
    // two that both record, the same log runs on.
    if (mark(m_logAction, options.recordSession)) {
        toggleLog();
    }
    if (mark(m_standardFormat, options.standardText)) {
        toggleStandardFormat();
    }
}

// The dialog is made at first use and kept, with this window as its parent. It gets functions
// rather than values, so it sees the defaults and the server status as they are when it asks. An
// empty name from choose() asks for no connection.
void MainWindow::showWorldsDialog() {
    if (m_worldsDialog == nullptr) {
        m_worldsDialog = new WorldsDialog(
            *m_worlds, m_parts.pins, [this] { return newWorld(); },
            [this](const std::string& name) {
                // Looked up with find, not with [], so that asking about a world adds no entry to
                // the map.
                const auto found = m_worldStatus.find(name);
                return found == m_worldStatus.end() ? QString() : found->second;
            },
            this);
    }
    const std::string chosen = m_worldsDialog->choose();
    if (!chosen.empty()) {
        connectToWorld(chosen);
    }
}

// False means that the name is not in the list and nothing was requested; reconnect() relies on
// this to fall back to the last host.
bool MainWindow::connectToWorld(const std::string& name) {
    const World* world = m_worlds->find(name);
    if (world == nullptr) {
        return false;
    }
    // Copied: the request outlives a change the observers may make to the list.
    const World chosen = *world;
    // The world's options are not part of the request: worldChanged and worldsChanged put them in
    // force.
    m_parts.session.connectToWorld(chosen.name, toCp1252(utf8(chosen.host)), chosen.port,
                                   chosen.tls ? Transport::Tls : Transport::Plain, chosen.login);
    return true;
}

void MainWindow::worldsChanged() {
    // The world connected may have been changed in the dialog.
    const std::string& name = m_parts.session.world();
    // With no world connected, or one that is no longer in the list, the options in force stay as
    // they are.
    if (const World* current = name.empty() ? nullptr : m_worlds->find(name)) {
        showOptions(*current);
    }
}

// Keeps the latest status by world name, so the dialog can show it even if it is first opened
// later. A connection without a world has an empty name and is not kept.
void MainWindow::serverStatusRead() {
    const std::string& name = m_parts.session.world();
    if (name.empty()) {
        return;
    }
    m_worldStatus[name] =
        serverStatusText(m_parts.session.serverStatus(), m_parts.session.linkEncoding());
    if (m_worldsDialog != nullptr) {
        m_worldsDialog->serverStatusChanged();
    }
}

// With an empty name, or one not in the list, the general options come back, so those of the
// previous world do not carry over to a plain host.
void MainWindow::worldChanged(const std::string& name) {
    const World* world = name.empty() ? nullptr : m_worlds->find(name);
    showOptions(world != nullptr ? *world : toolOptions());
}

void MainWindow::addSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// Runs once, from the constructor. Ticks set by buildMenu have run no handler, so their states are
// put in force here one by one. The steps depend on their order: the timer, for one, must exist
// before the text format is applied.
void MainWindow::load() {
    // Greyed until connectedChanged reports a connection.
    m_guemap->setEnabled(false);
    m_screen->ColorScreen();

    m_parts.session.setEcho(m_settings.echo());
    m_echo->setChecked(m_parts.session.echo());
    m_parts.session.setTelnetProtocol(m_telnet->isChecked());
    toggleEncoding();
    m_parts.session.setAnsiColours(m_ansi->isChecked());
    // toggleStandardFormat stops this timer without a null check, so it is made first. It is
    // single shot and starting it again restarts the wait, so an open line is spoken once
    // kOpenLineQuiet has passed without another start.
    m_openLineQuiet = new QTimer(this);
    m_openLineQuiet->setSingleShot(true);
    m_openLineQuiet->setInterval(kOpenLineQuiet);
    connect(m_openLineQuiet, &QTimer::timeout, this, [this] { m_speech.speakOpenLine(); });
    // Not made needless by the next call, which sets the font only when the tick differs from the
    // session's format. Where they already agree, the view would keep the constructor's default
    // font.
    applyScreenFont();
    toggleStandardFormat();

    if (!m_worlds->load(newWorld())) {
        // Text printed to the screen here is Windows-1252, so accented letters are written as byte
        // escapes and do not depend on the encoding of the source file.
        PrintStatus(m_parts.session.screen(),
                    "Il file dei mondi " + toCp1252(utf8(m_worlds->location())) +
                        " non si legge per intero: resta com'\xE8 finch\xE9 non salvi una "
                        "modifica in Mondi.");
    }
    // Connected after the load, so that reading the list does not run worldsChanged halfway
    // through the start.
    connect(m_worlds, &Worlds::changed, this, &MainWindow::worldsChanged);

    // Probed once: nothing enables the item again if a macro file turns up while the client runs.
    if (!probeMacroFile(m_parts.macroFile)) {
        m_macro->setEnabled(false);
    }
    m_screen->setSplitEnabled(m_split->isChecked());
    if (m_logAction->isChecked()) {
        startLog();
    }
    m_speech.setRate(m_settings.speechRate());
    // toggleReading is not called here: with the tick off it would go through disableAfter and
    // hand the voice the words for a choice nobody has just made.
    if (m_reading->isChecked()) {
        m_speech.setEnabled(true);
    }
    m_parts.session.setScreenReader(m_reading->isChecked());
    if (m_channels != nullptr) {
        m_channels->view().setVisible(m_showChannels->isChecked());
        m_channels->setReading(m_readChannels->isChecked());
    }
    // Last, so that the scripts start with options, worlds, log and voice already set up.
    if (m_scripts) {
        m_scripts->start();
    }
}

// setGeometry leaves out the frame but takes in the menu bar, so the bar's height is taken from
// the top and added to the height. With a bar of 20 pixels the window starts 20 higher and is 20
// taller, and the client area keeps its design place.
void MainWindow::placeAtDesignPlace() {
    // The design place is the client area's; the menu bar sits above it.
    const Twips twips(this);
    const int width = twips.x(kDesignClientWidth);
    int menuHeight = menuBar()->heightForWidth(width);
    // A negative answer means that the height does not depend on the width; the size hint gives it
    // then.
    if (menuHeight < 0) {
        menuHeight = menuBar()->sizeHint().height();
    }
    // Design places count from the screen's own corner, which is not 0,0 on a second monitor.
    const QPoint origin = screen() != nullptr ? screen()->geometry().topLeft() : QPoint();
    setGeometry(origin.x() + twips.x(kDesignClientLeft),
                origin.y() + twips.y(kDesignClientTop) - menuHeight, width,
                twips.y(kDesignClientHeight) + menuHeight);
}

// Stacks the parts from the top: transcript, its find bar, the channels' pane, the pane's find
// bar, command line, vitals line. A part that is not shown counts as zero height and the
// transcript takes its room. Call it after showing or hiding any of them, as nothing else moves
// the widgets.
void MainWindow::LayoutMainWindow() {
    const Twips twips(this);
    const QWidget* client = centralWidget();

    // The outer size is set back so that the client area reaches its minimum even where
    // the frame, caption and menu bar take more room than the design's did.
    if (twips.fromX(client->width()) < kMinClientWidth) {
        const int decoration = frameGeometry().width() - client->width();
        const int outer =
            std::max(twips.x(kMinOuterWidth), twips.atLeastX(kMinClientWidth) + decoration);
        // resize() does not count the frame, so the missing outer width is added to the present
        // inner one: with an inner width of 180, a frame width of 188 and 215 wanted, 180 + 215 -
        // 188 = 207, and the frame then measures 215. The height below works the same way.
        resize(width() + outer - frameGeometry().width(), height());
    }
    if (twips.fromY(client->height()) < kMinClientHeight) {
        const int decoration = frameGeometry().height() - client->height();
        const int outer =
            std::max(twips.y(kMinOuterHeight), twips.atLeastY(kMinClientHeight) + decoration);
        resize(width(), height() + outer - frameGeometry().height());
    }

    const double clientHeight = twips.fromY(client->height());
    // The vitals line, while there, takes a row under the command line from the
    // transcript; while hidden nothing moves.
    const bool vitals = m_vitals != nullptr && m_vitals->present();
    const double vitalsHeight = vitals ? kCommandHeight + kCommandGap : 0;
    // For a client 5760 twips high this is 5760 - 300 = 5460, or 5170 with the vitals line, which
    // takes 265 + 25 = 290. In a very low window the difference can fall below zero, hence the
    // floor.
    const int screenHeight =
        std::max(0, twips.y(clientHeight - kScreenShorterThanClient - vitalsHeight));
    // The find bar, while open, takes the bottom of the transcript's place.
    const int barHeight =
        m_findBar != nullptr && m_findBar->isVisibleTo(this) ? m_findBar->sizeHint().height() : 0;
    // The channels' pane, while shown, takes the lower third of the transcript's place,
    // with its own find bar under it while that is open.
    const bool channels = m_showChannels != nullptr && m_showChannels->isChecked();
    // The pane's find bar comes out of the pane's third, not out of the transcript. Of 300 pixels,
    // with a pane bar of 30 and the transcript's own bar closed, the transcript gets 200, the
    // pane's view 70 and the bar 30.
    const int channelsHeight = channels ? screenHeight / 3 : 0;
    const int channelsBar = channels && m_channels->findBar().isVisibleTo(this)
                                ? m_channels->findBar().sizeHint().height()
                                : 0;
    m_screen->setGeometry(0, 0, client->width(),
                          std::max(0, screenHeight - channelsHeight - barHeight));
    if (barHeight > 0) {
        m_findBar->setGeometry(0, m_screen->height(), client->width(), barHeight);
    }
    // Runs down the window as the parts are placed and is built from heights read back from the
    // views, so what follows neither overlaps them nor leaves a hole.
    int transcriptEnd = m_screen->height() + barHeight;
    if (channels) {
        ScreenView& pane = m_channels->view();
        pane.setGeometry(0, transcriptEnd, client->width(),
                         std::max(0, channelsHeight - channelsBar));
        if (channelsBar > 0) {
            m_channels->findBar().setGeometry(0, transcriptEnd + pane.height(), client->width(),
                                              channelsBar);
        }
        transcriptEnd += pane.height() + channelsBar;
    }
    // The view may not take the height exactly: the command line follows what it took.
    const int commandTop = twips.y(twips.fromY(transcriptEnd) + kCommandGap);
    m_command->setGeometry(0, commandTop, client->width(), twips.y(kCommandHeight));
    if (vitals) {
        // In Qt bottom() is top + height - 1, so the + 1 gives the first free row before the gap
        // is added.
        m_vitals->label()->setGeometry(0, m_command->geometry().bottom() + 1 + twips.y(kCommandGap),
                                       client->width(), twips.y(kCommandHeight));
    }
}

// The way out for both the menu item and the closing of the window. Place and echo are stored
// here, before quit; the options of the tools menu were stored when they were changed.
void MainWindow::ExitProgram() {
    const Twips twips(this);
    const QRect outer = frameGeometry();
    // The order is left, top, height, width: the height comes before the width. The values are
    // twips of the outer frame.
    m_settings.setWindowPlace({twips.fromX(outer.x()), twips.fromY(outer.y()),
                               twips.fromY(outer.height()), twips.fromX(outer.width())});
    m_settings.setEcho(m_parts.session.echo());
    m_parts.quit();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The layout goes first, so that the report finds the view at its new size.
    LayoutMainWindow();
    m_sizeReport->sizeChanged();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    ExitProgram();
    event->accept();
}

// Focus that lands on the window itself is passed on, so that typing reaches the command line.
void MainWindow::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    m_command->setFocus();
}

void MainWindow::enterCommand() {
    // Kept as typed (the history holds UTF-8), also when it is refused for want of a
    // connection; a Windows-1252 link takes what its code page holds.
    if (m_parts.session.linkEncoding() == TextEncoding::Utf8) {
        const std::string typed = m_command->text().toStdString();
        m_history.record(typed);
        // The session's answer becomes the new text of the line, so it is the session that decides
        // whether the line is emptied or keeps something. The other branch does the same in
        // Windows-1252.
        m_command->setText(QString::fromStdString(m_parts.session.enterUnicodeCommand(typed)));
    } else {
        // Converted before it is recorded, and turned back for the history, so that a recalled
        // command is what the link was given, with whatever the code page made of its characters.
        const std::string typed = toCp1252(m_command->text());
        m_history.record(fromCp1252(typed).toStdString());
        m_command->setText(fromCp1252(m_parts.session.enterCommand(typed)));
    }
    m_command->setFocus();
}

// The dialog is made at the first request and then kept, so the default host is read from the
// settings only that once.
void MainWindow::showConnectDialog() {
    if (m_connectDialog == nullptr) {
        m_connectDialog =
            new ConnectDialog(m_parts.session, fromCp1252(m_settings.defaultHost()), this);
    }
    m_connectDialog->showModal();
}

void MainWindow::disconnectCommand() {
    m_parts.session.disconnect();
}

void MainWindow::walkGuemap() {
    m_parts.session.WalkGuemapPath();
}

void MainWindow::showReplyDialog() {
    // The menu item's own click never changes the flag it shows.
    m_reply->setChecked(m_parts.session.autoReply());
    if (m_replyDialog == nullptr) {
        m_replyDialog = new ReplyDialog(m_parts.session, this);
    }
    m_replyDialog->showModal();
}

// The dialog reads the macro names in its constructor. As it is kept, macros added to the file
// after the first showing do not appear in its list.
void MainWindow::showMacroDialog() {
    if (m_macroDialog == nullptr) {
        m_macroDialog = new MacroDialog(m_parts.session, m_parts.macroFile, this);
    }
    m_macroDialog->showModal();
}

// The focus decides what is saved: the channels' text when it is in their pane or its find bar,
// otherwise the transcript.
void MainWindow::saveTranscript() {
    if (channelsFocused()) {
        m_transcript->SaveText(m_channels->screen());
    } else {
        m_transcript->SaveTranscript();
    }
}

void MainWindow::clearScreen() {
    m_transcript->ClearScreen();
}

void MainWindow::chooseFont() {
    m_transcript->ChooseScreenFont();
    if (m_channels != nullptr) {
        m_channels->view().setFont(m_screen->font());
    }
    // A new font changes how much text fits in the same view, so the size is reported although the
    // window has not changed.
    m_sizeReport->sizeChanged();
}

// Flips the session's own flag instead of copying the tick; echoChanged sets the tick from the
// result.
void MainWindow::toggleEcho() {
    m_parts.session.toggleEcho();
}

void MainWindow::toggleAnsiColours() {
    m_parts.session.setAnsiColours(m_ansi->isChecked());
}

// Only the format and the font wait for a real change. Wrapping, size report and speech are set at
// each call, since load() calls this at the start, when the session may already be in the chosen
// format.
void MainWindow::toggleStandardFormat() {
    const bool on = m_standardFormat->isChecked();
    if (on != m_parts.session.standardFormat()) {
        m_parts.session.setStandardFormat(on);
        applyScreenFont();
    }
    m_screen->setWrapping(on);
    m_sizeReport->sizeChanged();
    // A wait begun under the former mode would still speak an open line when it ran out, so it is
    // stopped before the mode changes. From then on the speech starts the timer through the
    // callback.
    m_openLineQuiet->stop();
    m_speech.setHoldingOpenLines(on, [this] { m_openLineQuiet->start(); });
}

void MainWindow::applyScreenFont() {
    setScreenFont();
    // The channels' pane reads as the transcript does.
    if (m_channels != nullptr) {
        m_channels->view().setFont(m_screen->font());
    }
}

void MainWindow::setScreenFont() {
    if (m_parts.session.standardFormat()) {
        // Tables of MUD servers line up only in a fixed-width font: the system's, until
        // the player chooses one for this format.
        if (const auto chosen = m_settings.standardFont()) {
            m_screen->setFont(
                classicFont(fromCp1252(chosen->name), chosen->points, QFont::TypeWriter));
        } else {
            m_screen->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        return;
    }
    QFont font =
        classicFont(QString::fromLatin1(kDefaultFontName), kDefaultFontSize, QFont::SansSerif);
    // The stored family and size are laid over the default font, so whatever else classicFont set
    // in it is kept.
    font.setFamily(fromCp1252(m_settings.fontName()));
    m_screen->setFont(font);
    font.setPointSizeF(m_settings.fontSize());
    m_screen->setFont(font);
}

void MainWindow::showAboutDialog() {
    if (m_aboutDialog == nullptr) {
        m_aboutDialog = new AboutDialog(m_parts.shell, m_parts.cursor, m_parts.version,
                                        fromCp1252(m_settings.webAddress()), this);
    }
    m_aboutDialog->showModal();
}

// The bar is opened before the layout runs, because the layout gives a row only to a visible bar.
void MainWindow::showFindBar() {
    if (channelsFocused()) {
        m_channels->findBar().open();
    } else {
        m_findBar->open();
    }
    LayoutMainWindow();
}

// Tells whether finding and saving act on the channels. The field and buttons of the pane's find
// bar count as part of it, so the answer does not change while the player is searching there. A
// pane that is not shown never counts, nor does an application without a focused widget.
bool MainWindow::channelsFocused() const {
    if (m_showChannels == nullptr || !m_showChannels->isChecked()) {
        return false;
    }
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr &&
           (focus == &m_channels->view() || m_channels->findBar().isAncestorOf(focus));
}

void MainWindow::toggleChannels() {
    const bool on = m_showChannels->isChecked();
    m_channels->view().setVisible(on);
    if (!on) {
        if (m_channels->findBar().isVisibleTo(this)) {
            m_channels->findBar().close();
        }
        // After the bar is closed, not before: the handler of its closed signal asks for the focus
        // for the pane's view, which is hidden by now.
        m_command->setFocus();
    }
    LayoutMainWindow();
}

void MainWindow::toggleChannelReading() {
    m_channels->setReading(m_readChannels->isChecked());
}

void MainWindow::toggleSplit() {
    m_screen->setSplitEnabled(m_split->isChecked());
}

void MainWindow::openLink(const QString& address) {
    // Other players' text is not trusted: only web pages are handed to the browser.
    const auto target = webLinkTarget(toCp1252(address));
    // A link without a target gives an empty QUrl, which is not valid and so ends in the message
    // below. StrictMode refuses a malformed address instead of mending it.
    const QUrl url = target ? QUrl(fromCp1252(*target), QUrl::StrictMode) : QUrl();
    // Tested on the parsed address, whose scheme Qt has put in lower case. The host is asked for
    // too, so http with nothing after it is refused, as is a file: address.
    const bool web =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
    if (web) {
        // The fully encoded form is plain ASCII, so the conversion to Windows-1252 loses nothing.
        m_parts.shell.openUrl(toCp1252(url.toString(QUrl::FullyEncoded)));
    } else {
        PrintStatus(m_parts.session.screen(),
                    "Indirizzo non aperto: " + toCp1252(address) + " non \xE8 una pagina web.");
    }
}

void MainWindow::reconnect() {
    // The last world again, with its options as they are now; otherwise the last host.
    if (!connectToWorld(m_parts.session.lastWorld())) {
        m_parts.session.reconnect();
    }
}

void MainWindow::toggleTelnet() {
    m_parts.session.setTelnetProtocol(m_telnet->isChecked());
}

void MainWindow::toggleEncoding() {
    // Taken at the next connect request: the link in use keeps its encoding.
    m_parts.session.setEncoding(m_utf8->isChecked() ? TextEncoding::Utf8
                                                    : TextEncoding::Windows1252);
}

void MainWindow::toggleLog() {
    if (m_logAction->isChecked()) {
        // A tick that is off with m_log null has nothing to stop.
        startLog();
    } else if (m_log) {
        m_parts.session.screen().removeObserver(m_logObserver);
        m_log.reset();
    }
}

void MainWindow::startLog() {
    Screen& screen = m_parts.session.screen();
    m_log = std::make_unique<RunningLog>(m_parts.logFolder);
    if (!m_log->start()) {
        // m_log is still set at this point, and has to be: logFailed takes the path for its
        // message from it and returns at once when it is null.
        logFailed();
        return;
    }
    m_logObserver = screen.addObserver([this](const Screen::Change& change) {
        // Changes that append nothing are not logged. The log is checked as well, because a failed
        // write is handled later, from the event loop, and more text may arrive before that.
        if (change.kind != Screen::Change::Kind::Appended || !m_log || !m_log->running()) {
            return;
        }
        const Screen& transcript = m_parts.session.screen();
        // One append is in one encoding: the received text's or the client's own.
        if (!m_log->writeShown(transcript.text().substr(change.appendedFrom),
                               encodingAt(transcript.utf8Ranges(), change.appendedFrom))) {
            // Reported after the screen's other observers have seen this change.
            QMetaObject::invokeMethod(this, &MainWindow::logFailed, Qt::QueuedConnection);
        }
    });
    // Printed with the observer in place, so this line goes to the log too.
    PrintStatus(screen, "Registro la sessione in " +
                            toCp1252(QString::fromStdU16String(m_log->path().u16string())));
}

// Lines hidden from the transcript are not appended to the screen, so the log's observer does not
// see them; they reach the log from here. A failure is queued in the same way.
void MainWindow::linesHidden(std::string_view lines, TextEncoding encoding,
                             std::span<const HiddenPlace> places) {
    if (m_log && m_log->running() && !m_log->writeHidden(lines, encoding, places)) {
        QMetaObject::invokeMethod(this, &MainWindow::logFailed, Qt::QueuedConnection);
    }
}

void MainWindow::logFailed() {
    // Several failed writes may be queued before the first is handled. That one resets the log,
    // and the others stop here, so the message appears once.
    if (!m_log) {
        return;
    }
    // Read before reset(), which destroys the log that holds the path.
    const std::string path = toCp1252(QString::fromStdU16String(m_log->path().u16string()));
    m_parts.session.screen().removeObserver(m_logObserver);
    m_log.reset();
    // Clears only the tick: setChecked does not emit triggered, so the stored choice is left alone
    // and recording is tried again at the next start.
    m_logAction->setChecked(false);
    PrintStatus(m_parts.session.screen(),
                "Non riesco a scrivere il registro " + path + ": registrazione fermata.");
}

void MainWindow::toggleReading() {
    if (m_reading->isChecked()) {
        m_speech.setEnabled(true);
    } else {
        // The last words are given to the speech along with the order to stop, because sayToggled
        // runs later and stays silent once the speech is disabled. Switching on needs nothing of
        // the kind: sayToggled then finds it enabled.
        m_speech.disableAfter(toggledWords(m_reading));
    }
    m_parts.session.setScreenReader(m_reading->isChecked());
}

void MainWindow::sayToggled(QAction* item) {
    if (item->isCheckable() && m_speech.enabled()) {
        m_speech.announce(toggledWords(item));
    }
}

void MainWindow::openMenuBar() {
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty()) {
        menuBar()->setActiveAction(menus.first());
    }
}

void MainWindow::silenceSpeech() {
    m_speech.silence();
}

void MainWindow::speakVitals() {
    const std::string& line = m_vitals->spoken();
    m_speech.speak(line.empty() ? "Nessun parametro dal gioco" : line, TextEncoding::Utf8);
}

void MainWindow::editScript() {
    // Without a script folder there is no runner, and the item does nothing.
    if (!m_scripts) {
        return;
    }
    const std::filesystem::path file = m_scripts->scripts().scriptFile();
    // Goes through UTF-16, the form QString holds, so the characters of the path do not depend on
    // a local code page.
    const QString path = QString::fromStdU16String(file.u16string());
    if (!m_scripts->prepareScriptFile()) {
        PrintStatus(m_parts.session.screen(), "Non riesco a creare lo script " + toCp1252(path));
        return;
    }
    // The desktop's own editor for Lua files.
    m_parts.shell.openUrl(toCp1252(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)));
}

void MainWindow::captionChanged(const std::string& caption) {
    setWindowTitle(fromCp1252(caption));
}

void MainWindow::connectedChanged(bool connected) {
    m_guemap->setEnabled(connected);
}

// Does not lead back to toggleEcho, since setChecked does not emit triggered.
void MainWindow::echoChanged(bool on) {
    m_echo->setChecked(on);
}

void MainWindow::autoReplyChanged(bool on) {
    m_reply->setChecked(on);
}

void MainWindow::serverEchoChanged(bool on) {
    // The server echoes while a password is typed: the line shows dots, and neither the
    // history nor its draft keeps what is typed.
    m_command->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    m_history.setSuspended(on);
}

void MainWindow::focusCommandLine() {
    m_command->setFocus();
}

// Host and certificate are captured by value, as the references need not last until the queued
// call runs.
void MainWindow::certificateUnknown(const std::string& host, int port,
                                    const ServerCertificate& certificate) {
    // Asked from the event loop: the socket's handler returns first.
    QMetaObject::invokeMethod(
        this, [this, host, port, certificate] { askAboutCertificate(host, port, certificate); },
        Qt::QueuedConnection);
}

void MainWindow::askAboutCertificate(const std::string& host, int port,
                                     const ServerCertificate& certificate) {
    // Asked again here because the attempt may have ended while the call was waiting in the queue;
    // no dialog is shown then.
    if (!m_parts.session.certificatePending()) {
        return;
    }
    if (m_certificateDialog == nullptr) {
        m_certificateDialog = new CertificateDialog(this);
    }
    const bool trusted = m_certificateDialog->ask(fromCp1252(host), port, certificate);
    // The attempt may have ended while the dialog was open: the session then ignores both.
    if (trusted) {
        m_parts.session.trustCertificate();
    } else {
        m_parts.session.refuseCertificate();
    }
}

void MainWindow::bellRang() {
    if (m_bellAlert->isChecked()) {
        QApplication::beep();
    }
}

} // namespace vesk
