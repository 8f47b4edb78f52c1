#pragma once

#include <string_view>

namespace vesk {

// Reads the game's GMCP messages: a package name and its JSON (possibly empty), as the
// game sent them (UTF-8). The core reads the telnet side; the library that reads JSON is
// wired in beside it.
class GmcpReader {
public:
    virtual ~GmcpReader() = default;
    // A new connection: nothing the last one sent is kept.
    virtual void reset() = 0;
    // false when the data is not JSON that can be read: the message is skipped.
    virtual bool read(std::string_view package, std::string_view data) = 0;
};

} // namespace vesk
