#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The certificates the player trusted, by host and port ("127.0.0.1_4000"), each held as
// its SHA-256 fingerprint. Only certificates the system's authorities refused are pinned.
class CertificatePins {
public:
    virtual ~CertificatePins() = default;
    virtual std::optional<std::string> pinned(std::string_view hostPort) const = 0;
    // false when the pin could not be kept (the file is unreadable or cannot be written).
    virtual bool pin(std::string_view hostPort, std::string_view fingerprint) = 0;
    virtual void forget(std::string_view hostPort) = 0;
};

// The key a host and port are pinned under.
inline std::string certificatePinKey(std::string_view host, int port) {
    return std::string(host) + "_" + std::to_string(port);
}

} // namespace vesk
