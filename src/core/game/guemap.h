#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The steps of a Guemap route ("n.e.se.w"), w turned into o, up to the first piece
// that is not one of the eight directions. Without line ends.
std::vector<std::string> guemapSteps(std::string_view route);

} // namespace vesk
