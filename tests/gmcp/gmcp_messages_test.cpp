/*
 * Feeds package names and JSON texts to GmcpMessages::read() and checks that a message is either
 * read whole or leaves no trace. The table test compares read()'s result with what a registered
 * observer was handed and with what last() holds, so the three cannot drift apart. The second test
 * checks how later messages replace earlier ones and what reset() clears.
 */
#include "gmcp/gmcp_messages.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

// The innermost array is empty, so the text is valid JSON: nested(2) gives "[[]]". The depth must
// not be negative, as the cast would turn it into a huge length.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

class Recorder : public GmcpObserver {
public:
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override {
        const nlohmann::ordered_json& value = message.value();
        // dump() without an indent writes no spaces, so {"hp": 120} is recorded as {"hp":120}.
        read.emplace_back(package, value.dump());
    }
    std::vector<std::pair<std::string, std::string>> read;
};

struct JsonCase {
    const char* name;
    std::string data;
    bool read;
    std::string dumped; // as the observer got it, when read
};

class GmcpJson : public testing::TestWithParam<JsonCase> {};

TEST_P(GmcpJson, IsReadOrSkippedWhole) {
    const auto& c = GetParam();
    GmcpMessages messages;
    Recorder recorder;
    messages.addObserver(&recorder);
    EXPECT_EQ(messages.read("Pkg.Name", c.data), c.read);
    if (c.read) {
        // Stops the test here when nothing was recorded, before read[0] is indexed.
        ASSERT_EQ(recorder.read.size(), 1U);
        EXPECT_EQ(recorder.read[0].first, "Pkg.Name");
        EXPECT_EQ(recorder.read[0].second, c.dumped);
        EXPECT_EQ(messages.last().at("Pkg.Name").value().dump(), c.dumped);
    } else {
        EXPECT_TRUE(recorder.read.empty());
        EXPECT_TRUE(messages.last().empty());
    }
}

// In UTF-8, E0 opens a three-byte sequence and C3 a two-byte one, so the quote right after either
// breaks the text. The last case has an escaped quote between its brackets: a depth count that
// took it for the string's end would see 100 open braces and refuse the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GmcpJson,
    testing::Values(
        JsonCase{"Object", R"({"hp": 120, "maxhp": 150})", true, R"({"hp":120,"maxhp":150})"},
        JsonCase{"FieldsKeepTheirOrder", R"({"z":1,"a":2,"m":3})", true, R"({"z":1,"a":2,"m":3})"},
        JsonCase{"NotAnObject", R"(["Char 1"])", true, R"(["Char 1"])"},
        JsonCase{"ScalarAlone", "42", true, "42"}, JsonCase{"EmptyIsNull", "", true, "null"},
        JsonCase{"Utf8Strings", "{\"t\":\"citt\xC3\xA0\"}", true, "{\"t\":\"citt\xC3\xA0\"}"},
        JsonCase{"Truncated", R"({"hp": )", false, ""},
        JsonCase{"TrailingGarbage", R"({"hp":1} x)", false, ""},
        JsonCase{"NotJson", "hp 120", false, ""},
        JsonCase{"Windows1252InAString", "{\"t\":\"citt\xE0\"}", false, ""},
        JsonCase{"BrokenUtf8InAString", "{\"t\":\"\xC3\"}", false, ""},
        JsonCase{"NestedSixtyFour", nested(64), true, nested(64)},
        JsonCase{"NestedSixtyFive", nested(65), false, ""},
        JsonCase{"BracketsInAStringAreNotNesting",
                 "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", true,
                 "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]"}),
    test::CaseName());

TEST(GmcpMessages, KeepTheLastOfEachPackageUntilReset) {
    GmcpMessages messages;
    messages.read("Char.Vitals", R"({"hp":1})");
    messages.read("Room.Info", R"({"num":7})");
    messages.read("Char.Vitals", R"({"hp":2})");
    // Truncated, so it is skipped and must not disturb the value 2 stored just before.
    messages.read("Char.Vitals", "{");
    EXPECT_EQ(messages.last().at("Char.Vitals").value().dump(), R"({"hp":2})");
    EXPECT_EQ(messages.last().size(), 2U);
    messages.reset();
    EXPECT_TRUE(messages.last().empty());
}

} // namespace
} // namespace vesk
