#pragma once

#include "chatter.h"
#include "core/text/text_encoding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace practice {

inline constexpr std::uint64_t kMebibyte = 1024 * 1024;

// Exactly `totalBytes` of game text, handed out in pieces: rooms with long descriptions,
// prompts without line end, speech and whispers with links, and IAC NOP keep-alives, as a
// busy game would send them. The last piece may end in the middle of a line (or, in UTF-8,
// of a character). With `colour`, a colour change comes about every kColourEvery bytes;
// with `gmcp`, a GMCP Char.Vitals message every kVitalsEvery lines (its bytes counted in
// the total).
class FloodText {
public:
    static constexpr std::size_t kColourEvery = 30;
    static constexpr std::size_t kVitalsEvery = 100;
    // IAC WILL GMCP: what the flood starts with when it sends vitals.
    static constexpr std::string_view kGmcpOffer = "\xFF\xFB\xC9";

    FloodText(std::uint32_t seed, std::uint64_t totalBytes, bool colour = false,
              vesk::TextEncoding encoding = vesk::TextEncoding::Windows1252, bool gmcp = false);

    // At most `maxBytes`; empty once everything has been handed out.
    std::string next(std::size_t maxBytes);
    std::uint64_t remaining() const { return m_remaining; }

private:
    void addScene();

    Chatter m_chatter;
    std::uint64_t m_remaining;
    std::string m_scene;
    int m_room;
    bool m_colour;
    vesk::TextEncoding m_encoding;
    bool m_gmcp;
    std::size_t m_linesSinceVitals = 0;
    int m_hp = 150;
};

} // namespace practice
