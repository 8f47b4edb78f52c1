#pragma once

#include <optional>
#include <string>

namespace vesk {

// The stored speech rate: a number from -1 to 1, with a point or a comma. Missing or
// unreadable is 0 (the service's own rate); a number outside is taken to the nearer end.
double parseSpeechRate(const std::optional<std::string>& stored);

} // namespace vesk
