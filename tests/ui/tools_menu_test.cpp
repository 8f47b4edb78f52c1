/*
 * Drives the client's window as a user would, by menu actions, keys and scrolling, and checks the
 * screen text, the session, the log file and the settings written. Options are read when the
 * window opens, so a test that needs another start value puts it in realStore before open(). Such
 * seeded values do not show up in store.writes, which lists in order the changes made through the
 * menu. Where the link is involved, a test waits for the text or the connection state before its
 * next step, because both change asynchronously.
 */
#include "client_fixture.h"

#include "core/transcript/running_log.h"
#include "ui/transcript/screen_view.h"

#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <fstream>
#include <iterator>

namespace vesk::test {
namespace {

// Binary mode keeps CR LF as it stands on every platform, which the byte-for-byte comparison of
// the log needs. A file that cannot be opened gives an empty string rather than a failure here.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ClientTest, ToolsMenuSitsBetweenOptionsAndHelp) {
    open();
    const QList<QAction*> menus = window->menuBar()->actions();
    // An ASSERT, because the lines below index the list and must not run with fewer menus.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->menu()->objectName(), QStringLiteral("menu_file"));
    EXPECT_EQ(menus[1]->menu()->objectName(), QStringLiteral("menu_strumenti"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Strumenti"));
    EXPECT_EQ(menus[2]->menu()->objectName(), QStringLiteral("menu_help"));

    // The rows stand in menu order and are matched by position, so adding or moving an item means
    // changing this table too. An empty shortcut states that the item has none.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checkable;
    } items[] = {
        {"menu_strumenti_trova", "&Trova...", QKeySequence(Qt::CTRL | Qt::Key_F), false},
        {"menu_strumenti_dividi", "&Dividi lo schermo durante la lettura", {}, true},
        {"menu_strumenti_mondi", "&Mondi...", QKeySequence(Qt::CTRL | Qt::Key_M), false},
        {"menu_strumenti_ricollegati", "Ricolle&gati", QKeySequence(Qt::CTRL | Qt::Key_R), false},
        {"menu_strumenti_registra", "Registra la sessio&ne", {}, true},
        {"menu_strumenti_telnet", "&Protocollo telnet", {}, true},
        {"menu_strumenti_utf8", "Codifica UTF-&8", {}, true},
        {"menu_strumenti_ansi", "Colori ANS&I", {}, true},
        {"menu_strumenti_formato", "Formato &standard dei MUD", {}, true},
        {"menu_strumenti_avviso", "Avviso sonor&o", {}, true},
        {"menu_strumenti_leggi", "Leggi il testo in arri&vo", {}, true},
        {"menu_strumenti_zittisci", "&Zittisci la voce", {}, false},
        {"menu_strumenti_regole", "&Regole", {}, false},
    };
    const QList<QAction*> actions = menus[1]->menu()->actions();
    // The loop takes its indexes from the table, so unequal lengths have to stop the test before
    // it.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const QAction* item = actions[static_cast<qsizetype>(i)];
        // A submenu is named by its menu, not by the item that opens it.
        EXPECT_EQ(item->menu() != nullptr ? item->menu()->objectName() : item->objectName(),
                  QString::fromLatin1(items[i].name));
        EXPECT_EQ(item->text(), QString::fromLatin1(items[i].caption));
        EXPECT_EQ(item->shortcut(), items[i].shortcut);
        EXPECT_EQ(item->isCheckable(), items[i].checkable);
    }
    // The rules' submenu holds the script's command too.
    const QList<QAction*> rules = actions.back()->menu()->actions();
    // Gathered first and compared as one list, so that a wrong order or an extra item shows in a
    // single failure message.
    QStringList rulesNames;
    for (const QAction* item : rules) {
        rulesNames << item->objectName();
    }
    EXPECT_EQ(rulesNames,
              (QStringList{"menu_strumenti_regole_modifica", "menu_strumenti_regole_attive",
                           "menu_strumenti_regole_prova", "menu_strumenti_script"}));
    EXPECT_EQ(rules.back()->text(), QStringLiteral("Modifica lo &script"));
    // Defaults: the split on, the log, the telnet protocol and reading off, and nothing is
    // written to the store.
    EXPECT_TRUE(action("menu_strumenti_dividi")->isChecked());
    EXPECT_FALSE(action("menu_strumenti_registra")->isChecked());
    EXPECT_FALSE(action("menu_strumenti_telnet")->isChecked());
    EXPECT_FALSE(session.telnetProtocol());
    EXPECT_FALSE(action("menu_strumenti_utf8")->isChecked());
    EXPECT_EQ(session.chosenEncoding(), TextEncoding::Windows1252);
    EXPECT_FALSE(action("menu_strumenti_leggi")->isChecked());
    EXPECT_FALSE(action("menu_strumenti_formato")->isChecked());
    EXPECT_FALSE(session.standardFormat());
    EXPECT_FALSE(action("menu_strumenti_avviso")->isChecked());
    EXPECT_TRUE(store.writes.empty());
}

// With no earlier request to repeat, Ctrl+R must neither print a status line nor reach the server.
TEST_F(ClientTest, ReconnectDoesNothingBeforeAnyConnection) {
    open();
    const std::string before(screenText());
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(screenText(), before);
    EXPECT_FALSE(server.hasPendingClient());
}

TEST_F(ClientTest, ReconnectMakesTheSameRequestAgain) {
    open();
    connectToServer();
    server.closeClient();
    // The client has to notice the close first; otherwise the key would be pressed while the
    // session still counts as connected.
    ASSERT_TRUE(waitUntil([this] { return !session.connected(); }));
    // Measured after the close, so that whatever the close itself printed stays out of the
    // comparison below.
    const std::size_t before = screenText().size();

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([this] { return session.connected(); }));
    EXPECT_EQ(screenText().substr(before),
              "\r\n*** Attempting connection to: 127.0.0.1:" + server.portText() + "\r\n\r\n" +
                  "\r\n*** Succeeded connection to: 127.0.0.1:" + server.portText() + "\r\n\r\n");
}

TEST_F(ClientTest, RunningLogAppendsWhatReachesTheTranscript) {
    open();
    QAction* log = action("menu_strumenti_registra");
    log->trigger();
    ASSERT_TRUE(log->isChecked());
    const auto file = folder() / "log" / dayLogName(localToday());
    // The search gives the place of the first asterisk; the file's name is then looked for only
    // from there on.
    const std::size_t started = screenText().find("*** Registro la sessione in ");
    ASSERT_NE(started, std::string::npos);
    EXPECT_NE(screenText().find(file.filename().string(), started), std::string::npos);

    connectToServer();
    server.send("Una citt\xE0 ti aspetta.\r\n");
    // The line must have reached the transcript before the option is turned off, or it could miss
    // the log.
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("aspetta.\r\n"); }));
    log->trigger();
    server.send("Non registrato.\r\n");
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("registrato.\r\n"); }));

    // From the status line on, byte for byte, until the option was turned off.
    const std::string logged = readFile(file);
    // The status line begins with a CR LF before its asterisks, hence the 2: with the asterisks at
    // offset 22, the comparison starts at 20. An empty log would also pass here, so the check of
    // its ending is what proves that the city's line was recorded and the later one was not.
    EXPECT_EQ(logged, screenText().substr(started - 2, logged.size()));
    EXPECT_TRUE(logged.ends_with("Una citt\xE0 ti aspetta.\r\n"));
    EXPECT_EQ(store.writes, (std::vector<std::string>{"strumenti/RegistraSessione=1",
                                                      "strumenti/RegistraSessione=0"}));
}

TEST_F(ClientTest, Utf8OptionIsReadAtStartAndTakenAtTheNextConnect) {
    realStore.write("strumenti", "Codifica", "utf-8");
    open();
    QAction* utf8 = action("menu_strumenti_utf8");
    EXPECT_TRUE(utf8->isChecked());
    connectToServer();
    server.send("citt\xC3\xA0\r\n");
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("citt\xC3\xA0\r\n"); }));
    // The transcript holds the two bytes of the accented letter as received, and they would look
    // the same under Windows-1252. The ranges are what shows that they were taken as UTF-8.
    EXPECT_FALSE(session.screen().utf8Ranges().empty());

    // The link in use keeps its encoding; the next one reads Windows-1252.
    utf8->trigger();
    EXPECT_EQ(store.writes, std::vector<std::string>{"strumenti/Codifica=windows-1252"});
    EXPECT_EQ(session.linkEncoding(), TextEncoding::Utf8);
    // Connecting again starts a new link, and that is the moment when the chosen encoding becomes
    // the link's own.
    connectToServer();
    EXPECT_EQ(session.linkEncoding(), TextEncoding::Windows1252);
}

TEST_F(ClientTest, UnwritableLogFolderStopsTheLogWithOneStatusLine) {
    // A plain file takes the name the log's folder needs, so the folder cannot be made. The
    // temporary stream is closed at the end of this statement, before the window opens.
    std::ofstream(folder() / "log") << "un file, non una cartella";
    realStore.write("strumenti", "RegistraSessione", "1");
    open();
    EXPECT_FALSE(action("menu_strumenti_registra")->isChecked());
    // Comparing the whole screen, not just its end, is what proves that the failure is reported
    // once.
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n\r\n*** Non riesco a scrivere il registro " +
                                (folder() / "log" / dayLogName(localToday())).string() +
                                ": registrazione fermata.\r\n\r\n");
}

TEST_F(ClientTest, SplitOptionIsReadAtStartAndStoredWhenChanged) {
    realStore.write("strumenti", "DividiSchermo", "0");
    open();
    QAction* split = action("menu_strumenti_dividi");
    EXPECT_FALSE(split->isChecked());
    auto* screen = child<ScreenView>("TXTScreen");
    // Enough lines to give the page-up something to scroll over; without them the split would have
    // no reason to open in either half of the test.
    for (int i = 0; i < 100; ++i) {
        session.screen().append("riga\r\n");
    }
    screen->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_FALSE(screen->splitOpen());

    split->trigger();
    EXPECT_TRUE(split->isChecked());
    // The same page-up as before, so that the option is the only difference between the two
    // outcomes.
    screen->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_TRUE(screen->splitOpen());
    EXPECT_EQ(store.writes, std::vector<std::string>{"strumenti/DividiSchermo=1"});
}

TEST_F(ClientTest, LinksOpenOnlyAsWebPages) {
    open();
    auto* screen = child<ScreenView>("TXTScreen");
    emit screen->linkActivated(QStringLiteral("www.esempio.it/mappa"));
    emit screen->linkActivated(QStringLiteral("https://esempio.it/a?b=c"));
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://www.esempio.it/mappa",
                                                      "https://esempio.it/a?b=c"}));

    const std::string before(screenText());
    // A scheme with no host is refused: the count of opened pages stays at 2 and a status line
    // names the address.
    emit screen->linkActivated(QStringLiteral("http://"));
    EXPECT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(screenText().substr(before.size()),
              "\r\n*** Indirizzo non aperto: http:// non \xE8 una pagina web.\r\n\r\n");
}

} // namespace
} // namespace vesk::test
