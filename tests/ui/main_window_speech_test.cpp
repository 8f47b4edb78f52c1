/*
 * Checks reading aloud through the running client: text reaches the screen from the server, a
 * status line or a direct append, and the fixture's recording voice notes what it was given to
 * say. An utterance enters `speech.spoken` when it begins, so lines queued behind it appear there
 * only once `finishAll()` lets the voice run on. Stored settings are written before `open()`,
 * because the client reads them at start. SilenceTest starts from one line being spoken with three
 * waiting, and checks what stops the voice.
 */
#include "client_fixture.h"

#include "core/speech/speech_queue.h"
#include "core/speech/speech_reader.h"

#include <QLineEdit>
#include <QMenu>
#include <QSettings>

#include <fstream>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ClientTest, ReadingOffByDefaultSpeaksNothing) {
    open();
    connectToServer();
    server.send("Benvenuto\r\n");
    // Waiting for the text on the screen gives the next check its meaning: before the text arrives
    // nothing could have been spoken anyway.
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("Benvenuto\r\n"); }));
    EXPECT_TRUE(speech.spoken.empty());
    // A rate that was never set passes as well as one set to 0.
    EXPECT_FALSE(speech.rate.has_value() && *speech.rate != 0);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(ClientTest, ReadingOnSpeaksArrivingTextAndIsStored) {
    open();
    connectToServer();
    action("menu_strumenti_leggi")->trigger();
    EXPECT_EQ(store.writes, Lines{"strumenti/LeggiTesto=1"});

    // The sent command is echoed to the screen, yet the expected list below has no "guarda": the
    // echo is not read aloud. The blank line between the two server rows gives no utterance
    // either.
    child<QLineEdit>("txtCMD")->setText(QStringLiteral("guarda"));
    QTest::keyClick(child<QLineEdit>("txtCMD"), Qt::Key_Return);
    server.send("Una stanza buia.\r\n\r\nUscite: nord\r\n");
    ASSERT_TRUE(waitUntil([this] { return speech.spoken.size() == 1; }));
    speech.finishAll();
    EXPECT_EQ(speech.spoken,
              (Lines{"Leggi il testo in arrivo, attivo", "Una stanza buia.", "Uscite: nord"}));

    action("menu_strumenti_leggi")->trigger();
    EXPECT_EQ(store.writes, (Lines{"strumenti/LeggiTesto=1", "strumenti/LeggiTesto=0"}));
    // Reads the ini file with a separate QSettings, so the value is known to have reached the disk
    // and not just the recorded writes.
    QSettings ini(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("strumenti/LeggiTesto")).toString(), QStringLiteral("0"));
}

TEST_F(ClientTest, StoredReadingAndRateAreUsedAtStart) {
    // Writing through `realStore` keeps these two entries out of `store.writes`, which must still
    // be empty at the end.
    realStore.write("strumenti", "LeggiTesto", "1");
    // The stored rate has a decimal comma and must come out as 0.5.
    realStore.write("strumenti", "VelocitaVoce", "0,5");
    open();
    EXPECT_TRUE(action("menu_strumenti_leggi")->isChecked());
    EXPECT_EQ(speech.rate, 0.5);
    PrintStatus(session.screen(), "Prova");
    // An exact match: starting with reading already on announces neither the banner nor the
    // restored check mark.
    EXPECT_EQ(speech.spoken, Lines{"Prova"});
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(ClientTest, MissingSpeechServiceIsOneStatusLine) {
    speech.usable = false;
    open();
    action("menu_strumenti_leggi")->trigger();
    EXPECT_EQ(screenText(),
              "VesK Telnet Client\r\n\r\n*** " + std::string(kSpeechMissingMessage) + "\r\n\r\n");
    // The choice stays on although nothing can be spoken.
    EXPECT_TRUE(action("menu_strumenti_leggi")->isChecked());
    EXPECT_TRUE(speech.spoken.empty());
}

// The checkable items of Strumenti as the menu holds them, whoever added them.
QList<QAction*> toolToggles(const MainWindow& window) {
    QList<QAction*> toggles;
    for (QAction* item : window.findChild<QMenu*>(QStringLiteral("menu_strumenti"))->actions()) {
        // The reading item is left out because triggering it would switch off the very
        // announcements the caller listens for.
        if (item->isCheckable() && item->objectName() != QStringLiteral("menu_strumenti_leggi")) {
            toggles.append(item);
        }
    }
    return toggles;
}

// The lines spoken from now on, each let run to its end.
class SpokenSince {
public:
    // Remembers how many utterances there are now; with two already spoken, `lines()` starts at
    // index 2.
    explicit SpokenSince(RecordingSpeech& speech)
        : m_speech(speech), m_from(speech.spoken.size()) {}
    // Each call first lets the queue run out, then copies the tail, so repeated calls from a wait
    // loop return a list that can grow. The recorder must outlive this object and its list must
    // not shrink.
    Lines lines() {
        m_speech.finishAll();
        return Lines(m_speech.spoken.begin() + static_cast<std::ptrdiff_t>(m_from),
                     m_speech.spoken.end());
    }

private:
    RecordingSpeech& m_speech;
    std::size_t m_from;
};

TEST_F(ClientTest, ChosenToolSaysItsNewStateWhileReading) {
    open();
    const QList<QAction*> toggles = toolToggles(*window);
    // Keeps the loops below from passing with few or no items to try.
    ASSERT_GE(toggles.size(), 5);
    SpokenSince turnedOn(speech);
    action("menu_strumenti_leggi")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !turnedOn.lines().empty(); }));
    EXPECT_EQ(turnedOn.lines(), Lines{"Leggi il testo in arrivo, attivo"});

    for (QAction* item : toggles) {
        // Two choices try both directions and leave the item in the state it started in.
        for (int choice = 0; choice < 2; ++choice) {
            // Built before the trigger, so the state is inverted: an item now checked is expected
            // to say ", disattivo". The mnemonic "&" is not spoken.
            const std::string said = toCp1252(item->text().remove(QLatin1Char('&'))) +
                                     (item->isChecked() ? ", disattivo" : ", attivo");
            // A fresh mark for each choice, so a line from an earlier one cannot end the wait.
            SpokenSince spoken(speech);
            item->trigger();
            // A status line the choice writes comes first.
            ASSERT_TRUE(waitUntil([&] {
                const Lines lines = spoken.lines();
                return !lines.empty() && lines.back() == said;
            })) << said;
        }
    }

    SpokenSince turnedOff(speech);
    action("menu_strumenti_leggi")->trigger();
    // There is no event to wait for when checking that nothing more is said, so the event loop
    // simply gets 50 ms to deliver a late line.
    QTest::qWait(50);
    EXPECT_EQ(turnedOff.lines(), Lines{"Leggi il testo in arrivo, disattivo"});
    // Reading off: choosing says nothing.
    for (QAction* item : toggles) {
        item->trigger();
    }
    QTest::qWait(50);
    // Still counted from the mark set before reading went off, so one extra utterance from the
    // loop would show here.
    EXPECT_EQ(turnedOff.lines(), Lines{"Leggi il testo in arrivo, disattivo"});
}

TEST_F(ClientTest, ToolUndoneByItsOwnHandlerSaysTheStateItKept) {
    // A plain file takes the name "log", so no folder of that name can be made and the session log
    // cannot start.
    std::ofstream(folder() / "log") << "un file, non una cartella";
    open();
    action("menu_strumenti_leggi")->trigger();
    SpokenSince spoken(speech);
    action("menu_strumenti_registra")->trigger();
    ASSERT_TRUE(waitUntil([&] {
        const Lines lines = spoken.lines();
        // Only the beginning is matched here, so that a wrong state ends the wait and fails in the
        // exact comparison below instead of timing out.
        return !lines.empty() && lines.back().starts_with("Registra la sessione");
    }));
    EXPECT_FALSE(action("menu_strumenti_registra")->isChecked());
    EXPECT_EQ(spoken.lines().back(), "Registra la sessione, disattivo");
}

// Three lines are waiting behind the one being spoken when the silence comes.
class SilenceTest : public ClientTest {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open());
        action("menu_strumenti_leggi")->trigger();
        // Appending directly needs no server and no waiting: "uno" begins at once and the other
        // three lines queue behind it.
        session.screen().append("uno\r\ndue\r\ntre\r\nquattro\r\n");
        ASSERT_EQ(speech.spoken, Lines{"uno"});
    }
    // Whether the voice was stopped and the waiting lines forgotten.
    bool silenced() {
        // Read before `finishAll()`, which moves the voice on. Exactly one stop is required, and a
        // forgotten queue shows as "uno" still being alone afterwards.
        const bool stopped = speech.stops == 1 && !speech.speaking;
        speech.finishAll();
        return stopped && speech.spoken == Lines{"uno"};
    }
};

TEST_F(SilenceTest, ControlAloneSilences) {
    QWidget* focus = child<QLineEdit>("txtCMD");
    QTest::keyPress(focus, Qt::Key_Control);
    // The release still carries the Control modifier, while the press before it does not: each
    // event reports the state from before it.
    QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(silenced());
}

TEST_F(SilenceTest, ControlWithAnotherKeyDoesNotSilence) {
    // Two ordinary keys and another modifier; the stop count is checked after each round, so a
    // failure names the key.
    for (Qt::Key other : {Qt::Key_C, Qt::Key_F, Qt::Key_Shift}) {
        QWidget* focus = child<QLineEdit>("txtCMD");
        QTest::keyPress(focus, Qt::Key_Control);
        QTest::keyClick(focus, other, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(speech.stops, 0) << other;
    }
    EXPECT_FALSE(silenced());
}

TEST_F(SilenceTest, MenuCommandSilences) {
    action("menu_strumenti_zittisci")->trigger();
    EXPECT_TRUE(silenced());
}

} // namespace
} // namespace vesk::test
