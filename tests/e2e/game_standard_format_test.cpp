#include "player_fixture.h"

#include "core/game/macro_file.h"

namespace vesk::test {
namespace {

// The practice game with line ends as many MUD servers send them (LF, LF CR, CR NUL and
// CR LF in turn, each text cut in two reads), read in the standard format.
class StandardFormatPlayerTest : public PlayerTest {
protected:
    QStringList gameOptions() const override { return {QStringLiteral("--lf")}; }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "FormatoStandard", "1");
    }
};

TEST_F(StandardFormatPlayerTest, LinesArriveWholeWithTheirBlankLinesAndSaveAsShown) {
    const std::size_t mark = screenText().size();
    connectWithF1();
    // The game's paragraph of 200 characters is one line, a blank line after it.
    ASSERT_TRUE(waitForText("autunno.\r\n\r\nBenvenuto nella citt\xE0 di prova", mark))
        << screenText().substr(mark);
    const std::size_t paragraph = screenText().find("Le vie della citt\xE0", mark);
    ASSERT_NE(paragraph, std::string::npos);
    EXPECT_EQ(screenText().find("\r\n", paragraph), paragraph + 200);
    ASSERT_TRUE(waitForText("Scrivi aiuto per l'elenco dei comandi.\r\n\r\n", mark));
    // The prompt stays open until the player's echo closes it.
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("se, so.\r\n> "); }))
        << screenText().substr(mark);
    type(QStringLiteral("n"));
    ASSERT_TRUE(waitForInOrder({"> \r\n> n\r\n", "Uscite:", "\r\n> "}, mark))
        << screenText().substr(mark);

    const std::filesystem::path file = programFolder() / "lf.txt";
    const std::string shown = saveWithF6(file);
    const auto saved = readFileBytes(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, shown);
    // Every line end is CR LF; no CR, LF or NUL stands alone.
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] == '\r') {
            EXPECT_EQ(shown.substr(at, 2), "\r\n") << "at " << at;
        } else if (shown[at] == '\n') {
            EXPECT_TRUE(at > 0 && shown[at - 1] == '\r') << "at " << at;
        }
        EXPECT_NE(shown[at], '\0') << "at " << at;
    }
}

} // namespace
} // namespace vesk::test
