#include "player_fixture.h"

#include "core/speech/speech_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <fstream>

namespace vesk::test {
namespace {

// The longest time the event loop went without a turn while the watch was kept.
class LoopWatch {
public:
    LoopWatch() {
        m_since.start();
        QObject::connect(&m_tick, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_tick.start(10);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// How long the command that should start the speech service takes to fail: far beyond
// any turn of a free event loop, even on a loaded machine.
constexpr int kSpawnSeconds = 3;
constexpr qint64 kLongestTurnMs = 1000;

struct SpeechOption {
    const char* name;
    // The menu item that turns it on, or else the command whose answer sets it off, or
    // else the keys that ask for it.
    const char* item;
    const char* command;
    QKeyCombination keys;
    // Whether the missing service is then told in a status line.
    bool told;
};

// Nothing listens where the speech service's socket should be, and the command that
// would start it takes seconds to fail, as a service that cannot start does.
class UnreachableSpeechTest : public PlayerTest, public testing::WithParamInterface<SpeechOption> {
protected:
    void SetUp() override {
        const std::filesystem::path spawn = programFolder() / "avvia-voce.sh";
        std::ofstream(spawn) << "#!/bin/sh\nsleep " << kSpawnSeconds << "\ntouch '"
                             << spawnedMark().string() << "'\nexit 1\n";
        std::filesystem::permissions(spawn, std::filesystem::perms::owner_all);
        qputenv("SPEECHD_ADDRESS",
                QByteArray("unix_socket:") + (programFolder() / "nessuno.sock").c_str());
        qputenv("SPEECHD_CMD", spawn.c_str());
        std::ofstream(rulesFile()) << R"(
[[regola]]
nome = "incompreso"
cerca = "Non capisco"
leggi = "non capito"
)";
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
    }
    void TearDown() override {
        qunsetenv("SPEECHD_ADDRESS");
        qunsetenv("SPEECHD_CMD");
    }
    std::filesystem::path rulesFile() const override { return programFolder() / "regole.toml"; }
    std::filesystem::path spawnedMark() const { return programFolder() / "avvio-tentato"; }
};

TEST_P(UnreachableSpeechTest, TurningOnNeverHoldsTheWindow) {
    const std::size_t mark = screenText().size();
    LoopWatch watch;
    if (GetParam().item != nullptr) {
        child<QAction>(GetParam().item)->trigger();
    } else if (GetParam().command != nullptr) {
        type(QString::fromUtf8(GetParam().command));
    } else {
        window().activateWindow();
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
        QTest::keyClick(&window(), GetParam().keys.key(), GetParam().keys.keyboardModifiers());
    }
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(spawnedMark()); }))
        << "the speech service was never asked for";
    const std::string status = "*** " + std::string(kSpeechMissingMessage) + "\r\n";
    if (GetParam().told) {
        EXPECT_TRUE(waitForText(status, mark));
    }
    QTest::qWait(200); // a turn of the loop after the service's answer
    EXPECT_LT(watch.longestMs(), kLongestTurnMs) << "the event loop was held";
    EXPECT_EQ(screenText().find(status, mark) != std::string::npos, GetParam().told)
        << screenText().substr(mark);
}

INSTANTIATE_TEST_SUITE_P(
    Options, UnreachableSpeechTest,
    testing::Values(
        SpeechOption{"ReadingAloud", "menu_strumenti_leggi", nullptr, {}, true},
        // A rule speaks while reading aloud is off, and says nothing of a missing voice.
        SpeechOption{"RuleAlert", nullptr, "zzz", {}, false},
        // The game's vitals, asked for by name as the channels' messages are.
        SpeechOption{"Vitals", nullptr, nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_P, true}),
    [](const testing::TestParamInfo<SpeechOption>& info) { return info.param.name; });

} // namespace
} // namespace vesk::test
