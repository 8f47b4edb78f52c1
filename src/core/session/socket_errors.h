#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The status message for a socket error number; unlisted numbers name the maintainer.
std::string socketErrorMessage(int number, std::string_view maintainerEmail);

} // namespace vesk
