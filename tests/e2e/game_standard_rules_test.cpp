#include "rules_fixture.h"

namespace vesk::test {
namespace {

// The player's rules in the standard format against the practice game with --lf, which
// cuts each text it sends in two reads, inside its first long line.
class StandardRulesTest : public RulesPlayerTest {
protected:
    void SetUp() override {
        writeRules(R"(
[[regola]]
nome = "sussurro"
cerca = '(\w+) ti sussurra'
invia = ["%%%1 arrivo"]
leggi = "sussurro da %1"

[[regola]]
nome = "piano"
cerca = 'per parlare piano'
nascondi = true

[[regola]]
nome = "muoversi"
cerca = 'per muoverti'
nascondi = true

[[regola]]
nome = "urla"
cerca = 'per urlare'
evidenzia = "giallo"
)");
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        const std::size_t mark = screenText().size();
        connectWithF1();
        ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("se, so.\r\n> "); }))
            << screenText().substr(mark);
        ASSERT_TRUE(waitForText("*** Regole in vigore: 4 regole e 0 alias.\r\n"));
        witness = joinWitness();
        ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n", mark));
    }
    QStringList gameOptions() const override { return {QStringLiteral("--lf")}; }
    void prepareSettings(QtSettingsStore& store) override {
        RulesPlayerTest::prepareSettings(store);
        store.write("strumenti", "FormatoStandard", "1");
    }
};

// The whisper comes in two reads, its name cut (and after the prompt, on the prompt's
// line): only the whole line names the speaker.
TEST_F(StandardRulesTest, ALineCutInTwoReadsIsAnsweredAndSpokenWhole) {
    witness->sendLine("%Viandante1 ci sei?");
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'arrivo'"));
    EXPECT_TRUE(waitForText("> %Viandante2 arrivo\r\n"));
    EXPECT_TRUE(waitUntil([this] {
        return std::find(speech->spoken.begin(), speech->spoken.end(), "sussurro da Viandante2") !=
               speech->spoken.end();
    }));
}

// Of the help's lines, the one cut by the game's two reads was shown in part and stays;
// a whole one is hidden but logged, and another drawn in the highlight's colour.
TEST_F(StandardRulesTest, WholeLinesAreHiddenAndHighlightedAndAHalfShownOneStays) {
    const std::size_t mark = screenText().size();
    type(QStringLiteral("aiuto"));
    ASSERT_TRUE(waitForText("per andartene\r\n", mark)) << screenText().substr(mark);
    const std::string shown(screenText().substr(mark));
    EXPECT_NE(shown.find("per muoverti"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("per parlare piano"), std::string::npos) << shown;
    EXPECT_TRUE(waitUntil([this] {
        return logText().find("  %nome testo           per parlare piano a qualcuno\r\n") !=
               std::string::npos;
    })) << logText();

    const std::size_t shout = screenText().find("per urlare", mark);
    ASSERT_NE(shout, std::string::npos);
    const ColourRuns& colours = session().screen().colours();
    EXPECT_EQ(colours.attributesAt(shout).foreground, rgbColour(0xCD, 0xCD, 0x00));
    EXPECT_EQ(colours.attributesAt(shout + 10).foreground, kDefaultColour);
    EXPECT_EQ(colours.attributesAt(shout - 1).foreground, kDefaultColour);
}

} // namespace
} // namespace vesk::test
