/*
 * Pulls the top-level scalars out of a JSON text in one streaming pass, without building a
 * document tree. The parser calls back for each token; a depth counter and the latest top-level
 * name decide whether a scalar is stored or passed over. The collected list is handed out only if
 * the whole text parsed and its root was an object.
 */
#include "gmcp/top_level_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace vesk {

namespace {

// Reads the JSON once, keeping only the top object's scalars: a number's own text comes
// with floating-point values alone, so integers are written back, which gives them as
// written.
class FieldReader : public nlohmann::json_sax<nlohmann::json> {
public:
    TopLevelFields fields;
    bool object = false;

    bool null() override { return value(std::nullopt); }
    bool boolean(bool on) override { return value(std::string(on ? "true" : "false")); }
    bool number_integer(number_integer_t number) override { return value(std::to_string(number)); }
    bool number_unsigned(number_unsigned_t number) override {
        return value(std::to_string(number));
    }
    // Integers too large for 64 bits also arrive here, so their digits survive as written.
    bool number_float(number_float_t, const string_t& text) override { return value(text); }
    bool string(string_t& text) override { return value(text); }
    bool binary(binary_t&) override { return value(std::nullopt); }
    bool start_object(std::size_t) override {
        object = object || m_depth == 0;
        return enter();
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool key(string_t& name) override {
        if (m_depth == 1) {
            m_key = name;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // A name given twice keeps its first place and its last value, as the value read does.
    bool value(const std::optional<std::string>& text) {
        // Passes over a bare root scalar (depth 0), nested values (depth 2 or more) and the
        // elements of a root array, where object stays false.
        if (m_depth != 1 || !object) {
            return true;
        }
        const auto found = std::find_if(fields.begin(), fields.end(),
                                        [&](const auto& field) { return field.first == m_key; });
        // A later null or container removes the earlier scalar: {"a":1,"a":null} leaves no field.
        if (!text) {
            if (found != fields.end()) {
                fields.erase(found);
            }
        } else if (found != fields.end()) {
            found->second = *text;
        } else {
            fields.emplace_back(m_key, *text);
        }
        return true;
    }
    bool enter() {
        // Must run before the depth rises, or value() would ignore it: in {"hp":5,"hp":{"x":1}}
        // the object drops hp, and x is passed over at depth 2.
        if (m_depth == 1) {
            value(std::nullopt);
        }
        ++m_depth;
        return true;
    }
    bool leave() {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    std::string m_key;
};

} // namespace

TopLevelFields topLevelFields(std::string_view json) {
    FieldReader reader;
    // Fields gathered before a syntax error are discarded with the reader.
    if (!nlohmann::json::sax_parse(json.begin(), json.end(), &reader) || !reader.object) {
        return {};
    }
    return std::move(reader.fields);
}

} // namespace vesk
