#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// A value the client hands to the scripts, made into the Lua value of the same shape: a
// GMCP message's JSON without the JSON library. Texts are UTF-8.
struct ScriptField;

struct ScriptValue {
    enum class Kind : std::uint8_t { Nil, Boolean, Integer, Number, Text, List, Table };
    Kind kind = Kind::Nil;
    bool boolean = false;
    long long integer = 0;
    double number = 0;
    std::string text;
    std::vector<ScriptValue> items;  // a List, from Lua's index 1
    std::vector<ScriptField> fields; // a Table
};

struct ScriptField {
    std::string name;
    ScriptValue value;
};

} // namespace vesk
