#include "core/process_incoming.h"

#include "core/byte_text.h"
#include "core/incoming.h"
#include "core/link_catcher.h"

namespace vesk {

namespace {

// Speech, whispers and shouts that the server sends pre-formatted.
bool opensUnformatted(std::string_view batch) {
    const auto trimmed = trimSpaces(batch);
    return !trimmed.empty() &&
           (trimmed.front() == '!' || trimmed.front() == '%' || trimmed.front() == '"');
}

} // namespace

void ProcessIncoming(Screen& screen, std::string batch, Clipboard& clipboard,
                     const ReplySettings& reply, const LineSender& send) {
    if (screen.empty()) {
        batch.append(kCrLf);
        screen.append(batch);
        return;
    }
    if (batch.find(kIacNop.front()) != std::string::npos) {
        batch = RemoveIacNop(batch);
    }
    if (HasLinkTrigger(batch)) {
        for (auto marker : kLinkMarkers) {
            if (auto word = LastWordWith(batch, marker)) {
                clipboard.Clear();
                // A clipboard held by another program keeps its old text; the batch
                // still reaches the screen.
                clipboard.SetText(*word);
            }
        }
    }
    if (!opensUnformatted(batch)) {
        batch = FormatBatch(batch);
    }
    screen.append(batch);
    for (const auto& line : AutoReply(batch, reply)) {
        send(line);
    }
}

} // namespace vesk
