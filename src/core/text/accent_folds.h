#pragma once

#include <array>
#include <string_view>

namespace vesk {

// The accented letters that the client writes as vowel and apostrophe, as Windows-1252
// bytes (è é à ì ò ù): the command line's rewrite and the transcript search both read
// them from here, so that what is sent and what is found agree.
struct AccentFold {
    char accented;
    std::string_view apostropheForm;
};

inline constexpr std::array<AccentFold, 6> kAccentFolds{{
    {'\xE8', "e'"},
    {'\xE9', "e'"},
    {'\xE0', "a'"},
    {'\xEC', "i'"},
    {'\xF2', "o'"},
    {'\xF9', "u'"},
}};

} // namespace vesk
