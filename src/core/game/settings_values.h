#pragma once

#include "core/text/text_encoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// "True", "False", or a number (on unless 0). Missing or unreadable: on.
bool parseEchoFlag(const std::optional<std::string>& stored);
std::string_view formatEchoFlag(bool on);

// An option under [strumenti] or of a world: "1" or "0"; anything else is nullopt.
std::optional<bool> parseOptionFlag(std::string_view stored);
std::string_view formatOptionFlag(bool on);

// "Codifica": "utf-8" or "windows-1252"; anything else is nullopt.
std::optional<TextEncoding> parseEncoding(std::string_view stored);
std::string_view formatEncoding(TextEncoding encoding);

// A font size held with four decimal places, in its shortest decimal form.
std::string formatFontSize(double points, char decimalSeparator);
// nullopt when the text is not a number in that form.
std::optional<double> parseFontSize(std::string_view text, char decimalSeparator);

// A window measure in twips (single precision), in its shortest decimal form.
std::string formatMeasure(float twips, char decimalSeparator);

} // namespace vesk
