/*
 * Presses function keys and checks the effect of the command behind each one, first with the main
 * window active and then with a dialog open. The fixture prepares a state in which every command
 * would leave a visible trace, so the same setup serves both to prove that a key works and that it
 * does nothing. Keys that open a dialog are recognised by the dialog's object name, the others by
 * a condition polled until it holds. Modal dialogs block the call that opens them, so the handler
 * that hides them is always set up before the key or menu action.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include <functional>

namespace vesk::test {
namespace {

// Every command is made observable: connected to the server, a macro file, a route on
// the clipboard, and answers ready in the save and font dialogs.
class FKeyTest : public ClientTest {
public:
    void SetUp() override {
        writeMacroFile("#giro\r\nn\r\n");
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(connectToServer());
        ASSERT_TRUE(clipboard.SetText("n.e"));
        fileDialog.answers.push_back(folder() / "saved.txt");
        fontDialog.answers.push_back(installedFont(12));
        // Taken last, so that it includes what opening and connecting have written.
        textBefore = screenText();
    }

    std::string textBefore;
};

struct FKeyCase {
    const char* name;
    Qt::Key key;
    const char* dialog; // the modal dialog the key opens, or nullptr
    // Used only when dialog is nullptr; the dialog cases leave it empty, and calling an empty
    // std::function throws.
    std::function<bool(FKeyTest&)> done;
};

void PrintTo(const FKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class FKeyReachesItsCommand : public FKeyTest, public ::testing::WithParamInterface<FKeyCase> {};

TEST_P(FKeyReachesItsCommand, WhenTheMainWindowIsActive) {
    const FKeyCase& c = GetParam();
    QString opened;
    if (c.dialog != nullptr) {
        // Without hide() the key click below would not return. If no dialog appears, opened stays
        // empty and the name check fails.
        whenModal<QDialog>([&opened](QDialog* dialog) {
            opened = dialog->objectName();
            dialog->hide();
        });
    }
    QTest::keyClick(window.get(), c.key);
    if (c.dialog != nullptr) {
        EXPECT_EQ(opened, QString::fromLatin1(c.dialog));
    } else {
        EXPECT_TRUE(waitUntil([&] { return c.done(*this); }));
    }
}

// Each condition must be false before its key is pressed, or the case would pass without the
// command. F10 has its own test because it opens a menu.
const FKeyCase kFKeyCases[] = {
    {"F1", Qt::Key_F1, "frmCONNECT2", {}},
    {"F2", Qt::Key_F2, nullptr,
     [](FKeyTest& t) {
         return !t.session.connected() &&
                t.screenText().ends_with("*** Connection to 127.0.0.1:" + t.server.portText() +
                                         " closed.\r\n\r\n");
     }},
    {"F3", Qt::Key_F3, nullptr, [](FKeyTest& t) { return t.server.received() == "n\r\ne\r\n"; }},
    {"F4", Qt::Key_F4, "frmRISPOSTA", {}},
    {"F5", Qt::Key_F5, "frmMACRO", {}},
    {"F6", Qt::Key_F6, nullptr,
     [](FKeyTest& t) { return std::filesystem::exists(t.folder() / "saved.txt"); }},
    {"F7", Qt::Key_F7, nullptr, [](FKeyTest& t) { return t.screenText() == " "; }},
    {"F8", Qt::Key_F8, nullptr, [](FKeyTest& t) { return t.fontDialog.offers.size() == 1; }},
    {"F9", Qt::Key_F9, nullptr, [](FKeyTest& t) { return !t.session.echo(); }},
    {"F12", Qt::Key_F12, nullptr, [](FKeyTest& t) { return t.quits == 1; }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, FKeyReachesItsCommand, ::testing::ValuesIn(kFKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FKeyTest, F10OpensTheFirstMenuAndChoosesNothing) {
    QTest::keyClick(child<QLineEdit>("txtCMD"), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("menu_file"));
    // The first Escape closes the popup; the second goes to the menu bar, which can stay active
    // after its menu has closed.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(screenText(), textBefore);
    EXPECT_TRUE(session.connected());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(FKeyTest, FKeysDoNothingWhileADialogIsOpen) {
    // A key that wrongly opened a second dialog would block: such a dialog is recorded
    // and hidden, so that the test fails instead of hanging.
    QStringList nested;
    // Fires inside the event loop of a wrongly opened dialog too, which is what lets it hide that
    // dialog while the key click is still blocked.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&nested] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() != QStringLiteral("frmABOUT")) {
            nested << modal->objectName();
            modal->hide();
        }
    });
    guard.start(5);

    const Qt::Key keys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,  Qt::Key_F5, Qt::Key_F6,
                            Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F12};
    bool aboutWasOpen = false;
    bool menuOpened = false;
    // Runs while the about dialog is open. Each key goes both to the dialog and straight to the
    // window behind it, and the menu check follows every pair because a later key could close a
    // popup again.
    whenModal<QDialog>([&](QDialog* about) {
        aboutWasOpen = true;
        for (const Qt::Key key : keys) {
            QTest::keyClick(about, key);
            QTest::keyClick(window.get(), key);
            menuOpened = menuOpened || QApplication::activePopupWidget() != nullptr;
        }
        // Ends the modal loop, so that trigger() below returns and the checks can run.
        about->hide();
    });
    action("menu_about")->trigger();

    // If the handler had never run, no key would have been pressed and the checks below would pass
    // for nothing.
    EXPECT_TRUE(aboutWasOpen);
    EXPECT_FALSE(menuOpened);
    EXPECT_TRUE(nested.isEmpty()) << nested.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(screenText(), textBefore);
    EXPECT_TRUE(session.connected());
    EXPECT_TRUE(session.echo());
    EXPECT_TRUE(fileDialog.offers.empty());
    EXPECT_TRUE(fontDialog.offers.empty());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(server.received().empty());
}

} // namespace
} // namespace vesk::test
