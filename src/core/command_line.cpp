#include "core/command_line.h"

#include "core/byte_text.h"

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

} // namespace

std::string RewriteCommand(std::string_view typed) {
    std::string text(typed);
    // The inserted text is not searched again, so the alias, which contains itself,
    // expands once.
    for (const RewriteRow& row : kRewriteRows) {
        text = replaceAll(text, row.from, row.to);
    }
    return text;
}

std::string_view EchoToggleMessage(bool nowOn) {
    return nowOn ? "ECHO is now ON" : "ECHO is now OFF";
}

} // namespace vesk
