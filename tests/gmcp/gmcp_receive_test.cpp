/*
 * Runs raw telnet bytes through a whole ReceivePipeline and checks both of its outcomes: the GMCP
 * messages that reach an observer and the text left on the screen. Connection wires the parts
 * together, message() frames a payload, and each test feeds batches and then compares the recorder
 * with the shown text.
 */
#include "core/wire/receive_pipeline.h"
#include "gmcp/gmcp_messages.h"

#include "support/cuts.h"
#include "support/fake_clipboard.h"
#include "support/telnet_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

using namespace test::telnet_bytes;

std::string message(const std::string& text) {
    // The text goes in as it is, without doubling IAC, so it must not hold a byte FF.
    return IAC + SB + GMCP + text + IAC + SE;
}

class Recorder : public GmcpObserver {
public:
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override {
        const nlohmann::ordered_json& value = message.value();
        read.push_back(std::string(package) + ' ' + value.dump());
    }
    std::vector<std::string> read;
};

struct Connection {
    Connection() {
        messages.addObserver(&recorder);
        // Telnet is switched on after the first restart; the later restart in the first test does
        // not repeat it and still expects messages to be read.
        pipeline.restart(TextEncoding::Windows1252);
        pipeline.setTelnet(true);
    }
    void receive(std::string batch) {
        std::string replies;
        pipeline.receive(
            std::move(batch), {}, [](std::string_view) {}, replies);
    }
    std::string shown() const { return std::string(screen.text()); }

    Screen screen;
    FakeClipboard clipboard;
    GmcpMessages messages;
    Recorder recorder;
    // Declared last because it is built from the members above, and so it is also destroyed before
    // them.
    ReceivePipeline pipeline{screen, clipboard, nullptr, &messages};
};

// A skipped message leaves the text around it as it was, and the player is told once.
TEST(GmcpReceive, SkipsBadMessagesWithOneStatusLineAConnection) {
    // Two bad messages and a good one: the first JSON breaks off, and the second runs past 1 MiB,
    // as its name comes on top of 2^20 spaces.
    const std::string in = IAC + WILL + GMCP + "uno\r\n" + message("Char.Vitals {\"hp\":") +
                           message("Room.\x1B[31mInfo\x01 " + std::string(1 << 20, ' ')) +
                           "due\r\n" + message("Char.Vitals {\"hp\":7}") + "tre\r\n";
    Connection connection;
    connection.receive(in);
    EXPECT_EQ(connection.recorder.read, std::vector<std::string>{R"(Char.Vitals {"hp":7})"});
    const std::string shown = connection.shown();
    EXPECT_NE(shown.find("uno\r\n"), std::string::npos);
    EXPECT_NE(shown.find("due\r\ntre\r\n"), std::string::npos);
    const std::string line = "GMCP: ignorato il messaggio Char.Vitals (JSON non valido)";
    EXPECT_NE(shown.find(line), std::string::npos) << shown;
    // The first and the last match are the same, so there is one status line; the check before
    // rules out that both are npos.
    EXPECT_EQ(shown.find("GMCP:"), shown.rfind("GMCP:")) << shown;

    // A new connection says it again, this time of the message too long.
    connection.pipeline.restart(TextEncoding::Windows1252);
    // The server offers GMCP again, as on any new connection. The status line shows the name
    // without its ESC and 01 bytes, so a package name cannot colour the screen.
    connection.receive(IAC + WILL + GMCP +
                       message("Room.\x1B[31mInfo\x01 " + std::string(1 << 20, ' ')));
    EXPECT_NE(connection.shown().find("GMCP: ignorato il messaggio Room.[31mInfo (oltre 1 MiB)"),
              std::string::npos)
        << connection.shown();
    // The hp 7 read before the restart is gone too, so messages do not carry over from one
    // connection to the next.
    EXPECT_TRUE(connection.messages.last().empty());
}

// A message read mid-line leaves the line whole (the batch cuts would not).
TEST(GmcpReceive, ReadsMessagesWhereverTheBatchesSplit) {
    const std::string in = IAC + WILL + GMCP + "a" + message("Char.Vitals {\"hp\":1}") +
                           message("Core.Goodbye") + "b\r\n";
    for (const auto& pieces : test::cutsOf(in)) {
        // A fresh connection for each way of cutting, so that nothing recorded from one split
        // counts for another.
        Connection connection;
        for (const auto& piece : pieces) {
            connection.receive(piece);
        }
        EXPECT_EQ(connection.recorder.read,
                  (std::vector<std::string>{R"(Char.Vitals {"hp":1})", "Core.Goodbye null"}));
        if (pieces.size() == 1) {
            EXPECT_NE(connection.shown().find("ab\r\n"), std::string::npos) << connection.shown();
        }
    }
}

} // namespace
} // namespace vesk
