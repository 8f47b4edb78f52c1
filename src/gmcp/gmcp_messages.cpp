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

void GmcpMessages::reset() {
    m_last.clear();
    for (GmcpObserver* observer : m_observers) {
        observer->gmcpReset();
    }
}

bool GmcpMessages::read(std::string_view package, std::string_view data) {
    if (!nestsAtMost(data, kMostDepth)) {
        return false;
    }
    // Not valid JSON, strings in UTF-8 included: discarded, never thrown.
    nlohmann::ordered_json value =
        data.empty() ? nlohmann::ordered_json()
                     : nlohmann::ordered_json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return false;
    }
    const auto found = m_last.find(package);
    const nlohmann::ordered_json* kept = nullptr;
    if (found != m_last.end()) {
        found->second = std::move(value);
        kept = &found->second;
    } else if (m_last.size() < kMostPackages) {
        kept = &m_last.emplace(std::string(package), std::move(value)).first->second;
    }
    const nlohmann::ordered_json unkept = kept == nullptr ? std::move(value) : nullptr;
    for (GmcpObserver* observer : m_observers) {
        observer->gmcpMessage(package, data, kept != nullptr ? *kept : unkept);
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
