#include "app/client.h"
#include "app/command_line_options.h"
#include "app/desktop_session.h"
#include "app/version.h"
#include "core/game/macro_file.h"
#include "rules/rule_test_command.h"
#include "ui/free_memory.h"
#include "ui/script_test_bench.h"

#include <QApplication>
#include <QStringList>
#include <QVersionNumber>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vesk;
    // The arguments are read before anything needs a display, so that --help, --version
    // and a mistyped argument answer from any shell.
    const CommandLineOptions options = parseCommandLine(argumentsOf(argc, argv));
    switch (options.action) {
    case CommandLineOptions::Action::ShowHelp:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineOptions::Action::ShowVersion:
        std::printf("VesK Telnet Client %s\n", kVersionText);
        return 0;
    case CommandLineOptions::Action::Fail:
        std::fprintf(stderr, "%s\n", options.error.toLocal8Bit().constData());
        return 2;
    case CommandLineOptions::Action::TestRules: {
        // Needs no window: the data folder is known from the application's name alone.
        QCoreApplication::setApplicationName(QStringLiteral("vesk"));
        const std::filesystem::path rules =
            options.testRules.rules.isEmpty()
                ? rulesFilePath()
                : std::filesystem::path(options.testRules.rules.toStdU16String());
        // The rules' esegui call the player's own script.lua.
        ScriptTestBench scripts(userDataFolder());
        return runRuleTest(std::filesystem::path(options.testRules.log.toStdU16String()), rules,
                           std::cout, std::cerr, &scripts);
    }
    case CommandLineOptions::Action::Start:
        break;
    }

    if (const auto missing = missingDesktopMessage()) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }
    explainPlatformFailures();
    keepLargeBlocksMapped();
    QApplication app(argc, argv);
    stopExplainingPlatformFailures();
    // The name picks the user's data folder (~/.local/share/vesk), where an installed
    // client finds the macro file; the desktop id ties the window to its menu entry.
    QApplication::setApplicationName(QStringLiteral("vesk"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));

    const std::filesystem::path programFolder(
        QCoreApplication::applicationDirPath().toStdU16String());
    Client client({userSettingsFile(), macroFolder(programFolder, userDataFolder()),
                   QVersionNumber(kVersionMajor, kVersionMinor, kVersionPatch),
                   [] { QCoreApplication::exit(0); }, nullptr, nullptr, userLogFolder(), nullptr,
                   rulesFilePath()});
    client.window().show();
    // A saved world of the name goes before a host of the same name.
    const bool world =
        options.world && client.window().connectToWorld(options.world->toStdString());
    if (!world && options.connectTo) {
        // The connection dialog's request, as if its fields had held these texts.
        client.session().connectRequest(options.connectTo->host, options.connectTo->port, {},
                                        options.connectTo->tls ? Transport::Tls : Transport::Plain);
    }
    return QApplication::exec();
}
