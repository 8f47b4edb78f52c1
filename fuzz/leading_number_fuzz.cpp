/*
 * Checks the number read from the start of a text and the port made from it. The value read from
 * the input goes through the rounding and port checks. The first bytes of the input also serve as
 * a raw double, which reaches values that text seldom gives, and as an integer that is written out
 * and read back.
 */
#include "core/game/leading_number.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace vesk;
using namespace vesk::fuzz;

namespace {

// NaN is not equal to itself, so == alone would reject two matching NaN results.
bool sameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

std::string withoutBlanks(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            kept.push_back(c);
        }
    }
    return kept;
}

bool mayStartNumber(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

// The port rule: above 65535 subtract 65535 once, then the nearest whole number with a
// half going to the even neighbour.
void checkReduce(double value) {
    const double reduced = reducePortValue(value);
    if (!std::isfinite(value)) {
        // Infinity stays infinite after the subtraction, and NaN fails the comparison and must
        // come back as NaN.
        FUZZ_CHECK(sameValue(reduced, value > 65535 ? value - 65535 : value));
        return;
    }
    // Subtracted once only: 131072 becomes 65537, not 2. A value of 65537.5 leaves 2.5, which must
    // round to 2 because 3 is odd.
    const double exact = value > 65535 ? value - 65535 : value;
    FUZZ_CHECK(reduced == std::floor(reduced));
    const double distance = std::fabs(reduced - exact);
    FUZZ_CHECK(distance <= 0.5);
    if (distance == 0.5) {
        FUZZ_CHECK(std::fmod(reduced, 2.0) == 0);
    }
}

void checkPort(std::string_view text, double value) {
    const auto port = portFromText(text);
    const double reduced = reducePortValue(value);
    // The range applies to the reduced value, so 2147483648 still fits, as 2147418113.
    const bool fits = reduced >= std::numeric_limits<std::int32_t>::min() &&
                      reduced <= std::numeric_limits<std::int32_t>::max();
    FUZZ_CHECK(port.has_value() == fits);
    if (port) {
        FUZZ_CHECK(*port == reduced);
    }
}

// A whole number written out is read back, whatever non-number text follows it.
void checkWrittenNumber(const std::uint8_t* data, std::size_t size) {
    // With fewer than four input bytes, the bytes not copied stay zero.
    std::int32_t number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    const auto text = std::to_string(number);
    FUZZ_CHECK(leadingNumberValue(text + "ab") == number);
    FUZZ_CHECK(leadingNumberValue(" \t" + text + "\n") == number);
    const auto port = portFromText(text);
    FUZZ_CHECK(port.has_value());
    FUZZ_CHECK(*port == (number > 65535 ? number - 65535 : number));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = bytesOf(data, size);
    const double value = leadingNumberValue(text);
    FUZZ_CHECK(!std::isnan(value));

    // Blanks, tabs and line feeds are skipped wherever they stand.
    const auto packed = withoutBlanks(text);
    FUZZ_CHECK(sameValue(leadingNumberValue(packed), value));
    if (packed.empty() || !mayStartNumber(packed.front())) {
        FUZZ_CHECK(value == 0);
    }
    if (!packed.empty() && packed.front() >= '0' && packed.front() <= '9') {
        // Only tried when a digit leads, since a text with its own sign would end up with two.
        FUZZ_CHECK(sameValue(leadingNumberValue("-" + packed), -value));
        FUZZ_CHECK(value >= 0);
    }

    checkReduce(value);
    double raw = 0;
    std::memcpy(&raw, data, std::min(size, sizeof raw));
    checkReduce(raw);
    checkPort(text, value);
    checkWrittenNumber(data, size);
    return 0;
}
