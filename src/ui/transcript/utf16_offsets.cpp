/*
 * Converts between byte offsets and UTF-16 units in both directions. Text before the first UTF-8
 * range needs no counting. Past it, extendTo fills the checkpoints up to the block needed, and the
 * conversion counts only from the nearest checkpoint.
 */
#include "ui/transcript/utf16_offsets.h"

#include "core/text/utf8_text.h"

#include <algorithm>

namespace vesk {

namespace {

// One unit a character, two for those beyond the Basic Multilingual Plane (four bytes in
// UTF-8); every Windows-1252 byte is one.
std::size_t unitsIn(const TranscriptText& text, std::size_t from, std::size_t to) {
    std::size_t units = 0;
    forEachEncodedPart(text.utf8Ranges(), from, to,
                       [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                           if (encoding == TextEncoding::Windows1252) {
                               units += partTo - partFrom;
                               return;
                           }
                           for (std::size_t at = partFrom; at < partTo; ++at) {
                               const auto byte = static_cast<unsigned char>(text.bytes()[at]);
                               // A character is counted at its lead byte, with one more unit for a
                               // four-byte lead: F0 9F 98 80 adds 2, 0, 0, 0, and C3 A9 adds 1, 0.
                               units += (isUtf8Continuation(static_cast<char>(byte)) ? 0 : 1) +
                                        (byte >= 0xF0 ? 1 : 0);
                           }
                       });
    return units;
}

// Where nothing before `offset` is UTF-8, bytes and units are the same.
bool plainUpTo(const TranscriptText& text, std::size_t offset) {
    return text.utf8Ranges().empty() || offset <= text.utf8Ranges().front().from;
}

} // namespace

void Utf16Offsets::extendTo(const TranscriptText& text, std::size_t block) {
    if (m_checkpoints.empty()) {
        m_checkpoints.push_back(0);
    }
    // Each checkpoint builds on the one before, so they are added in order. The callers ask for no
    // block beyond the text's size, so each stretch counted is a full kStride of existing bytes,
    // which later growth leaves as it is.
    while (m_checkpoints.size() <= block) {
        const std::size_t from = (m_checkpoints.size() - 1) * kStride;
        m_checkpoints.push_back(m_checkpoints.back() + unitsIn(text, from, from + kStride));
    }
}

std::size_t Utf16Offsets::unitsBefore(const TranscriptText& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (plainUpTo(text, offset)) {
        return offset;
    }
    // Offset 70000 falls in block 1: the checkpoint at byte 65536 is read and the 4464 bytes after
    // it are counted.
    const std::size_t block = offset / kStride;
    extendTo(text, block);
    return m_checkpoints[block] + unitsIn(text, block * kStride, offset);
}

std::size_t Utf16Offsets::offsetOf(const TranscriptText& text, std::size_t units) {
    if (plainUpTo(text, std::min(units, text.size()))) {
        return std::min(units, text.size());
    }
    extendTo(text, text.size() / kStride);
    // The last checkpoint not above `units` is where the walk starts. The first one is 0, so
    // upper_bound never returns the beginning and the subtraction cannot wrap.
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), units);
    const auto block = static_cast<std::size_t>(after - m_checkpoints.begin()) - 1;
    std::size_t counted = m_checkpoints[block];
    std::size_t found = text.size();
    bool done = false;
    std::size_t lastStart = block * kStride;
    forEachEncodedPart(text.utf8Ranges(), block * kStride, text.size(),
                       [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                           if (done) {
                               return;
                           }
                           // This check also keeps units - counted below from wrapping.
                           if (counted > units) {
                               // The last part ended with the pair that holds `units`.
                               found = lastStart;
                               done = true;
                               return;
                           }
                           if (encoding == TextEncoding::Windows1252) {
                               if (units - counted < partTo - partFrom) {
                                   found = partFrom + (units - counted);
                                   done = true;
                               }
                               counted += partTo - partFrom;
                               // Remembered in case the count ends here, though a one-unit
                               // character cannot be overshot; only a pair can.
                               lastStart = partTo - 1;
                               return;
                           }
                           for (std::size_t at = partFrom; at < partTo && !done; ++at) {
                               const char byte = text.bytes()[at];
                               if (isUtf8Continuation(byte)) {
                                   continue;
                               }
                               if (counted >= units) {
                                   // A count already above `units` means the previous character
                                   // was a pair and `units` is its second half. With a one-byte
                                   // letter, a four-byte character and another letter, unit 2
                                   // gives byte 1, where the pair starts, and unit 3 gives byte 5.
                                   found = counted == units ? at : lastStart;
                                   done = true;
                                   break;
                               }
                               lastStart = at;
                               counted += static_cast<unsigned char>(byte) >= 0xF0 ? 2 : 1;
                           }
                       });
    // The same case when the pair is the last character: no later part or lead byte comes to
    // settle it. Otherwise an unfinished walk leaves the text's size.
    return !done && counted > units ? lastStart : found;
}

} // namespace vesk
