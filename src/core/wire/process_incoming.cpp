#include "core/wire/process_incoming.h"

#include "core/game/link_catcher.h"
#include "core/text/byte_text.h"
#include "core/wire/incoming.h"

namespace vesk {

namespace {

// Speech, whispers and shouts that the server sends pre-formatted.
bool opensUnformatted(std::string_view batch) {
    const auto trimmed = trimSpaces(batch);
    // The emptiness test guards front(); a batch with nothing left after trimming goes to the
    // formatter.
    return !trimmed.empty() &&
           (trimmed.front() == '!' || trimmed.front() == '%' || trimmed.front() == '"');
}

void sendReplies(std::string_view shown, const ReplySettings& reply, const LineSender& send) {
    for (const auto& line : AutoReply(shown, reply)) {
        send(line);
    }
}

} // namespace

void removeIacNopUnlessFirst(const Screen& screen, std::string& batch) {
    if (!screen.empty()) {
        removeIacNopFrom(batch);
    }
}

void catchLinks(std::string_view text, Clipboard& clipboard, TextEncoding encoding) {
    if (!hasLinkTrigger(text)) {
        return;
    }
    // Each hit replaces the clipboard, so when several markers match, the last one's word stays.
    for (auto marker : kLinkMarkers) {
        if (auto word = lastWordWith(text, marker)) {
            clipboard.Clear();
            // A clipboard held by another program keeps its old text; the text still
            // reaches the screen.
            clipboard.SetText(*word, encoding);
        }
    }
}

void processIncomingText(Screen& screen, std::string batch, Clipboard& clipboard,
                         const ReplySettings& reply, const LineSender& send, TextEncoding encoding,
                         AttributeChanges* colours) {
    if (screen.empty()) {
        batch.append(kCrLf);
        if (colours != nullptr) {
            screen.append(batch, *colours, encoding);
        } else {
            screen.append(batch, encoding);
        }
        return;
    }
    catchLinks(batch, clipboard, encoding);
    if (opensUnformatted(batch)) {
        if (colours != nullptr) {
            screen.append(batch, *colours, encoding);
        } else {
            screen.append(batch, encoding);
        }
        sendReplies(batch, reply, send);
        return;
    }
    // Formatted straight into the transcript; the auto-reply reads it there.
    const std::size_t from = screen.text().size();
    const std::size_t formed = screen.appendFormed(
        formattedSizeBound(batch.size()),
        [&](char* room) { return FormatBatchInto(room, batch, encoding, colours); }, colours,
        encoding);
    if (screen.outOfMemory()) {
        // The batch was dropped, and still answered as shown.
        sendReplies(FormatBatch(batch, encoding), reply, send);
    } else {
        sendReplies(screen.text().substr(from, formed), reply, send);
    }
}

void placeInFormatted(const Screen& screen, std::string_view batch, TextEncoding encoding,
                      std::vector<HiddenPlace>& places) {
    if (screen.empty() || opensUnformatted(batch)) {
        return; // appended as it is
    }
    // Each place is at a line's start, where the formatting of what comes before ends.
    std::size_t from = 0;
    std::size_t formed = 0;
    for (HiddenPlace& place : places) {
        formed += formattedSize(batch.substr(from, place.before - from), encoding);
        from = place.before;
        place.before = formed;
    }
}

} // namespace vesk
