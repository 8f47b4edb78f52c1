#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct ReplySettings {
    bool enabled = false; // the auto-reply flag
    std::string text;     // ReplyText
    int shout = 0;        // ReplyShout: 0 whisper back, otherwise shout
};

// The sender of a whisper: the batch's first word, empty when no word is exactly
// "sussurra" or the first word is a rank title.
std::string whisperSender(std::string_view batch);
// The lines to send for a batch, in order, each ending in CR LF (at most two).
std::vector<std::string> AutoReply(std::string_view batch, const ReplySettings& settings);

} // namespace vesk
