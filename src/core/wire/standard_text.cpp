/*
 * Rewrites a batch in one pass: runs without controls are copied whole, LF becomes CR LF, BEL is
 * counted, and other controls vanish, CR among them.
 */
#include "core/wire/standard_text.h"

#include "core/text/byte_text.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr char kBell = '\a';
constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kEscape = '\x1B';

// The cast keeps bytes from 0x80 up, negative where char is signed, from passing for controls.
bool isControl(char byte) {
    return static_cast<unsigned char>(byte) < 0x20 && byte != kTab && byte != kEscape;
}

} // namespace

StandardText readStandardText(std::string_view batch) {
    StandardText read;
    // A sixteenth more leaves room for the CR that each LF gains.
    read.text.reserve(batch.size() + batch.size() / 16);
    auto from = batch.begin();
    for (;;) {
        const auto control = std::find_if(from, batch.end(), isControl);
        read.text.append(from, control);
        if (control == batch.end()) {
            return read;
        }
        if (*control == kLineFeed) {
            read.text.append(kCrLf);
        } else if (*control == kBell) {
            ++read.bells;
        }
        from = control + 1;
    }
}

} // namespace vesk
