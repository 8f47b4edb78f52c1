#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace practice {

// "Lucia dice 'testo'" and "Lucia ti sussurra 'testo'", with CR LF: the two forms the
// client's link catcher and auto-reply look for.
std::string sayLine(std::string_view speaker, std::string_view text);
std::string whisperLine(std::string_view speaker, std::string_view text);

// The resident of `room` says a line holding a link; `turn` walks through a web address,
// an http address, an e-mail address and a "tel:" link, then starts again.
std::string speechWithLink(int room, std::size_t turn);
// A character whispers a line holding a link to the player, in the same rotation.
std::string whisperWithLink(std::size_t turn);

// Remarks made now and then: speech of the room's resident or whispers, with and without
// links. The same seed gives the same remarks.
class Chatter {
public:
    explicit Chatter(std::uint32_t seed);
    std::string next(int room);

private:
    std::mt19937 m_random;
};

} // namespace practice
