#include "flood_text.h"

#include "game.h"
#include "world.h"

#include <algorithm>

namespace practice {

namespace {

constexpr std::string_view kNop = "\xFF\xF1";

} // namespace

FloodText::FloodText(std::uint32_t seed, std::uint64_t totalBytes)
    : m_chatter(seed), m_remaining(totalBytes), m_room(kStartRoom) {}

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
    m_scene += describeRoom(m_room);
    m_scene += Game::kPrompt;
    m_scene += m_chatter.next(m_room);
    m_scene += Game::kPrompt;
    m_scene += kNop;
    m_scene += m_chatter.next(m_room);
    m_scene += Game::kPrompt;
}

} // namespace practice
