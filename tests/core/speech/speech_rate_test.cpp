/*
 * Checks that a stored speech rate is read as a number held between -1 and 1, with 0 for a
 * missing, empty or unreadable value.
 */
#include "core/speech/speech_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

TEST(parseSpeechRate, ReadsPointOrCommaAndKeepsToTheRange) {
    // The text 0.5x gives 0 and not 0.5, since leftover characters spoil the whole value.
    const struct {
        std::optional<std::string> stored;
        double rate;
    } cases[] = {
        {std::nullopt, 0}, {"0.5", 0.5}, {"-0,25", -0.25}, {" 1 ", 1},  {"3", 1},
        {"-7.5", -1},      {"", 0},      {"veloce", 0},    {"0.5x", 0}, {"nan", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(parseSpeechRate(c.stored), c.rate) << c.stored.value_or("(none)");
    }
}

} // namespace
} // namespace vesk
