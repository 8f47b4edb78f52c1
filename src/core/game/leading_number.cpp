/*
 * Reads the number a text begins with and makes a port of it. leadingNumberValue drops blanks and
 * hands the rest to the radix or the decimal reader; portFromText passes the result through
 * reducePortValue and then checks its range. Text without a number reads as 0 and one too large as
 * infinity, so the readers report no errors, and only portFromText can refuse a value.
 */
#include "core/game/leading_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace vesk {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 stands for a character that is no digit in this radix, which ends the number: "&O178" stops
// at the 8 and gives 15.
int digitValue(char c, int radix) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < radix ? value : -1;
}

// "&H1F", "&O17": the digits that follow, as far as they go. Too many digits give
// infinity rather than wrapping round.
double radixValue(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        const int digit = digitValue(c, radix);
        if (digit < 0) {
            break;
        }
        value = value * radix + digit;
    }
    return value;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

// The decimal exponent of the mantissa's first significant digit plus the written
// exponent, saturated: enough to tell an overflow from an underflow.
long long roughMagnitude(std::string_view mantissa, std::string_view exponent) {
    // Capping at each step keeps the sum within long long however many digits the exponent has.
    constexpr long long kCap = 1'000'000'000;
    long long exp = 0;
    bool negative = false;
    std::size_t pos = 0;
    if (pos < exponent.size() && (exponent[pos] == '+' || exponent[pos] == '-')) {
        negative = exponent[pos] == '-';
        ++pos;
    }
    for (; pos < exponent.size(); ++pos) {
        exp = std::min(kCap, exp * 10 + (exponent[pos] - '0'));
    }
    if (negative) {
        exp = -exp;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        // A mantissa of zeros alone counts as tiny, whatever its exponent, so it can never turn
        // into infinity.
        return -kCap;
    }
    // "123.4" has its point at 3 and first digit at 0, which gives 3; "0.05" has them at 1 and 3,
    // which gives -1.
    const long long place = first < point ? static_cast<long long>(point - first)
                                          : -static_cast<long long>(first - point - 1);
    return place + exp;
}

double decimalValue(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    pos = skipDigits(text, pos);
    bool anyDigit = pos > mantissaStart;
    // Digits on one side of the point are enough: "5." and ".5" are numbers, a lone "." is not.
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fraction = pos + 1;
        pos = skipDigits(text, fraction);
        anyDigit = anyDigit || pos > fraction;
    }
    if (!anyDigit) {
        return 0;
    }
    const std::string_view mantissa = text.substr(mantissaStart, pos - mantissaStart);
    std::string_view exponent;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) {
            ++expPos;
        }
        const std::size_t expEnd = skipDigits(text, expPos);
        // "1e" and "1e+" keep the mantissa alone.
        if (expEnd > expPos) {
            exponent = text.substr(pos + 1, expEnd - pos - 1);
            pos = expEnd;
        }
    }
    // The sign stays out because from_chars accepts no leading plus; it is applied to the result
    // at the end.
    const std::string_view number = text.substr(mantissaStart, pos - mantissaStart);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    // The error code is the same for too large and too small, so the magnitude decides: "1e999"
    // gives 1 + 999 = 1000 and becomes infinity, "1e-999" gives -998 and becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        value =
            roughMagnitude(mantissa, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

double leadingNumberValue(std::string_view text) {
    // Blanks go from the whole text, not just its front, so "2 3" reads as 23.
    std::string packed;
    packed.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            packed.push_back(c);
        }
    }
    const std::string_view number = packed;
    if (number.size() >= 2 && number[0] == '&') {
        switch (number[1]) {
        case 'H':
        case 'h':
            return radixValue(number.substr(2), 16);
        case 'O':
        case 'o':
            return radixValue(number.substr(2), 8);
        default:
            return 0;
        }
    }
    return decimalValue(number);
}

double reducePortValue(double value) {
    // Subtracts once, with no remainder taken: 65535 stays, 65536 becomes 1, and 200000 becomes
    // 134465, still above the limit. Infinity stays infinity.
    if (value > 65535) {
        value -= 65535;
    }
    // The default rounding mode, which nothing in the program changes, rounds a half to
    // the even neighbour.
    return std::nearbyint(value);
}

// nullopt means only that the value does not fit in 32 bits. An empty text gives 0, and negative
// numbers pass too. The range is checked before the cast because converting a double that does not
// fit is undefined.
std::optional<std::int32_t> portFromText(std::string_view portText) {
    const double port = reducePortValue(leadingNumberValue(portText));
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // NaN fails both comparisons.
    if (!(port >= kLowest && port <= kHighest)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(port);
}

} // namespace vesk
