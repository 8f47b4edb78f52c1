#pragma once

#include "scripts/script_value.h"

#include <nlohmann/json.hpp>

namespace vesk {

// A GMCP message's JSON as the scripts take it: objects as tables, arrays as lists, null
// as nil. The reader bounds the nesting, so the recursion is bounded too.
ScriptValue scriptValueOf(const nlohmann::ordered_json& value);

} // namespace vesk
