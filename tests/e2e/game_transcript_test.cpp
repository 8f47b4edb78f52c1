#include "player_fixture.h"

#include "core/game/macro_file.h"

namespace vesk::test {
namespace {

TEST_F(PlayerTest, TheSavedTranscriptHoldsTheScreenByteForByte) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const std::size_t mark = screenText().size();
    type(QStringLiteral("n"));
    ASSERT_TRUE(waitForText("Uscite:", mark));

    const std::filesystem::path file = programFolder() / "log.txt";
    const std::string shown = saveWithF6(file);
    // Windows-1252 on the screen and in the file alike: the game's "è" is one byte.
    EXPECT_EQ(readFileBytes(file), shown);
    EXPECT_NE(shown.find("\xE8"), std::string::npos);
    EXPECT_EQ(screenText().substr(shown.size()),
              "\r\n*** Log scritto su: " + file.string() + "\r\n\r\n" + "\r\n*** Scritti " +
                  std::to_string(shown.size()) + " bytes sul disco\r\n\r\n");
}

} // namespace
} // namespace vesk::test
