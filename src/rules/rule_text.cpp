/*
 * Fills a rule's text in one pass from left to right, with groupText cutting the groups out of the
 * line. What is put in is not read again, so a % inside the line or a field's value is copied as
 * it is.
 */
#include "rules/rule_text.h"

namespace vesk {

std::string fillRuleText(std::string_view text, std::string_view line, const PatternMatch& found,
                         const std::vector<std::pair<std::string, std::string>>* fields) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // A % that ends the text is copied here too, so text[at + 1] below exists.
        if (c != '%' || at + 1 == text.size()) {
            filled += c;
            continue;
        }
        const char next = text[at + 1];
        if (next == '%') {
            filled += '%';
            ++at;
        } else if (next == '{' && fields != nullptr &&
                   text.find('}', at + 2) != std::string_view::npos) {
            const std::size_t close = text.find('}', at + 2);
            // For "%{hp}" at 0, close is 4 and the name is the 2 characters from 2.
            const std::string_view name = text.substr(at + 2, close - at - 2);
            for (const auto& [field, value] : *fields) {
                if (field == name) {
                    filled += value;
                    // The first field of that name wins.
                    break;
                }
            }
            at = close;
        } else if (next >= '0' && next <= '9') {
            const std::size_t group = static_cast<std::size_t>(next - '0');
            if (group == 0) {
                filled += line;
            } else {
                filled += groupText(line, found, group);
            }
            ++at;
        } else {
            // Copies the % alone; what follows it, such as an unclosed '{', is read as ordinary
            // text on the next turns.
            filled += c;
        }
    }
    return filled;
}

std::string_view groupText(std::string_view line, const PatternMatch& found, std::size_t group) {
    // The index is not checked here: group must be within found.groups.
    const auto& range = found.groups[group];
    // An end before the beginning would wrap the length below to a huge number.
    if (!range.set() || range.end < range.begin) {
        return {};
    }
    return line.substr(range.begin, range.end - range.begin);
}

} // namespace vesk
