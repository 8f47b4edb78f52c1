#include "player_fixture.h"

#include "core/game/macro_file.h"
#include "support/tinymux_process.h"
#include "ui/transcript/screen_view.h"

#include <QTimer>

#include <algorithm>

namespace vesk::test {
namespace {

// What TinyMUX opens every connection with: IAC WILL EOR, DO EOR, DO SGA, DO TTYPE,
// DO NAWS, DO NEW-ENVIRON, WILL CHARSET, DO CHARSET.
const std::string kTinyMuxOffers = "\xFF\xFB\x19\xFF\xFD\x19\xFF\xFD\x03\xFF\xFD\x18\xFF\xFD\x1F"
                                   "\xFF\xFD\x27\xFF\xFB\x2A\xFF\xFD\x2A";

// The whole client against a real TinyMUX.
class TinyMuxTest : public PlayerTest {
protected:
    void SetUp() override {
        if (!mux.start()) {
            GTEST_SKIP() << "TinyMUX cannot run here: " << mux.error().toStdString();
        }
        PlayerTest::SetUp();
    }

    TinyMuxProcess mux;
};

// With the telnet protocol on or off.
class TinyMuxPlayerTest : public TinyMuxTest, public ::testing::WithParamInterface<bool> {
protected:
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", GetParam() ? "1" : "0");
    }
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

// The same TinyMUX read with the standard format off and on: in the standard format its
// paragraphs keep their blank lines and a long line stays one line, whole words and all;
// off, as ever, the blank line goes and the line is cut at 80 characters.
class TinyMuxFormatTest : public PlayerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!mux.start()) {
            GTEST_SKIP() << "TinyMUX cannot run here: " << mux.error().toStdString();
        }
        PlayerTest::SetUp();
    }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", "1");
        store.write("strumenti", "FormatoStandard", GetParam() ? "1" : "0");
    }

    TinyMuxProcess mux;
};

TEST_P(TinyMuxFormatTest, ParagraphsAndLongLines) {
    const std::size_t mark = screenText().size();
    connectWithF1(mux.portText());
    ASSERT_TRUE(waitForText("Welcome to TinyMUX\r\n", mark)) << screenText().substr(mark);
    type(QStringLiteral("connect wizard potrzebie"));
    const std::string words =
        "Una riga lunga di parole che TinyMUX manda intera, ben oltre gli ottanta caratteri "
        "di una riga del gioco.";
    type(QStringLiteral("@emit Primo paragrafo.%r%rSecondo paragrafo."));
    type(QString::fromLatin1("@emit " + words));
    // The echo lines hold the same words: only the server's lines start a row with them.
    const std::string paragraphs = GetParam() ? "\r\nPrimo paragrafo.\r\n\r\nSecondo paragrafo.\r\n"
                                              : "\r\nPrimo paragrafo.\r\nSecondo paragrafo.\r\n";
    const std::string line =
        GetParam() ? "\r\n" + words + "\r\n"
                   : "\r\n" + words.substr(0, 80) + " \r\n" + words.substr(80) + "\r\n";
    EXPECT_TRUE(waitForText(paragraphs, mark)) << screenText().substr(mark);
    EXPECT_TRUE(waitForText(line, mark)) << screenText().substr(mark);
}

INSTANTIATE_TEST_SUITE_P(Format, TinyMuxFormatTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Standard" : "Contract");
                         });

// With the protocol on and "Codifica UTF-8", the client's answers make TinyMUX speak UTF-8
// (CHARSET) and tell it the window's size and the terminal (NAWS, TTYPE).
class TinyMuxUtf8Test : public TinyMuxTest {
protected:
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", "1");
        store.write("strumenti", "Codifica", "utf-8");
    }

    // A second player on a plain socket that agrees to UTF-8 by hand, and creates a
    // character (or connects to it, created by an earlier case).
    std::unique_ptr<practice::test::PracticeClient> joinUtf8Player() {
        auto peer = std::make_unique<practice::test::PracticeClient>(mux.port());
        EXPECT_TRUE(peer->waitFor("Welcome to TinyMUX"));
        peer->send("\xFF\xFD\x2A\xFF\xFB\x2A");
        EXPECT_TRUE(peer->waitFor("\xFF\xFA\x2A\x01"));
        // A literal with NUL bytes in it: its length is given, not counted up to the first.
        using namespace std::string_view_literals;
        peer->send("\xFF\xFA\x2A\x02UTF-8\xFF\xF0\xFF\xFE\x00\xFF\xFC\x00"sv);
        peer->sendLine("create Bruno segreto1");
        EXPECT_TRUE(peer->waitFor("Limbo")) << peer->received();
        peer->forget();
        return peer;
    }
};

TEST_F(TinyMuxUtf8Test, AccentedLettersArriveWholeBothWays) {
    const std::size_t mark = screenText().size();
    connectWithF1(mux.portText());
    ASSERT_TRUE(waitForText("Welcome to TinyMUX\r\n", mark)) << screenText().substr(mark);
    type(QStringLiteral("connect wizard potrzebie"));
    ASSERT_TRUE(waitForText("MAIL:", mark)) << screenText().substr(mark);
    auto peer = joinUtf8Player();

    peer->sendLine("page wizard=Perch\xC3\xA9 la citt\xC3\xA0 \xC3\xA8 pi\xC3\xB9 bella");
    ASSERT_TRUE(waitForText(
        "Bruno pages: Perch\xC3\xA9 la citt\xC3\xA0 \xC3\xA8 pi\xC3\xB9 bella\r\n", mark))
        << screenText().substr(mark);

    // Typed letters that the accent rewrite leaves alone, all of them in Windows-1252.
    type(QStringLiteral("page Bruno=\u00C7a, na\u00EFve, \u20AC"));
    EXPECT_TRUE(peer->waitFor("Wizard pages: \xC3\x87"
                              "a, na\xC3\xAFve, \xE2\x82\xAC\r\n"))
        << peer->received();
}

TEST_F(TinyMuxUtf8Test, TinyMuxKnowsTheWindowAndTheTerminal) {
    const std::size_t mark = screenText().size();
    connectWithF1(mux.portText());
    ASSERT_TRUE(waitForText("Welcome to TinyMUX\r\n", mark)) << screenText().substr(mark);
    auto* settle = window().findChild<QTimer*>(QStringLiteral("naws_settle"));
    ASSERT_NE(settle, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!settle->isActive(), 30000);
    const int rows = child<ScreenView>("TXTScreen")->visibleRows();
    type(QStringLiteral("connect wizard potrzebie"));
    type(QStringLiteral("think W[width(me)] H[height(me)] T[terminfo(me)]"));
    const std::string expected = "W80 H" + std::to_string(rows) + " TVESK";
    ASSERT_TRUE(waitForText(expected, mark)) << screenText().substr(mark);
}

INSTANTIATE_TEST_SUITE_P(Protocol, TinyMuxPlayerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TelnetOn" : "TelnetOff");
                         });

} // namespace
} // namespace vesk::test
