#pragma once

#include "core/ports/clipboard.h"

namespace vesk {

// The application's clipboard, plain text converted through Windows-1252. Without a
// GUI application there is no clipboard: it then holds no text and cannot be written.
class QtClipboard : public Clipboard {
public:
    std::optional<std::string> GetText() override;
    void Clear() override;
    bool SetText(std::string_view text, TextEncoding encoding = TextEncoding::Windows1252) override;
};

} // namespace vesk
