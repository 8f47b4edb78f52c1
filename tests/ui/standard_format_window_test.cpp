/*
 * Runs the whole client window against a test server to check the standard format: how it reads
 * the server's line ends, when it speaks an unfinished line, and which font and settings it uses.
 * The cases switch the format by its menu action or store it before open(), then compare the
 * screen, the spoken lines and the recorded writes.
 */
#include "client_fixture.h"

#include "ui/transcript/screen_view.h"

#include <QFontDatabase>
#include <QLineEdit>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ClientTest, StandardFormatIsStoredAndReadsTheServersLines) {
    open();
    action("menu_strumenti_formato")->trigger();
    action("menu_strumenti_avviso")->trigger();
    EXPECT_TRUE(session.standardFormat());
    EXPECT_EQ(store.writes, (Lines{"strumenti/FormatoStandard=1", "strumenti/AvvisoSonoro=1"}));
    connectToServer();

    // Measured after connecting, so that what is already on screen stays out of the comparison.
    const std::size_t from = screenText().size();
    // LF CR and a bare LF each come out as one CR LF, and the bell character does not reach the
    // screen. "Punti: " is left open, so the command's echo has to start a new line.
    server.send("Una stanza buia.\n\r\n\x07Uscite: nord\n\rPunti: ");
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("Punti: "); }));
    auto* command = child<QLineEdit>("txtCMD");
    command->setText(QStringLiteral("n"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(screenText().substr(from),
              "Una stanza buia.\r\n\r\nUscite: nord\r\nPunti: \r\n> n\r\n");

    // The view wraps the server's lines only in this format.
    auto* view = child<ScreenView>("TXTScreen");
    EXPECT_TRUE(view->wrapping());
    action("menu_strumenti_formato")->trigger();
    EXPECT_FALSE(session.standardFormat());
    EXPECT_FALSE(view->wrapping());
    EXPECT_EQ(store.writes.back(), "strumenti/FormatoStandard=0");
}

TEST_F(ClientTest, StoredStandardFormatIsUsedAtStartAndReadsAnOpenLineOnceQuiet) {
    // Written to the real store before open(), past the recording one, so the empty list of writes
    // at the end shows that starting up stores nothing.
    realStore.write("strumenti", "FormatoStandard", "1");
    realStore.write("strumenti", "LeggiTesto", "1");
    open();
    EXPECT_TRUE(action("menu_strumenti_formato")->isChecked());
    EXPECT_TRUE(session.standardFormat());
    EXPECT_TRUE(child<ScreenView>("TXTScreen")->wrapping());
    connectToServer();
    // Drops what was spoken while connecting, so the list holds only the server's lines.
    speech.finishAll();
    speech.spoken.clear();

    // One line in two sends: it must be spoken once, whole.
    server.send("Il drago ");
    server.send("si sveglia.\nPassword: ");
    // The open line is read by itself once no more text comes.
    ASSERT_TRUE(waitUntil([this] { return speech.spoken.size() == 1; }));
    // Marks the first line as spoken to its end before the open one is waited for.
    speech.finishAll();
    ASSERT_TRUE(waitUntil([this] { return speech.spoken.size() == 2; }));
    speech.finishAll();
    EXPECT_EQ(speech.spoken, (Lines{"Il drago si sveglia.", "Password: "}));
    EXPECT_TRUE(store.writes.empty());
}

// The format has a fixed-width font of its own: F8 chooses and stores it apart from the
// contract's font, which comes back when the format is turned off.
TEST_F(ClientTest, StandardFormatHasAFixedWidthFontOfItsOwn) {
    open();
    auto* view = child<ScreenView>("TXTScreen");
    // A copy taken before the switch, to compare with once the format is off.
    const QFont contractFont = view->font();
    action("menu_strumenti_formato")->trigger();
    EXPECT_EQ(view->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    const FontChoice chosen = installedFont(13);
    // Queued before the action is triggered; with no answer left the dialog counts as cancelled.
    fontDialog.answers.push_back(chosen);
    action("menu_file_font")->trigger();
    EXPECT_EQ(view->font().family(), fromCp1252(chosen.family));
    // The choice is stored under the format's own keys, with no write for the contract's font.
    EXPECT_EQ(store.writes, (Lines{"strumenti/FormatoStandard=1",
                                   "strumenti/FormatoStandardFont=" + chosen.family,
                                   "strumenti/FormatoStandardDimensione=13"}));

    action("menu_strumenti_formato")->trigger();
    EXPECT_EQ(view->font().family(), contractFont.family());
    EXPECT_EQ(view->font().pointSizeF(), contractFont.pointSizeF());
    // Turned on again, the format uses the chosen font and not the system's fixed-width one.
    action("menu_strumenti_formato")->trigger();
    EXPECT_EQ(view->font().family(), fromCp1252(chosen.family));
    EXPECT_EQ(view->font().pointSizeF(), 13.0);
}

} // namespace
} // namespace vesk::test
