/*
 * Drives the whole client through worlds made in its own worlds dialog and checks the screen, the
 * stored certificate pins and the bytes a server receives. Each dialog is answered by a handler
 * registered before the key press or connection that brings it up. The TLS tests connect to the
 * practice game or to a loopback server holding the same certificate; the loopback server also
 * lets a test read exactly what the client sent. Screen checks search from a length taken
 * beforehand, so that earlier text cannot satisfy them.
 */
#include "player_fixture.h"

#include "support/loopback_server.h"
#include "support/test_certificates.h"
#include "ui/certificate_dialog.h"
#include "ui/worlds_dialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

namespace vesk::test {
namespace {

// Made once: openssl takes a while on a busy machine.
const TestCertificates& certificates() {
    // Built on the first call and kept until the process ends, so the certificate the game
    // presents and the fingerprints the tests compare come from one set.
    static const TestCertificates made;
    return made;
}

// The practice game speaking TLS with a self-signed certificate, and the player's worlds.
class WorldsPlayerTest : public PlayerTest {
protected:
    void SetUp() override {
        // The check has to come before PlayerTest::SetUp, which starts the game with gameOptions()
        // and so with these certificates. GTEST_SKIP returns from here, leaving the game and the
        // client unstarted.
        if (!certificates().ready()) {
            GTEST_SKIP() << "no test certificates: " << certificates().failure().toStdString();
        }
        PlayerTest::SetUp();
    }
    QStringList gameOptions() const override {
        return {QStringLiteral("--tls"), certificates().selfSigned().certificate,
                certificates().selfSigned().key};
    }

    // The client is given the same "dati" folder in PlayerTest::SetUp, so a test can read what the
    // client stored there or put a file in its way.
    QString dataFile(const char* name) const {
        return m_folder.filePath(QStringLiteral("dati/")) + QLatin1String(name);
    }
    std::string pinKey(quint16 port) const { return "127.0.0.1_" + std::to_string(port); }

    // Ctrl+M, a new world filled in and saved, and Collegati.
    void makeWorldAndConnect(const QString& name, quint16 port, bool tls, bool utf8,
                             bool telnet = false) {
        // Registered before Ctrl+M opens the dialog. The values are captured by copy, so the
        // handler does not depend on this function's locals.
        whenModal<WorldsDialog>([=](WorldsDialog* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("cmdNUOVO"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("txtNOME"))->setText(name);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtHOST"))
                ->setText(QStringLiteral("127.0.0.1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPORTA"))
                ->setText(QString::number(port));
            dialog->findChild<QCheckBox*>(QStringLiteral("chkTLS"))->setChecked(tls);
            dialog->findChild<QCheckBox*>(QStringLiteral("chkUTF8"))->setChecked(utf8);
            dialog->findChild<QCheckBox*>(QStringLiteral("chkTELNET"))->setChecked(telnet);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdSALVA"))->click();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstMONDI"));
            // Saving must leave the new world as the current item, because Enter below acts on the
            // list's choice. With no current item the comparison fails on an empty name instead of
            // dereferencing null.
            EXPECT_EQ(list->currentItem() != nullptr ? list->currentItem()->text() : QString(),
                      name);
            // Enter on the chosen world connects.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            // Connecting is expected to close the dialog. One still open is hidden after the
            // failure is recorded, so that the test does not hang in it.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "Enter on the world did not connect";
                dialog->hide();
            }
        });
        press(Qt::Key_M, Qt::ControlModifier);
    }

    // Answers the certificate question with the button of that name; returns the
    // fingerprint the dialog showed.
    QString answerCertificate(const char* button) {
        QString shown;
        // The handler fills a local by reference, so the function waits below until the text is
        // there. An empty fingerprint counts as no answer yet.
        whenModal<CertificateDialog>([&shown, button](CertificateDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Certificato sconosciuto"));
            shown = dialog->findChild<QLabel*>(QStringLiteral("lblIMPRONTA"))->text();
            dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        return shown;
    }

    // The same activation as the base class's press, with modifiers added. Declaring this overload
    // hides the base's one-argument press, which is why the using declaration below brings it back
    // for calls such as press(Qt::Key_F2).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (QApplication::activeWindow() != &window()) {
            window().activateWindow();
            EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
        }
        QTest::keyClick(&window(), key, modifiers);
    }
    using PlayerTest::press;

    bool utf8Checked() { return child<QAction>("menu_strumenti_utf8")->isChecked(); }
};

TEST_F(WorldsPlayerTest, ATlsWorldAsksOnceTrustsAndIsReconnectedWithItsOptions) {
    const std::size_t mark = screenText().size();
    makeWorldAndConnect(QStringLiteral("Prova"), game.port(), true, true);
    // The data folder is new for each test, so no pin exists yet and the client has to ask.
    const QString shown = answerCertificate("cmdFIDATI");
    EXPECT_EQ(shown.toStdString(), certificates().selfSigned().fingerprint);
    ASSERT_TRUE(
        waitForInOrder({"*** Succeeded connection to: " + gameAddress(),
                        "*** Connessione cifrata (TLS 1.3)", "Uscite: n, s, e, o, ne, no, se, so."},
                       mark))
        << screenText().substr(mark);
    EXPECT_EQ(session().world(), "Prova");
    EXPECT_EQ(window().windowTitle().toStdString(), "Connected to: " + gameAddress());
    EXPECT_TRUE(utf8Checked());
    QSettings pins(dataFile("certificati.ini"), QSettings::IniFormat);
    EXPECT_EQ(pins.value(QString::fromStdString("certificati/" + pinKey(game.port())))
                  .toString()
                  .toStdString(),
              certificates().selfSigned().fingerprint);

    // Leaving the world shows the options of [strumenti] again; Ctrl+R comes back to it
    // with its own, and the pinned certificate asks nothing.
    press(Qt::Key_F2);
    EXPECT_FALSE(utf8Checked());
    // The first visit already left the same "Uscite:" line on the screen. Only a mark taken after
    // F2 makes the wait below depend on the second connection.
    const std::size_t again = screenText().size();
    press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitForText("Uscite: n, s, e, o, ne, no, se, so.", again))
        << screenText().substr(again);
    EXPECT_TRUE(utf8Checked());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A change while in the world is the world's, not [strumenti]'s.
    child<QAction>("menu_strumenti_ansi")->trigger();
    // One trigger turns the colours on, so they were off in this world before.
    EXPECT_TRUE(window().worlds().find("Prova")->ansiColours);
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // Asks whether the key exists rather than for its value, so even an "off" written to the
    // general settings would fail.
    EXPECT_FALSE(settings.contains(QStringLiteral("strumenti/ColoriAnsi")));
}

TEST_F(WorldsPlayerTest, AChangedCertificateIsRefusedNamingBothFingerprints) {
    {
        // Pins another certificate's fingerprint under this game's address, which makes the game's
        // real one count as changed. The scope closes before the connection because the QSettings
        // destructor writes pending changes to the file.
        QSettings pins(dataFile("certificati.ini"), QSettings::IniFormat);
        pins.setValue(QString::fromStdString("certificati/" + pinKey(game.port())),
                      QString::fromStdString(certificates().otherSelfSigned().fingerprint));
    }
    const std::size_t mark = screenText().size();
    makeWorldAndConnect(QStringLiteral("Cambiato"), game.port(), true, false);
    ASSERT_TRUE(waitForText("Collegamento rifiutato.", mark)) << screenText().substr(mark);
    const std::string_view shown = screenText().substr(mark);
    // The world is made without UTF-8, so "è" is the single byte E8. The pinned fingerprint comes
    // first, then the one the game presented.
    EXPECT_NE(shown.find("era " + certificates().otherSelfSigned().fingerprint + ", ora \xE8 " +
                         certificates().selfSigned().fingerprint),
              std::string_view::npos)
        << shown;
    // The refusal comes before any of the game's welcome is shown, opens no question the player
    // could accept, and leaves the title as it is when unconnected.
    EXPECT_EQ(shown.find("Uscite:"), std::string_view::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Telnet"));
}

TEST_F(WorldsPlayerTest, AnnullaSendsNothingAndPinsNothing) {
    // Stands in for the game, whose process cannot tell the test what it received. It presents the
    // same self-signed certificate, unknown to the client.
    LoopbackServer server(certificates().selfSigned().serverConfiguration());
    const std::size_t mark = screenText().size();
    makeWorldAndConnect(QStringLiteral("Annullato"), server.port(), true, false);
    answerCertificate("cmdANNULLA");
    ASSERT_TRUE(waitForText("*** Certificato non accettato: collegamento a 127.0.0.1:" +
                                server.portText() + " annullato.",
                            mark))
        << screenText().substr(mark);
    // The handshake stopped at the question: the server never had a client to hear from.
    EXPECT_FALSE(server.hasPendingClient());
    EXPECT_EQ(server.received(), "");
    // Checks for the file itself, so creating it without a single pin would fail too.
    EXPECT_FALSE(QFile::exists(dataFile("certificati.ini")));
}

// A UTF-8 world over a plain connection: what is typed reaches it byte for byte.
TEST_F(WorldsPlayerTest, AUtf8WorldReceivesEveryTypedLetter) {
    LoopbackServer server;
    makeWorldAndConnect(QStringLiteral("Mondo UTF-8"), server.port(), false, true);
    ASSERT_TRUE(server.acceptClient());
    // The mark below must come after the connection's own messages, because the echo is compared
    // with everything that follows it.
    ASSERT_TRUE(waitUntil([&] { return session().connected(); }));
    const std::size_t mark = screenText().size();
    type(QString::fromUtf8("Ελληνικά, русский, żółć"));
    // 44 bytes: 19 letters of two bytes each, two separators of two, and the closing CR LF.
    const std::string sent = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, "
                             "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9, "
                             "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n";
    ASSERT_TRUE(server.waitForReceived(sent.size()));
    // Everything received is compared, so one extra byte from the client would fail.
    EXPECT_EQ(server.received(), sent);
    // The echo shows it as typed, held as UTF-8.
    EXPECT_EQ(screenText().substr(mark), "> " + sent);
    // The two bytes skipped are the echo's "> ", which puts the position on the first typed
    // letter.
    EXPECT_EQ(encodingAt(session().screen().utf8Ranges(), mark + 2), TextEncoding::Utf8);
    // Recalled from the history, it goes out whole again.
    auto* line = child<QLineEdit>("txtCMD");
    QTest::keyClick(line, Qt::Key_Up);
    QTest::keyClick(line, Qt::Key_Return);
    // The server's text accumulates, so the second sending is complete at twice the length, 88
    // bytes.
    ASSERT_TRUE(server.waitForReceived(2 * sent.size()));
    EXPECT_EQ(server.received(), sent + sent);
}

// What a world's game said of itself (MSSP) stays with the world after the connection
// ends: "Mondi" shows it as the player reads it, and says so where there is none.
TEST_F(WorldsPlayerTest, MondiShowsWhatTheGameLastSaidOfItself) {
    LoopbackServer server;
    makeWorldAndConnect(QStringLiteral("Con stato"), server.port(), false, true, true);
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return session().connected(); }));
    const std::size_t mark = screenText().size();
    server.send("\xFF\xFB\x46"); // WILL MSSP
    // The client must agree with DO MSSP (FF FD 46) before the server sends the report.
    ASSERT_TRUE(
        waitUntil([&] { return server.received().find("\xFF\xFD\x46") != std::string::npos; }));
    // Between FF FA 46 and FF F0, byte 01 starts a name and 02 a value, so PORT has two values.
    // The literals are split before digits because a hex escape takes in every hex digit after it:
    // "\x02" directly followed by "3" would be read as one escape.
    server.send("\xFF\xFA\x46"
                "\x01NAME\x02La Citt\xC3\xA0"
                "\x01PLAYERS\x02"
                "3"
                "\x01PORT\x02"
                "4000\x02"
                "4001"
                "\x01NOTE\x02\x1B[1mvieni\r\n"
                "\xFF\xF0");
    // Seeing the player count proves the report was processed before the server hangs up.
    ASSERT_TRUE(waitForText("3 giocatori", mark)) << screenText().substr(mark);
    server.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !session().connected(); }));

    QString shown;
    QString read;
    QString none;
    // The dialog must open on the world just played, since its status is read before anything is
    // chosen. The new world "Muto" has never been connected and supplies the empty case.
    whenModal<WorldsDialog>([&](WorldsDialog* dialog) {
        auto* status = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtMSSP"));
        shown = status->toPlainText();
        // What a screen reader is given: the field's name and its text, and Tab reaches it.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(status);
        EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Stato del gioco"));
        read = reader->textInterface()->text(0, reader->textInterface()->characterCount());
        EXPECT_TRUE(status->focusPolicy() & Qt::TabFocus);

        dialog->findChild<QPushButton*>(QStringLiteral("cmdNUOVO"))->click();
        dialog->findChild<QLineEdit*>(QStringLiteral("txtNOME"))->setText(QStringLiteral("Muto"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtHOST"))
            ->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdSALVA"))->click();
        none = status->toPlainText();
        dialog->reject();
    });
    press(Qt::Key_M, Qt::ControlModifier);
    // One line per variable in the order sent, with several values joined by a comma. The escape
    // byte of "\x1B[1m" and the closing CR LF are gone, while the printable "[1m" stays.
    EXPECT_EQ(shown, QString::fromUtf8("NAME: La Citt\u00E0\nPLAYERS: 3\nPORT: 4000, 4001\n"
                                       "NOTE: [1mvieni"));
    EXPECT_EQ(read, shown);
    EXPECT_EQ(none, QStringLiteral("Nessuno: il gioco non ha detto nulla di s\u00E9 in questa "
                                   "sessione."));
}

} // namespace
} // namespace vesk::test
