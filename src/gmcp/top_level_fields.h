#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// The scalar fields at the top of a JSON object, in the order written, UTF-8: a string as
// it is, a number as the game wrote it, true and false as words. Nothing when the text is
// not an object or not valid JSON.
using TopLevelFields = std::vector<std::pair<std::string, std::string>>;
TopLevelFields topLevelFields(std::string_view json);

} // namespace vesk
