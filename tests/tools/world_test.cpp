/*
 * Checks the map and the room texts of the practice world without a server. Directions are read
 * from words, exits are looked up by room number, and the room views are compared with the exits
 * and searched for words and bytes that would disturb the client.
 */
#include "practice-server/world.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

TEST(PracticeWorld, ReadsShortAndWrittenOutDirections) {
    struct Case {
        const char* word;
        std::optional<Direction> direction;
    };
    // Only exact lower-case words count: a capital, a trailing space, a cut word or an extra
    // letter gives no direction. West is 'o', so 'w' is refused.
    const Case cases[] = {
        {"n", Direction::N},         {"nord", Direction::N},       {"so", Direction::SO},
        {"sudovest", Direction::SO}, {"ne", Direction::NE},        {"nordest", Direction::NE},
        {"o", Direction::O},         {"ovest", Direction::O},      {"w", std::nullopt},
        {"N", std::nullopt},         {"n ", std::nullopt},         {"", std::nullopt},
        {"su", std::nullopt},        {"nordovestt", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDirection(c.word), c.direction) << '"' << c.word << '"';
    }
}

TEST(PracticeWorld, MapEdgesHaveNoWayOut) {
    const int corner = 0; // north-west
    // NE leaves the corner over the north edge alone and SO over the west edge alone, so both
    // edges matter on the diagonals too.
    for (const Direction d :
         {Direction::N, Direction::O, Direction::NO, Direction::NE, Direction::SO}) {
        EXPECT_FALSE(exitFrom(corner, d)) << directionWord(d);
    }
    EXPECT_EQ(exitFrom(corner, Direction::SE), kStartRoom);
    // Room numbers just outside the range, one below the first and one past the last, have no
    // exits.
    EXPECT_FALSE(exitFrom(-1, Direction::N));
    EXPECT_FALSE(exitFrom(kRoomCount, Direction::N));
}

TEST(PracticeWorld, RoomViewListsTheExitsThatExist) {
    EXPECT_NE(describeRoom(kStartRoom).find("Uscite: n, s, e, o, ne, no, se, so.\r\n"),
              std::string::npos);
    EXPECT_NE(describeRoom(0).find("Uscite: s, e, se.\r\n"), std::string::npos);
    EXPECT_NE(describeRoom(8).find("Uscite: n, o, no.\r\n"), std::string::npos);
}

// The client wraps at 80 columns, catches links and answers automatically when a text holds
// "dice" or "sussurra": room views must give it long lines and must not trigger it.
TEST(PracticeWorld, RoomTextsSuitTheClient) {
    bool accented = false;
    for (int room = 0; room < kRoomCount; ++room) {
        const Room& r = rooms()[static_cast<std::size_t>(room)];
        EXPECT_GT(r.description.size(), 80u) << r.name;
        const std::string view = describeRoom(room);
        EXPECT_EQ(view.find("dice"), std::string::npos) << r.name;
        EXPECT_EQ(view.find("sussurra"), std::string::npos) << r.name;
        // C3 is the lead byte of accented letters such as this one in UTF-8, while a single-byte
        // code page writes it as E8.
        EXPECT_EQ(view.find('\xC3'), std::string::npos) << r.name << " holds UTF-8";
        accented = accented || view.find('\xE8') != std::string::npos;
    }
    // Without one accented text the encoding check above would prove nothing.
    EXPECT_TRUE(accented);
}

} // namespace
} // namespace practice
