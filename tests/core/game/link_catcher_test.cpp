/*
 * Checks which word CatchLink picks out of a batch of game text. The batch must hold a speech or
 * whisper trigger and the marker, otherwise there is no result. The word is the one around the
 * last marker, bounded by spaces, after CR LF pairs and ">" are removed.
 */
#include "support/reference/catch_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

struct Catch {
    const char* name;
    std::string batch;
    std::string marker;
    std::optional<std::string> word;
};

class LinkCatcher : public testing::TestWithParam<Catch> {};

TEST_P(LinkCatcher, FindsTheWord) {
    EXPECT_EQ(CatchLink(GetParam().batch, GetParam().marker), GetParam().word);
}

// 119 characters long, to show that the word is not cut short.
const std::string kLongUrl = "http://example.org/" + std::string(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Passes, LinkCatcher,
    testing::Values(
        Catch{"NoTrigger", "Vedi www.example.org\r\n", "www", std::nullopt},
        Catch{"NoMarker", "Ospite dice 'ciao'\r\n", "www", std::nullopt},
        Catch{"ClosingApostropheStays", "Ospite dice 'vai su www.example.org'\r\n", "www",
              "www.example.org'"},
        Catch{"LaterOfTwoWins", "Ospite dice 'http://a.it e http://b.it'\r\n", "http",
              "http://b.it'"},
        Catch{"JoinedAcrossTheLineEnd", "Ospite dice 'www.a.it\r\nTu sei qui.", "www",
              "'www.a.itTu"},
        Catch{"AngleBrackets", "Ospite dice <http://a.it>.\r\n", "http", "<http://a.it."},
        Catch{"LongLinkWhole", "Ospite sussurra " + kLongUrl + "\r\n", "http", kLongUrl},
        Catch{"TriggerOnAnotherLine", "Una porta: http://a.it\r\nOspite dice 'ciao'\r\n", "http",
              "http://a.itOspite"},
        Catch{"TriggerInsideAWord", "Un indice: tel:123\r\n", "tel:", "tel:123"},
        Catch{"MarkersAreCaseSensitive", "Ospite dice 'WWW.A.IT'\r\n", "www", std::nullopt},
        Catch{"TriggersAreCaseSensitive", "Dice Ospite: www.a.it\r\n", "www", std::nullopt},
        Catch{"WordAtTheStart", "a@b.it dice", "@", "a@b.it"},
        // Only CR LF pairs and ">" go: a lone CR stays, and a ">" between CR and LF
        // leaves a pair that was not one when the pairs were removed.
        Catch{"OnlyPairsAndClosingBracketsGo", "dice x@y\r>\n\"'>,.", "@", "x@y\r\n\"',."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk
