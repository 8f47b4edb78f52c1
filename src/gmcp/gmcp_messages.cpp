#include "gmcp/gmcp_messages.h"

#include <algorithm>

namespace vesk {

namespace {

// The most packages whose last message is kept, so that a game cannot fill the memory
// with names.
constexpr std::size_t kMostPackages = 256;

} // namespace

bool nestsAtMost(std::string_view json, int most) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

const nlohmann::ordered_json& GmcpEntry::value() const {
    if (!m_value) {
        m_value = m_data.empty() ? nlohmann::ordered_json()
                                 : nlohmann::ordered_json::parse(m_data, nullptr, false);
    }
    return *m_value;
}

void GmcpMessages::reset() {
    m_last.clear();
    for (GmcpObserver* observer : m_observers) {
        observer->gmcpReset();
    }
}

bool GmcpMessages::read(std::string_view package, std::string_view data) {
    // Not valid JSON, strings in UTF-8 included: skipped. Checking builds no value.
    if (!nestsAtMost(data, kMostDepth) ||
        (!data.empty() && !nlohmann::ordered_json::accept(data))) {
        return false;
    }
    auto found = m_last.find(package);
    if (found == m_last.end() && m_last.size() < kMostPackages) {
        found = m_last.emplace(std::string(package), GmcpEntry()).first;
    }
    GmcpEntry& entry = found != m_last.end() ? found->second : m_unkept;
    // Assigned, not made anew: the room of the last message of the package is reused.
    entry.m_data.assign(data);
    entry.m_value.reset();
    for (GmcpObserver* observer : m_observers) {
        observer->gmcpMessage(package, entry);
    }
    return true;
}

void GmcpMessages::addObserver(GmcpObserver* observer) {
    m_observers.push_back(observer);
}

void GmcpMessages::removeObserver(GmcpObserver* observer) {
    std::erase(m_observers, observer);
}

} // namespace vesk
