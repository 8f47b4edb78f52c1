/*
 * Checks, from a table of JSON texts, which name and value pairs topLevelFields() draws from each,
 * and in what order.
 */
#include "gmcp/top_level_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(GmcpTopLevelFields, AreTheObjectsScalarsAsWrittenInOrder) {
    // Numbers keep their spelling: 1.50 does not become 1.5, and 2^64 - 1 loses no digit. In the
    // repeated names, b ends as an array, so its earlier 2 goes as well.
    const struct {
        const char* what;
        std::string json;
        TopLevelFields fields;
    } cases[] = {
        {"scalars in order",
         R"({"z":"testo","n":1.50,"e":2e3,"i":-12,"u":18446744073709551615,"b":true})",
         {{"z", "testo"},
          {"n", "1.50"},
          {"e", "2e3"},
          {"i", "-12"},
          {"u", "18446744073709551615"},
          {"b", "true"}}},
        {"nested values and their keys left out",
         R"({"a":{"b":1,"c":[2]},"d":[{"e":3}],"f":null,"g":"\u00e8"})",
         {{"g", "\xC3\xA8"}}},
        {"a name twice: its first place, its last value",
         R"({"a":1,"b":2,"a":"x","b":[]})",
         {{"a", "x"}}},
        {"not an object", R"([{"a":1}])", {}},
        {"a scalar alone", "7", {}},
        {"not JSON", R"({"a":)", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(topLevelFields(c.json), c.fields) << c.what;
    }
}

} // namespace
} // namespace vesk
