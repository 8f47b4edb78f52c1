/*
 * Starts the practice server as a separate program and checks what a script relies on: the line
 * that announces the port, a game that can be joined there, and the exit code for a bad option.
 */
#include "practice_client.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace practice {
namespace {

using vesk::test::waitUntil;

// Scripts start the program and wait for its "listening on" line through a pipe.
TEST(PracticeServerProcess, AnnouncesItsPortAndPlays) {
    QProcess server;
    server.start(VESK_PRACTICE_SERVER, {"--port", "0", "--chatter-ms", "0"});
    ASSERT_TRUE(server.waitForStarted());
    // canReadLine() holds until a whole line is in, so the pattern below is not tried on half of
    // one.
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }))
        << server.readAllStandardError().toStdString();
    const QString line = QString::fromLatin1(server.readLine()).trimmed();
    const auto match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();

    // The program was given port 0, so the real port is known only from the captured digits.
    test::PracticeClient me(match.captured(1).toUShort());
    EXPECT_TRUE(me.waitFor("Piazza del Mercato\r\n"));
    server.kill();
    server.waitForFinished();
}

TEST(PracticeServerProcess, ExitsWithAnErrorOnABadOption) {
    QProcess server;
    server.start(VESK_PRACTICE_SERVER, {"--port", "huit"});
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_EQ(server.exitCode(), 2);
    EXPECT_TRUE(server.readAllStandardError().contains("--port"));
}

} // namespace
} // namespace practice
