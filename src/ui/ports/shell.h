#pragma once

#include <string_view>

namespace vesk {

// Opens a web page in the user's browser. Failures are not reported.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openUrl(std::string_view url) = 0;
};

} // namespace vesk
