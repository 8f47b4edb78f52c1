/*
 * Writes a macro file, opens the macro dialog on it, and checks the names offered and the bytes
 * that running one sends to the test server. The file has to be written before the dialog is
 * built, because the dialog does not read the list again later. Steps on the open dialog run
 * inside openAndDo(), and what was sent is compared after it returns. Names are picked by index or
 * typed into the editable combo box, and both ways run a macro by its name.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"
#include "ui/macro_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace vesk::test {
namespace {

// Edge cases in one file: a line before the first name, a name used twice, one that differs only
// by a trailing blank, an empty name, and a last line without CR LF.
constexpr std::string_view kMacros = "prima\r\n"
                                     "#saluto\r\n"
                                     "inchina\r\n"
                                     "#giro\r\n"
                                     "n\r\n"
                                     "#saluto \r\n"
                                     "#\r\n"
                                     "#saluto\r\n"
                                     "dici ciao";

class MacroDialogTest : public ClientTest {
public:
    void SetUp() override {
        writeMacroFile(kMacros);
        dialog = std::make_unique<MacroDialog>(session, macroFile, nullptr);
    }

    void openAndDo(const std::function<void()>& act) { test::openAndDo(*dialog, act); }

    QComboBox* names() { return dialog->findChild<QComboBox*>(QStringLiteral("Combo1")); }
    QStringList listed() {
        QStringList items;
        for (int i = 0; i < names()->count(); ++i) {
            items << names()->itemText(i);
        }
        return items;
    }
    void click(const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    std::unique_ptr<MacroDialog> dialog;
};

TEST_F(MacroDialogTest, ListsEveryNameInFileOrder) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Macro"));
    // Duplicates and the empty name keep their own entries, and "prima", which stands before any
    // name, gives none.
    const QStringList expected = {QStringLiteral("saluto"), QStringLiteral("giro"),
                                  QStringLiteral("saluto "), QString(), QStringLiteral("saluto")};
    EXPECT_EQ(listed(), expected);
    // The prompt is only text in the edit field, not an entry of the list.
    EXPECT_EQ(names()->currentText(), QStringLiteral("Scegli:"));
}

TEST_F(MacroDialogTest, EseguiDoesNothingWhileNotConnectedAndTornaCloses) {
    openAndDo([this] {
        names()->setCurrentIndex(1);
        click("cmdREGISTER");
        EXPECT_TRUE(dialog->isVisible());
        click("cmdCANCEL");
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n");
}

// "Torna" is first in the tab order, so it has the focus at the first showing and takes
// Enter; "Esegui" would leave the dialog open while not connected.
TEST_F(MacroDialogTest, EnterAtTheFirstShowingPressesTorna) {
    openAndDo([this] {
        // The dialog's own focus child: a busy machine may not have activated it yet.
        QWidget* focused = dialog->focusWidget();
        ASSERT_EQ(focused, dialog->findChild<QPushButton*>(QStringLiteral("cmdCANCEL")));
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
}

TEST_F(MacroDialogTest, EseguiSendsThePickedMacroWhenConnected) {
    connectToServer();
    openAndDo([this] {
        names()->setCurrentIndex(0);
        click("cmdREGISTER");
        EXPECT_FALSE(dialog->isVisible());
    });
    // Both blocks named "saluto" are sent.
    EXPECT_TRUE(server.waitForReceived(20));
    EXPECT_EQ(server.received(), "inchina\r\ndici ciao\r\n");
}

TEST_F(MacroDialogTest, TypedNameAndEnterRunItWithoutJoiningTheList) {
    connectToServer();
    openAndDo([this] {
        QLineEdit* edit = names()->lineEdit();
        edit->setFocus();
        // Typing has to replace the prompt; without the selection the keys would be added to
        // "Scegli:".
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("giro"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(server.waitForReceived(3));
    EXPECT_EQ(server.received(), "n\r\n");
    // An editable combo box by default inserts text confirmed with Enter as a new item; the list
    // must keep its five entries.
    EXPECT_EQ(listed().size(), 5);
}

// Names are matched exactly: typing must neither complete a name nor pick one that
// differs in case or in a trailing blank.
TEST_F(MacroDialogTest, TypedNamesRunOnlyTheMacroOfExactlyThatName) {
    writeMacroFile("#Saluto\r\ninchina\r\n#saluto \r\nspazio\r\n#saluto\r\nciao\r\n"
                   "#giro\r\nn\r\n");
    // A new dialog is needed, as the one from SetUp() still holds the names of the first file.
    dialog = std::make_unique<MacroDialog>(session, macroFile, nullptr);
    connectToServer();
    struct Case {
        const char* typed;
        const char* sent;
    };
    // Near misses send nothing: "salut" and "gir" are only beginnings of names, and "SALUTO"
    // differs in case from both spellings in the file.
    const Case cases[] = {
        {"salut", ""},     {"saluto", "ciao\r\n"},    {"Saluto", "inchina\r\n"},
        {"SALUTO", ""},    {"saluto ", "spazio\r\n"}, {"gir", ""},
        {"giro", "n\r\n"},
    };
    // One connection serves all cases, so the expected bytes add up to 6 + 9 + 8 + 3 = 26. The
    // last case sends something, so a stray line from an earlier one would arrive before it and
    // spoil the comparison.
    std::string expected;
    for (const Case& c : cases) {
        openAndDo([this, &c] {
            QLineEdit* edit = names()->lineEdit();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::keyClick(edit, Qt::Key_Return);
            // The field must still hold exactly what was typed, with no completion added.
            EXPECT_EQ(names()->currentText(), QString::fromLatin1(c.typed));
        });
        expected += c.sent;
    }
    EXPECT_TRUE(server.waitForReceived(expected.size()));
    EXPECT_EQ(server.received(), expected);
}

TEST_F(MacroDialogTest, ListIsReadOnceAndTheTextKeptBetweenOpenings) {
    openAndDo([this] { names()->setEditText(QStringLiteral("giro")); });
    // The new file holds a single name, so five entries at the second opening prove that it was
    // not read.
    writeMacroFile("#nuova\r\nn\r\n");
    openAndDo([this] {
        EXPECT_EQ(listed().size(), 5);
        EXPECT_EQ(names()->currentText(), QStringLiteral("giro"));
    });
}

} // namespace
} // namespace vesk::test
