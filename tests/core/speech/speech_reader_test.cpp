/*
 * Writes text to a Screen and checks which lines a SpeechReader watching it hands to a recording
 * voice, in what order and with which encoding. The voice stays on a line until the test finishes
 * it, so a test can add text, announce, silence or turn reading off while other lines wait.
 * Draining the voice then shows what the queue kept. The last tests cover a voice that is missing
 * from the start or found missing later.
 */
#include "core/speech/speech_reader.h"

#include "support/fake_clipboard.h"
#include "support/recording_speech.h"
#include "support/reference/process_incoming.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

class SpeechReaderTest : public testing::Test {
protected:
    void receive(std::string batch) {
        ProcessIncoming(m_screen, std::move(batch), m_clipboard, m_reply, [](std::string_view) {});
    }
    // Lets the voice finish the line it is on and those still queued. The result holds what was
    // spoken since the test began, not since the last call, and a line begun while another was
    // being spoken fails here.
    Lines spokenToTheEnd() {
        m_speech.finishAll();
        EXPECT_EQ(m_speech.overlaps, 0);
        return m_speech.spoken;
    }

    // The first line is there before the reader exists, and no test expects to hear it.
    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    ReplySettings m_reply;
    test::RecordingSpeech m_speech;
    // Declared last because it is built on the screen and the voice: members are destroyed in
    // reverse order, so the reader goes before both.
    SpeechReader m_reader{m_screen, &m_speech};
};

struct Spoken {
    // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
    // accepts there, without spaces.
    const char* name;
    std::function<void(Screen&)> write;
    Lines lines;
};

class SpeechReaderSpeaks : public SpeechReaderTest, public testing::WithParamInterface<Spoken> {};

TEST_P(SpeechReaderSpeaks, WhatTheTranscriptGained) {
    // Must come before the write: text that arrives while reading is off is not spoken later.
    m_reader.setEnabled(true);
    GetParam().write(m_screen);
    EXPECT_EQ(spokenToTheEnd(), GetParam().lines);
}

auto received(std::string batch) {
    // The batch is captured by value because the closure runs long after this call has returned.
    return [batch](Screen& screen) {
        FakeClipboard clipboard;
        ProcessIncoming(screen, batch, clipboard, {}, [](std::string_view) {});
    };
}

// Blank lines and lines of spaces are skipped, but a leading tab is kept and an unfinished line
// such as "HP> " is spoken too. A wrapped row keeps the space of its break: 100 letters give a row
// of 80 plus a space, then a row of 20.
INSTANTIATE_TEST_SUITE_P(
    Writes, SpeechReaderSpeaks,
    testing::Values(
        Spoken{"LinesWithoutBlanks",
               received("Sei qui.\r\n\r\n   \r\n\tUscite: nord\r\nHP> "),
               {"Sei qui.", "\tUscite: nord", "HP> "}},
        Spoken{"WrappedRowsAsFormatted",
               received(std::string(100, 'a')),
               {std::string(80, 'a') + " ", std::string(20, 'a')}},
        Spoken{"UnformattedBatch", received("!Ospite urla\r\n\r\nciao"), {"!Ospite urla", "ciao"}},
        Spoken{"StatusWithoutStars",
               [](Screen& s) { PrintStatus(s, "Disconnected from: a:1"); },
               {"Disconnected from: a:1"}},
        Spoken{"StatusOnEmptyScreen",
               [](Screen& s) {
                   s.replace("");
                   PrintStatus(s, "M");
               },
               {"M"}},
        // Echo lines are known by their writer, so the server's own "> " and "*** " stay.
        Spoken{"NoEcho",
               [](Screen& s) {
                   PrintEcho(s, "nord", true);
                   received("> Ospite dice ciao\r\n*** Evento\r\n")(s);
               },
               {"> Ospite dice ciao", "*** Evento"}},
        Spoken{"NothingFromAClear", [](Screen& s) { s.replace(" "); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeechReaderTest, TextArrivingWhileSpeakingWaitsItsTurn) {
    m_reader.setEnabled(true);
    receive("uno\r\ndue\r\n");
    receive("tre\r\n");
    // Nothing has been finished yet, so just the first line has reached the voice; "due" and "tre"
    // are still queued.
    EXPECT_EQ(m_speech.spoken, Lines{"uno"});
    EXPECT_EQ(spokenToTheEnd(), (Lines{"uno", "due", "tre"}));
}

std::string numberedLines(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        // Counting from 1000 keeps the numbers at four digits here, so each line has 50 characters
        // before its CR LF and text order is also number order.
        text += "Riga " + std::to_string(1000 + i) + " " + std::string(40, '.') + "\r\n";
    }
    return text;
}

// Adds up the sizes of the lines from index from on, which must not be past the end of the list.
std::size_t charsOf(const Lines& lines, std::size_t from) {
    return std::accumulate(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                           std::size_t{0},
                           [](std::size_t sum, const std::string& l) { return sum + l.size(); });
}

TEST_F(SpeechReaderTest, AFloodIsCutToTheNewestLinesWithOneNotice) {
    m_reader.setEnabled(true);
    receive("primo\r\n");
    // Two floods while "primo" is spoken: one notice for both.
    receive(numberedLines(0, 100));
    // The floods bring 200 lines of 50 characters, 10000 in all, far more than the queue may hold.
    receive(numberedLines(100, 100));
    const Lines spoken = spokenToTheEnd();
    // The checks below read index 1 and sum from index 2, so a shorter list must end the test
    // here.
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[0], "primo");
    EXPECT_EQ(spoken[1], kSpeechSkippedNotice);
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), std::string(kSpeechSkippedNotice)), 1);
    EXPECT_EQ(spoken.back(), "Riga 1199 " + std::string(40, '.'));
    EXPECT_LE(charsOf(spoken, 2), kSpeechQueueLimit);
    // The cut falls between lines, so it may leave almost one line of 50 characters unused; a gap
    // of 60 or more would mean that too much was dropped.
    EXPECT_GT(charsOf(spoken, 2), kSpeechQueueLimit - 60);
    // The kept lines are the newest, in order.
    for (std::size_t i = 2; i + 1 < spoken.size(); ++i) {
        // The strict comparison also rules out a line spoken twice.
        EXPECT_LT(spoken[i], spoken[i + 1]);
    }
}

TEST_F(SpeechReaderTest, AnOverlongLineKeepsItsEnd) {
    m_reader.setEnabled(true);
    // The leading "!" keeps the batch in one line; the letters alone would be wrapped into rows of
    // 80 and be cut between rows instead.
    receive("!" + std::string(5000, 'a') + "fine");
    const Lines spoken = spokenToTheEnd();
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], kSpeechSkippedNotice);
    EXPECT_EQ(spoken[1].size(), kSpeechQueueLimit);
    EXPECT_TRUE(spoken[1].ends_with("afine"));
}

// Each line goes to the voice with the encoding its append had; an overlong UTF-8 line is
// cut where a character begins.
TEST_F(SpeechReaderTest, Utf8TextIsSpokenAsUtf8) {
    m_reader.setEnabled(true);
    m_screen.append("perch\xC3\xA9\r\n", TextEncoding::Utf8);
    PrintStatus(m_screen, "gi\xF9");
    m_speech.finishAll();
    // Its last 2000 bytes begin inside an "è".
    std::string overlong = "a";
    while (overlong.size() < kSpeechQueueLimit + 10) {
        overlong += "\xC3\xA8";
    }
    overlong += "z";
    m_screen.append(overlong, TextEncoding::Utf8);
    const Lines spoken = spokenToTheEnd();
    ASSERT_EQ(spoken.size(), 4u);
    EXPECT_EQ(spoken[0], "perch\xC3\xA9");
    EXPECT_EQ(spoken[1], "gi\xF9");
    EXPECT_EQ(spoken[2], kSpeechSkippedNotice);
    // The text is 2012 bytes: "a", 1005 letters of two bytes, "z". The last 2000 would begin at
    // byte 12, the second byte of the letter at 11, so the cut moves on to 13 and 1999 bytes are
    // spoken.
    EXPECT_EQ(spoken[3], overlong.substr(overlong.size() - kSpeechQueueLimit + 1));
    // The third entry is the notice, which goes out as Windows-1252 although the line it stands
    // before is UTF-8.
    EXPECT_EQ(m_speech.encodings,
              (std::vector<TextEncoding>{TextEncoding::Utf8, TextEncoding::Windows1252,
                                         TextEncoding::Windows1252, TextEncoding::Utf8}));
}

TEST_F(SpeechReaderTest, SilenceStopsTheVoiceAndEmptiesTheQueue) {
    m_reader.setEnabled(true);
    receive("uno\r\ndue\r\n");
    m_reader.silence();
    EXPECT_EQ(m_speech.stops, 1);
    // False because the voice has nothing to finish: "due" was dropped, not started in place of
    // "uno".
    EXPECT_FALSE(m_speech.finish());
    receive("tre\r\n");
    // "uno" was recorded when it began, so it stays in the list although it was cut short. Reading
    // is still on, and "tre" is spoken.
    EXPECT_EQ(spokenToTheEnd(), (Lines{"uno", "tre"}));
    m_reader.silence(); // nothing is being spoken: the voice is left alone
    EXPECT_EQ(m_speech.stops, 1);
}

TEST_F(SpeechReaderTest, OffSpeaksNothingAndTurningOffSilences) {
    receive("uno\r\n");
    EXPECT_TRUE(m_speech.spoken.empty());
    m_reader.setEnabled(true);
    receive("due\r\ntre\r\n");
    m_reader.setEnabled(false);
    EXPECT_EQ(m_speech.stops, 1);
    receive("quattro\r\n");
    // "uno" came before reading was turned on, "tre" was still waiting when it was turned off, and
    // "quattro" came after. The transcript keeps them all.
    EXPECT_EQ(spokenToTheEnd(), Lines{"due"});
    EXPECT_EQ(m_screen.text(), "x\r\nuno\r\ndue\r\ntre\r\nquattro\r\n");
}

TEST_F(SpeechReaderTest, AnAnnouncementGoesBeforeTheWaitingLinesAndKeepsThem) {
    // Reading is off, so this is dropped and not kept for later: it does not appear in the final
    // list.
    m_reader.announce("spento");
    receive("uno\r\n");
    EXPECT_TRUE(m_speech.spoken.empty());

    m_reader.setEnabled(true);
    receive("due\r\ntre\r\n");
    m_reader.announce("Colori ANSI, attivo");
    m_reader.announce("Codifica UTF-8, disattivo");
    // The announcements wait for "due", which is already being spoken, then pass "tre" in the
    // order they were made.
    EXPECT_EQ(spokenToTheEnd(),
              (Lines{"due", "Colori ANSI, attivo", "Codifica UTF-8, disattivo", "tre"}));
    // An empty announcement must not start the voice, which would then be busy with nothing.
    m_reader.announce("");
    EXPECT_FALSE(m_speech.speaking);
}

TEST_F(SpeechReaderTest, TurningOffAfterLastWordsSaysThemAlone) {
    m_reader.setEnabled(true);
    receive("uno\r\ndue\r\n");
    m_reader.announce("Colori ANSI, attivo");
    // Cuts "uno" short and drops both "due" and the waiting announcement before the last words are
    // spoken.
    m_reader.disableAfter("Leggi il testo in arrivo, disattivo");
    EXPECT_EQ(m_speech.stops, 1);
    // Reading counts as off at once, while the last words are still being spoken, so the line and
    // the announcement below are ignored.
    EXPECT_FALSE(m_reader.enabled());
    receive("tre\r\n");
    m_reader.announce("Colori ANSI, disattivo");
    EXPECT_EQ(spokenToTheEnd(), (Lines{"uno", "Leggi il testo in arrivo, disattivo"}));
    // Already off: nothing more is said.
    m_reader.disableAfter("di nuovo");
    EXPECT_EQ(spokenToTheEnd().size(), 2u);
}

TEST(SpeechReader, AMissingServiceIsOneStatusLineEachTimeItIsTurnedOn) {
    test::RecordingSpeech missing;
    missing.usable = false;
    // The casts give both entries the type Speech*, without which the list's type could not be
    // deduced. A null service must behave like one that is there but unusable.
    for (Speech* speech : {static_cast<Speech*>(&missing), static_cast<Speech*>(nullptr)}) {
        Screen screen("x\r\n");
        SpeechReader reader(screen, speech);
        reader.setEnabled(true);
        // Already on, so this adds no second status line; turning it off and on again below does.
        reader.setEnabled(true);
        screen.append("ciao\r\n");
        reader.setEnabled(false);
        reader.setEnabled(true);
        const std::string line = "\r\n*** " + std::string(kSpeechMissingMessage) + "\r\n\r\n";
        EXPECT_EQ(screen.text(), "x\r\n" + line + "ciao\r\n" + line);
        // Reading stays on as a setting even though there is no voice to serve it.
        EXPECT_TRUE(reader.enabled());
    }
    EXPECT_TRUE(missing.spoken.empty());
}

// A service found missing only after the reader took it to be there, while it started.
struct FoundLate {
    const char* name;
    std::function<void(SpeechReader&, Screen&)> ask;
    // How many times the missing message must stand in the transcript at the end.
    int statusLines;
};

class SpeechReaderFindsMissing : public testing::TestWithParam<FoundLate> {};

TEST_P(SpeechReaderFindsMissing, AsIfItHadBeenMissingFromTheStart) {
    test::RecordingSpeech speech;
    Screen screen("x\r\n");
    SpeechReader reader(screen, &speech);
    GetParam().ask(reader, screen);
    speech.turnOutMissing();
    // Counted after the service is found missing, since a line may have gone to the voice before;
    // from here on the number must not grow.
    const std::size_t spoken = speech.spoken.size();
    screen.append("dopo\r\n");
    reader.announce("Colori ANSI, attivo");

    const std::string line = "\r\n*** " + std::string(kSpeechMissingMessage) + "\r\n\r\n";
    std::size_t count = 0;
    for (std::size_t at = screen.text().find(line); at != std::string::npos;
         at = screen.text().find(line, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, static_cast<std::size_t>(GetParam().statusLines)) << screen.text();
    EXPECT_EQ(speech.spoken.size(), spoken) << "spoken after the service was found missing";
    EXPECT_EQ(speech.overlaps, 0);
}

// The last two cases never turn reading on. Text asked for by name still reports the missing
// service, while a rule's alert leaves the transcript without a message.
INSTANTIATE_TEST_SUITE_P(Asks, SpeechReaderFindsMissing,
                         testing::Values(FoundLate{"ReadingTurnedOn",
                                                   [](SpeechReader& reader, Screen& screen) {
                                                       reader.setEnabled(true);
                                                       screen.append("uno\r\ndue\r\n");
                                                   },
                                                   1},
                                         FoundLate{"TextAskedByName",
                                                   [](SpeechReader& reader, Screen& /*screen*/) {
                                                       reader.speak("prima", TextEncoding::Utf8);
                                                   },
                                                   1},
                                         FoundLate{"RuleAlertWhileReadingIsOff",
                                                   [](SpeechReader& reader, Screen& /*screen*/) {
                                                       reader.alert("riga\r\n", TextEncoding::Utf8,
                                                                    {"avviso"});
                                                   },
                                                   0}),
                         [](const testing::TestParamInfo<FoundLate>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace vesk
