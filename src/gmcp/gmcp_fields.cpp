/*
 * Turns a JSON object of vitals into a list of named values and writes that list as one line.
 * vitalsFields keeps the scalar members and folds each maximum into the field it belongs to;
 * vitalsLine and spokenVitals then differ only in what they put between a value and its maximum.
 */
#include "gmcp/gmcp_fields.h"

#include <algorithm>
#include <cctype>

namespace vesk {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower is undefined for negative values, which a plain char past ASCII may have.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The field that maxName is the maximum of: name for "maxname" or "max_name".
std::optional<std::string_view> maximumOf(std::string_view name) {
    // At least one character must follow "max", so front() below has something to read; "max_"
    // alone is turned away further down.
    if (name.size() < 4 || !sameName(name.substr(0, 3), "max")) {
        return std::nullopt;
    }
    name.remove_prefix(3);
    if (name.front() == '_') {
        name.remove_prefix(1);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::string joined(const std::vector<VitalsField>& fields, std::string_view between) {
    std::string line;
    for (const auto& field : fields) {
        if (!line.empty()) {
            line += ", ";
        }
        line += field.name + ' ' + field.value;
        if (field.most) {
            line += between;
            line += *field.most;
        }
    }
    return line;
}

} // namespace

std::optional<std::string> scalarText(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        // A number or boolean is written as in JSON: 12 gives "12", true gives "true".
        return value.dump();
    }
    return std::nullopt;
}

std::optional<std::string> fieldText(const nlohmann::ordered_json& value, std::string_view name) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto found = value.find(name);
    return found == value.end() ? std::nullopt : scalarText(*found);
}

std::vector<VitalsField> vitalsFields(const nlohmann::ordered_json& value) {
    std::vector<VitalsField> fields;
    if (!value.is_object()) {
        return fields;
    }
    for (const auto& [name, field] : value.items()) {
        if (auto text = scalarText(field)) {
            fields.push_back({name, std::move(*text), std::nullopt});
        }
    }
    // A maximum joins its field wherever either stands; one without its field stays.
    std::vector<bool> joined(fields.size(), false);
    for (std::size_t at = 0; at < fields.size(); ++at) {
        const auto of = maximumOf(fields[at].name);
        if (!of) {
            continue;
        }
        for (std::size_t owner = 0; owner < fields.size(); ++owner) {
            // With hp 120 and maxhp 200, hp gets the maximum 200 and maxhp is marked for removal.
            // A max_hp after it finds hp already taken and stays a field of its own.
            if (owner != at && !fields[owner].most && sameName(fields[owner].name, *of)) {
                fields[owner].most = fields[at].value;
                joined[at] = true;
                break;
            }
        }
    }
    // Removal waits until all pairs are made, so the indices in `joined` stay true; the order of
    // the remaining fields is kept.
    std::vector<VitalsField> kept;
    for (std::size_t at = 0; at < fields.size(); ++at) {
        if (!joined[at]) {
            kept.push_back(std::move(fields[at]));
        }
    }
    return kept;
}

// Gives, for example, "hp 120/200, level 7".
std::string vitalsLine(const std::vector<VitalsField>& fields) {
    return joined(fields, "/");
}

std::string spokenVitals(const std::vector<VitalsField>& fields) {
    return joined(fields, " su ");
}

} // namespace vesk
