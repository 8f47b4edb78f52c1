#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The per-user store of text values, addressed by section and key under one
// application name.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // nullopt when the key is missing; reading never creates a key.
    virtual std::optional<std::string> read(std::string_view section, std::string_view key) const = 0;
    virtual void write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

} // namespace vesk
