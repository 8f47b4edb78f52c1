#include "core/game/command_line.h"

#include "core/text/accent_folds.h"
#include "core/text/byte_text.h"

namespace vesk {

std::string RewriteCommand(std::string_view typed) {
    std::string text(typed);
    for (const AccentFold& fold : kAccentFolds) {
        text = replaceAll(text, std::string_view(&fold.accented, 1), fold.apostropheForm);
    }
    // The inserted text is not searched again, so the alias, which contains itself,
    // expands once.
    return replaceAll(text, "confondi", "confondi te stesso nell'armonia paziente del cosmo");
}

std::string_view echoToggleMessage(bool nowOn) {
    return nowOn ? "ECHO is now ON" : "ECHO is now OFF";
}

} // namespace vesk
