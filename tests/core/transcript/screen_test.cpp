/*
 * Checks the text a Screen holds after status lines and echoed commands are printed on it, and
 * what its observers are told about each change. The first half is a table: each case builds a
 * screen from some text, runs one writer on it and compares the whole result. The second half
 * registers an observer that reads the screen during the notification, so it also proves that the
 * text has already changed when observers are called.
 */
#include "core/transcript/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vesk {
namespace {

struct Write {
    const char* name;
    std::string before;
    std::function<void(Screen&)> write;
    std::string after;
};

class ScreenWrite : public testing::TestWithParam<Write> {};

TEST_P(ScreenWrite, LeavesTheExpectedText) {
    Screen screen(GetParam().before);
    GetParam().write(screen);
    EXPECT_EQ(screen.text(), GetParam().after);
}

// The message is captured by value because the returned function runs later, when the table's case
// is tested.
auto status(std::string m) {
    return [m](Screen& s) { PrintStatus(s, m); };
}
auto echo(std::string c, bool on = true) {
    return [c, on](Screen& s) { PrintEcho(s, c, on); };
}

// On a screen with text, a status line gets a CR LF before it and two after it, whether or not the
// text ended a line. On an empty screen it gets none before and one after.
INSTANTIATE_TEST_SUITE_P(
    Writers, ScreenWrite,
    testing::Values(
        Write{"StatusAfterALine", "ciao\r\n", status("M"), "ciao\r\n\r\n*** M\r\n\r\n"},
        Write{"StatusOnEmptyScreen", "", status("M"), "*** M\r\n"},
        Write{"StatusAfterClear", " ", status("M"), " \r\n*** M\r\n\r\n"},
        Write{"TwoStatusLines", "x\r\n",
              [](Screen& s) {
                  PrintStatus(s, "A");
                  // The second status adds its own CR LF in front although the first left a blank
                  // line, so two blank lines part them.
                  PrintStatus(s, "B");
              },
              "x\r\n\r\n*** A\r\n\r\n\r\n*** B\r\n\r\n"},
        Write{"StatusWithLineEndsInside", "x", status("a\r\nb"), "x\r\n*** a\r\nb\r\n\r\n"},
        Write{"EchoOnEmptyScreenHasNoLineEnd", "",
              [](Screen& s) {
                  PrintEcho(s, "K", true);
                  s.append("segue");
              },
              "> Ksegue"},
        Write{"EchoAfterAPromptShareItsLine", "HP:20> ", echo("nord"), "HP:20> > nord\r\n"},
        Write{"EchoAfterALine", "x\r\n", echo("a\r\nb"), "x\r\n> a\r\nb\r\n"},
        Write{"EchoOff", "x\r\n", echo("nord", false), "x\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Screen, StartsWithTheBanner) {
    EXPECT_EQ(Screen().text(), "VesK Telnet Client\r\n");
}

class ScreenObserved : public testing::Test {
protected:
    ScreenObserved() {
        m_screen.addObserver([this](const Screen::Change& c) {
            m_changes.push_back(c);
            // appendedFrom is the offset of the first new byte, so the rest of the text from there
            // is exactly what was added.
            m_seen.push_back(c.kind == Screen::Change::Kind::Appended
                                 ? std::string(m_screen.text().substr(c.appendedFrom))
                                 : "replaced:" + std::string(m_screen.text()));
        });
    }

    Screen m_screen{"abc"};
    std::vector<Screen::Change> m_changes;
    std::vector<std::string> m_seen;
};

TEST_F(ScreenObserved, ObserversLearnWhatWasAppendedOrReplaced) {
    PrintStatus(m_screen, "M");
    // Appending nothing still notifies, which accounts for the empty string in the expected list.
    m_screen.append("");
    m_screen.replace(" ");
    PrintEcho(m_screen, "K", true);
    const std::vector<std::string> expected{"\r\n*** M\r\n\r\n", "", "replaced: ", "> K\r\n"};
    EXPECT_EQ(m_seen, expected);
    // The screen began as "abc", so the first addition starts at 3.
    EXPECT_EQ(m_changes[0].appendedFrom, 3u);
}

TEST_F(ScreenObserved, EchoOffTellsNobody) {
    PrintEcho(m_screen, "K", false);
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(ScreenObserved, ARemovedObserverIsNotToldEvenMidNotification) {
    int laterCalls = 0;
    int later = 0;
    // later is captured by reference, as its number is known only once the next observer has been
    // added. The second append removes the same number again, which must do no harm.
    m_screen.addObserver([&](const Screen::Change&) { m_screen.removeObserver(later); });
    later = m_screen.addObserver([&](const Screen::Change&) { ++laterCalls; });
    m_screen.append("x");
    m_screen.append("y");
    EXPECT_EQ(laterCalls, 0);
    // The fixture's own observer still hears both appends.
    EXPECT_EQ(m_seen.size(), 2u);
}

} // namespace
} // namespace vesk
