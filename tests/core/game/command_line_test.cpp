#include "core/game/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct RewriteCase {
    std::string typed;
    std::string sent;
};

// Accented letters as Windows-1252 bytes; the string literals are split after each
// escape so that a following letter is not read as a hex digit.
const RewriteCase kRewriteCases[] = {
    {"per\xF2", "pero'"},
    {"cos\xEC \xE8", "cosi' e'"},
    {"Per\xF2", "Pero'"},
    {"PER\xD2", "PER\xD2"},
    {"Confondi", "Confondi"},
    {"confondi", "confondi te stesso nell'armonia paziente del cosmo"},
    {"confondiamo", "confondi te stesso nell'armonia paziente del cosmoamo"},
    {"confond\xEC", "confondi te stesso nell'armonia paziente del cosmo'"},
    {"\xE8\xE9\xE0\xEC\xF2\xF9", "e'e'a'i'o'u'"},
    // Upper-case and acute forms other than \xE9 have no row.
    {"\xC8\xC0\xCC\xD2\xD9\xE1\xED\xF3\xFA", "\xC8\xC0\xCC\xD2\xD9\xE1\xED\xF3\xFA"},
    {"confondiconfondi", "confondi te stesso nell'armonia paziente del cosmo"
                         "confondi te stesso nell'armonia paziente del cosmo"},
    {"dici confondi a t\xF9", "dici confondi te stesso nell'armonia paziente del cosmo a tu'"},
    {"   ", "   "},
    {"", ""},
};

TEST(RewriteCommandTest, RewritesEveryRowInOrder) {
    for (const RewriteCase& c : kRewriteCases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RewriteCommand(c.typed), c.sent);
    }
}

TEST(RewriteCommandTest, TypedLimitDoesNotBoundTheSentLine) {
    std::string typed;
    for (int i = 0; i < 64; ++i) {
        typed += "confondi";
    }
    ASSERT_EQ(typed.size(), 512u);
    EXPECT_EQ(RewriteCommand(typed).size(), 512u + 64u * 42u);
}

TEST(EchoToggleMessageTest, NamesTheNewState) {
    EXPECT_EQ(echoToggleMessage(true), "ECHO is now ON");
    EXPECT_EQ(echoToggleMessage(false), "ECHO is now OFF");
}

} // namespace
} // namespace vesk
