/*
 * Runs the practice server inside the test process and plays against it through loopback sockets,
 * checking the text that comes back. A test starts the server first and only then creates players,
 * because they need the port it got. The base options keep the server quiet, and each test
 * switches on the timers, flood or telnet options it is about. The last test passes what arrives
 * through the client's own readers and sends their answers back.
 */
#include "compression/zlib_inflater.h"
#include "core/wire/inflating_reader.h"
#include "core/wire/telnet_reader.h"
#include "practice-server/practice_server.h"

#include "practice_client.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <memory>

namespace practice {
namespace {

using test::PracticeClient;
using vesk::test::waitUntil;

Options quietOptions() {
    Options options;
    // Port 0 lets the system pick a free port, so tests take the real one from the server once it
    // listens. The zero intervals keep unasked lines out of replies that are compared whole.
    options.port = 0;
    options.chatterMs = 0;
    options.keepaliveMs = 0;
    return options;
}

class PracticeServerTest : public testing::Test {
protected:
    void start(const Options& options) {
        m_server = std::make_unique<PracticeServer>(options);
        ASSERT_TRUE(m_server->listen()) << m_server->errorString().toStdString();
        ASSERT_NE(m_server->port(), 0);
    }
    std::unique_ptr<PracticeClient> join() {
        auto client = std::make_unique<PracticeClient>(m_server->port());
        // The exits line belongs to the first room view. Taking everything up to the prompt after
        // it leaves the next nextReply with nothing but what follows.
        EXPECT_TRUE(client->waitFor("Uscite:"));
        client->nextReply();
        return client;
    }

    std::unique_ptr<PracticeServer> m_server;
};

TEST_F(PracticeServerTest, AnswersOverTheConnection) {
    start(quietOptions());
    const auto me = join();
    me->sendLine("\"ciao");
    EXPECT_EQ(me->nextReply(), "Tu dici 'ciao'\r\n> ");
    // One command split over two writes must be put together again, so 'te' and 'sto' come back as
    // 'testo'. The byte E0 is an accented letter in a single-byte code page and must return
    // unchanged.
    me->send("%Ospite te");
    me->send("sto\r\n\"citt\xE0\r\n");
    // Waiting for the second answer makes sure both are in, since nextReply alone could return at
    // the first prompt.
    EXPECT_TRUE(me->waitFor("Tu dici 'citt\xE0'\r\n> "));
    EXPECT_EQ(me->nextReply(), "Sussurri a Ospite 'testo'\r\n> Tu dici 'citt\xE0'\r\n> ");
    me->sendLine("parla");
    EXPECT_TRUE(me->nextReply().starts_with("Ospite dice '"));
}

TEST_F(PracticeServerTest, PlayersMeetEachOther) {
    start(quietOptions());
    const auto first = join();
    const auto second = join();
    EXPECT_TRUE(first->waitFor("Viandante2 arriva.\r\n> "));
    second->sendLine("\"salve");
    EXPECT_TRUE(first->waitFor("Viandante2 dice 'salve'\r\n> "));
    first->sendLine("%Viandante2 ciao");
    EXPECT_TRUE(second->waitFor("Viandante1 ti sussurra 'ciao'\r\n> "));
    // abort() drops the connection without a goodbye, and the other player must still be told.
    second->socket().abort();
    EXPECT_TRUE(first->waitFor("Viandante2 lascia il gioco.\r\n> "));
}

TEST_F(PracticeServerTest, SendsChatterAndKeepAlivesOnItsTimers) {
    Options options = quietOptions();
    options.chatterMs = 20;
    options.keepaliveMs = 20;
    start(options);
    PracticeClient me(m_server->port());
    // FF F1 is the telnet command NOP, sent as a keep-alive that carries no text.
    EXPECT_TRUE(me.waitFor("\xFF\xF1"));
    EXPECT_TRUE(waitUntil([&] {
        return me.received().find(" dice '") != std::string::npos &&
               me.received().find(" ti sussurra '") != std::string::npos;
    }));
}

TEST_F(PracticeServerTest, SurvivesWhatAClientSends) {
    start(quietOptions());
    const auto me = join();
    // The length keeps the zero bytes: the literal spells out 13 bytes and its own terminator
    // makes 14. Among them are a doubled FF, an option offer and a colour sequence.
    me->send(std::string("\0\xFF\xFF\xF1\xFF\xFB\x01\x1B[0m\r\0", 14));
    // These 204800 bytes hold no line end, so the refusal must come before the line is finished.
    me->send(std::string(200 * 1024, 'x'));
    EXPECT_TRUE(me->waitFor("Riga troppo lunga, l'ho scartata.\r\n> "));
    // This line end closes the run of x, so the next command starts on a line of its own.
    me->sendLine("");
    me->sendLine("guarda");
    EXPECT_TRUE(me->waitFor("Piazza del Mercato\r\n"));
    const auto other = join();
    other->sendLine("chi");
    EXPECT_EQ(other->nextReply(), "Giocano ora: Viandante1, Viandante2.\r\n> ");
}

TEST_F(PracticeServerTest, ClosesTheConnectionOnGoodbye) {
    start(quietOptions());
    const auto me = join();
    me->sendLine("esci");
    EXPECT_TRUE(me->waitClosed());
    // join() emptied the buffer, so this is all that came after it: the goodbye, with no prompt
    // behind it.
    EXPECT_EQ(me->received(), "Arrivederci, Viandante1!\r\n");
}

TEST_F(PracticeServerTest, FloodsEachConnectionWithItsMegabytesThenCloses) {
    Options options = quietOptions();
    options.floodMb = 1;
    start(options);
    // A reader that leaves in the middle of the flood must not disturb the others.
    PracticeClient quitter(m_server->port());
    // A first line shows that data has begun to flow, so the abort falls after the start.
    ASSERT_TRUE(quitter.waitFor("\r\n"));
    quitter.socket().abort();
    PracticeClient first(m_server->port());
    PracticeClient second(m_server->port());
    first.sendLine("guarda");
    EXPECT_TRUE(first.waitClosed());
    EXPECT_TRUE(second.waitClosed());
    // The limit covers all that a connection receives, to the byte. The equal texts below also
    // show that the command sent by the first reader changed nothing in its stream.
    EXPECT_EQ(first.received().size(), kMebibyte);
    EXPECT_EQ(first.received(), second.received());
    EXPECT_NE(first.received().find(" dice '"), std::string::npos);
}

TEST(PracticeServerListen, RefusesOtherThanLoopbackAndATakenPort) {
    Options options = quietOptions();
    options.host = "192.0.2.1";
    PracticeServer remote(options);
    EXPECT_FALSE(remote.listen());
    EXPECT_FALSE(remote.errorString().isEmpty());

    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    // The host is put back to loopback so that the taken port is the only reason left to refuse.
    options.host = "127.0.0.1";
    options.port = taken.serverPort();
    PracticeServer clash(options);
    EXPECT_FALSE(clash.listen());

    options.host = "localhost";
    options.port = 0;
    PracticeServer local(options);
    EXPECT_TRUE(local.listen());
    EXPECT_EQ(local.address(), QHostAddress(QHostAddress::LocalHost));
}

// The client's own readers against the game with every option on: what the client answers
// goes back, and what the game says of it arrives compressed.
class ClientReaders : public vesk::ReadSink {
public:
    void text(std::string text) override { shown += text; }
    void event(vesk::TelnetReader::Event /*event*/) override {}

    // The reader is built from the two members before it, so they must stay declared first.
    vesk::ZlibInflater inflater;
    vesk::TelnetReader telnet{vesk::TelnetTerminal{.compression = true}};
    vesk::InflatingReader reader{telnet, &inflater};
    std::string shown;
};

TEST_F(PracticeServerTest, NegotiatesEveryOptionAsAServer) {
    Options options = quietOptions();
    options.server = {.naws = true, .mtts = true, .mssp = true, .mccp = true};
    start(options);
    PracticeClient me(m_server->port());
    ClientReaders client;
    std::size_t read = 0;
    ASSERT_TRUE(waitUntil([&] {
        const std::string& received = me.received();
        std::string replies;
        // The condition does work on each poll: it reads only the bytes past the mark and sends
        // the answers back. With 100 bytes read and 130 received, it passes on the last 30. The
        // mark is an index into the received text, so that text must not be cleared meanwhile.
        EXPECT_TRUE(client.reader.read(std::string_view(received).substr(read), replies, client));
        read = received.size();
        me.send(replies);
        // The game repeats what the client reported, so these two lines show that the answers
        // reached the server and were understood.
        return client.shown.find("Il tuo terminale: VESK, DUMB, MTTS 0.") != std::string::npos &&
               client.shown.find("La tua finestra: 80 colonne, 24 righe.") != std::string::npos;
    })) << client.shown;
    EXPECT_TRUE(client.reader.inflating());
    EXPECT_EQ(client.telnet.serverStatus().value("NAME"), "Pratica di VesK");
    EXPECT_EQ(client.telnet.serverStatus().value("TLS"), "8443");
}

} // namespace
} // namespace practice
