/*
 * Turns the program's arguments into one action with its data: start, show the help or version,
 * try out rules, or fail with a message. The options are settled first; the remaining words are
 * then read as a link, a host with its port, or a single name. Links and plain words both end in
 * the same check of host and port, so they obey the same limits. Nothing here prints, connects or
 * exits: the caller acts on the returned value.
 */
#include "app/command_line_options.h"

#include "core/session/connect_fields.h"
#include "qt_text/encoded_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

namespace vesk {
namespace {

// Stands in for the port missing from a telnet link, and the help quotes it. A bare HOST takes
// kDefaultPort instead.
constexpr int kTelnetPort = 23;

// Each failure message is built here, so each carries the program's name and the pointer to the
// help.
QString failure(const QString& what) {
    return QStringLiteral("vesk: ") + what + QStringLiteral(" (vesk --help per l'uso)");
}

CommandLineOptions failed(const QString& what) {
    return {CommandLineOptions::Action::Fail, std::nullopt, failure(what)};
}

// The scheme is not looked at yet: a web link also counts, so that fromLink can refuse it by its
// scheme instead of it being tried as a host name.
bool looksLikeLink(const QString& argument) {
    return argument.contains(QStringLiteral("://"));
}

// The connection dialog's rules: what its fields would hold and its Connect button accept.
CommandLineOptions target(const QString& host, const QString& port) {
    // Text that is too long is refused, not cut, since a shortened host would be a different host.
    if (host.size() > static_cast<qsizetype>(kHostMaxLength)) {
        // The typed text is filled in last: a "%1" inside it is then left alone instead of being
        // taken for a placeholder.
        return failed(
            QStringLiteral("l'host ha pi\u00F9 di %1 caratteri: %2").arg(kHostMaxLength).arg(host));
    }
    if (port.size() > static_cast<qsizetype>(kPortMaxLength)) {
        return failed(QStringLiteral("la porta ha pi\u00F9 di %1 caratteri: %2")
                          .arg(kPortMaxLength)
                          .arg(port));
    }
    ConnectTarget wanted{toCp1252(host), toCp1252(port)};
    // Tested before the fields as a whole, because any refusal further down is reported as a bad
    // port.
    if (wanted.host.empty()) {
        return failed(QStringLiteral("manca l'host"));
    }
    if (!connectFieldsUsable(wanted.host, wanted.port)) {
        return failed(QStringLiteral("porta non valida: ") + port);
    }
    return {CommandLineOptions::Action::Start, std::move(wanted), {}};
}

CommandLineOptions fromLink(const QString& link) {
    // Strict mode makes a malformed link invalid, where the tolerant default would try to repair
    // it.
    const QUrl url(link, QUrl::StrictMode);
    const bool telnet = url.scheme().compare(QStringLiteral("telnet"), Qt::CaseInsensitive) == 0;
    const bool telnets = url.scheme().compare(QStringLiteral("telnets"), Qt::CaseInsensitive) == 0;
    // Only a valid link is refused for its scheme; one that did not parse goes on to the message
    // about the expected form.
    if (url.isValid() && !telnet && !telnets) {
        return failed(QStringLiteral("si aprono solo i collegamenti telnet:// e telnets://, non ") +
                      link);
    }
    // Parts that a connection has no use for are refused, not dropped in silence. After the
    // scheme, HOST:4000 and HOST:4000/ pass, while USER@HOST:4000 and HOST:4000/room do not.
    const bool plain = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                       !url.hasQuery() && !url.hasFragment() &&
                       (url.path().isEmpty() || url.path() == QStringLiteral("/"));
    if (!plain) {
        return failed(telnets ? QStringLiteral("collegamento non valido, si attende "
                                               "telnets://HOST:PORTA[/]: ") +
                                    link
                              : QStringLiteral("collegamento non valido, si attende "
                                               "telnet://HOST[:PORTA][/]: ") +
                                    link);
    }
    if (telnets) {
        // TLS games have no port of their own to fall back on.
        if (url.port() == -1) {
            return failed(QStringLiteral("un collegamento telnets:// vuole la porta "
                                         "(telnets://HOST:PORTA): ") +
                          link);
        }
        // FullyEncoded gives an international host name in its ASCII form, which the conversion to
        // Windows-1252 in target() cannot damage.
        CommandLineOptions options =
            target(url.host(QUrl::FullyEncoded), QString::number(url.port()));
        // A failed target() holds no connection; its message then goes back unchanged.
        if (options.connectTo) {
            options.connectTo->tls = true;
        }
        return options;
    }
    // A telnet link without a port means the telnet port.
    return target(url.host(QUrl::FullyEncoded), QString::number(url.port(kTelnetPort)));
}

} // namespace

// The first argument must be the program's own name, which QCommandLineParser skips. The order of
// the checks decides which request wins when several are given.
CommandLineOptions parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra questo aiuto ed esce."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra la versione ed esce."));
    // Naming a value makes it compulsory: --prova-regole with nothing after it makes parse() fail,
    // and the parser's own error text is reported.
    const QCommandLineOption testRules(QStringLiteral("prova-regole"),
                                       QStringLiteral("Prova le regole su un file."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption rules(QStringLiteral("regole"),
                                   QStringLiteral("Il file delle regole da provare."),
                                   QStringLiteral("REGOLE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(testRules);
    parser.addOption(rules);
    // parse() only records what it finds, whereas process() would itself print errors and end the
    // program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The parser gives unknown names without their dashes, so they are put back by length:
            // "x" becomes "-x" and "foo" becomes "--foo".
            const QString dashes =
                unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return failed(QStringLiteral("opzione sconosciuta: ") + dashes + unknown.first());
        }
        return failed(parser.errorText());
    }
    // Help comes before version, and both before any check of the words, so --help with too many
    // words still shows the help.
    if (parser.isSet(help)) {
        return {CommandLineOptions::Action::ShowHelp, std::nullopt, {}};
    }
    if (parser.isSet(version)) {
        return {CommandLineOptions::Action::ShowVersion, std::nullopt, {}};
    }

    const QStringList words = parser.positionalArguments();
    if (parser.isSet(testRules)) {
        // FILE is the option's value and not a word, so any word left over is a mistake.
        if (!words.isEmpty()) {
            return failed(QStringLiteral("dopo --prova-regole FILE non va altro: ") +
                          words.first());
        }
        CommandLineOptions options{CommandLineOptions::Action::TestRules, std::nullopt, {}};
        // Without --regole the second value is an empty string, the case in which the help
        // promises regole.toml from the data folder.
        options.testRules = {parser.value(testRules), parser.value(rules)};
        return options;
    }
    if (parser.isSet(rules)) {
        return failed(QStringLiteral("--regole va con --prova-regole FILE"));
    }
    if (words.size() > 2) {
        return failed(QStringLiteral("troppi argomenti: al massimo HOST e PORTA"));
    }
    // With no words there is no target, and the help describes this as opening the window without
    // connecting.
    if (words.isEmpty()) {
        return {};
    }
    if (looksLikeLink(words.first())) {
        if (words.size() > 1) {
            return failed(QStringLiteral("dopo un collegamento non va altro: ") + words.last());
        }
        return fromLink(words.first());
    }
    // An explicit port means a host, so no world name is recorded. This is how a host that shares
    // its name with a world can be reached.
    if (words.size() == 2) {
        return target(words.first(), words.last());
    }
    // One word names a saved world or a host: which, only the worlds file can say.
    CommandLineOptions options = target(words.first(), fromCp1252(kDefaultPort));
    // Both readings travel together: connectTo holds the word as a host on the default port, and
    // world holds it as typed.
    if (options.action == CommandLineOptions::Action::Start) {
        options.world = words.first();
    }
    return options;
}

// One arg() call fills every place that has the same number, so the second covers both uses of %2.
QString commandLineHelp() {
    return QStringLiteral(
               "Uso: vesk [telnet://HOST[:PORTA][/] | telnets://HOST:PORTA[/] | NOME | "
               "HOST [PORTA]]\n"
               "     vesk --prova-regole FILE [--regole REGOLE]\n"
               "\n"
               "VesK Telnet Client, il client per i MUD italiani.\n"
               "Senza argomenti si apre la finestra senza collegarsi; con un host si collega\n"
               "subito, come il comando Collegati. Un collegamento telnet:// senza porta usa\n"
               "la porta %1; un HOST senza PORTA usa la porta %2. Un collegamento telnets://\n"
               "si collega cifrato (TLS) e vuole sempre la porta.\n"
               "NOME \u00E8 un mondo salvato in Strumenti, Mondi: si collega con le sue\n"
               "opzioni. Se un mondo e un host hanno lo stesso nome, vince il mondo; per\n"
               "l'host, date anche la porta (vesk HOST %2).\n"
               "Con --prova-regole applica le regole (regole.toml nella cartella dei dati,\n"
               "o il file REGOLE) alle righe di una trascrizione o di un registro salvato\n"
               "e scrive che cosa farebbe ogni regola, senza aprire la finestra.\n"
               "\n"
               "Opzioni:\n"
               "  -h, --help     Mostra questo aiuto ed esce.\n"
               "  -v, --version  Mostra la versione ed esce.\n"
               "  --prova-regole FILE  Prova le regole sul file ed esce.\n"
               "  --regole REGOLE      Il file delle regole da provare.\n")
        .arg(kTelnetPort)
        .arg(fromCp1252(kDefaultPort));
}

} // namespace vesk
