/*
 * Runs the built program as a child process and judges it from outside, by its exit status and
 * output or by what a game or TLS server at the other end sees. Runs that should open a window get
 * the offscreen platform, are watched from the server's side and are then killed, since they do
 * not end by themselves. Runs that should just print and exit go through a table of expected
 * results with no display at all. Settings, rules, scripts and pinned certificates have to be in
 * the temporary home before the program starts.
 */
#include "player_fixture.h"

#include "app/version.h"
#include "support/loopback_server.h"
#include "support/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

namespace vesk::test {
namespace {

// The built program run as a player runs it from a shell, with its settings and data
// folders in a temporary folder.
class ProgramTest : public ::testing::Test {
protected:
    // Starts from the system's environment so that the child still finds what it needs to run,
    // then replaces whatever would tie it to the tester's desktop or folders.
    QProcessEnvironment environment(bool withDisplay) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Dropped for both kinds of run: a display inherited from the tester's session would let a
        // window open where the test relies on none being available.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            env.remove(QString::fromLatin1(name));
        }
        if (withDisplay) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        // The two XDG folders are set as well as HOME, because values inherited from the session
        // would otherwise take precedence over it. The tests write their files under data/vesk to
        // match.
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        return env;
    }

    // The environment has to be set before the start, as a running process keeps the one it was
    // given. A failed assertion here leaves this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void start(QProcess& program, const QStringList& arguments, bool withDisplay) const {
        program.setProcessEnvironment(environment(withDisplay));
        program.start(QStringLiteral(VESK_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted(kWaitTimeoutMs)) << program.errorString().toStdString();
    }

    // A run that needs no window: its exit status, and how its standard output and error
    // begin (empty: nothing at all); an error is one line.
    struct Run {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    };
    // Both streams are read after the process has ended, so they hold the complete output. The
    // exit status is checked apart from the code to tell a crash from an ordinary failure.
    void expectRun(const Run& run) const {
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(start(program, run.arguments, false));
        ASSERT_TRUE(program.waitForFinished(kWaitTimeoutMs));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        const std::string label = run.arguments.join(' ').toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << label;
        EXPECT_EQ(program.exitCode(), run.status) << label << ": " << err.toStdString();
        // Every string starts with an empty one, so the prefix test alone would accept stray
        // output where none is expected. Comparing the emptiness of both closes that gap: with
        // run.out empty, an out of "x" fails.
        EXPECT_TRUE(out.startsWith(run.out) && out.isEmpty() == run.out.isEmpty())
            << label << ": " << out.toStdString();
        EXPECT_TRUE(err.startsWith(run.err) && err.isEmpty() == run.err.isEmpty())
            << label << ": " << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), run.err.isEmpty() ? 0 : 1) << label;
    }

    // GoogleTest builds a new fixture for each test, so tests share no files, but the runs within
    // one test do.
    QTemporaryDir m_home;
};

TEST_F(ProgramTest, AGameOnTheCommandLineIsJoinedAtStart) {
    PracticeProcess game{QStringLiteral(VESK_PRACTICE_SERVER)};
    ASSERT_TRUE(game.start({"--chatter-ms", "0", "--keepalive-ms", "0"}))
        << game.error().toStdString();
    const QStringList forms[] = {
        {QStringLiteral("telnet://127.0.0.1:") + game.portText()},
        {QStringLiteral("telnet://127.0.0.1:") + game.portText() + QLatin1Char('/')},
        {QStringLiteral("127.0.0.1"), game.portText()},
    };
    // Joins before any client and waits for its prompt, so it takes the name Viandante1 and is
    // there to see the others arrive.
    practice::test::PracticeClient witness(game.port());
    ASSERT_TRUE(witness.waitFor("> "));
    // Counts the witness itself. The increment comes before the use, so the three forms are
    // expected as Viandante2, Viandante3 and Viandante4.
    int arrivals = 1;
    for (const QStringList& arguments : forms) {
        witness.forget();
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(start(program, arguments, true));
        // Nothing but the client joins the game, and nobody opened its dialog.
        EXPECT_TRUE(witness.waitFor("Viandante" + std::to_string(++arrivals) + " arriva."))
            << arguments.join(' ').toStdString() << ": " << witness.received()
            << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.state(), QProcess::Running);
        // The window would stay open, so the process is ended here and waited for before its
        // QProcess goes out of scope.
        program.kill();
        program.waitForFinished(kWaitTimeoutMs);
    }
}

TEST_F(ProgramTest, ASavedWorldOrATelnetsLinkIsJoinedAtStart) {
    const TestCertificates certificates;
    if (!certificates.ready()) {
        GTEST_SKIP() << "no test certificates: " << certificates.failure().toStdString();
    }
    // Created before the settings are written, because both the pin's key and the world's entry
    // contain its port.
    LoopbackServer server(certificates.selfSigned().serverConfiguration());
    const QString data = m_home.filePath(QStringLiteral("data/vesk/"));
    {
        // Trusted before, so that nothing asks; the world logs in with a name.
        QSettings pins(data + QStringLiteral("certificati.ini"), QSettings::IniFormat);
        // The key joins host and port with an underscore, and the value is the fingerprint of the
        // very certificate the server presents.
        pins.setValue(QStringLiteral("certificati/127.0.0.1_") + QString::number(server.port()),
                      QString::fromStdString(certificates.selfSigned().fingerprint));
        // Both QSettings objects end with this block, and their destructors write the files out
        // before the first program starts.
        QSettings worlds(data + QStringLiteral("mondi.ini"), QSettings::IniFormat);
        worlds.beginGroup(QStringLiteral("mondo.Prova"));
        worlds.setValue(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        worlds.setValue(QStringLiteral("Porta"), QString::number(server.port()));
        worlds.setValue(QStringLiteral("TLS"), QStringLiteral("1"));
        worlds.setValue(QStringLiteral("Accesso"), QStringLiteral("Gandalf"));
    }
    const QStringList forms[] = {
        {QStringLiteral("Prova")},
        {QStringLiteral("telnets://127.0.0.1:") + QString::number(server.port())},
    };
    for (const QStringList& arguments : forms) {
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(start(program, arguments, true));
        // The handshake is over once the server takes the client.
        EXPECT_TRUE(server.acceptClient()) << arguments.join(' ').toStdString() << ": "
                                           << program.readAllStandardError().toStdString();
        if (arguments.first() == QStringLiteral("Prova")) {
            // Nine bytes are the seven of "Gandalf" and the line end's two. The link carries no
            // login name, so that form is checked for the connection alone.
            EXPECT_TRUE(server.waitForReceived(9));
            EXPECT_EQ(server.received(), "Gandalf\r\n");
        }
        EXPECT_EQ(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished(kWaitTimeoutMs);
    }
}

TEST_F(ProgramTest, AnswersAndMistakesNeedNoDisplay) {
    // Without any display a window cannot open: the program would end with the desktop
    // message and status 1 had it tried.
    const Run runs[] = {
        {{QStringLiteral("--bogus")}, 2, {}, QStringLiteral("vesk: opzione sconosciuta: --bogus")},
        {{QStringLiteral("ftp://x")}, 2, {}, QStringLiteral("vesk: si aprono solo")},
        {{QStringLiteral("telnets://127.0.0.1")},
         2,
         {},
         QStringLiteral("vesk: un collegamento telnets:// vuole la porta")},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         2,
         {},
         QStringLiteral("vesk: troppi argomenti")},
        {{QStringLiteral("--version")},
         0,
         QStringLiteral("VesK Telnet Client %1\n").arg(QString::fromLatin1(kVersionText)),
         {}},
        {{QStringLiteral("--help")}, 0, QStringLiteral("Uso: vesk [telnet://"), {}},
    };
    for (const Run& run : runs) {
        expectRun(run);
    }
}

TEST_F(ProgramTest, TriesTheRulesOnASavedLogWithoutADisplay) {
    // Creates the parent folders first, since QFile does not. The file is flushed and closed when
    // the lambda returns, ahead of the run that reads it.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString log = m_home.filePath(QStringLiteral("log.txt"));
    // Just the middle line matches the rules below, hence "1 righe"; its first group captures
    // "Aldo", which turns 'ciao %1' into "ciao Aldo".
    write(log, "*** Connesso.\r\nAldo ti sussurra: ciao\r\n> rispondi Aldo\r\n");
    // By default the rules of the data folder; --regole names another file.
    write(m_home.filePath(QStringLiteral("data/vesk/regole.toml")),
          "[[regola]]\nnome = 'sussurro'\ncerca = '^(\\w+) ti sussurra'\ninvia = ['ciao %1']\n");
    // The unclosed group is on the file's third line. The expected column 11 is the closing quote,
    // right after the "(" in column 10.
    const QString refused = m_home.filePath(QStringLiteral("rotte.toml"));
    write(refused, "[[regola]]\nnome = 'x'\ncerca = '('\n");
    // esegui calls the script.lua of the data folder.
    write(m_home.filePath(QStringLiteral("data/vesk/script.lua")),
          "function saluta(riga, chi) vesk.invia('ciao ' .. chi) end\n");
    const QString scripted = m_home.filePath(QStringLiteral("esegui.toml"));
    write(scripted, "[[regola]]\nnome = 's'\ncerca = '^(\\w+) ti'\nesegui = 'saluta'\n");
    // The expected texts are beginnings: the first stops at "costo: ", so the figure that follows
    // is free to vary between runs.
    const Run runs[] = {
        {{QStringLiteral("--prova-regole"), log, QStringLiteral("--regole"), scripted},
         0,
         QStringLiteral("s: 1 righe\n  riga: Aldo ti sussurra: ciao\n    esegui: saluta\n"
                        "      invia: ciao Aldo\n  costo: "),
         {}},
        {{QStringLiteral("--prova-regole"), log},
         0,
         QStringLiteral(
             "sussurro: 1 righe\n  riga: Aldo ti sussurra: ciao\n    invia: ciao Aldo\n"),
         {}},
        {{QStringLiteral("--prova-regole"), log, QStringLiteral("--regole"), refused},
         2,
         {},
         QStringLiteral("vesk: ") + refused + QStringLiteral(" rifiutato, riga 3, colonna 11: ")},
        {{QStringLiteral("--prova-regole"), m_home.filePath(QStringLiteral("nessuno.txt"))},
         2,
         {},
         QStringLiteral("vesk: non si legge il file ")},
    };
    for (const Run& run : runs) {
        expectRun(run);
    }
}

} // namespace
} // namespace vesk::test
