#include "flood_text.h"

#include "game.h"
#include "game_colours.h"
#include "world.h"

#include "core/text/utf8_text.h"
#include "core/wire/telnet_codes.h"

#include <algorithm>

namespace practice {

namespace {

constexpr std::string_view kNop = "\xFF\xF1";

} // namespace

FloodText::FloodText(std::uint32_t seed, std::uint64_t totalBytes, bool colour,
                     vesk::TextEncoding encoding, bool gmcp)
    : m_chatter(seed), m_remaining(totalBytes), m_room(kStartRoom), m_colour(colour),
      m_encoding(encoding), m_gmcp(gmcp) {}

std::string FloodText::next(std::size_t maxBytes) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, m_remaining));
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        if (m_scene.empty()) {
            addScene();
        }
        const std::size_t take = std::min(size - text.size(), m_scene.size());
        text.append(m_scene, 0, take);
        m_scene.erase(0, take);
    }
    m_remaining -= size;
    return text;
}

void FloodText::addScene() {
    // A walk across the map: 4 is coprime with the nine rooms, so every room comes round.
    m_room = (m_room + 4) % kRoomCount;
    std::string scene = describeRoom(m_room);
    scene += Game::kPrompt;
    scene += m_chatter.next(m_room);
    scene += Game::kPrompt;
    scene += kNop;
    scene += m_chatter.next(m_room);
    scene += Game::kPrompt;
    if (m_colour) {
        scene = colourEveryFewWords(scene, kColourEvery);
    }
    // Converted a scene at a time, so that the flood is as many bytes in either encoding.
    m_scene += m_encoding == vesk::TextEncoding::Utf8 ? vesk::utf8FromCp1252(scene) : scene;
    if (!m_gmcp) {
        return;
    }
    for (std::size_t at = scene.find('\n'); at != std::string::npos;
         at = scene.find('\n', at + 1)) {
        if (++m_linesSinceVitals == kVitalsEvery) {
            m_linesSinceVitals = 0;
            // Hit points that walk down and start again, so that every message differs.
            m_hp = m_hp > 1 ? m_hp - 1 : 150;
            m_scene += vesk::subnegotiation(vesk::telnet::kOptionGmcp,
                                            R"(Char.Vitals {"hp":)" + std::to_string(m_hp) +
                                                R"(,"maxhp":150,"mp":40,"maxmp":80})");
        }
    }
}

} // namespace practice
