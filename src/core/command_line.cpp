#include "core/command_line.h"

#include <array>

namespace vesk {
namespace {

struct RewriteRow {
    std::string_view from;
    std::string_view to;
};

// Windows-1252 bytes of è é à ì ò ù.
constexpr std::array<RewriteRow, 7> kRewriteRows{{
    {"\xE8", "e'"},
    {"\xE9", "e'"},
    {"\xE0", "a'"},
    {"\xEC", "i'"},
    {"\xF2", "o'"},
    {"\xF9", "u'"},
    {"confondi", "confondi te stesso nell'armonia paziente del cosmo"},
}};

// One left-to-right pass: the inserted text is not searched again, so the alias,
// which contains itself, expands once.
std::string replaceAll(std::string_view text, const RewriteRow& row) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found = text.find(row.from); found != std::string_view::npos;
         found = text.find(row.from, pos)) {
        result.append(text.substr(pos, found - pos));
        result.append(row.to);
        pos = found + row.from.size();
    }
    result.append(text.substr(pos));
    return result;
}

} // namespace

std::string RewriteCommand(std::string_view typed) {
    std::string text(typed);
    for (const RewriteRow& row : kRewriteRows) {
        text = replaceAll(text, row);
    }
    return text;
}

std::string_view EchoToggleMessage(bool nowOn) {
    return nowOn ? "ECHO is now ON" : "ECHO is now OFF";
}

} // namespace vesk
