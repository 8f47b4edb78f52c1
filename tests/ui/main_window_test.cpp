/*
 * Checks the main window from outside: its state at start, its menus, the command line and the
 * dialogs it opens. Each test puts its settings or macro file in place first and then calls
 * `open()`, since they are read at start; `realStore` prepares values while `store` records what
 * the client itself writes. Menu actions and the session are then driven from either side to see
 * that they stay in step. Anything that passes through the socket or the focus is waited for.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"
#include "ui/transcript/screen_view.h"

#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <vector>

namespace vesk::test {
namespace {

TEST_F(ClientTest, FirstStartWithAnEmptyStore) {
    open();

    EXPECT_EQ(window->objectName(), QStringLiteral("frmMAIN"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VesK Telnet Client"));
    EXPECT_TRUE(action("menu_file_echo")->isChecked());
    // Capturing directions becomes available only with a connection;
    // MenuMarksFollowTheSessionsFlags sees it switch both ways.
    EXPECT_FALSE(action("menu_edit_guemap")->isEnabled());
    EXPECT_FALSE(action("menu_macro")->isEnabled()); // no macro file
    EXPECT_FALSE(action("risposta_automatica")->isChecked());
    const QFont font = child<ScreenView>("TXTScreen")->font();
    // QFont returns the family that was asked for, so this holds on a machine without Verdana too.
    EXPECT_EQ(font.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(font.pointSizeF(), 9.0);
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n");

    auto* command = child<QLineEdit>("txtCMD");
    EXPECT_EQ(command->maxLength(), 512);
    EXPECT_EQ(command->font().family(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(command->font().pointSizeF(), 9.0);
    // Focus arrives through the event loop once the window is active, so it cannot be checked at
    // once.
    EXPECT_TRUE(waitUntil([command] { return command->hasFocus(); }));
    // Nothing is written to the store before the exit.
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(ClientTest, StoredSettingsAreRestoredAtStart) {
    // Takes a family the machine has, so the test does not depend on a particular font.
    const QString family = QFontDatabase::families().first();
    realStore.write("options", "Echo", "False");
    realStore.write("fonts", "fontname", toCp1252(family));
    realStore.write("fonts", "fontsize", "12");
    // The presence of a macro file is what enables the macro item; compare the start with an empty
    // store, where it is disabled.
    writeMacroFile("#saluto\r\ninchina\r\n");
    open();

    EXPECT_FALSE(action("menu_file_echo")->isChecked());
    // The menu mark and the session's own flag are checked apart, because restoring one does not
    // prove the other.
    EXPECT_FALSE(session.echo());
    const QFont font = child<ScreenView>("TXTScreen")->font();
    EXPECT_EQ(font.family(), family);
    EXPECT_EQ(font.pointSizeF(), 12.0);
    EXPECT_TRUE(action("menu_macro")->isEnabled());
}

TEST_F(ClientTest, UnreadableFontSizeFallsBackToNine) {
    // Text that is no number gives the same 9 points as an absent entry.
    realStore.write("fonts", "fontsize", "grande");
    open();
    EXPECT_EQ(child<ScreenView>("TXTScreen")->font().pointSizeF(), 9.0);
}

// One expected row of a menu. An empty shortcut means that the action must have none.
struct MenuItem {
    const char* name;
    const char* caption; // "-" for a separator
    QKeySequence shortcut;
};

TEST_F(ClientTest, MenusHoldEveryItemInOrder) {
    open();
    const std::vector<MenuItem> options = {
        {"menu_file_connect", "&Collegati", QKeySequence(Qt::Key_F1)},
        {"menu_file_disconnect", "&Scollegati", QKeySequence(Qt::Key_F2)},
        {"menu_file_null_1", "-", {}},
        {"menu_edit_guemap", "&Cattura direzioni Guemap", QKeySequence(Qt::Key_F3)},
        {"risposta_automatica", "&Risposta automatica", QKeySequence(Qt::Key_F4)},
        {"menu_macro", "&Lancia Macro", QKeySequence(Qt::Key_F5)},
        {"menu_file_null_2", "-", {}},
        {"menu_file_save", "&Salva testo", QKeySequence(Qt::Key_F6)},
        {"menu_file_clear", "P&ulisci", QKeySequence(Qt::Key_F7)},
        {"menu_file_null_3", "-", {}},
        {"menu_file_font", "&Font...", QKeySequence(Qt::Key_F8)},
        {"menu_file_null_4", "-", {}},
        {"menu_file_echo", "&Echo?", QKeySequence(Qt::Key_F9)},
        {"menu_file_null_5", "-", {}},
        {"menu_file_exit", "E&sci", QKeySequence(Qt::Key_F12)},
    };
    // The count is asserted before the loop because the actions are indexed by the expected rows.
    // A failed ASSERT leaves only this lambda, so the test goes on to the next menu.
    const auto expectMenu = [](const QMenu* menu, const std::vector<MenuItem>& items) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QAction* action = actions[static_cast<qsizetype>(i)];
            const MenuItem& item = items[i];
            EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
            // Separators carry object names as well, so name and shortcut are compared for them
            // too and only the caption is skipped.
            const bool separator = QString::fromLatin1(item.caption) == QStringLiteral("-");
            EXPECT_EQ(action->isSeparator(), separator) << item.name;
            if (!separator) {
                EXPECT_EQ(action->text(), QString::fromLatin1(item.caption)) << item.name;
            }
            EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        }
    };

    const QMenu* file = child<QMenu>("menu_file");
    EXPECT_EQ(file->title(), QStringLiteral("&Opzioni"));
    expectMenu(file, options);
    const QMenu* help = child<QMenu>("menu_help");
    EXPECT_EQ(help->title(), QStringLiteral("&Help"));
    expectMenu(help, {{"menu_about", "&About", {}}});
}

TEST_F(ClientTest, MenuMarksFollowTheSessionsFlags) {
    open();
    QAction* guemap = action("menu_edit_guemap");
    QAction* reply = action("risposta_automatica");

    connectToServer();
    EXPECT_TRUE(guemap->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connected to: 127.0.0.1:") +
                                         QString::fromStdString(server.portText()));
    server.closeClient();
    // The close is noticed through the event loop, hence the wait; the title is checked after it.
    EXPECT_TRUE(waitUntil([guemap] { return !guemap->isEnabled(); }));
    // The comparison is exact: after a closed connection the title is spelled "Vesk", while at
    // start it is "VesK".
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vesk Telnet Client"));

    // The session is changed directly, not through the menu, and the mark must follow before the
    // call returns, as nothing is waited for.
    session.activateAutoReply("ciao", false);
    EXPECT_TRUE(reply->isChecked());
    session.deactivateAutoReply();
    EXPECT_FALSE(reply->isChecked());
}

TEST_F(ClientTest, EchoCommandSwitchesTheFlagAndSaysSo) {
    open();
    QAction* echo = action("menu_file_echo");

    echo->trigger();
    EXPECT_FALSE(echo->isChecked());
    EXPECT_FALSE(session.echo());
    echo->trigger();
    EXPECT_TRUE(echo->isChecked());
    // Each status line has an empty row before and after it, so two in a row are separated by two
    // CR LF pairs. Echo is on at start, which makes OFF the first message.
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n\r\n*** ECHO is now OFF\r\n\r\n"
                            "\r\n*** ECHO is now ON\r\n\r\n");
}

TEST_F(ClientTest, CommandLineSendsAndEmpties) {
    open();
    auto* command = child<QLineEdit>("txtCMD");
    connectToServer();

    command->setText(QString::fromUtf8("così"));
    QTest::keyClick(command, Qt::Key_Return);
    // Seven bytes: the accented letter goes out as "i" and an apostrophe, so "cosi'" is 5 and CR
    // LF adds 2.
    EXPECT_TRUE(server.waitForReceived(7));
    EXPECT_EQ(server.received(), "cosi'\r\n");
    EXPECT_TRUE(command->text().isEmpty());
    // The echo shows the text as typed, in Windows-1252.
    EXPECT_TRUE(screenText().ends_with("> cos\xEC\r\n"));
}

TEST_F(ClientTest, ReadsTheDefaultHostAndWebAddressFromTheStore) {
    realStore.write("options", "DefaultHost", "mud.example.net");
    realStore.write("options", "WebAddress", "http://www.example.net/vesk");
    open();

    QString host;
    // Must be set up before the trigger, which returns only when the modal dialog is gone. The
    // text is copied out while the dialog is up, and hiding it ends the modal loop.
    whenModal<QDialog>([&host](QDialog* dialog) {
        host = dialog->findChild<QLineEdit*>(QStringLiteral("txtHOST"))->text();
        dialog->hide();
    });
    action("menu_file_connect")->trigger();
    EXPECT_EQ(host, QStringLiteral("mud.example.net"));

    QString link;
    whenModal<QDialog>([&link](QDialog* dialog) {
        link = dialog->findChild<QLabel*>(QStringLiteral("lblLink"))->text();
        dialog->hide();
    });
    action("menu_about")->trigger();
    EXPECT_EQ(link, QStringLiteral("www.example.net/vesk"));
    // Read, never written.
    EXPECT_TRUE(store.writes.empty());
}

} // namespace
} // namespace vesk::test
