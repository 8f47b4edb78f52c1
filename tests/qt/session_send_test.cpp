/*
 * Checks what the session sends and what it writes on screen for typed commands, automatic
 * replies, route walks and macros. Tests bring the session into a state, mark the screen, act,
 * then compare the new screen text and the bytes the server received. Several of them finish with
 * the command "segno": the connection keeps the byte order, so anything sent by mistake would
 * stand before that marker.
 */
#include "qt/session_fixture.h"
#include "support/case_name.h"
#include "support/modal_dialog.h"

#include <QApplication>
#include <QDialog>

#include <functional>
#include <ostream>

namespace vesk::test {
namespace {

// One state and one typed line: prepare sets up the state, kept is what enterCommand must return,
// written is the new screen text, and sent is what must reach the server ahead of the marker.
struct EnterCase {
    const char* name;
    std::function<void(SessionTest&)> prepare;
    std::string typed;
    std::string kept;
    std::string written;
    std::string sent;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEnterTest : public SessionTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter sends only on an open connection; otherwise it writes the status line and keeps
// the typed text only while an attempt is under way. A marker command sent afterwards
// shows that nothing else went out.
TEST_P(SessionEnterTest, SendsRewritesAndEchoes) {
    const auto& enter = GetParam();
    enter.prepare(*this);
    mark();
    EXPECT_EQ(session.enterCommand(enter.typed), enter.kept);
    EXPECT_EQ(sinceMark(), enter.written);

    // The marker needs an open connection. A closed socket has to connect from the start, while an
    // attempt already under way needs just the server's accept and the session's report.
    if (socket.State() == kSocketClosed) {
        connect();
    } else if (!session.connected()) {
        ASSERT_TRUE(server.acceptClient());
        ASSERT_TRUE(waitUntil([&] { return session.connected(); }));
    }
    session.enterCommand("segno");
    // The 7 is the length of "segno" with its line end; for "nord" the wait is for 6 + 7 = 13
    // bytes.
    ASSERT_TRUE(server.waitForReceived(enter.sent.size() + 7));
    EXPECT_EQ(server.received(), enter.sent + "segno\r\n");
}

const std::string kRefusal = statusLine(kNotConnectedMessage);

// The two refused cases differ only in the kept text. In the connected case the echo shows the
// line as typed, while the wire carries the rewritten one: accented letters become a letter and an
// apostrophe, and the last word grows into a phrase. An empty line leaves no trace on either side.
INSTANTIATE_TEST_SUITE_P(
    States, SessionEnterTest,
    ::testing::Values(EnterCase{"Closed", [](SessionTest&) {}, "guarda", "", kRefusal, ""},
                      EnterCase{"Attempting",
                                [](SessionTest& t) {
                                    t.session.connectRequest("127.0.0.1", t.server.portText());
                                },
                                "guarda", "guarda", kRefusal, ""},
                      EnterCase{"Connected", [](SessionTest& t) { t.connect(); },
                                "cos\xEC \xE8 confondi", "", "> cos\xEC \xE8 confondi\r\n",
                                "cosi' e' confondi te stesso nell'armonia paziente del cosmo\r\n"},
                      EnterCase{"EchoOff",
                                [](SessionTest& t) {
                                    t.connect();
                                    t.session.setEcho(false);
                                },
                                "nord", "", "", "nord\r\n"},
                      EnterCase{"EmptyLine", [](SessionTest& t) { t.connect(); }, "", "", "", ""}),
    CaseName());

TEST_F(SessionTest, AutoReplyAnswersOnTheWireOnly) {
    connect();
    // With false, a whisper is answered to its sender by name after a percent sign; the later
    // activation with true turns the answer into a line starting with an exclamation mark. The
    // answer to a spoken line starts with a quotation mark.
    session.activateAutoReply("torno subito", false);
    mark();
    server.send("Ospite dice 'ciao'\r\n");
    ASSERT_TRUE(server.waitForReceived(14));
    server.send("Ospite ti sussurra 'ci sei?'\r\n");
    ASSERT_TRUE(server.waitForReceived(14 + 21));
    session.activateAutoReply("torno subito", true);
    server.send("Altro ti sussurra 'ehi'\r\n");
    ASSERT_TRUE(server.waitForReceived(14 + 21 + 14));

    EXPECT_EQ(server.received(), "\"torno subito\r\n%Ospite torno subito\r\n!torno subito\r\n");
    EXPECT_EQ(sinceMark(),
              "Ospite dice 'ciao'\r\nOspite ti sussurra 'ci sei?'\r\nAltro ti sussurra 'ehi'\r\n");
}

// A modal dialog opened from the menu runs its own event loop: the connection must keep
// showing what arrives and answering it while the dialog waits for the user.
TEST_F(SessionTest, ReceivesAndRepliesWhileAModalDialogIsOpen) {
    connect();
    session.activateAutoReply("torno subito", false);
    mark();
    QDialog dialog;
    // Has to be set up before exec(), which does not return while the dialog is open.
    whenModal<QDialog>([&](QDialog* open) {
        server.send("Ospite dice 'ciao'\r\n");
        EXPECT_TRUE(waitForScreenEnding("'ciao'\r\n"));
        EXPECT_TRUE(server.waitForReceived(15));
        // Shows that the dialog was still open when the text and the reply had gone through.
        EXPECT_EQ(QApplication::activeModalWidget(), open);
        // Hiding the dialog ends the event loop inside exec(), so the test can go on.
        open->hide();
    });
    dialog.exec();

    EXPECT_EQ(sinceMark(), "Ospite dice 'ciao'\r\n");
    EXPECT_EQ(server.received(), "\"torno subito\r\n");
}

TEST_F(SessionTest, WalksAGuemapRouteInOrder) {
    connect();
    // The step w goes out as o. Neither u nor the n behind it is sent, so the marker follows the
    // fourth step directly.
    clipboard.SetText("n.e.se.w.u.n");
    mark();
    session.WalkGuemapPath();
    session.enterCommand("segno");

    ASSERT_TRUE(server.waitForReceived(17));
    EXPECT_EQ(server.received(), "n\r\ne\r\nse\r\no\r\nsegno\r\n");
    EXPECT_EQ(sinceMark(), "> segno\r\n");
}

TEST_F(SessionTest, RunsAMacroFromTheFileInOrder) {
    // A line starting with # opens a macro. The second one holds a blank line, which is sent as a
    // bare line end, and a last line without a line end, which still gets one on the wire.
    writeMacroFile("#saluto\r\ninchina\r\ndici ciao a tutti\r\n#giro\r\nn\r\n\r\ne");
    // The macro is in the file, yet the call returns false because there is no connection.
    EXPECT_FALSE(session.RunMacro("giro"));
    connect();
    mark();
    EXPECT_TRUE(session.RunMacro("giro"));
    session.enterCommand("segno");

    ASSERT_TRUE(server.waitForReceived(15));
    EXPECT_EQ(server.received(), "n\r\n\r\ne\r\nsegno\r\n");
    EXPECT_EQ(sinceMark(), "> segno\r\n");
}

TEST_F(SessionTest, SendsATenThousandLineMacroWhole) {
    std::string file = "#lunga\r\n";
    std::string sent;
    for (int line = 1; line <= 10000; ++line) {
        // The macro's lines have to arrive unchanged, so the same text builds both the file and
        // the expectation; it comes to 158894 bytes.
        const std::string text = "dici riga " + std::to_string(line) + "\r\n";
        file += text;
        sent += text;
    }
    writeMacroFile(file);
    connect();
    EXPECT_TRUE(session.RunMacro("lunga"));

    ASSERT_TRUE(server.waitForReceived(sent.size()));
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(server.received() == sent);
}

struct SenderCase {
    const char* name;
    std::function<void(SessionTest&)> send;
};

void PrintTo(const SenderCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionUndeliverableTest : public SessionTest,
                                 public ::testing::WithParamInterface<SenderCase> {};

// During a new attempt the connected flag stays up but nothing can be delivered: the
// walk or the macro writes the status line once and stops.
TEST_P(SessionUndeliverableTest, WritesTheStatusLineOnceAndStops) {
    clipboard.SetText("n.s.e");
    writeMacroFile("#giro\r\nn\r\ns\r\ne");
    connect();
    LoopbackServer next;
    // Requesting a second server while connected to the first gives the state under test: the flag
    // is up but the socket is not connected.
    session.connectRequest("127.0.0.1", next.portText());
    ASSERT_TRUE(session.connected());
    mark();
    GetParam().send(*this);
    // Route and macro both have three steps, so a sender that did not stop would write the line
    // three times.
    EXPECT_EQ(sinceMark(), statusLine(kNotConnectedMessage));

    ASSERT_TRUE(next.acceptClient());
    // Waits for the socket state, because connected() is already true and would end the wait at
    // once.
    ASSERT_TRUE(waitUntil([&] { return socket.State() == kSocketConnected; }));
    session.enterCommand("segno");
    ASSERT_TRUE(next.waitForReceived(7));
    EXPECT_EQ(next.received(), "segno\r\n");
    EXPECT_EQ(server.received(), "");
}

// Here RunMacro returns true although nothing is delivered, unlike a run on a session that was
// never connected.
INSTANTIATE_TEST_SUITE_P(
    Senders, SessionUndeliverableTest,
    ::testing::Values(SenderCase{"Guemap", [](SessionTest& t) { t.session.WalkGuemapPath(); }},
                      SenderCase{"Macro",
                                 [](SessionTest& t) { EXPECT_TRUE(t.session.RunMacro("giro")); }}),
    CaseName());

} // namespace
} // namespace vesk::test
