#include "core/game/command_line.h"

#include "core/text/accent_folds.h"
#include "core/text/byte_text.h"
#include "core/text/utf8_text.h"

namespace vesk {

namespace {

// The inserted text is not searched again, so the alias, which contains itself, expands
// once.
std::string expandAlias(std::string_view text) {
    return replaceAll(text, "confondi", "confondi te stesso nell'armonia paziente del cosmo");
}

} // namespace

std::string RewriteCommand(std::string_view typed) {
    std::string text(typed);
    for (const AccentFold& fold : kAccentFolds) {
        text = replaceAll(text, std::string_view(&fold.accented, 1), fold.apostropheForm);
    }
    return expandAlias(text);
}

std::string rewriteUnicodeCommand(std::string_view typed) {
    std::string text(typed);
    for (const AccentFold& fold : kAccentFolds) {
        // A whole character's bytes: UTF-8 never matches inside another character.
        text = replaceAll(text, utf8FromCp1252(std::string_view(&fold.accented, 1)),
                          fold.apostropheForm);
    }
    return expandAlias(text);
}

std::string_view echoToggleMessage(bool nowOn) {
    return nowOn ? "ECHO is now ON" : "ECHO is now OFF";
}

} // namespace vesk
