/*
 * Types one command with Italian and Greek letters into a Session on a fake socket and checks the
 * bytes sent and, on a UTF-8 link, the echo. The link's encoding decides what becomes of the
 * letters the accent rewrite leaves alone. The last test holds the two rewriters to each other.
 */
#include "core/game/command_line.h"
#include "core/session/session.h"
#include "core/text/utf8_text.h"
#include "support/fake_clipboard.h"
#include "support/fake_socket.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk::test {
namespace {

class SessionUnicodeTest : public ::testing::Test {
protected:
    void connect(TextEncoding encoding) {
        session.setEncoding(encoding);
        session.connectRequest("gioco.example", "4000");
        socket.accept();
        // Taken once connected, so that substr(mark) leaves out whatever connecting wrote.
        mark = session.screen().text().size();
    }

    FakeSocket socket;
    FakeClipboard clipboard;
    Session session{socket, clipboard, {"vesk@example.org", "no-macro-file"}};
    std::size_t mark = 0;
};

// "Perché Ελλάδα?" typed: the accent rewrite applies, every other letter goes as typed.
constexpr const char* kTyped = "Perch\xC3\xA9 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1?";

TEST_F(SessionUnicodeTest, AUtf8LinkReceivesEveryLetterAfterTheAccentRewrite) {
    connect(TextEncoding::Utf8);
    EXPECT_EQ(session.enterUnicodeCommand(kTyped), "");
    EXPECT_EQ(socket.sent, "Perche' \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1?\r\n");
    // The echo is the typed text, held as UTF-8.
    EXPECT_EQ(session.screen().text().substr(mark), std::string("> ") + kTyped + "\r\n");
    EXPECT_EQ(encodingAt(session.screen().utf8Ranges(), mark + 2), TextEncoding::Utf8);
}

TEST_F(SessionUnicodeTest, AWindows1252LinkTakesWhatItsCodePageHolds) {
    connect(TextEncoding::Windows1252);
    session.enterUnicodeCommand(kTyped);
    // The six Greek letters become a question mark each; the seventh mark is the typed one.
    EXPECT_EQ(socket.sent, "Perche' ???????\r\n");
}

TEST_F(SessionUnicodeTest, WithoutAConnectionTheTextIsRefusedAsTyped) {
    EXPECT_EQ(session.enterUnicodeCommand(kTyped), "");
    session.connectRequest("gioco.example", "4000");
    // The socket has not accepted yet, so the line comes back whole, its é not rewritten.
    EXPECT_EQ(session.enterUnicodeCommand(kTyped), kTyped);
    EXPECT_EQ(socket.sent, "");
}

TEST(RewriteUnicodeCommand, RewritesTheSameLettersAsTheWindows1252Form) {
    for (const char* typed : {"citt\xE0 perch\xE9 pi\xF9", "confondi", "caff\xE8 e t\xEC \xF2"}) {
        // These results are pure ASCII, such as "citta' perche' piu'", so the two forms compare
        // byte by byte.
        EXPECT_EQ(rewriteUnicodeCommand(utf8FromCp1252(typed)), RewriteCommand(typed)) << typed;
    }
}

} // namespace
} // namespace vesk::test
