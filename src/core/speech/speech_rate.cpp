/*
 * Turns a stored setting into a speech rate, falling back to 0 for text that is not wholly a
 * number.
 */
#include "core/speech/speech_rate.h"

#include "core/text/byte_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vesk {

double parseSpeechRate(const std::optional<std::string>& stored) {
    if (!stored) {
        return 0;
    }
    std::string text(trimSpaces(*stored));
    std::replace(text.begin(), text.end(), ',', '.');
    double rate = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, rate);
    // "0,5" gives 0.5, but "0.5x" stops early and gives 0; "nan" parses, yet clamp would let it
    // through.
    if (error != std::errc() || stop != end || !std::isfinite(rate)) {
        return 0;
    }
    return std::clamp(rate, -1.0, 1.0);
}

} // namespace vesk
