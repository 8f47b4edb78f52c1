#pragma once

#include "core/ports/clipboard.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A clipboard the tests hold in their hands: it records every call, and can
// refuse writes as a clipboard held open by another program does.
class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> text;
    bool refuseWrites = false;
    std::vector<std::string> calls; // "clear" or "set:" and the text

    std::optional<std::string> GetText() override { return text; }
    void Clear() override {
        calls.emplace_back("clear");
        if (!refuseWrites) {
            text.reset();
        }
    }
    bool SetText(std::string_view newText,
                 TextEncoding encoding = TextEncoding::Windows1252) override {
        calls.push_back((encoding == TextEncoding::Utf8 ? "set utf-8:" : "set:") +
                        std::string(newText));
        if (refuseWrites) {
            return false;
        }
        text = std::string(newText);
        return true;
    }
};

} // namespace vesk
