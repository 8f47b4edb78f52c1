#pragma once

#include "core/text/text_encoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The system clipboard's plain text, read as Windows-1252 bytes.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // nullopt when the clipboard holds no text.
    virtual std::optional<std::string> GetText() = 0;
    virtual void Clear() = 0;
    // false when the clipboard could not be written (held by another program). The text
    // is in the given encoding: a word caught from a UTF-8 link stays UTF-8.
    virtual bool SetText(std::string_view text,
                         TextEncoding encoding = TextEncoding::Windows1252) = 0;
};

} // namespace vesk
