#pragma once

#include "core/ports/gmcp_reader.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// What reads the game's messages as they come.
class GmcpObserver {
public:
    virtual ~GmcpObserver() = default;
    // data: the message's JSON as the game sent it; value: the same read, its fields in the
    // order sent, null when it had none.
    virtual void gmcpMessage(std::string_view package, std::string_view data,
                             const nlohmann::ordered_json& value) = 0;
    // A new connection: what the last one sent is gone.
    virtual void gmcpReset() {}
};

// The GMCP reader: each message's JSON read and handed to the observers, and the last
// message of each package kept for this connection.
class GmcpMessages : public GmcpReader {
public:
    // Deeper nesting than this is refused, so that nothing reading a value recurses
    // without bound.
    static constexpr int kMostDepth = 64;

    void reset() override;
    bool read(std::string_view package, std::string_view data) override;

    void addObserver(GmcpObserver* observer);
    void removeObserver(GmcpObserver* observer);

    // The last message of each package on this connection, by name.
    const std::map<std::string, nlohmann::ordered_json, std::less<>>& last() const {
        return m_last;
    }

private:
    std::vector<GmcpObserver*> m_observers;
    std::map<std::string, nlohmann::ordered_json, std::less<>> m_last;
};

// Whether the JSON's arrays and objects nest no deeper than most (strings passed over).
bool nestsAtMost(std::string_view json, int most);

} // namespace vesk
