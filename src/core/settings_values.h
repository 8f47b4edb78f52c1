#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// "True", "False", or a number (on unless 0). Missing or unreadable: on.
bool ParseEchoFlag(const std::optional<std::string>& stored);
std::string_view FormatEchoFlag(bool on);

// A font size held with four decimal places, in its shortest decimal form.
std::string FormatFontSize(double points, char decimalSeparator);
// nullopt when the text is not a number in that form.
std::optional<double> ParseFontSize(std::string_view text, char decimalSeparator);

// A window measure in twips (single precision), in its shortest decimal form.
std::string FormatMeasure(float twips, char decimalSeparator);

} // namespace vesk
