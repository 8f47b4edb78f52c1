#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The seven rows in order, one pass each: six accented vowels become vowel and
// apostrophe, then "confondi" is expanded.
std::string RewriteCommand(std::string_view typed);
// The same rewrite of a UTF-8 command, for a link that speaks UTF-8: the accented letters
// and the alias as above, every other character left as typed.
std::string rewriteUnicodeCommand(std::string_view typed);

inline constexpr std::string_view kNotConnectedMessage = "Dovresti collegarti prima...";
// The status line written after the echo flag was switched to nowOn.
std::string_view echoToggleMessage(bool nowOn);

} // namespace vesk
