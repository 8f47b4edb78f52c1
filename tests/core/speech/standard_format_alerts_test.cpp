#include "core/speech/speech_reader.h"
#include "core/wire/receive_pipeline.h"

#include "support/fake_clipboard.h"
#include "support/fake_line_rules.h"
#include "support/recording_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// In the standard format a line may come in many reads; the alert it raises is still read
// in its place, instead of the line.
TEST(StandardFormatAlerts, ReplaceTheReadingOfTheWholeLine) {
    Screen screen{"x\r\n"};
    screen.setClosingOpenLines(true);
    test::RecordingSpeech speech;
    SpeechReader reader(screen, &speech);
    reader.setEnabled(true);
    reader.setHoldingOpenLines(true);
    FakeClipboard clipboard;
    ReceivePipeline pipeline(screen, clipboard);
    pipeline.setStandardFormat(true);
    FakeLineRules rules;
    pipeline.setLineRules(&rules, &reader, {});
    const ReplySettings reply;
    std::string replies;
    for (const char* read : {"prima\nall", "ar", "me\ndopo\n"}) {
        pipeline.receive(
            read, reply, [](std::string_view) {}, replies);
    }
    speech.finishAll();
    EXPECT_EQ(speech.spoken, (Lines{"prima", "attenzione", "dopo"}));
}

} // namespace
} // namespace vesk
