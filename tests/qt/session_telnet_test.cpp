/*
 * Checks Telnet negotiation and text encoding between the session and a loopback server. The
 * server sends raw command bytes; the tests compare the answers on the wire, the screen text and
 * the changes of the server echo flag. A marker command sent last shows that earlier answers have
 * arrived, since the connection keeps their order.
 */
#include "qt/session_fixture.h"

namespace vesk::test {
namespace {

// The first byte starts a Telnet command, the second is the verb, and the third is option 1, echo.
const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWontEcho = "\xFF\xFC\x01";
const std::string kDoEcho = "\xFF\xFD\x01";
const std::string kDontEcho = "\xFF\xFE\x01";

class EchoWatch : public SessionObserver {
public:
    void serverEchoChanged(bool on) override { changes.push_back(on); }
    std::vector<bool> changes;
};

class SessionTelnetTest : public SessionTest {
protected:
    SessionTelnetTest() { session.addObserver(&watch); }
    // The watch is destroyed before the session in the base class, so it has to be removed here.
    ~SessionTelnetTest() override { session.removeObserver(&watch); }

    // Sends a marker line and waits for it, so that whatever the session answered
    // before it has arrived too.
    std::string receivedThroughMarker() {
        session.enterCommand("segno");
        EXPECT_TRUE(waitUntil([&] { return server.received().ends_with("segno\r\n"); }));
        return server.received();
    }

    EchoWatch watch;
};

TEST_F(SessionTelnetTest, AnswersHidesThePasswordAndForgetsAtClose) {
    session.setTelnetProtocol(true);
    connect();
    server.send("Password: " + kWillEcho + "\xFF\xFD\x27");
    ASSERT_TRUE(waitUntil([&] { return session.serverEchoes(); }));
    EXPECT_EQ(server.received(), kDoEcho + "\xFF\xFC\x27");
    mark();
    // While the server echoes, the typed line stays off the screen. Its 0xFF byte is doubled on
    // the wire, because a single one would start a command.
    session.enterCommand("segreta\xFF");
    EXPECT_EQ(sinceMark(), ""); // no echo line for a password
    server.send(kWontEcho + "Ciao\r\n");
    ASSERT_TRUE(waitForScreenEnding("Ciao\r\n"));
    EXPECT_FALSE(session.serverEchoes());
    EXPECT_EQ(receivedThroughMarker(),
              kDoEcho + "\xFF\xFC\x27" + "segreta\xFF\xFF\r\n" + kDontEcho + "segno\r\n");

    // Turns the server echo on again, so that the close has a flag to reset; that reset is the
    // last false in the list of changes.
    server.send(kWillEcho);
    ASSERT_TRUE(waitUntil([&] { return session.serverEchoes(); }));
    server.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !session.connected(); }));
    EXPECT_FALSE(session.serverEchoes());
    EXPECT_EQ(watch.changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SessionTelnetTest, ProtocolOffShowsTheBytesAndAnswersNothing) {
    connect();
    mark();
    server.send("Benvenuto" + kWillEcho + "\r\n");
    ASSERT_TRUE(waitForScreenEnding(kWillEcho + "\r\n"));
    EXPECT_EQ(sinceMark(), "Benvenuto" + kWillEcho + "\r\n");
    EXPECT_FALSE(session.serverEchoes());
    // With the protocol off the byte 0xFF has no special meaning and goes out once, not doubled.
    session.enterCommand("\xFF");
    EXPECT_EQ(receivedThroughMarker(), "\xFF\r\nsegno\r\n");
    EXPECT_TRUE(watch.changes.empty());
}

TEST_F(SessionTelnetTest, Utf8TakesEffectAtTheNextConnect) {
    session.setEncoding(TextEncoding::Utf8);
    EXPECT_EQ(session.linkEncoding(), TextEncoding::Windows1252);
    connect();
    EXPECT_EQ(session.linkEncoding(), TextEncoding::Utf8);
    mark();
    // The two bytes of one accented letter go out in separate sends, yet must show as one letter.
    server.send("citt\xC3");
    server.send("\xA0\r\n");
    ASSERT_TRUE(waitForScreenEnding("citt\xC3\xA0\r\n"));
    // Typed in Windows-1252, rewritten, sent in UTF-8.
    session.enterCommand("\x80 \xE0");
    // The byte 0x80 is the euro sign and becomes three bytes in UTF-8; the accented a is rewritten
    // as a letter and an apostrophe.
    EXPECT_EQ(receivedThroughMarker(), "\xE2\x82\xAC a'\r\nsegno\r\n");
    // The echo line is the client's own text: it stays Windows-1252.
    const auto& ranges = session.screen().utf8Ranges();
    ASSERT_FALSE(ranges.empty());
    // The last UTF-8 range has to end no later than the start of the echo line.
    EXPECT_LE(ranges.back().to, session.screen().text().find("> \x80"));
}

} // namespace
} // namespace vesk::test
