#include "core/wire/standard_text.h"

#include "core/text/byte_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Whether one of the eight bytes is below 0x20: a byte at 0x80 or above never sets its
// mark, and a borrow can only mark a byte above one that is below 0x20.
bool hasByteBelowSpace(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    return ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
}

// The first control at or after `from`, or `text.size()`. Text holds few controls but its
// line ends: eight bytes are tested at once.
std::size_t nextControl(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (;;) {
        while (from + sizeof(std::uint64_t) <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + from, sizeof word);
            if (hasByteBelowSpace(word)) {
                break;
            }
            from += sizeof word;
        }
        const std::size_t stop = std::min(size, from + sizeof(std::uint64_t));
        for (; from < stop; ++from) {
            if (isControl(data[from])) {
                return from;
            }
        }
        if (from == size) {
            return size;
        }
    }
}

} // namespace

StandardText readStandardText(std::string_view batch) {
    StandardText read;
    read.text.reserve(batch.size() + batch.size() / 16);
    for (std::size_t from = 0;;) {
        const std::size_t control = nextControl(batch, from);
        read.text.append(batch.substr(from, control - from));
        if (control == batch.size()) {
            return read;
        }
        if (batch[control] == kLineFeed) {
            read.text.append(kCrLf);
        } else if (batch[control] == kBell) {
            ++read.bells;
        }
        from = control + 1;
    }
}

} // namespace vesk
