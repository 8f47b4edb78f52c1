#pragma once

#include "core/ansi_reader.h"
#include "core/auto_reply.h"
#include "core/screen.h"
#include "core/text_encoding.h"
#include "platform/clipboard.h"

#include <functional>
#include <string>
#include <string_view>

namespace vesk {

using LineSender = std::function<void(std::string_view line)>;

// One received batch on its way to the screen: IAC NOP removal, then
// processIncomingText. An empty screen takes the batch as received.
void ProcessIncoming(Screen& screen, std::string batch, Clipboard& clipboard,
                     const ReplySettings& reply, const LineSender& send);

// The IAC NOP pairs taken out of a batch, except on an empty screen, which shows the
// batch as received.
void removeIacNopUnlessFirst(const Screen& screen, std::string& batch);

// The link catcher's four passes over received text, in order; each may set the
// clipboard.
void catchLinks(std::string_view text, Clipboard& clipboard, TextEncoding encoding);

// The text's part of ProcessIncoming: link catching, formatting (unless the batch opens
// with "!", "%" or '"'), the append in the given encoding, and last the auto-reply's
// lines handed to send. An empty screen takes the batch as received.
//
// With `colours` (the ANSI reader's changes for this text) the changes follow the text
// through the formatting to the screen, moved where they lie; the text itself is
// formatted as without them.
void processIncomingText(Screen& screen, std::string batch, Clipboard& clipboard,
                         const ReplySettings& reply, const LineSender& send,
                         TextEncoding encoding = TextEncoding::Windows1252,
                         AttributeChanges* colours = nullptr);

} // namespace vesk
