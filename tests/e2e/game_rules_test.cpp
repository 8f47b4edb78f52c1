/*
 * Checks a rules file end to end: whispers from a second player must be answered, spoken, hidden
 * or logged as the rules say, and a file rewritten during play must take effect. The fixture
 * writes the rules before the client starts, then enters the game and joins the witness, so both
 * tests begin with three rules loaded.
 */
#include "rules_fixture.h"

namespace vesk::test {
namespace {

// The player's rules file against the practice game: another player whispers.
class RulesTest : public RulesPlayerTest {
protected:
    void SetUp() override {
        // The first rule would hide the 'dopo' line the first test waits for, were its foreign
        // mondo ignored. In invia, %% gives a plain % and %1 the first group, so %%%1 arrivo
        // becomes %Viandante2 arrivo.
        writeRules(R"(
[[regola]]
nome = "altrove"
cerca = "ti sussurra"
nascondi = true
mondo = "altrove.example.org"

[[regola]]
nome = "segreto"
cerca = "ti sussurra 'segreto"
nascondi = true
ferma = true

[[regola]]
nome = "sussurro"
cerca = '^(\w+) ti sussurra'
invia = ["%%%1 arrivo"]
leggi = "sussurro da %1"
mondo = "127.0.0.1"
)");
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        witness = joinWitness();
        ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n"));
    }
};

TEST_F(RulesTest, AnswersAWhisperSpeaksItAndHidesTheSecretOneButLogsIt) {
    EXPECT_TRUE(waitForText("*** Regole in vigore: 3 regole e 0 alias.\r\n"));
    witness->sendLine("%Viandante1 ci sei?");
    // The rule answers on the wire, as a typed command with its echo, and speaks though
    // reading aloud is off.
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'arrivo'\r\n"));
    EXPECT_TRUE(waitForText("> %Viandante2 arrivo\r\n"));
    EXPECT_TRUE(waitUntil([this] {
        return std::find(speech->spoken.begin(), speech->spoken.end(), "sussurro da Viandante2") !=
               speech->spoken.end();
    }));

    // 'dopo' follows on the same connection, so once it shows, the secret whisper has had its
    // turn.
    const std::size_t mark = screenText().size();
    witness->sendLine("%Viandante1 segreto");
    witness->sendLine("%Viandante1 dopo");
    EXPECT_TRUE(waitForText("Viandante2 ti sussurra 'dopo'\r\n", mark));
    EXPECT_EQ(screenText().find("segreto", mark), std::string::npos);
    EXPECT_TRUE(waitUntil([this] {
        return logText().find("Viandante2 ti sussurra 'segreto'\r\n") != std::string::npos;
    })) << logText();
}

TEST_F(RulesTest, ASavedFileReloadsAndARefusedOneKeepsTheRules) {
    EXPECT_TRUE(waitForText("*** Regole in vigore: 3 regole e 0 alias.\r\n"));
    std::size_t mark = screenText().size();
    std::ofstream(rulesFile(), std::ios::binary) << "[[regola]]\nnome = 'x'\ncerca = '('\n";
    EXPECT_TRUE(waitForText("*** Regole non caricate, regole.toml riga 3, colonna 11: ", mark));
    // The old rules still answer.
    witness->sendLine("%Viandante1 ancora?");
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'arrivo'\r\n"));

    mark = screenText().size();
    std::ofstream(rulesFile(), std::ios::binary)
        << "[[alias]]\nnome = 'sa'\ncerca = '^sa (\\w+)$'\ninvia = ['%%%1 salve']\n";
    EXPECT_TRUE(waitForText("*** Regole in vigore: 0 regole e 1 alias.\r\n", mark));
    type(QStringLiteral("sa Viandante2"));
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'salve'\r\n"));
}

} // namespace
} // namespace vesk::test
