/*
 * Checks how worlds are stored as ini entries: which names are allowed, that a written world reads
 * back equal, and what happens to entries that cannot be used. worldKeys() gives the key and value
 * pairs for a section, and readWorlds() builds worlds from such entries, fills gaps from the
 * defaults passed in and counts problems.
 */
#include "core/session/worlds_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

World defaults() {
    World world;
    world.telnet = true;
    world.encoding = TextEncoding::Utf8;
    return world;
}

TEST(WorldNames, TakeLettersOfAnyAlphabetDigitsSpacesDashesAndUnderscores) {
    // The two digit rows mark the length limit: 40 characters pass and 41 do not. The
    // multiplication sign and the em dash are valid UTF-8 but no letters, and the last three rows
    // are broken UTF-8: a cut sequence, an overlong form and a surrogate. The split literals keep
    // the b from being read as part of the hex escape.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Tempora Sanguinis", true},
        {"mud-2_prova", true},
        {"Citt\xC3\xA0", true},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", true},
        {"1234567890123456789012345678901234567890", true},
        {"12345678901234567890123456789012345678901", false},
        {"", false},
        {" spazio", false},
        {"spazio ", false},
        {"a/b", false},
        {"a.b", false},
        {"a=b", false},
        {"a\tb", false},
        {"a\xC3\x97"
         "b",
         false},
        {"a\xE2\x80\x94"
         "b",
         false},
        {"\xC3", false},
        {"\xC0\xA0", false},
        {"\xED\xA0\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validWorldName(c.name), c.valid) << c.name;
    }
}

TEST(WorldsFile, WritesWhatItReadsBack) {
    World world = defaults();
    world.name = "Gioco";
    world.host = "mud.example.org";
    world.port = "4000";
    world.tls = true;
    world.recordSession = true;
    world.standardText = false;
    world.login = {"Gandalf", "guarda"};
    std::vector<IniEntry> entries;
    for (const auto& [key, value] : worldKeys(world)) {
        entries.push_back({worldSection(world.name), key, value});
    }
    EXPECT_EQ(entries.front().section, "mondo.Gioco");
    // Reading starts from a bare World, so the values that differ from it must have come through
    // the entries.
    const WorldsRead read = readWorlds(entries, World{});
    EXPECT_EQ(read.problems, 0u);
    ASSERT_EQ(read.worlds.size(), 1u);
    EXPECT_EQ(read.worlds.front(), world);
}

TEST(WorldsFile, KeepsWhatItCanUseAndCountsTheRest) {
    const std::vector<IniEntry> entries = {
        {"strumenti", "Host", "altro"},
        {"mondo.Buono", "Host", "mud.example.org"},
        {"mondo.Buono", "Porta", "4000"},
        {"mondo.Buono", "ColoriAnsi", "si"},
        {"mondo.Buono", "Codifica", "latin-1"},
        {"mondo.Buono", "Futuro", "qualcosa"},
        {"mondo.Buono", "Accesso", "Gandalf\r\n\nguarda\n"},
        {"mondo.SenzaPorta", "Host", "mud.example.org"},
        {"mondo.PortaZero", "Host", "mud.example.org"},
        {"mondo.PortaZero", "Porta", "0"},
        {"mondo.Nome/Strano", "Host", "mud.example.org"},
        {"mondo.Nome/Strano", "Porta", "23"},
        {"mondo.", "Host", "x"},
    };
    // Only Buono survives: the other worlds lack a port, give port 0, have a slash in the name or
    // have no name at all.
    const WorldsRead read = readWorlds(entries, defaults());
    ASSERT_EQ(read.worlds.size(), 1u);
    const World& world = read.worlds.front();
    EXPECT_EQ(world.name, "Buono");
    EXPECT_FALSE(world.ansiColours);
    // Values the file lacks or cannot give take the defaults.
    EXPECT_EQ(world.encoding, TextEncoding::Utf8);
    EXPECT_TRUE(world.telnet);
    EXPECT_FALSE(world.tls);
    // The login text is split at line breaks, with or without a carriage return, and empty lines
    // are dropped.
    EXPECT_EQ(world.login, (std::vector<std::string>{"Gandalf", "guarda"}));
    // Two values of Buono, and four worlds.
    EXPECT_EQ(read.problems, 6u);
}

} // namespace
} // namespace vesk
