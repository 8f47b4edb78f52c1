/*
 * Checks how a JSON object of vitals becomes one line to show and one to speak, and how a single
 * field is read as text. Both lines are made from the same field list, so pairing is tested once
 * for the two forms.
 */
#include "gmcp/gmcp_fields.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct VitalsCase {
    const char* name;
    std::string json;
    std::string shown;
    std::string spoken;
};

class GmcpVitals : public testing::TestWithParam<VitalsCase> {};

TEST_P(GmcpVitals, PairEachFieldWithItsMaximumInTheGamesOrder) {
    const auto& c = GetParam();
    // The ordered JSON type keeps keys as they appear in the text; the library's default type
    // would sort them.
    const auto fields = vitalsFields(nlohmann::ordered_json::parse(c.json));
    EXPECT_EQ(vitalsLine(fields), c.shown);
    EXPECT_EQ(spokenVitals(fields), c.spoken);
}

// "maxHP" ahead of "HP" still gives "HP 120/150", in either letter case and with quoted numbers. A
// maximum without its field stays a field of its own, and arrays, objects and nulls are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, GmcpVitals,
    testing::Values(VitalsCase{"MaxAndMaxUnderscore",
                               R"({"hp":120,"maxhp":150,"mp":40,"max_mp":80})",
                               "hp 120/150, mp 40/80", "hp 120 su 150, mp 40 su 80"},
                    VitalsCase{"MaximumBeforeItsField", R"({"maxHP":"150","HP":"120","mv":9})",
                               "HP 120/150, mv 9", "HP 120 su 150, mv 9"},
                    VitalsCase{"MaximumAlone", R"({"maxhp":150})", "maxhp 150", "maxhp 150"},
                    VitalsCase{"GamesOrderKept", R"({"stato":"in piedi","xp":3,"hp":1,"maxhp":2})",
                               "stato in piedi, xp 3, hp 1/2", "stato in piedi, xp 3, hp 1 su 2"},
                    VitalsCase{"OnlyScalars", R"({"a":[1],"b":{"c":1},"d":null,"e":true,"f":1.5})",
                               "e true, f 1.5", "e true, f 1.5"},
                    VitalsCase{"NotAnObject", "[1,2]", "", ""}),
    test::CaseName());

TEST(GmcpFieldText, IsAStringAsItIsOrANumberAsWritten) {
    const auto value = nlohmann::ordered_json::parse(
        R"({"channel":"gilda","n":-12,"x":2.5,"o":{"a":1},"t":"a \"b\""})");
    EXPECT_EQ(fieldText(value, "channel"), "gilda");
    EXPECT_EQ(fieldText(value, "n"), "-12");
    EXPECT_EQ(fieldText(value, "x"), "2.5");
    EXPECT_EQ(fieldText(value, "t"), "a \"b\"");
    EXPECT_EQ(fieldText(value, "o"), std::nullopt);
    EXPECT_EQ(fieldText(value, "missing"), std::nullopt);
    // An array has no named fields, so "0" is not taken as an index.
    EXPECT_EQ(fieldText(nlohmann::ordered_json::parse("[1]"), "0"), std::nullopt);
}

} // namespace
} // namespace vesk
