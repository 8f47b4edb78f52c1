/*
 * Names the sections and keys of the settings store, with built-in default values, and reads a
 * text setting with a fallback. The section and key strings are what the store is asked for, so
 * changing one leaves values saved under the old name unread.
 */
#pragma once

#include "platform/settings_store.h"

#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kSectionOptions = "options";
inline constexpr std::string_view kSectionFonts = "fonts";
inline constexpr std::string_view kSectionPosition = "position";

inline constexpr std::string_view kKeyEcho = "Echo";
inline constexpr std::string_view kKeyFontName = "fontname";
inline constexpr std::string_view kKeyFontSize = "fontsize";
inline constexpr std::string_view kKeyLeft = "Left";
inline constexpr std::string_view kKeyTop = "Top";
inline constexpr std::string_view kKeyHeight = "Height";
inline constexpr std::string_view kKeyWidth = "Width";

// The size is a number while readSetting() takes and returns text, so it cannot serve as that
// function's fallback without conversion.
inline constexpr std::string_view kDefaultFontName = "Verdana";
inline constexpr double kDefaultFontSize = 9;

// Values of section "options" that the program reads but never writes: the user may set
// them in the store by hand.
inline constexpr std::string_view kKeyDefaultHost = "DefaultHost";
inline constexpr std::string_view kKeyMaintainerEmail = "MaintainerEmail";
inline constexpr std::string_view kKeyWebAddress = "WebAddress";

inline constexpr std::string_view kBuiltInDefaultHost = "localhost";
inline constexpr std::string_view kBuiltInMaintainerEmail = "vesk-telnet@example.org";
inline constexpr std::string_view kBuiltInWebAddress = "https://vesk-telnet.example.org";

// The fallback replaces only an absent value: if the store returns an empty string, the caller
// gets that empty string. The result is a string of its own, independent of the views passed in.
inline std::string readSetting(const SettingsStore& store, std::string_view section,
                               std::string_view key, std::string_view fallback) {
    return store.read(section, key).value_or(std::string(fallback));
}

} // namespace vesk
