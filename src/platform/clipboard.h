#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The system clipboard's plain text, as Windows-1252 bytes.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // nullopt when the clipboard holds no text.
    virtual std::optional<std::string> GetText() = 0;
    virtual void Clear() = 0;
    // false when the clipboard could not be written (held by another program).
    virtual bool SetText(std::string_view text) = 0;
};

} // namespace vesk
