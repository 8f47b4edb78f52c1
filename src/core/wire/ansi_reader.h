#pragma once

#include "core/text/attribute_changes.h"
#include "core/text/text_attributes.h"
#include "core/wire/sgr_cache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// Takes ANSI escape sequences out of received text and turns SGR (ESC [ ... m) into
// attribute changes; every other sequence is dropped. Only the 7-bit ESC opens one
// (0x9B is a character of Windows-1252). State carries over from one batch to the
// next, so a sequence cut between batches is read as if it came whole.
//
// A byte outside 0x20-0x7E ends an unfinished sequence and stays in the text, so that a
// broken sequence never swallows a line end or a character. A sequence longer than
// kMaxSequence bytes, or with a number above kMaxNumber, is dropped up to its final
// byte: the reader keeps a fixed amount of state whatever the server sends.
class AnsiReader {
public:
    static constexpr std::size_t kMaxSequence = 64;
    static constexpr std::uint32_t kMaxNumber = 65535;

    // Takes the escape sequences out of `batch` where it lies; `changes` becomes the
    // attributes from each offset of what is left on: the first change is at its start
    // and holds the attributes the batch opens with, then one only where they change.
    void read(std::string& batch, AttributeChanges& changes);
    // The same, with batch less its sequences appended to `text` and the offsets counted
    // from where it was appended.
    void read(std::string_view batch, std::string& text, AttributeChanges& changes);
    // Back to the default attributes, outside any sequence (a new connection).
    void reset();

    TextAttributes attributes() const { return TextAttributes::fromKey(m_attributes); }

private:
    enum class State : std::uint8_t { Text, Escape, EscapeTail, Csi, String };

    // Takes the sequences out of text[0, size) and returns the size left.
    std::size_t compact(char* text, std::size_t size, AttributeChanges& changes);
    // Whether the byte continues (or ends) the sequence under way; false leaves it to
    // the text.
    bool continueSequence(unsigned char byte);
    // An SGR of numbers alone that lies whole in text[at, size), at being its ESC, read
    // at once; returns the index after it, or `at` for anything else.
    std::size_t wholeSgr(const char* text, std::size_t at, std::size_t size);
    // Reads the parameter bytes of a CSI from text[at, size) on; returns where they end.
    std::size_t csiParameters(const char* text, std::size_t at, std::size_t size);
    void digit(unsigned char byte);
    // The number under way joins the parameters (beyond their room it is dropped).
    void keepNumber();
    void separator(unsigned char byte);
    void startCsi();
    void csiByte(unsigned char byte);
    void finishCsi(unsigned char final);

    State m_state = State::Text;
    std::uint64_t m_attributes = TextAttributes{}.key();
    std::size_t m_length = 0;
    bool m_overflow = false;
    bool m_private = false;
    bool m_intermediate = false;
    std::uint32_t m_number = 0;
    std::size_t m_count = 0;
    // Parameter values and, beside each, whether a colon joined it to the one before.
    std::array<std::uint16_t, kMaxSequence> m_params{};
    std::array<bool, kMaxSequence> m_joined{};
    bool m_nextJoined = false;
    SgrCache m_recentSgrs;
};

} // namespace vesk
