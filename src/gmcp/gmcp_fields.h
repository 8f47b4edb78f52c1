#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A scalar as text, UTF-8: a string as it is, a number or a truth value as JSON writes
// it; nothing for null, arrays and objects.
std::optional<std::string> scalarText(const nlohmann::ordered_json& value);
// The named top-level field of an object, as scalarText.
std::optional<std::string> fieldText(const nlohmann::ordered_json& value, std::string_view name);

// One field of the vitals line: a value and, when the game sent maxX or max_X beside X,
// its maximum.
struct VitalsField {
    std::string name;
    std::string value;
    std::optional<std::string> most;
    bool operator==(const VitalsField&) const = default;
};

// The scalar fields of an object in the order the game sent them, each maximum folded
// into the field it belongs to (its names compared without regard to case).
std::vector<VitalsField> vitalsFields(const nlohmann::ordered_json& value);
// As shown: "hp 120/150, mp 40/80, stato in piedi".
std::string vitalsLine(const std::vector<VitalsField>& fields);
// As spoken: "hp 120 su 150, mp 40 su 80, stato in piedi".
std::string spokenVitals(const std::vector<VitalsField>& fields);

} // namespace vesk
