#include "player_fixture.h"

#include "core/game/macro_file.h"
#include "support/tinymux_process.h"

#include <algorithm>

namespace vesk::test {
namespace {

// What TinyMUX opens every connection with: IAC WILL EOR, DO EOR, DO SGA, DO TTYPE,
// DO NAWS, DO NEW-ENVIRON, WILL CHARSET, DO CHARSET.
const std::string kTinyMuxOffers = "\xFF\xFB\x19\xFF\xFD\x19\xFF\xFD\x03\xFF\xFD\x18\xFF\xFD\x1F"
                                   "\xFF\xFD\x27\xFF\xFB\x2A\xFF\xFD\x2A";

// The whole client against a real TinyMUX, with the telnet protocol on or off.
class TinyMuxPlayerTest : public PlayerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!mux.start()) {
            GTEST_SKIP() << "TinyMUX cannot run here: " << mux.error().toStdString();
        }
        PlayerTest::SetUp();
    }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", GetParam() ? "1" : "0");
    }

    TinyMuxProcess mux;
};

TEST_P(TinyMuxPlayerTest, LogsInSaysALineAndSavesTheTranscript) {
    const std::size_t mark = screenText().size();
    connectWithF1(mux.portText());
    ASSERT_TRUE(waitForText("Welcome to TinyMUX\r\n", mark)) << screenText().substr(mark);
    if (!GetParam()) {
        // Shown as the bytes came, formatted as any other batch.
        EXPECT_NE(screenText().find(kTinyMuxOffers + "Welcome to TinyMUX\r\n"), std::string::npos);
        return;
    }
    type(QStringLiteral("connect wizard potrzebie"));
    type(QStringLiteral("say Saluti dal client"));
    ASSERT_TRUE(waitForText("You say, \"Saluti dal client\"", mark)) << screenText().substr(mark);

    const std::filesystem::path file = programFolder() / "tinymux.txt";
    saveWithF6(file);
    const auto saved = readFileBytes(file);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Welcome to TinyMUX\r\n"), std::string::npos);
    EXPECT_NE(saved->find("You say, \"Saluti dal client\"\r\n"), std::string::npos);
    EXPECT_EQ(saved->find('\xFF'), std::string::npos);
    for (std::size_t at = 0; at < saved->size(); ++at) {
        const auto byte = static_cast<unsigned char>((*saved)[at]);
        if (byte == '\r') {
            EXPECT_EQ(saved->substr(at, 2), "\r\n") << "at " << at;
        } else if (byte == '\n') {
            EXPECT_TRUE(at > 0 && (*saved)[at - 1] == '\r') << "at " << at;
        } else {
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
                << "control byte " << int(byte) << " at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, TinyMuxPlayerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TelnetOn" : "TelnetOff");
                         });

} // namespace
} // namespace vesk::test
