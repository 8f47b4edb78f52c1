/*
 * Checks the Session against a fake socket: connecting, the ways a connection ends, sending
 * commands, echo, route walking, automatic replies and macros. A test moves the socket through its
 * events or sets its state directly, then compares the bytes sent, the screen text and the
 * observer's events. The Session's connected flag and the socket's state are separate, and several
 * tests make them disagree to show which one a command depends on.
 */
#include "core/game/command_line.h"
#include "core/session/session.h"
#include "support/case_name.h"
#include "support/fake_clipboard.h"
#include "support/fake_socket.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

std::string statusLine(std::string_view message) {
    return "\r\n*** " + std::string(message) + "\r\n\r\n";
}

// Every notification, in order.
class Recorder : public SessionObserver {
public:
    void captionChanged(const std::string& caption) override {
        events.push_back("caption " + caption);
    }
    void connectedChanged(bool connected) override {
        events.push_back(connected ? "connected" : "not connected");
    }
    void echoChanged(bool on) override { events.push_back(on ? "echo on" : "echo off"); }
    void focusCommandLine() override { events.emplace_back("focus"); }

    std::vector<std::string> events;
};

// The Session is built from the socket and the clipboard, so they are declared before it. The
// recorder is declared after the Session and is destroyed first, which is why the destructor body
// removes it while both still exist.
class SessionCoreTest : public ::testing::Test {
protected:
    SessionCoreTest() { session.addObserver(&recorder); }
    ~SessionCoreTest() override { session.removeObserver(&recorder); }

    void connect() {
        session.connectRequest("gioco.example", "4000");
        socket.accept();
        mark();
        recorder.events.clear();
    }
    void mark() { m_mark = session.screen().text().size(); }
    std::string sinceMark() const { return std::string(session.screen().text().substr(m_mark)); }

    FakeSocket socket;
    FakeClipboard clipboard;
    Session session{socket, clipboard, {"vesk@example.org", "vesk-macro-file-that-is-not-there"}};
    Recorder recorder;

private:
    std::size_t m_mark = 0;
};

TEST_F(SessionCoreTest, ConnectAttemptThenSuccess) {
    mark();
    bool hidden = false;
    session.connectRequest("gioco.example", "4000", [&] {
        // The socket was asked first; the attempt line comes after the dialog is gone.
        EXPECT_EQ(socket.state, kSocketConnecting);
        EXPECT_EQ(sinceMark(), "");
        hidden = true;
    });
    EXPECT_TRUE(hidden);
    EXPECT_EQ(socket.RemoteHost(), "gioco.example");
    EXPECT_EQ(socket.RemotePort(), 4000);
    EXPECT_EQ(sinceMark(), statusLine("Attempting connection to: gioco.example:4000"));
    EXPECT_FALSE(session.connected());

    mark();
    socket.accept();
    EXPECT_EQ(sinceMark(), statusLine("Succeeded connection to: gioco.example:4000"));
    EXPECT_EQ(session.caption(), "Connected to: gioco.example:4000");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"focus", "caption Connected to: gioco.example:4000",
                                        "connected"}));
}

TEST_F(SessionCoreTest, PortThatDoesNotFitBecomesZero) {
    // This number is 2 to the 32nd plus 1, so cutting it to 32 bits would give port 1. The
    // expected port is 0.
    session.connectRequest("gioco.example", "4294967297");
    EXPECT_EQ(socket.RemotePort(), 0);
}

struct EndCase {
    const char* name;
    std::function<void(FakeSocket&)> end;
    std::string written;
    std::string caption;
};

// GoogleTest finds this overload by the argument's type and prints the case name. Without it, a
// parameter would be printed as a dump of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEndTest : public SessionCoreTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEndTest, ClosesTheSocketAndLowersTheFlag) {
    connect();
    GetParam().end(socket);
    EXPECT_EQ(sinceMark(), GetParam().written);
    EXPECT_EQ(session.caption(), GetParam().caption);
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(socket.state, kSocketClosed);
    EXPECT_EQ(recorder.events.back(), "not connected");
}

// Error 10054 has a message of its own, while -1 has none and falls back to the text that carries
// the address given to the Session. Both errors leave the caption at Telnet, unlike a close by the
// remote side.
INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEndTest,
    ::testing::Values(
        EndCase{"RemoteClose", [](FakeSocket& s) { s.closeRemotely(); },
                statusLine("Disconnected from: gioco.example:4000"), "Vesk Telnet Client"},
        EndCase{"Reset", [](FakeSocket& s) { s.fail(10054); },
                statusLine("ERROR: The connection is reset by remote side.!"), "Telnet"},
        EndCase{"UnknownError", [](FakeSocket& s) { s.fail(-1); },
                statusLine("ERROR: UNKNOWN! E-Mail the log from this telnet session to "
                           "vesk@example.org and tell me what happened!"),
                "Telnet"}),
    CaseName());

TEST_F(SessionCoreTest, DisconnectCommandEndsTheConnection) {
    connect();
    session.disconnect();
    EXPECT_EQ(sinceMark(), statusLine("Connection to gioco.example:4000 closed."));
    EXPECT_EQ(socket.state, kSocketClosed);
    EXPECT_FALSE(session.connected());

    // Already closed: no second line, the caption is the start one.
    mark();
    session.disconnect();
    EXPECT_EQ(sinceMark(), "");
    EXPECT_EQ(session.caption(), "VesK Telnet Client");
}

// The kept text is what enterCommand() returns, so it is what stays in the command line. The
// written text is what reaches the screen, and the sent text is what reaches the socket.
struct EnterCase {
    const char* name;
    int state;
    bool echo;
    std::string typed;
    std::string kept;
    std::string written;
    std::string sent;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEnterCoreTest : public SessionCoreTest,
                             public ::testing::WithParamInterface<EnterCase> {};

TEST_P(SessionEnterCoreTest, SendsOnlyOnAnOpenConnection) {
    const EnterCase& c = GetParam();
    connect();
    session.setEcho(c.echo);
    // connect() has already raised the Session's flag, and assigning the state raises no socket
    // event. The refused rows therefore show that a raised flag is not enough when the socket
    // itself is not open.
    socket.state = c.state;
    mark();
    EXPECT_EQ(session.enterCommand(c.typed), c.kept);
    EXPECT_EQ(sinceMark(), c.written);
    EXPECT_EQ(socket.sent, c.sent);
}

const std::string kRefusal = statusLine(kNotConnectedMessage);

// A refused line is kept while the socket is attempting or closing, but dropped when it is closed.
// In the Connected row the screen shows the accented text as typed, while the socket gets cosi'
// e', each accented letter turned into a plain one and an apostrophe. With echo off the line is
// sent but not shown, and an empty line does neither.
INSTANTIATE_TEST_SUITE_P(
    States, SessionEnterCoreTest,
    ::testing::Values(EnterCase{"Closed", kSocketClosed, true, "guarda", "", kRefusal, ""},
                      EnterCase{"Attempting", kSocketConnecting, true, "guarda", "guarda", kRefusal,
                                ""},
                      EnterCase{"Closing", kSocketClosing, true, "guarda", "guarda", kRefusal, ""},
                      EnterCase{"Connected", kSocketConnected, true, "cos\xEC \xE8", "",
                                "> cos\xEC \xE8\r\n", "cosi' e'\r\n"},
                      EnterCase{"EchoOff", kSocketConnected, false, "nord", "", "", "nord\r\n"},
                      EnterCase{"EmptyLine", kSocketConnected, true, "", "", "", ""}),
    CaseName());

TEST_F(SessionCoreTest, EchoCommandSaysSoSettingIsSilent) {
    mark();
    session.toggleEcho();
    session.toggleEcho();
    EXPECT_EQ(sinceMark(), statusLine("ECHO is now OFF") + statusLine("ECHO is now ON"));
    mark();
    session.setEcho(false);
    // The second call changes nothing and so notifies nobody: four echo calls give three events.
    session.setEcho(false);
    EXPECT_EQ(sinceMark(), "");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"echo off", "echo on", "echo off"}));
}

// The connection drops in the middle of a route: the rest is not sent, and the user is
// told once.
TEST_F(SessionCoreTest, GuemapWalkStopsWhenTheConnectionDrops) {
    connect();
    clipboard.text = "n.e.se.n";
    // Once n and e are out, the hook moves the socket to closing. The third step, se, is the first
    // to meet a socket that cannot take it, and the last n must not add a second refusal.
    socket.afterSend = [this] {
        if (socket.sent == "n\r\ne\r\n") {
            socket.state = kSocketClosing;
        }
    };
    session.WalkGuemapPath();
    EXPECT_EQ(socket.sent, "n\r\ne\r\n");
    EXPECT_EQ(sinceMark(), kRefusal);
}

TEST_F(SessionCoreTest, GuemapWalkNeedsTheConnectedFlag) {
    clipboard.text = "n.e";
    // The state is set without accept(), so the Session's flag is still down, and an open socket
    // alone does not start the walk.
    socket.state = kSocketConnected;
    session.WalkGuemapPath();
    EXPECT_EQ(socket.sent, "");
}

// Lines arrive while a new attempt is under way: they are shown, and the automatic reply
// they call for is dropped rather than sent into the attempt.
TEST_F(SessionCoreTest, AutoReplyIsDroppedWhenTheConnectionCannotTakeIt) {
    connect();
    session.activateAutoReply("torno subito", false);
    socket.receive("Ospite dice 'ciao'\r\n");
    EXPECT_EQ(socket.sent, "\"torno subito\r\n");

    socket.state = kSocketConnecting;
    socket.receive("Altro dice 'ehi'\r\n");
    EXPECT_EQ(socket.sent, "\"torno subito\r\n");
    EXPECT_EQ(sinceMark(), "Ospite dice 'ciao'\r\nAltro dice 'ehi'\r\n");
}

TEST_F(SessionCoreTest, MacroNeedsTheFlagAndAFile) {
    // Without a connection the result is false, which keeps the dialog open.
    EXPECT_FALSE(session.RunMacro("giro"));
    connect();
    // The file is gone: nothing is sent, the dialog may close.
    EXPECT_TRUE(session.RunMacro("giro"));
    EXPECT_EQ(socket.sent, "");
    EXPECT_EQ(sinceMark(), "");
}

} // namespace
} // namespace vesk::test
