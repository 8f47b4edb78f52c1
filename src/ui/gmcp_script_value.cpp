/*
 * Turns a parsed JSON value into a script value, one node at a time: the JSON type picks the kind,
 * and arrays and objects call the same function for their children, so the tree is built depth
 * first.
 */
#include "ui/gmcp_script_value.h"

#include <climits>

namespace vesk {

ScriptValue scriptValueOf(const nlohmann::ordered_json& value) {
    ScriptValue made;
    using Kind = ScriptValue::Kind;
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::boolean:
        made.kind = Kind::Boolean;
        made.boolean = value.get<bool>();
        break;
    case nlohmann::ordered_json::value_t::number_integer:
        made.kind = Kind::Integer;
        made.integer = value.get<long long>();
        break;
    // The parser stores whole numbers without a minus sign as unsigned, so 5 comes here and -5
    // goes to the case above.
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
        // An unsigned value past Lua's integers is a number, as Lua reads one.
        if (value.is_number_unsigned() &&
            value.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX)) {
            // The bound is tested before the cast, so nothing wraps: 9223372036854775807 is still
            // an Integer, while 9223372036854775808 becomes a double.
            made.kind = Kind::Integer;
            made.integer = static_cast<long long>(value.get<unsigned long long>());
        } else {
            made.kind = Kind::Number;
            made.number = value.get<double>();
        }
        break;
    case nlohmann::ordered_json::value_t::string:
        made.kind = Kind::Text;
        made.text = value.get<std::string>();
        break;
    case nlohmann::ordered_json::value_t::array:
        made.kind = Kind::List;
        made.items.reserve(value.size());
        for (const auto& item : value) {
            made.items.push_back(scriptValueOf(item));
        }
        break;
    case nlohmann::ordered_json::value_t::object:
        made.kind = Kind::Table;
        made.fields.reserve(value.size());
        for (const auto& [name, field] : value.items()) {
            made.fields.push_back(ScriptField{name, scriptValueOf(field)});
        }
        break;
    // Null lands here and keeps the kind of a freshly made ScriptValue.
    default:
        break;
    }
    return made;
}

} // namespace vesk
