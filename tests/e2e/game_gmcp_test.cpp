#include "player_fixture.h"
#include "support/recording_speech.h"
#include "ui/transcript/screen_view.h"

#include <QLabel>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vesk::test {
namespace {

// The practice game offering GMCP, with the telnet protocol on.
class GmcpGameTest : public PlayerTest {
protected:
    QStringList gameOptions() const override { return {QStringLiteral("--gmcp")}; }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", "1");
    }
    std::unique_ptr<Speech> makeSpeech() override {
        auto recording = std::make_unique<RecordingSpeech>();
        speech = recording.get();
        return recording;
    }
    bool spoken(const std::string& text) const {
        return std::find(speech->spoken.begin(), speech->spoken.end(), text) !=
               speech->spoken.end();
    }

    RecordingSpeech* speech = nullptr;
};

// The line comes with the first vitals, follows the fight and the rest, is spoken on
// Ctrl+Shift+P, and goes at the disconnection, leaving the layout as it was.
TEST_F(GmcpGameTest, VitalsLineFollowsTheGameAndGoesAtTheEnd) {
    auto* vitals = child<QLabel>("lblVITALI");
    auto* transcript = child<QWidget>("TXTScreen");
    auto* command = child<QWidget>("txtCMD");
    ASSERT_NE(vitals, nullptr);
    EXPECT_EQ(vitals->accessibleName(), QStringLiteral("Parametri"));
    EXPECT_FALSE(vitals->isVisible());
    const QRect transcriptBefore = transcript->geometry();
    const QRect commandBefore = command->geometry();

    enterTheGame();
    ASSERT_TRUE(waitUntil([&] { return vitals->isVisible(); }));
    EXPECT_EQ(vitals->text(), QStringLiteral("hp 150/150, mp 80/80"));
    EXPECT_GT(vitals->geometry().top(), command->geometry().bottom());
    EXPECT_LE(vitals->geometry().bottom(), vitals->parentWidget()->height());
    EXPECT_LT(transcript->height(), transcriptBefore.height());

    type(QStringLiteral("combatti"));
    ASSERT_TRUE(waitUntil([&] { return vitals->text().endsWith(QLatin1String("mp 70/80")); }))
        << vitals->text().toStdString();
    const QString fought = vitals->text();
    EXPECT_NE(fought, QStringLiteral("hp 150/150, mp 70/80"));

    QTest::keyClick(&window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QString spokenLine = fought;
    spokenLine.replace(QLatin1Char('/'), QLatin1String(" su "));
    ASSERT_TRUE(waitUntil([&] { return spoken(spokenLine.toStdString()); }))
        << spokenLine.toStdString();

    type(QStringLiteral("riposa"));
    ASSERT_TRUE(waitUntil([&] { return vitals->text().endsWith(QLatin1String("mp 80/80")); }));

    press(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return !vitals->isVisible(); }));
    EXPECT_EQ(transcript->geometry(), transcriptBefore);
    EXPECT_EQ(command->geometry(), commandBefore);
}

// The channels' pane shown and read, with the game's colours, against characters that
// talk on both channels every 100 ms.
class ChannelsPaneTest : public GmcpGameTest {
protected:
    QStringList gameOptions() const override {
        return {QStringLiteral("--gmcp"), QStringLiteral("--colour"),
                QStringLiteral("--chatter-ms"), QStringLiteral("100")};
    }
    void prepareSettings(QtSettingsStore& store) override {
        GmcpGameTest::prepareSettings(store);
        store.write("strumenti", "MostraCanali", "1");
        store.write("strumenti", "LeggiCanali", "1");
        store.write("strumenti", "ColoriAnsi", "1");
    }
    std::string_view paneText() { return pane->screen().text(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GmcpGameTest::SetUp());
        pane = child<ScreenView>("TXTCANALI");
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->accessibleName(), QStringLiteral("Canali"));
        ASSERT_TRUE(pane->isVisible());
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        ASSERT_TRUE(waitUntil([this] {
            return paneText().find("[gilda] ") != std::string_view::npos &&
                   paneText().find("[chiacchiere] ") != std::string_view::npos;
        }));
    }

    ScreenView* pane = nullptr;
};

TEST_F(ChannelsPaneTest, KeepsEachMessageColouredAndSpeaksIt) {
    // The colours are read: no escape is left, and the talkers' names are coloured.
    EXPECT_EQ(paneText().find('\x1B'), std::string_view::npos);
    EXPECT_FALSE(pane->screen().colours().empty());
    const std::string line = "[chiacchiere] Lucia: qualcuno ha visto il mio gatto?\r\n";
    ASSERT_TRUE(waitUntil([&] { return paneText().find(line) != std::string_view::npos; }));
    // The main transcript still has every line the game sent.
    EXPECT_NE(screenText().find(line), std::string_view::npos);

    // Spoken though reading aloud is off, without the colour codes.
    ASSERT_TRUE(waitUntil([this] { return speech->speaking; }));
    ASSERT_FALSE(speech->spoken.empty());
    EXPECT_EQ(speech->spoken[0].front(), '[');
    EXPECT_EQ(speech->spoken[0].find('\x1B'), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntil([this] { return speech->speaking; }));
        speech->finish();
    }
    ASSERT_TRUE(waitUntil([this] { return speech->speaking; }));
    // Control alone silences it as it does the rest.
    const int stops = speech->stops;
    QWidget* focus = child<QLineEdit>("txtCMD");
    QTest::keyPress(focus, Qt::Key_Control);
    QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(speech->stops, stops + 1);
    EXPECT_FALSE(speech->speaking);
}

// The pane follows the transcript in the Tab order, and while it holds the focus the find
// bar and the save command act on it.
TEST_F(ChannelsPaneTest, TakesTrovaAndTheSaveWhileFocused) {
    auto* transcript = child<ScreenView>("TXTScreen");
    transcript->setFocus();
    QTest::keyClick(transcript, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([this] { return pane->hasFocus(); }));

    const auto file = programFolder() / "canali.txt";
    const std::string before(paneText());
    saveWithF6(file);
    std::ifstream in(file, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(paneText().starts_with(saved));
    EXPECT_GE(saved.size(), before.size());
    EXPECT_EQ(saved.find("Benvenuto"), std::string::npos);

    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    const auto bars = window().findChildren<QWidget*>(QStringLiteral("findBar"));
    ASSERT_EQ(bars.size(), 2);
    const auto open =
        std::count_if(bars.begin(), bars.end(), [](QWidget* bar) { return bar->isVisible(); });
    EXPECT_EQ(open, 1);
    for (QWidget* bar : bars) {
        if (bar->isVisible()) {
            EXPECT_GE(bar->geometry().top(), pane->geometry().bottom());
        }
    }
}

// A rule on the channels' messages answers on the wire and speaks, from the message's
// fields.
class GmcpRuleTest : public GmcpGameTest {
protected:
    QStringList gameOptions() const override {
        return {QStringLiteral("--gmcp"), QStringLiteral("--chatter-ms"), QStringLiteral("300")};
    }
    std::filesystem::path rulesFile() const override { return programFolder() / "regole.toml"; }
    void prepareSettings(QtSettingsStore& store) override {
        GmcpGameTest::prepareSettings(store);
        std::ofstream(rulesFile(), std::ios::binary)
            << "[[regola]]\nnome = 'canale'\ngmcp = 'Comm.Channel.Text'\n"
               "invia = ['\"ho sentito %{talker}']\nleggi = 'su %{channel}'\n";
    }
};

TEST_F(GmcpRuleTest, AnswersAChannelMessageFromItsFields) {
    enterTheGame();
    ASSERT_TRUE(waitForText("Tu dici 'ho sentito ")) << screenText();
    EXPECT_TRUE(spoken("su gilda") || spoken("su chiacchiere"));
}

// A script saved after the first vitals finds them in vesk.gmcp, and sees the next ones.
TEST_F(GmcpGameTest, ScriptsReadTheLastMessageOfEachPackage) {
    enterTheGame();
    ASSERT_TRUE(waitUntil([this] { return child<QLabel>("lblVITALI")->isVisible(); }));
    std::ofstream(programFolder() / "script.lua", std::ios::binary) << R"lua(
local ultimo
vesk.ogni(0.05, function()
    local v = vesk.gmcp["Char.Vitals"]
    if v and v.hp ~= ultimo then
        ultimo = v.hp
        vesk.invia('"hp ' .. v.hp .. " su " .. v.maxhp)
    end
end)
)lua";
    ASSERT_TRUE(waitForText("Tu dici 'hp 150 su 150'")) << screenText();
    const std::size_t mark = screenText().size();
    type(QStringLiteral("combatti"));
    ASSERT_TRUE(waitForText("Tu dici 'hp ", mark)) << screenText().substr(mark);
}

} // namespace
} // namespace vesk::test
