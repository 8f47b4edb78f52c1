/*
 * Follows the name of the world a Session is connected to, from connectToWorld() to the end of the
 * connection. The observer pairs each name change with the number of connects the socket had seen
 * by then, which fixes the order of the two. Login lines given with a world wait for accept() and
 * go out in the link's encoding.
 */
#include "core/session/session.h"
#include "support/fake_clipboard.h"
#include "support/fake_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

// The world each notification names, and whether the socket had been asked by then.
class WorldLog : public SessionObserver {
public:
    explicit WorldLog(const FakeSocket& socket) : m_socket(socket) {}
    void worldChanged(const std::string& name) override {
        events.push_back((name.empty() ? "none" : name) + " after " +
                         std::to_string(m_socket.connects) + " connects");
    }
    std::vector<std::string> events;

private:
    const FakeSocket& m_socket;
};

class SessionWorldTest : public ::testing::Test {
protected:
    SessionWorldTest() { session.addObserver(&log); }
    ~SessionWorldTest() override { session.removeObserver(&log); }

    FakeSocket socket;
    FakeClipboard clipboard;
    Session session{socket, clipboard, {"vesk@example.org", "no-macro-file"}};
    WorldLog log{socket};
};

TEST_F(SessionWorldTest, AWorldIsNamedBeforeItsRequestAndLeftWhenItsConnectionEnds) {
    session.connectToWorld("Gioco", "127.0.0.1", "4000", Transport::Plain);
    EXPECT_EQ(session.world(), "Gioco");
    socket.accept();
    socket.closeRemotely();
    EXPECT_EQ(session.world(), "");
    EXPECT_EQ(session.lastWorld(), "Gioco");
    // Zero connects beside Gioco shows that the name was announced before the socket was asked.
    // The name is cleared only after that one connect has ended.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"Gioco after 0 connects", "none after 1 connects"}));
}

TEST_F(SessionWorldTest, EveryEndOfTheConnectionLeavesTheWorld) {
    const std::vector<std::function<void()>> ends = {
        [&] { session.disconnect(); },
        [&] { socket.fail(10061); },
        [&] { socket.failTls(TlsFailure::NotTls, ""); },
        [&] { session.connectRequest("altro.example", "23"); },
    };
    // The order of the ends matters for the last check: the plain request runs last and names no
    // world, so lastWorld() is empty after the loop.
    for (const auto& end : ends) {
        session.connectToWorld("Gioco", "127.0.0.1", "4000", Transport::Tls);
        end();
        EXPECT_EQ(session.world(), "");
    }
    EXPECT_EQ(session.lastWorld(), "");
}

TEST_F(SessionWorldTest, TheLoginLinesGoOutOnceConnectedInTheLinksEncoding) {
    session.connectToWorld("Gioco", "127.0.0.1", "4000", Transport::Plain,
                           {"Gandalf", "citt\xC3\xA0 \xCE\xB1"});
    EXPECT_EQ(socket.sent, "");
    socket.accept();
    // The login lines are given as UTF-8. On this link C3 A0 becomes the single byte E0, and the
    // Greek letter, which Windows-1252 lacks, becomes a question mark.
    EXPECT_EQ(socket.sent, "Gandalf\r\ncitt\xE0 ?\r\n");

    socket.sent.clear();
    session.setEncoding(TextEncoding::Utf8);
    session.connectToWorld("Gioco", "127.0.0.1", "4000", Transport::Plain,
                           {"citt\xC3\xA0 \xCE\xB1"});
    socket.accept();
    EXPECT_EQ(socket.sent, "citt\xC3\xA0 \xCE\xB1\r\n");

    // A plain request sends none.
    socket.sent.clear();
    session.connectRequest("127.0.0.1", "4000");
    socket.accept();
    EXPECT_EQ(socket.sent, "");
}

} // namespace
} // namespace vesk::test
