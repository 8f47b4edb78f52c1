/*
 * Gives argument lists to parseOptions() and checks the outcome: filled options, a refusal with an
 * error text, or a request for help. The options are absent in the last two cases, so tests assert
 * that they exist before reading a field.
 */
#include "practice-server/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace practice {
namespace {

TEST(PracticeOptions, DefaultsServeTheConnectionDialogsDefault) {
    const ParsedOptions parsed = parseOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->port, 8010);
    EXPECT_EQ(parsed.options->floodMb, 0u);
    EXPECT_GT(parsed.options->chatterMs, 0);
    EXPECT_GT(parsed.options->keepaliveMs, 0);
    EXPECT_FALSE(parsed.options->colour);
    EXPECT_FALSE(parsed.options->lf);
}

TEST(PracticeOptions, ReadsEveryOptionInBothForms) {
    // Values come both as a separate argument and after "=". The seed is the largest 32-bit
    // number, 2^32 - 1, and 0 is accepted for the port and for the chatter time.
    const ParsedOptions parsed =
        parseOptions({"--port", "0", "--host=localhost", "--chatter-ms", "0", "--keepalive-ms=250",
                      "--flood-mb", "16", "--seed=4294967295", "--colour", "--lf", "--naws",
                      "--mtts", "--mssp", "--mccp"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->port, 0);
    EXPECT_EQ(parsed.options->host, "localhost");
    EXPECT_EQ(parsed.options->chatterMs, 0);
    EXPECT_EQ(parsed.options->keepaliveMs, 250);
    EXPECT_EQ(parsed.options->floodMb, 16u);
    EXPECT_EQ(parsed.options->seed, 4294967295u);
    EXPECT_TRUE(parsed.options->colour);
    EXPECT_TRUE(parsed.options->lf);
    const ServerOptions server = parsed.options->server;
    EXPECT_TRUE(server.naws && server.mtts && server.mssp && server.mccp);
}

TEST(PracticeOptions, RefusesWhatItCannotUse) {
    // 65536 and 4294967296 lie one past the largest port and seed. Numbers must fill the whole
    // argument, so "80a" and " 5" fail as well. The rest lack a value or a name, use an unknown
    // option, or give --tls fewer than two usable files.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80a"},
        {"--port", ""},
        {"--port"},
        {"--seed", "4294967296"},
        {"--flood-mb", "x"},
        {"--host="},
        {"--verbose", "1"},
        {"8010"},
        {"--chatter-ms", " 5"},
        {"--tls", "server.crt"},
        {"--tls", "", "server.key"},
    };
    for (const auto& args : cases) {
        const ParsedOptions parsed = parseOptions(args);
        EXPECT_FALSE(parsed.options) << args.front();
        // A refusal must also say why.
        EXPECT_FALSE(parsed.error.empty()) << args.front();
    }
}

TEST(PracticeOptions, TlsTakesACertificateAndAKey) {
    // --tls takes the two arguments after it, and the trailing --utf8 shows that reading goes on
    // behind them.
    const ParsedOptions parsed = parseOptions({"--tls", "server.crt", "server.key", "--utf8"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->tlsCertificate, "server.crt");
    EXPECT_EQ(parsed.options->tlsKey, "server.key");
    EXPECT_TRUE(parsed.options->utf8);
}

TEST(PracticeOptions, HelpStopsReading) {
    // "--port x" would be refused by itself; here it is never reached, because --help ends the
    // reading first.
    const ParsedOptions parsed = parseOptions({"--help", "--port", "x"});
    EXPECT_TRUE(parsed.help);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(usage().find("--flood-mb"), std::string_view::npos);
}

} // namespace
} // namespace practice
