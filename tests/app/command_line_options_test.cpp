/*
 * Pins down how command-line words become one action, with a connection target, a world name, rule
 * test files or an error as its details. Two tests walk through tables of accepted and refused
 * words; the others check single calls. Messages and the usage line are compared as Italian text,
 * so rewording them in the parser breaks these tests.
 */
#include "app/command_line_options.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using Action = CommandLineOptions::Action;

// Puts a program name in front, as a real argument list has one, so the cases list just the words
// after it.
CommandLineOptions parse(const QStringList& words) {
    return parseCommandLine(QStringList{QStringLiteral("vesk")} + words);
}

TEST(CommandLineOptionsTest, NoArgumentStartsWithoutConnecting) {
    const CommandLineOptions options = parse({});
    EXPECT_EQ(options.action, Action::Start);
    EXPECT_FALSE(options.connectTo.has_value());
}

TEST(CommandLineOptionsTest, AHostOrATelnetLinkConnectsAtStart) {
    struct Case {
        QStringList words;
        std::string host;
        std::string port;
        // Rows for telnet links, plain hosts and blanks leave tls out and so expect false; the
        // telnets rows set it.
        bool tls = false;
    };
    const std::vector<Case> cases = {
        {{"telnet://127.0.0.1:4000"}, "127.0.0.1", "4000"},
        {{"telnet://mud.example.org:4000/"}, "mud.example.org", "4000"},
        // The telnet scheme's own port.
        {{"telnet://mud.example.org"}, "mud.example.org", "23"},
        {{"TELNET://mud.example.org/"}, "mud.example.org", "23"},
        {{"telnet://[::1]:4000"}, "::1", "4000"},
        // The connection dialog's default port.
        {{"mud.example.org"}, "mud.example.org", "8010"},
        {{"127.0.0.1", "4000"}, "127.0.0.1", "4000"},
        // The port text goes as it stands, as the dialog's field would hold it: the
        // connect request reads its number.
        {{"mud.example.org", "99999"}, "mud.example.org", "99999"},
        {{"mud.example.org", "40ab"}, "mud.example.org", "40ab"},
        // Blanks are a host to the dialog, and its text becomes Windows-1252 bytes.
        {{" "}, " ", "8010"},
        {{QStringLiteral("citt\u00E0"), "4000"}, "citt\xE0", "4000"},
        {{"--", "mud.example.org"}, "mud.example.org", "8010"},
        {{"telnets://mud.example.org:4000"}, "mud.example.org", "4000", true},
        {{"TELNETS://127.0.0.1:992/"}, "127.0.0.1", "992", true},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = parse(c.words);
        // A failed ASSERT ends the whole test, which keeps the dereference below off an empty
        // connectTo; the label tells which row it was.
        ASSERT_EQ(options.action, Action::Start) << c.words.join(' ').toStdString();
        ASSERT_TRUE(options.connectTo.has_value()) << c.words.join(' ').toStdString();
        EXPECT_EQ(*options.connectTo, (ConnectTarget{c.host, c.port, c.tls}))
            << c.words.join(' ').toStdString();
        // Only one word alone may name a saved world.
        const QStringList words = c.words.filter(QRegularExpression(QStringLiteral("^(?!--$)")));
        EXPECT_EQ(options.world.has_value(),
                  words.size() == 1 && !words.first().contains(QStringLiteral("://")))
            << c.words.join(' ').toStdString();
    }
    // Blanks inside one word stay part of the name.
    EXPECT_EQ(parse({QStringLiteral("Il Mio Gioco")}).world, QStringLiteral("Il Mio Gioco"));
}

TEST(CommandLineOptionsTest, HelpAndVersionAnswerWhateverFollows) {
    EXPECT_EQ(parse({"--help"}).action, Action::ShowHelp);
    EXPECT_EQ(parse({"-h", "mud.example.org"}).action, Action::ShowHelp);
    EXPECT_EQ(parse({"--version"}).action, Action::ShowVersion);
    EXPECT_EQ(parse({"-v"}).action, Action::ShowVersion);
    // Just the first line is compared; the text after it may change freely.
    EXPECT_TRUE(commandLineHelp().startsWith(
        QStringLiteral("Uso: vesk [telnet://HOST[:PORTA][/] | telnets://HOST:PORTA[/] | NOME | "
                       "HOST [PORTA]]\n")));
}

// --regole may come before --prova-regole, and without it the second member stays empty. A missing
// log, a spare word or a rules file without a log fails.
TEST(CommandLineOptionsTest, TheRulesTestBenchTakesALogAndMaybeARulesFile) {
    const CommandLineOptions bare = parse({"--prova-regole", "log.txt"});
    EXPECT_EQ(bare.action, Action::TestRules);
    EXPECT_EQ(bare.testRules, (RuleTestFiles{QStringLiteral("log.txt"), {}}));
    const CommandLineOptions named = parse({"--regole", "r.toml", "--prova-regole", "log.txt"});
    EXPECT_EQ(named.action, Action::TestRules);
    EXPECT_EQ(named.testRules,
              (RuleTestFiles{QStringLiteral("log.txt"), QStringLiteral("r.toml")}));
    EXPECT_EQ(parse({"--prova-regole"}).action, Action::Fail);
    EXPECT_EQ(parse({"--prova-regole", "log.txt", "host"}).action, Action::Fail);
    EXPECT_EQ(parse({"--regole", "r.toml"}).action, Action::Fail);
}

TEST(CommandLineOptionsTest, AnArgumentThatCannotBeReadFailsWithOneLine) {
    struct Case {
        QStringList words;
        QString says;
    };
    // says is a part of the expected message. Some rows mark a border with the accepted table:
    // 40ab passes there but abc fails here, and 99999 passes as a word of its own but not inside a
    // link, while 123456 is refused for its six characters.
    const std::vector<Case> cases = {
        {{"--bogus"}, "opzione sconosciuta: --bogus"},
        {{"-x"}, "opzione sconosciuta: -x"},
        {{"ftp://x"}, "solo i collegamenti telnet:// e telnets://, non ftp://x"},
        {{"http://mud.example.org:4000"}, "non http://mud.example.org:4000"},
        {{"telnets://mud.example.org"}, "telnets:// vuole la porta"},
        {{"telnets://mud.example.org/"}, "telnets:// vuole la porta"},
        {{"telnets://user@mud.example.org:992"}, "si attende telnets://HOST:PORTA"},
        {{"telnet://"}, "collegamento non valido"},
        {{"telnet://mud.example.org:99999"}, "collegamento non valido"},
        {{"telnet://user@mud.example.org"}, "collegamento non valido"},
        {{"telnet://mud.example.org/room"}, "collegamento non valido"},
        {{"telnet://mud.example.org?x=1"}, "collegamento non valido"},
        {{"telnet://mud.example.org:0"}, "porta non valida: 0"},
        {{"telnet://mud.example.org", "4000"}, "dopo un collegamento non va altro: 4000"},
        {{"a", "b", "c"}, "troppi argomenti"},
        {{"", "4000"}, "manca l'host"},
        {{"mud.example.org", "abc"}, "porta non valida: abc"},
        {{"mud.example.org", "0"}, "porta non valida: 0"},
        {{"mud.example.org", "123456"}, "la porta ha pi\u00F9 di 5 caratteri: 123456"},
        {{QString(65, QLatin1Char('h'))}, "l'host ha pi\u00F9 di 64 caratteri"},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = parse(c.words);
        const std::string label = c.words.join(' ').toStdString();
        // EXPECT lets the remaining rows run after a failure. Whatever the cause, a refused
        // command line gives no target and an error that begins with the program name and has no
        // line break.
        EXPECT_EQ(options.action, Action::Fail) << label;
        EXPECT_FALSE(options.connectTo.has_value()) << label;
        EXPECT_TRUE(options.error.startsWith(QStringLiteral("vesk: "))) << label;
        EXPECT_TRUE(options.error.contains(c.says)) << label << ": " << options.error.toStdString();
        EXPECT_FALSE(options.error.contains(QLatin1Char('\n'))) << label;
    }
    // 64 characters are a host the dialog's field holds.
    EXPECT_EQ(parse({QString(64, QLatin1Char('h'))}).action, Action::Start);
}

} // namespace
} // namespace vesk
