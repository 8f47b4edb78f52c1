#include "core/speech/speech_reader.h"
#include "core/transcript/screen.h"

#include "support/recording_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vesk {
namespace {

// Reading aloud: a line in parts is spoken once, whole, when it ends; an open line
// waits for quiet, and what was spoken of it is not spoken again.
TEST(SpeechReaderOpenLines, WaitForTheirEndOrForQuietAndAreNeverRepeated) {
    Screen screen("x\r\n");
    screen.setClosingOpenLines(true);
    const auto receive = [&](std::string_view text) { screen.append(text); };
    test::RecordingSpeech speech;
    SpeechReader reader(screen, &speech);
    int waits = 0;
    reader.setEnabled(true);
    reader.setHoldingOpenLines(true, [&] { ++waits; });

    receive("Il drago ");
    receive("si sveglia.\r\nPunti: ");
    EXPECT_EQ(speech.spoken, (std::vector<std::string>{"Il drago si sveglia."}));
    EXPECT_EQ(waits, 2);
    reader.speakOpenLine();
    speech.finishAll();
    receive("10\r\n");
    reader.speakOpenLine();
    speech.finishAll();
    receive("Quasi ");
    PrintStatus(screen, "Fine.");
    speech.finishAll();
    EXPECT_EQ(speech.spoken, (std::vector<std::string>{"Il drago si sveglia.", "Punti: ", "10",
                                                       "Quasi ", "Fine."}));
}

} // namespace
} // namespace vesk
