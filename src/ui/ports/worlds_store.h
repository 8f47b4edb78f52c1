#pragma once

#include "core/session/worlds_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// What the worlds file held when it was read.
struct WorldsFileContent {
    std::vector<IniEntry> entries;
    // false when the file exists but could not be read whole (a syntax error, no access).
    bool readable = true;
};

// The worlds file (mondi.ini). Each change is written at once; nothing is written but the
// sections that change.
class WorldsStore {
public:
    virtual ~WorldsStore() = default;
    virtual WorldsFileContent read() = 0;
    // Replaces the section `previous` (empty: none) with `section` holding these keys.
    virtual bool write(std::string_view previous, std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keys) = 0;
    virtual bool remove(std::string_view section) = 0;
    // Where the file is, for messages; UTF-8.
    virtual std::string location() const = 0;
};

} // namespace vesk
