#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vesk {

// Inflates one compressed stream after another (zlib's format, as MCCP2 sends it). The
// core reads the protocol; the library that inflates is wired in beside it.
class Inflater {
public:
    enum class Status : std::uint8_t {
        More,    // the stream goes on
        End,     // the stream ended: what follows in the input is not part of it
        Corrupt, // the input is not a valid stream; nothing more is read from it
    };
    struct Step {
        std::size_t read;    // input bytes taken
        std::size_t written; // output bytes made
        Status status;
    };

    virtual ~Inflater() = default;
    // A new stream starts with the next input.
    virtual void start() = 0;
    // Inflates from input into output, as far as either goes (or to the stream's end).
    virtual Step inflate(std::string_view input, std::span<char> output) = 0;
};

} // namespace vesk
