/*
 * Drives a Session over a fake socket and checks how it answers telnet requests for terminal type,
 * window size and compression. A test sets options, calls connect(), feeds server bytes through
 * socket.receive, then compares socket.sent or the text added to the screen. Options that must
 * count for a connection are set before connect(), which also empties socket.sent.
 */
#include "compression/zlib_inflater.h"
#include "core/session/session.h"
#include "support/fake_clipboard.h"
#include "support/fake_socket.h"
#include "zlib_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk::test {
namespace {

const std::string kSend = "\xFF\xFA\x18\x01\xFF\xF0";
std::string is(const std::string& name) {
    // The zero byte is added as a one-character string, because a literal holding it would end
    // there when converted.
    return "\xFF\xFA\x18" + std::string(1, '\0') + name + "\xFF\xF0";
}

class SessionOptionsTest : public ::testing::Test {
protected:
    SessionOptionsTest() { session.setTelnetProtocol(true); }

    void connect() {
        session.connectRequest("gioco.example", "4000");
        socket.accept();
        socket.sent.clear();
    }

    FakeSocket socket;
    FakeClipboard clipboard;
    ZlibInflater inflater;
    // Declared last, so it is built after the objects it is handed and destroyed before them.
    Session session{socket, clipboard, {"vesk@example.org", "no-macro-file"}, &inflater};
};

// The terminal the game is told of is the one in force when the connection started.
TEST_F(SessionOptionsTest, TerminalTypeTellsTheOptionsOfTheConnection) {
    session.setAnsiColours(true);
    session.setScreenReader(true);
    session.setEncoding(TextEncoding::Utf8);
    connect();
    session.setAnsiColours(false);
    socket.receive("\xFF\xFD\x18" + kSend + kSend + kSend);
    EXPECT_EQ(socket.sent, "\xFF\xFB\x18" + is("VESK") + is("XTERM-256COLOR") + is("MTTS 333"));

    connect();
    socket.receive("\xFF\xFD\x18" + kSend + kSend + kSend);
    // With colours off, 333 drops by 265 (256 + 8 + 1) to 68, which is 64 for the screen reader
    // plus 4 for UTF-8.
    EXPECT_EQ(socket.sent, "\xFF\xFB\x18" + is("VESK") + is("DUMB") + is("MTTS 68"));
}

TEST_F(SessionOptionsTest, WindowSizeGoesOutOnlyOnceAskedFor) {
    connect();
    session.setWindowSize(80, 40);
    EXPECT_EQ(socket.sent, "");
    socket.receive("\xFF\xFD\x1F");
    // Width and height are two bytes each, high byte first: 'P' is 80 and '(' is 40. The explicit
    // length 12 keeps the zero bytes.
    EXPECT_EQ(socket.sent, std::string("\xFF\xFB\x1F\xFF\xFA\x1F\0P\0(\xFF\xF0", 12));
    socket.sent.clear();
    session.setWindowSize(80, 41);
    EXPECT_EQ(socket.sent, std::string("\xFF\xFA\x1F\0P\0)\xFF\xF0", 9));
}

TEST_F(SessionOptionsTest, CompressedTextIsShownAndCountedInflated) {
    connect();
    const std::size_t mark = session.screen().text().size();
    socket.receive("\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0" + deflated("Benvenuto\r\n"));
    EXPECT_EQ(socket.sent, "\xFF\xFD\x56");
    EXPECT_EQ(session.screen().text().substr(mark), "Benvenuto\r\n");
    EXPECT_TRUE(session.connected());
}

TEST_F(SessionOptionsTest, CorruptStreamClosesTheConnectionWithALine) {
    connect();
    const std::size_t mark = session.screen().text().size();
    // "Prima" comes before the marker that starts compression, so it is still plain text. "guasto"
    // cannot open a zlib stream: the low four bits of 'g' (0x67) are 7, not 8.
    socket.receive("\xFF\xFB\x56Prima\r\n\xFF\xFA\x56\xFF\xF0" + std::string("guasto\r\n"));
    EXPECT_EQ(session.screen().text().substr(mark),
              "Prima\r\n\r\n*** Flusso compresso non valido: connessione chiusa.\r\n\r\n");
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(socket.state, kSocketClosed);
    EXPECT_EQ(session.caption(), "VesK Telnet Client");
    // The next connection reads plain text again.
    connect();
    socket.receive("Ancora\r\n");
    EXPECT_TRUE(session.screen().text().ends_with("Ancora\r\n"));
}

} // namespace
} // namespace vesk::test
