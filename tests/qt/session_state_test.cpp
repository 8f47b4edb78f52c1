/*
 * Checks the settings a session holds without any connection: the echo flag, the automatic reply
 * and the cleared screen. Tests change a setting through the session, read it back, and compare
 * the notifications an observer collected. The observers are local to the test, so they are
 * removed before it ends.
 */
#include "qt/session_fixture.h"

namespace vesk::test {
namespace {

class FlagRecorder : public SessionObserver {
public:
    void echoChanged(bool on) override { events.push_back(on ? "echo on" : "echo off"); }
    void autoReplyChanged(bool on) override { events.push_back(on ? "reply on" : "reply off"); }

    std::vector<std::string> events;
};

TEST_F(SessionTest, EchoCommandSwitchesTheFlagAndSaysSo) {
    FlagRecorder recorder;
    session.addObserver(&recorder);
    mark();
    // Echo is on in a new session, so the first switch turns it off.
    session.toggleEcho();
    session.toggleEcho();
    EXPECT_EQ(sinceMark(), statusLine("ECHO is now OFF") + statusLine("ECHO is now ON"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"echo off", "echo on"}));

    // Restoring the setting at start-up writes nothing.
    mark();
    session.setEcho(false);
    EXPECT_EQ(sinceMark(), "");
    EXPECT_FALSE(session.echo());
    session.removeObserver(&recorder);
}

TEST_F(SessionTest, AutoReplyDialogSetsTextShoutAndFlag) {
    FlagRecorder recorder;
    session.addObserver(&recorder);

    // An empty text leaves the flag as it was, off here.
    session.activateAutoReply("", true);
    EXPECT_FALSE(session.autoReply());
    // The shout choice is stored even though the empty text did not switch the reply on.
    EXPECT_EQ(session.ReplyShout(), 1);

    session.activateAutoReply("torno subito", false);
    EXPECT_TRUE(session.autoReply());
    EXPECT_EQ(session.ReplyShout(), 0);

    // ... and on here, with the text emptied.
    session.activateAutoReply("", true);
    EXPECT_TRUE(session.autoReply());
    EXPECT_EQ(session.ReplyText(), "");

    session.deactivateAutoReply();
    EXPECT_FALSE(session.autoReply());
    // The last activation asked for shouting, so the 0 shows that deactivating resets that choice
    // too.
    EXPECT_EQ(session.ReplyShout(), 0);
    // Three activations give a single "reply on", because observers hear of the flag only when it
    // changes.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reply on", "reply off"}));
    session.removeObserver(&recorder);
}

TEST_F(SessionTest, ClearLeavesOneBlankThatTheNextLineFollows) {
    session.clearScreen();
    EXPECT_EQ(session.screen().text(), " ");
    // Writes nothing on a closed socket, so the refusal below follows the blank directly.
    session.disconnect();
    session.enterCommand("guarda");
    EXPECT_EQ(session.screen().text(), " " + statusLine(kNotConnectedMessage));
}

} // namespace
} // namespace vesk::test
