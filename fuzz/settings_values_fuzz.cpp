#include "core/game/settings_values.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace vesk;
using namespace vesk::fuzz;

// Input: a byte that picks the user's decimal separator, then the stored text.

namespace {

bool isWholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A font size as written: digits, at most four decimals after the separator, no
// trailing zero in the decimals.
void checkFontSizeForm(std::string_view text, char separator) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    const auto point = text.find(separator);
    const auto whole = text.substr(0, point);
    FUZZ_CHECK(!whole.empty());
    FUZZ_CHECK(whole.find_first_not_of("0123456789") == std::string_view::npos);
    if (point != std::string_view::npos) {
        const auto decimals = text.substr(point + 1);
        FUZZ_CHECK(!decimals.empty() && decimals.size() <= 4);
        FUZZ_CHECK(decimals.find_first_not_of("0123456789") == std::string_view::npos);
        FUZZ_CHECK(decimals.back() != '0');
    }
}

// Sizes that a font can report; a stored size is read back as the same text.
void checkFontSize(double points, char separator) {
    const auto written = formatFontSize(points, separator);
    if (!std::isfinite(points) || std::fabs(points) >= 1e9) {
        return;
    }
    checkFontSizeForm(written, separator);
    const auto read = parseFontSize(written, separator);
    FUZZ_CHECK(read.has_value());
    // Four decimals kept, give or take the rounding of a double that large.
    FUZZ_CHECK(std::fabs(*read - points) <= 0.00005 + std::fabs(points) * 1e-14);
    FUZZ_CHECK(formatFontSize(*read, separator) == written);
}

// A window measure is written in a form that reads back as the same single-precision
// number, without decimals when it is whole.
void checkMeasure(float twips, char separator) {
    auto written = formatMeasure(twips, separator);
    if (!std::isfinite(twips)) {
        return;
    }
    if (twips == std::floor(twips)) {
        FUZZ_CHECK(written.find(separator) == std::string::npos);
    }
    for (char& c : written) {
        if (c == separator) {
            c = '.';
        }
    }
    // strtof, unlike from_chars, reads the smallest subnormals without an error.
    char* end = nullptr;
    const float read = std::strtof(written.c_str(), &end);
    FUZZ_CHECK(end == written.c_str() + written.size());
    FUZZ_CHECK(read == twips);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char separator = (data[0] & 1) ? ',' : '.';
    const auto text = bytesOf(data + 1, size - 1);
    const std::optional<std::string> stored{std::string(text)};

    for (bool on : {false, true}) {
        FUZZ_CHECK(parseEchoFlag(std::string(formatEchoFlag(on))) == on);
    }
    FUZZ_CHECK(parseEchoFlag(std::nullopt));
    const bool echo = parseEchoFlag(stored);
    if (isWholeNumber(text)) {
        FUZZ_CHECK(echo == (text.find_first_of("123456789") != std::string_view::npos));
    }

    if (const auto parsed = parseFontSize(text, separator)) {
        FUZZ_CHECK(std::isfinite(*parsed));
        checkFontSize(*parsed, separator);
    }
    double points = 0;
    std::memcpy(&points, text.data(), std::min(text.size(), sizeof points));
    checkFontSize(points, separator);
    float twips = 0;
    std::memcpy(&twips, text.data(), std::min(text.size(), sizeof twips));
    checkMeasure(twips, separator);
    return 0;
}
