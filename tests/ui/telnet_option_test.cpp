#include "client_fixture.h"

#include "ui/transcript/screen_view.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTimer>

namespace vesk::test {
namespace {

constexpr std::string_view kWillEcho = "\xFF\xFB\x01";
constexpr std::string_view kWontEcho = "\xFF\xFC\x01";

TEST_F(ClientTest, TelnetOptionIsReadAtStartAndStoredWhenChanged) {
    realStore.write("strumenti", "ProtocolloTelnet", "1");
    open();
    QAction* telnet = action("menu_strumenti_telnet");
    EXPECT_TRUE(telnet->isChecked());
    EXPECT_TRUE(session.telnetProtocol());

    // A request is refused and leaves nothing on screen.
    connectToServer();
    server.send("\xFF\xFD\x27"
                "Benvenuto\r\n");
    ASSERT_TRUE(server.waitForReceived(3));
    EXPECT_EQ(server.received(), "\xFF\xFC\x27");
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("Benvenuto\r\n"); }));
    EXPECT_EQ(screenText().find('\xFF'), std::string::npos);

    telnet->trigger();
    EXPECT_FALSE(session.telnetProtocol());
    EXPECT_EQ(store.writes, std::vector<std::string>{"strumenti/ProtocolloTelnet=0"});
}

// The window open and connected, its first size report over; the timer that holds the
// next one until a resize settles.
class WindowSizeTest : public ClientTest {
protected:
    QTimer* openSettled() {
        open();
        connectToServer();
        auto* settle = window->findChild<QTimer*>(QStringLiteral("naws_settle"));
        if (settle != nullptr) {
            EXPECT_TRUE(waitUntil([settle] { return !settle->isActive(); }));
        }
        return settle;
    }
};

// NAWS: the window's size goes to the server once the window has kept it, one message
// after a resize and none during it.
TEST_F(WindowSizeTest, IsSentOnceTheResizeEnds) {
    realStore.write("strumenti", "ProtocolloTelnet", "1");
    QTimer* settle = openSettled();
    ASSERT_NE(settle, nullptr);
    auto* view = child<ScreenView>("TXTScreen");
    const auto size = [](int rows) {
        return std::string("\xFF\xFA\x1F\0P\0", 6) + char(rows) + "\xFF\xF0";
    };
    server.send("\xFF\xFD\x1F");
    ASSERT_TRUE(server.waitForReceived(12));
    EXPECT_EQ(server.received(), "\xFF\xFB\x1F" + size(view->visibleRows()));

    // A long settling time, so that a slow machine cannot end the resize for us.
    settle->setInterval(5000);
    const int rowsBefore = view->visibleRows();
    for (int step = 1; step <= 5; ++step) {
        window->resize(window->width(), window->height() + 40);
        QCoreApplication::processEvents();
        EXPECT_TRUE(settle->isActive());
        EXPECT_EQ(server.received().size(), 12U) << "step " << step;
    }
    ASSERT_GT(view->visibleRows(), rowsBefore);
    ASSERT_TRUE(server.waitForReceived(21));
    EXPECT_EQ(server.received().substr(12), size(view->visibleRows()));
    EXPECT_FALSE(settle->isActive());
    EXPECT_EQ(server.received().size(), 21U);
}

// In the standard format the view wraps at its width, and the server is told the columns
// of the view's font that fit there; a wider window sends more of them.
TEST_F(WindowSizeTest, InTheStandardFormatCountsTheColumnsThatFit) {
    realStore.write("strumenti", "ProtocolloTelnet", "1");
    realStore.write("strumenti", "FormatoStandard", "1");
    QTimer* settle = openSettled();
    ASSERT_NE(settle, nullptr);
    auto* view = child<ScreenView>("TXTScreen");
    const auto columns = [&] {
        const qreal cell = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('m'));
        return static_cast<int>(view->wrapWidth() / cell);
    };
    const auto sentColumns = [&](std::size_t at) {
        const std::string& got = server.received();
        return static_cast<unsigned char>(got[at + 3]) * 256 +
               static_cast<unsigned char>(got[at + 4]);
    };
    server.send("\xFF\xFD\x1F");
    ASSERT_TRUE(server.waitForReceived(12));
    EXPECT_EQ(sentColumns(3), columns());

    const int before = columns();
    window->resize(window->width() + 200, window->height());
    ASSERT_TRUE(server.waitForReceived(21));
    EXPECT_GT(columns(), before);
    EXPECT_EQ(sentColumns(12), columns());
}

// While the server echoes, what is typed is a password: dots on the command line, no
// echo line, nothing kept for Up and Down; at the end of the echo everything is back.
class PasswordLineTest : public ClientTest {
protected:
    void SetUp() override {
        realStore.write("strumenti", "ProtocolloTelnet", "1");
        open();
        command = child<QLineEdit>("txtCMD");
        connectToServer();
        enter(QStringLiteral("guarda"));
    }
    void enter(const QString& text) {
        command->setText(text);
        QTest::keyClick(command, Qt::Key_Return);
    }
    bool hidden() const { return command->echoMode() == QLineEdit::Password; }
    void serverEchoes() {
        server.send(kWillEcho);
        ASSERT_TRUE(waitUntil([this] { return hidden(); }));
    }

    QLineEdit* command = nullptr;
};

TEST_F(PasswordLineTest, TypedPasswordIsSentButNeitherShownNorKept) {
    server.send("Password: ");
    serverEchoes();
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), QString());

    QTest::keyClicks(command, QStringLiteral("segreto"));
    EXPECT_NE(command->displayText(), command->text());
    // Screen readers are told it is a password field, and never get the text.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(command);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().passwordEdit);
    EXPECT_NE(accessible->text(QAccessible::Value), command->text());
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), QStringLiteral("segreto"));
    QTest::keyClick(command, Qt::Key_Return);
    // The server's echo accepted (DO ECHO), then the password.
    const std::string sent = "guarda\r\n\xFF\xFD\x01segreto\r\n";
    ASSERT_TRUE(server.waitForReceived(sent.size()));
    EXPECT_EQ(server.received(), sent);
    EXPECT_EQ(screenText().find("segreto"), std::string::npos);

    server.send(kWontEcho);
    ASSERT_TRUE(waitUntil([this] { return !hidden(); }));
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), QStringLiteral("guarda"));
    enter(QStringLiteral("nord"));
    EXPECT_TRUE(waitUntil([this] { return screenText().ends_with("> nord\r\n"); }));
}

TEST_F(PasswordLineTest, EveryEndOfTheLinkEndsThePasswordMode) {
    const struct {
        const char* name;
        std::function<void(PasswordLineTest&)> end;
    } ends[] = {
        {"server close", [](PasswordLineTest& t) { t.server.closeClient(); }},
        {"error", [](PasswordLineTest& t) { t.server.resetClient(); }},
        {"disconnect", [](PasswordLineTest& t) { t.action("menu_file_disconnect")->trigger(); }},
        {"connect request",
         [](PasswordLineTest& t) { t.session.connectRequest("127.0.0.1", t.server.portText()); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        if (!session.connected()) {
            connectToServer();
        }
        serverEchoes();
        end.end(*this);
        EXPECT_TRUE(waitUntil([this] { return !hidden(); }));
        EXPECT_FALSE(window->commandHistory().suspended());
        if (server.hasPendingClient()) {
            ASSERT_TRUE(server.acceptClient());
            ASSERT_TRUE(waitUntil([this] { return session.connected(); }));
        }
    }
}

} // namespace
} // namespace vesk::test
