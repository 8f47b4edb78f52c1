/*
 * Follows a connection from request to end, checking the screen text, the caption, the connected
 * flag and the socket state along the way. The cases cover success, failed attempts, closing by
 * either side, resets and a new request during a connection. Outcomes arrive through the event
 * loop, so tests check the immediate effect first, then call waitUntil and check the final state.
 * The burst tests format the recorded batches a second time with a reference formatter and compare
 * the two screens.
 */
#include "qt/session_fixture.h"
#include "support/case_name.h"

#include "support/reference/process_incoming.h"

#include <functional>
#include <ostream>
#include <random>

namespace vesk::test {
namespace {

// Puts three kinds of notification into one list, so that a test can check their order across
// callbacks and not just their values.
class Recorder : public SessionObserver {
public:
    void captionChanged(const std::string& caption) override { events.push_back(caption); }
    void connectedChanged(bool connected) override {
        events.push_back(connected ? "flag up" : "flag down");
    }
    void focusCommandLine() override { events.push_back("focus"); }

    std::vector<std::string> events;
};

TEST_F(SessionTest, ConnectWritesTheAttemptThenTheSuccess) {
    Recorder recorder;
    // The session belongs to the fixture and outlives this local recorder, so the recorder has to
    // be removed before the test ends.
    session.addObserver(&recorder);
    bool hidden = false;
    // The letters after the port number are dropped: the attempt line below shows the number
    // alone, and the connection succeeds.
    session.connectRequest("127.0.0.1", server.portText() + "abc", [&] {
        // The dialog goes away before the attempt line is written.
        EXPECT_EQ(session.screen().text(), kBanner);
        hidden = true;
    });
    const std::string attempt =
        std::string(kBanner) + statusLine("Attempting connection to: " + hostAndPort(server));
    EXPECT_TRUE(hidden);
    // No waiting has happened since the request, so these checks see the attempt line alone, with
    // the caption and the flag unchanged.
    EXPECT_EQ(session.screen().text(), attempt);
    EXPECT_EQ(session.caption(), kCaptionStart);
    EXPECT_FALSE(session.connected());

    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return session.connected(); }));
    EXPECT_EQ(session.screen().text(),
              attempt + statusLine("Succeeded connection to: " + hostAndPort(server)));
    EXPECT_EQ(session.caption(), "Connected to: " + hostAndPort(server));
    // The caption changes before the flag goes up, so an observer told of the flag can already
    // read the new caption.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "focus", "Connected to: " + hostAndPort(server), "flag up"}));
    session.removeObserver(&recorder);
}

// Each batch is formatted by itself: a line split between two batches shows as two
// rows, and a batch of nothing but IAC NOP adds nothing.
TEST_F(SessionTest, FormatsEachBatchByItself) {
    connect();
    mark();
    server.send("Sei nella piazza di Tarnvik");
    // Waiting here keeps the two sends apart; sent back to back they could arrive as one batch and
    // show as one row.
    ASSERT_TRUE(waitForScreenEnding("Tarnvik\r\n"));
    server.send(". Una fontana.\r\n");
    ASSERT_TRUE(waitForScreenEnding("fontana.\r\n"));
    EXPECT_EQ(sinceMark(), "Sei nella piazza di Tarnvik\r\n. Una fontana.\r\n");

    int writes = 0;
    // The screen text will not change, so there is no text to wait for. The count of change
    // notifications shows that the batch was handled. The lambda refers to a local variable and
    // therefore has to be removed before the test returns.
    const int id = session.screen().addObserver([&](const Screen::Change&) { ++writes; });
    // A copy, because the screen is about to be written to and the comparison needs the old text.
    const std::string before(session.screen().text());
    server.send("\xFF\xF1");
    ASSERT_TRUE(waitUntil([&] { return writes > 0; }));
    EXPECT_EQ(session.screen().text(), before);
    session.screen().removeObserver(id);
}

struct ServerEnd {
    const char* name;
    // True makes the server reset the connection, false makes it close normally.
    bool reset;
    // The status line's message, given host and port.
    std::function<std::string(const std::string&)> message;
    std::string_view caption;
};

void PrintTo(const ServerEnd& c, std::ostream* os) {
    *os << c.name;
}

class SessionServerEndTest : public SessionTest, public ::testing::WithParamInterface<ServerEnd> {};

// The server ends the connection in the middle of a line: the half line shows first,
// then the line that tells how it ended; the command line then refuses commands.
TEST_P(SessionServerEndTest, ShowsTheDataThenTheEnd) {
    connect();
    mark();
    // The second line has no line end, yet the expected text has one: the formatter completes the
    // row before the status line is added.
    server.send("Arrivederci!\r\nIl drago ti attacca e");
    if (GetParam().reset) {
        server.resetClient();
    } else {
        server.closeClient();
    }

    ASSERT_TRUE(waitUntil([&] { return !session.connected(); }));
    EXPECT_EQ(sinceMark(), "Arrivederci!\r\nIl drago ti attacca e\r\n" +
                               statusLine(GetParam().message(hostAndPort(server))));
    EXPECT_EQ(session.caption(), GetParam().caption);
    EXPECT_EQ(socket.State(), kSocketClosed);

    mark();
    // An empty result means the typed text is not kept, as the socket is closed and no attempt is
    // under way.
    EXPECT_EQ(session.enterCommand("guarda"), "");
    EXPECT_EQ(sinceMark(), statusLine(kNotConnectedMessage));
}

// The two ends differ in caption as well as in message. The reset message names no host or port,
// so its function ignores the argument.
INSTANTIATE_TEST_SUITE_P(
    Ends, SessionServerEndTest,
    ::testing::Values(
        ServerEnd{"Close", false,
                  [](const std::string& where) { return "Disconnected from: " + where; },
                  kCaptionRemoteClosed},
        ServerEnd{"Reset", true,
                  [](const std::string&) {
                      return std::string("ERROR: The connection is reset by remote side.!");
                  },
                  kCaptionError}),
    CaseName());

// One request that must fail, with the port as typed, the port as the attempt line shows it, and
// the error that follows.
struct FailedAttempt {
    const char* name;
    std::string host;
    // A function, so that the unused port is looked up when the test runs and not when the cases
    // are registered, which leaves less time for something else to take it.
    std::function<std::string()> port;
    // Empty when the attempt line shows the port just as it was typed.
    std::string shownPort;
    std::string message;
};

void PrintTo(const FailedAttempt& c, std::ostream* os) {
    *os << c.name;
}

class SessionFailedAttemptTest : public SessionTest,
                                 public ::testing::WithParamInterface<FailedAttempt> {};

// The attempt line always comes before the outcome, even where the failure is known
// at once; a port that does not fit 1..65535 never reaches any server.
TEST_P(SessionFailedAttemptTest, WritesTheAttemptThenTheError) {
    const auto& attempt = GetParam();
    const std::string port = attempt.port();
    session.connectRequest(attempt.host, port);
    const std::string shownPort = attempt.shownPort.empty() ? port : attempt.shownPort;
    const std::string expected =
        std::string(kBanner) +
        statusLine("Attempting connection to: " + attempt.host + ":" + shownPort);
    // Checked before any waiting: the error must not be on the screen yet, even for a port that
    // can be rejected without trying it.
    EXPECT_EQ(session.screen().text(), expected);

    ASSERT_TRUE(waitUntil([&] { return session.caption() == kCaptionError; }));
    EXPECT_EQ(session.screen().text(), expected + statusLine(attempt.message));
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(socket.State(), kSocketClosed);
    // The fixture's server listens on the same address, so this shows that no attempt ended up
    // there by mistake.
    EXPECT_FALSE(server.hasPendingClient());
}

const std::string kRefused = "ERROR: Connection is forcefully rejected.";
const std::string kNotFound = "ERROR: Authoritative answer: Host not found.";
const std::string kBadPort = "ERROR: The specified port is not supported.";

// The shown port is the number read from the text: "0.4" gives 0, and "9e99", too large for the
// range, gives 0 as well, so both attempt lines end in ":0". The text "-1" is shown as it is.
// These three end in the same port error, and a blank host is reported like an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Attempts, SessionFailedAttemptTest,
    ::testing::Values(
        FailedAttempt{"Refused", "127.0.0.1", [] { return std::to_string(unusedLoopbackPort()); },
                      "", kRefused},
        FailedAttempt{"HostNotFound", "no such host", [] { return "8010"; }, "", kNotFound},
        FailedAttempt{"BlankHost", " ", [] { return "8010"; }, "", kNotFound},
        FailedAttempt{"PortZero", "127.0.0.1", [] { return "0.4"; }, "0", kBadPort},
        FailedAttempt{"NegativePort", "127.0.0.1", [] { return "-1"; }, "", kBadPort},
        FailedAttempt{"PortBeyond32Bits", "127.0.0.1", [] { return "9e99"; }, "0", kBadPort}),
    CaseName());

struct DisconnectCase {
    const char* name;
    std::function<void(SessionTest&)> prepare;
    // Whether disconnect() must write its line; false where the socket is already closed.
    bool writesLine;
};

void PrintTo(const DisconnectCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionDisconnectTest : public SessionTest,
                              public ::testing::WithParamInterface<DisconnectCase> {};

// The disconnect command writes its line only when the socket was not closed; the
// connection it ended reports nothing afterwards.
TEST_P(SessionDisconnectTest, EndsTheConnectionSilentlyAfterItsLine) {
    GetParam().prepare(*this);
    // Set after the preparation, so the attempt, success or error lines written there do not
    // count.
    mark();
    session.disconnect();
    EXPECT_EQ(sinceMark(), GetParam().writesLine
                               ? statusLine("Connection to " + hostAndPort(server) + " closed.")
                               : "");
    // The caption goes back to the start text in the four cases, even where no line is written, as
    // after an error.
    EXPECT_EQ(session.caption(), kCaptionStart);
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(socket.State(), kSocketClosed);

    // Anything the old connection still had queued would show before the next one.
    mark();
    LoopbackServer next;
    // Opening a second connection runs the event loop, which gives late events of the old one
    // their chance to show up between the two expected lines.
    connectTo(next);
    EXPECT_EQ(sinceMark(), statusLine("Attempting connection to: " + hostAndPort(next)) +
                               statusLine("Succeeded connection to: " + hostAndPort(next)));
}

INSTANTIATE_TEST_SUITE_P(
    States, SessionDisconnectTest,
    ::testing::Values(DisconnectCase{"Closed", [](SessionTest&) {}, false},
                      DisconnectCase{"Attempting",
                                     [](SessionTest& t) {
                                         t.session.connectRequest("127.0.0.1", t.server.portText());
                                     },
                                     true},
                      DisconnectCase{"Connected", [](SessionTest& t) { t.connect(); }, true},
                      // The way back from the caption "Telnet".
                      DisconnectCase{"AfterError",
                                     [](SessionTest& t) {
                                         t.connect();
                                         t.server.resetClient();
                                         // The error arrives through the event loop. Without this
                                         // wait the socket would still be open when disconnect()
                                         // runs, and the line would be written.
                                         ASSERT_TRUE(waitUntil([&t] {
                                             return t.session.caption() == kCaptionError;
                                         }));
                                     },
                                     false}),
    CaseName());

TEST_F(SessionTest, NewRequestWhileConnectedKeepsTheOldCaptionUntilTheOutcome) {
    connect();
    LoopbackServer next;
    mark();
    session.connectRequest("127.0.0.1", next.portText());
    EXPECT_EQ(sinceMark(), statusLine("Attempting connection to: " + hostAndPort(next)));
    EXPECT_EQ(session.caption(), "Connected to: " + hostAndPort(server));
    EXPECT_TRUE(session.connected());

    // The new request drops the old connection, which the old server notices, while the session
    // still shows the old caption and flag.
    EXPECT_TRUE(server.waitForClientGone());
    ASSERT_TRUE(next.acceptClient());
    // Waits for the caption, since connected() has been true all along and says nothing about the
    // new connection.
    ASSERT_TRUE(
        waitUntil([&] { return session.caption() == "Connected to: " + hostAndPort(next); }));
    // There is no line about the end of the first connection: the attempt is followed directly by
    // the success.
    EXPECT_EQ(sinceMark(), statusLine("Attempting connection to: " + hostAndPort(next)) +
                               statusLine("Succeeded connection to: " + hostAndPort(next)));
}

std::string textLines(std::size_t bytes) {
    std::string out;
    for (int line = 0; out.size() < bytes; ++line) {
        out += "Riga-" + std::to_string(line) + std::string(line % 70, 'x') + "\r\n";
    }
    return out;
}

std::string randomBytes(std::size_t size) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 generator(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The last byte, 0xFF, pairs with whatever random byte comes next.
    std::string out = std::string("\0\r\xFF\xF1\xFF", 5);
    while (out.size() < size) {
        out += static_cast<char>(byte(generator));
    }
    return out;
}

struct Burst {
    const char* name;
    // A function, so that the large texts are built when their test runs.
    std::function<std::string()> bytes;
};

void PrintTo(const Burst& c, std::ostream* os) {
    *os << c.name;
}

class SessionBurstTest : public SessionTest, public ::testing::WithParamInterface<Burst> {};

// However the bytes are cut into batches, none is lost or reordered, and the screen
// holds exactly what the formatter makes of each batch in turn.
TEST_P(SessionBurstTest, ShowsEveryBatchInOrder) {
    connect();
    const std::string sent = GetParam().bytes();
    // Starts from the screen as it is after connecting, so the banner and the connection lines are
    // already in place.
    Screen expected(session.screen().text());
    server.send(sent);
    server.closeClient();

    // The server closes after sending, and the close is reported after the data, so once the flag
    // is down the batches are complete.
    ASSERT_TRUE(waitUntil([&] { return !session.connected(); }, 120000));
    std::string received;
    // How the bytes are cut differs from run to run and changes the layout, so the expected screen
    // is built from the batches the session really fetched.
    for (const auto& batch : socket.batches) {
        received += batch;
        ProcessIncoming(expected, batch, clipboard, {}, [](std::string_view) {});
    }
    EXPECT_EQ(received, sent);
    PrintStatus(expected, "Disconnected from: " + hostAndPort(server));
    // Compared inside EXPECT_TRUE so that a failure does not print two screens of about a
    // megabyte.
    EXPECT_TRUE(expected.text() == session.screen().text());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SessionBurstTest,
    ::testing::Values(Burst{"Megabyte", [] { return textLines(1 << 20); }},
                      Burst{"LongLine",
                            [] { return "Ospite dice '" + std::string(20000, 'z') + "'\r\n"; }},
                      Burst{"RandomBytes", [] { return randomBytes(1 << 16); }}),
    CaseName());

} // namespace
} // namespace vesk::test
