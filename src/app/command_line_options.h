#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace vesk {

// A game to connect to at start: the host and port texts, Windows-1252 bytes, as the
// connection dialog would pass them to the connect request.
struct ConnectTarget {
    std::string host;
    std::string port;
    bool tls = false; // a telnets:// link
    bool operator==(const ConnectTarget&) const = default;
};

// vesk --prova-regole FILE [--regole RULES]: the saved log to try the rules on, and the
// rules file (empty: the one in the user's data folder).
struct RuleTestFiles {
    QString log;
    QString rules;
    bool operator==(const RuleTestFiles&) const = default;
};

struct CommandLineOptions {
    enum class Action { Start, ShowHelp, ShowVersion, Fail, TestRules };
    Action action = Action::Start;
    std::optional<ConnectTarget> connectTo; // Start: connect at once when set
    QString error;                          // Fail: one line for standard error
    RuleTestFiles testRules = {};           // TestRules
    // Start with one word alone: the saved world of that name, if there is one, goes
    // before connectTo.
    std::optional<QString> world = std::nullopt;
};

// vesk [telnet://HOST[:PORT][/] | telnets://HOST:PORT[/] | NAME | HOST [PORT]], --help,
// --version, --prova-regole FILE [--regole RULES]. The arguments begin with the program's
// name, as argv does. Needs no QCoreApplication.
CommandLineOptions parseCommandLine(const QStringList& arguments);
// What --help prints.
QString commandLineHelp();

} // namespace vesk
