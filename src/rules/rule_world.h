#pragma once

#include <string_view>

namespace vesk {

// Where the player is connected, as a rule's `mondo` may name it: the host, and the saved
// world's name while the connection is one of the worlds.
struct RuleWorld {
    RuleWorld(std::string_view hostName, std::string_view worldName = {})
        : host(hostName), name(worldName) {}
    RuleWorld(const char* hostName) : host(hostName) {}

    bool isNamed(std::string_view world) const {
        return world == host || (!name.empty() && world == name);
    }

    std::string_view host;
    std::string_view name;
};

} // namespace vesk
