#pragma once

#include "ui/transcript/transcript_text.h"

#include <cstddef>
#include <vector>

namespace vesk {

// Assistive technology counts the transcript in UTF-16 units, as Qt's text does; the view
// counts bytes. The two agree up to the first UTF-8 character. Beyond it, the units before
// every kStride-th byte are kept once they are first needed, so that a conversion walks at
// most kStride bytes. They stay right while the text only grows: clear() them when it is
// replaced.
class Utf16Offsets {
public:
    static constexpr std::size_t kStride = 64 * 1024;

    // The units that the text before the byte at `offset` takes.
    std::size_t unitsBefore(const TranscriptText& text, std::size_t offset);
    // The byte offset where the character at `units` starts (the one holding it when `units`
    // falls between the two halves of a surrogate pair); the text's size past its end.
    std::size_t offsetOf(const TranscriptText& text, std::size_t units);
    void clear() { m_checkpoints.clear(); }

private:
    // Checkpoints up to and including the one for byte block * kStride.
    void extendTo(const TranscriptText& text, std::size_t block);

    // [i]: the units before byte i * kStride.
    std::vector<std::size_t> m_checkpoints;
};

} // namespace vesk
