#pragma once

#include "core/ports/gmcp_reader.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// One message: its JSON as the game sent it, known to be valid, and read into a value
// only when first asked for, since a flood of vitals is mostly read by nobody.
class GmcpEntry {
public:
    std::string_view data() const { return m_data; }
    // Its fields in the order sent; null when the message had none.
    const nlohmann::ordered_json& value() const;

private:
    friend class GmcpMessages;
    std::string m_data;
    mutable std::optional<nlohmann::ordered_json> m_value;
};

// What reads the game's messages as they come.
class GmcpObserver {
public:
    virtual ~GmcpObserver() = default;
    virtual void gmcpMessage(std::string_view package, const GmcpEntry& message) = 0;
    // A new connection: what the last one sent is gone.
    virtual void gmcpReset() {}
};

// The GMCP reader: each message's JSON checked and handed to the observers, and the last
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
    const std::map<std::string, GmcpEntry, std::less<>>& last() const { return m_last; }

private:
    std::vector<GmcpObserver*> m_observers;
    std::map<std::string, GmcpEntry, std::less<>> m_last;
    GmcpEntry m_unkept; // past the most packages kept: handed on, not kept
};

// Whether the JSON's arrays and objects nest no deeper than most (strings passed over).
bool nestsAtMost(std::string_view json, int most);

} // namespace vesk
