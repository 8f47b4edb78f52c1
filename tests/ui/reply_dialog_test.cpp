/*
 * Checks the automatic reply dialog against the session it edits: each opening loads the session's
 * text and shout mark, and the button pressed decides what goes back. Most tests use a dialog of
 * their own, without the main window, and compare the session with what a further opening shows.
 * The last test goes through the menu item instead, whose mark must agree with the session.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"
#include "ui/reply_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vesk::test {
namespace {

class ReplyDialogTest : public ClientTest {
public:
    // The qualifier is needed: this member hides the namespace function of the same name, and an
    // unqualified call would find only the member.
    void openAndDo(const std::function<void()>& act) { test::openAndDo(dialog, act); }

    // Gives null when no child has both this name and this type.
    template <typename T> T* control(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* text() { return control<QLineEdit>("txtRISPOSTA"); }
    QCheckBox* shout() { return control<QCheckBox>("Check1"); }
    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    // What an opening shows, as "text|checked".
    std::string shown() {
        // Filled while the dialog is up and returned after it. An empty text with the box clear
        // reads "|cleared".
        std::string seen;
        openAndDo([&] {
            seen = toCp1252(text()->text()) + (shout()->isChecked() ? "|checked" : "|cleared");
        });
        return seen;
    }

    // One dialog serves all the openings of a test, so leftovers in its controls would be seen. As
    // a member of the derived class it is destroyed before the fixture's session.
    ReplyDialog dialog{session, nullptr};
};

TEST_F(ReplyDialogTest, AttivaSetsTheReplyAndTheNextOpeningShowsIt) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Risposta Automatica"));
    EXPECT_EQ(shown(), "|cleared");

    openAndDo([this] {
        text()->setText(QStringLiteral("sono via"));
        shout()->setChecked(true);
        // Enter presses "Attiva".
        QTest::keyClick(text(), Qt::Key_Return);
        // Checked inside the action, so it is Enter itself that closed the dialog.
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_TRUE(session.autoReply());
    EXPECT_EQ(session.ReplyText(), "sono via");
    EXPECT_EQ(session.ReplyShout(), 1);
    EXPECT_EQ(shown(), "sono via|checked");
}

TEST_F(ReplyDialogTest, DisattivaClearsTheShoutAndKeepsTheText) {
    session.activateAutoReply("sono via", true);
    // This button is no plain cancel: it switches the reply off in the session.
    openAndDo([this] { click("cmdCANCEL"); });

    EXPECT_FALSE(session.autoReply());
    EXPECT_EQ(session.ReplyShout(), 0);
    EXPECT_EQ(session.ReplyText(), "sono via");
    EXPECT_EQ(shown(), "sono via|cleared");
}

TEST_F(ReplyDialogTest, CloseBoxStoresNothingAndTheNextOpeningLoadsAgain) {
    session.activateAutoReply("ciao", false);
    EXPECT_EQ(shown(), "ciao|cleared");
    openAndDo([this] {
        // These edits stay in the dialog's controls after the close, so the last opening shows
        // "ciao" only if it loads from the session again.
        text()->setText(QStringLiteral("altro"));
        shout()->setChecked(true);
        dialog.close();
    });

    EXPECT_TRUE(session.autoReply());
    EXPECT_EQ(session.ReplyText(), "ciao");
    EXPECT_EQ(session.ReplyShout(), 0);
    EXPECT_EQ(shown(), "ciao|cleared");
}

TEST_F(ReplyDialogTest, AttivaWithAnEmptyTextKeepsTheFlagAsItWas) {
    session.activateAutoReply("ciao", false);
    openAndDo([this] {
        // The empty text is stored, but the flag does not move: on stays on here, and off stays
        // off in the second half.
        text()->clear();
        click("cmdCONNECT");
    });
    EXPECT_TRUE(session.autoReply());
    EXPECT_EQ(session.ReplyText(), "");

    session.deactivateAutoReply();
    openAndDo([this] { click("cmdCONNECT"); });
    EXPECT_FALSE(session.autoReply());
}

TEST_F(ClientTest, ReplyMenuItemsOwnClickLeavesItsMark) {
    open();
    QAction* item = action("risposta_automatica");
    whenModal<ReplyDialog>([](ReplyDialog* dialog) { dialog->close(); });
    // Triggering a checkable action flips its mark before the handler runs. Closing the dialog
    // changes nothing in the session, so the mark has to be put back: to clear here, and to
    // checked in the second half, where the click would have cleared it.
    item->trigger();
    EXPECT_FALSE(item->isChecked());

    session.activateAutoReply("ciao", false);
    whenModal<ReplyDialog>([](ReplyDialog* dialog) { dialog->close(); });
    item->trigger();
    EXPECT_TRUE(item->isChecked());
}

} // namespace
} // namespace vesk::test
