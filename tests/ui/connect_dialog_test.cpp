/*
 * Drives the connect dialog through its own widgets while it is open, checking its defaults, when
 * its connect button is enabled, and what the keys do. openAndDo() shows the dialog and runs the
 * given steps inside that showing, so checks on the open dialog belong in the lambda and checks on
 * its outcome after the call. The same dialog object serves every opening in a test, which is how
 * leftovers from an earlier opening would show up. The last test goes as far as a real connection
 * to the test server.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"
#include "ui/connect_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace vesk::test {
namespace {

class ConnectDialogTest : public ClientTest {
public:
    // The qualifier is needed: inside the class the plain name would find this one-argument member
    // instead of the free function.
    void openAndDo(const std::function<void()>& act) { test::openAndDo(dialog, act); }

    template <typename T> T* control(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* host() { return control<QLineEdit>("txtHOST"); }
    QLineEdit* port() { return control<QLineEdit>("txtPORT"); }
    QPushButton* connectButton() { return control<QPushButton>("cmdCONNECT"); }

    ConnectDialog dialog{session, QStringLiteral("localhost"), nullptr};
};

TEST_F(ConnectDialogTest, EveryOpeningStartsFromTheDefaults) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmCONNECT2"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Collegamento"));
    EXPECT_EQ(host()->maxLength(), 64);
    EXPECT_EQ(port()->maxLength(), 5);

    openAndDo([this] {
        EXPECT_EQ(host()->text(), QStringLiteral("localhost"));
        EXPECT_EQ(port()->text(), QStringLiteral("8010"));
        EXPECT_TRUE(connectButton()->isEnabled());
        // Leaves values that disable the connect button, then cancels; the second opening must
        // show the defaults and an enabled button again.
        host()->setText(QString());
        port()->setText(QStringLiteral("0"));
        QTest::mouseClick(control<QPushButton>("cmdCANCEL"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    openAndDo([this] {
        EXPECT_EQ(host()->text(), QStringLiteral("localhost"));
        EXPECT_EQ(port()->text(), QStringLiteral("8010"));
        EXPECT_TRUE(connectButton()->isEnabled());
    });
    // Cancel writes nothing.
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n");
}

struct ButtonCase {
    const char* host;
    const char* port;
    bool enabled;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case's host and port
// with it instead of raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << "host '" << c.host << "' port '" << c.port << "'";
}

class ConnectButton : public ConnectDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ConnectButton, NeedsAHostAndANonZeroPortValue) {
    const ButtonCase& c = GetParam();
    openAndDo([&] {
        host()->setText(QString::fromLatin1(c.host));
        port()->setText(QString::fromLatin1(c.port));
        EXPECT_EQ(connectButton()->isEnabled(), c.enabled);
    });
}

// The port counts by its numeric value, without a range check: "abc" and "" count as zero, "0.4"
// is not cut down to 0, and "-1" and "99999" pass. The host only has to be non-empty, so a single
// blank is enough.
INSTANTIATE_TEST_SUITE_P(
    ConnectDialog, ConnectButton,
    ::testing::Values(ButtonCase{"localhost", "0", false}, ButtonCase{"localhost", "abc", false},
                      ButtonCase{"localhost", "", false}, ButtonCase{"localhost", "0.4", true},
                      ButtonCase{"localhost", "-1", true}, ButtonCase{"localhost", "99999", true},
                      ButtonCase{"", "8010", false}, ButtonCase{" ", "8010", true}));

TEST_F(ConnectDialogTest, TabSelectsThePortTextSoThatTypingReplacesIt) {
    openAndDo([this] {
        // Tab moves on from the focused field, so the host must have the focus first. A failed
        // ASSERT leaves only the lambda, not the test.
        ASSERT_TRUE(waitUntil([this] { return host()->hasFocus(); }));
        QTest::keyClick(host(), Qt::Key_Tab);
        ASSERT_TRUE(port()->hasFocus());
        EXPECT_EQ(port()->selectedText(), QStringLiteral("8010"));
        QTest::keyClicks(port(), QStringLiteral("4000"));
        EXPECT_EQ(port()->text(), QStringLiteral("4000"));
    });
}

TEST_F(ConnectDialogTest, EnterConnectsOnlyWhileConnectIsEnabled) {
    // Starts as true so that the check below also fails if the observer is never called.
    bool visibleAtAttemptLine = true;
    const int observer = session.screen().addObserver(
        [&](const Screen::Change&) { visibleAtAttemptLine = dialog.isVisible(); });

    openAndDo([this] {
        // With port 0, Return in either field must neither connect nor close the dialog, and
        // Escape does not close it either.
        port()->setText(QStringLiteral("0"));
        QTest::keyClick(port(), Qt::Key_Return);
        QTest::keyClick(host(), Qt::Key_Return);
        QTest::keyClick(port(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(screenText(), "VesK Telnet Client\r\n");

        host()->setText(QStringLiteral("127.0.0.1"));
        port()->setText(QString::fromStdString(server.portText()));
        QTest::keyClick(port(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_TRUE(screenText().ends_with(
        "*** Attempting connection to: 127.0.0.1:" + server.portText() + "\r\n\r\n"));
    // Hidden after the socket was asked to connect, before the attempt line.
    EXPECT_FALSE(visibleAtAttemptLine);
    // The observer refers to a local variable, so it has to go before the test function returns.
    session.screen().removeObserver(observer);
    ASSERT_TRUE(server.acceptClient());
    EXPECT_TRUE(waitUntil([this] { return session.connected(); }));
}

} // namespace
} // namespace vesk::test
