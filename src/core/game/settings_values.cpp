/*
 * Converts settings between their stored text and the values the program uses, in pairs of a parse
 * and a format function. Numbers written by the user's locale pass through numberText, which
 * checks the whole text and normalises the separator, so that the later steps can rely on its
 * form. Formatting goes the other way and puts the given separator in place of the point. Nothing
 * here depends on the global locale or keeps state between calls.
 */
#include "core/game/settings_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vesk {
namespace {

constexpr std::string_view kStoredUtf8 = "utf-8";
constexpr std::string_view kStoredWindows1252 = "windows-1252";

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number text: sign, digits with one decimal separator among them, an
// exponent; blanks around it allowed. Returned with "." as the separator, ready for
// from_chars, and without a leading "+".
std::optional<std::string> numberText(std::string_view text, std::string_view separators) {
    // With "," as separator, " +1,5e3 " becomes "1.5e3", while "1.234,5" is refused whichever
    // separators are allowed, since only one may occur.
    text = trimBlanks(text);
    std::string number;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') {
            number.push_back('-');
        }
        ++pos;
    }
    bool anyDigit = false;
    bool seenSeparator = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isDigit(c)) {
            anyDigit = true;
            number.push_back(c);
        } else if (!seenSeparator && separators.find(c) != std::string_view::npos) {
            seenSeparator = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    // Refuses an empty text, a lone sign and a lone separator; ",5" passes as ".5", which
    // from_chars reads.
    if (!anyDigit) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        number.push_back('e');
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            number.push_back(text[pos]);
            ++pos;
        }
        const std::size_t digitsStart = pos;
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            number.push_back(text[pos]);
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are no numbers.
        if (pos == digitsStart) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return number;
}

// Shortest round-trip digits in fixed notation, so whole numbers have no decimals.
template <typename Number> std::string shortestFixed(Number value, char decimalSeparator) {
    // The longest fixed form of a double, a tiny value with over 300 zeros after the point, fits
    // in 512 characters, so the conversion's error code is not consulted.
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return text;
}

} // namespace

bool parseEchoFlag(const std::optional<std::string>& stored) {
    if (!stored) {
        return true;
    }
    // Case counts here: "false" is neither word nor number and so reads as on.
    const std::string_view text = trimBlanks(*stored);
    if (text == "True") {
        return true;
    }
    if (text == "False") {
        return false;
    }
    // Whichever separator the user's format has, a number is zero exactly when all its
    // mantissa digits are.
    const std::optional<std::string> number = numberText(text, ".,");
    if (!number) {
        return true;
    }
    // The exponent is cut off because its digits say nothing about zero: "0,0e5" is off. Looking
    // at digits instead of converting also keeps "1e-999" on, though it is too small for a double.
    const std::string_view mantissa = std::string_view(*number).substr(0, number->find('e'));
    return mantissa.find_first_of("123456789") != std::string_view::npos;
}

std::string_view formatEchoFlag(bool on) {
    return on ? "True" : "False";
}

std::string formatFontSize(double points, char decimalSeparator) {
    // Held in ten-thousandths of a point, like the font's own size.
    const double units = std::nearbyint(points * 10000);
    constexpr double kLimit = 9e18;
    // The limit lies below the largest int64, about 9.22e18, so the cast and the negation below
    // cannot overflow. Written as a negated "less than" so that NaN, which fails every comparison,
    // takes this branch too.
    if (!(std::fabs(units) < kLimit)) {
        return shortestFixed(points, decimalSeparator);
    }
    const auto scaled = static_cast<std::int64_t>(units);
    const std::uint64_t magnitude =
        scaled < 0 ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    // The sign is written apart from the digits, or -0.5 would lose it: its whole part is 0.
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    // Adding 10000 keeps the leading zeros: for 8.05, 80500 leaves 500, then 10500, then "0500",
    // trimmed below to "05".
    std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
    // For a whole size the fraction is "0000": the search gives npos, which plus 1 wraps to 0, so
    // everything is erased and no separator is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) {
        text.push_back(decimalSeparator);
        text += fraction;
    }
    return text;
}

std::optional<double> parseFontSize(std::string_view text, char decimalSeparator) {
    const std::optional<std::string> number =
        numberText(text, std::string_view(&decimalSeparator, 1));
    if (!number) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(number->data(), number->data() + number->size(), value);
    // A number beyond the range of a double, such as "1e999", ends here. Leftover text needs no
    // check, as numberText has already refused it.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string formatMeasure(float twips, char decimalSeparator) {
    return shortestFixed(twips, decimalSeparator);
}

std::optional<bool> parseOptionFlag(std::string_view stored) {
    if (stored == "1") {
        return true;
    }
    if (stored == "0") {
        return false;
    }
    return std::nullopt;
}

std::string_view formatOptionFlag(bool on) {
    return on ? "1" : "0";
}

// Compared exactly, without trimming or case folding: "UTF-8" gives nullopt.
std::optional<TextEncoding> parseEncoding(std::string_view stored) {
    if (stored == kStoredUtf8) {
        return TextEncoding::Utf8;
    }
    if (stored == kStoredWindows1252) {
        return TextEncoding::Windows1252;
    }
    return std::nullopt;
}

std::string_view formatEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? kStoredUtf8 : kStoredWindows1252;
}

} // namespace vesk
