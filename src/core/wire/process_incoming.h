#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/clipboard.h"
#include "core/text/hidden_place.h"
#include "core/text/text_encoding.h"
#include "core/transcript/screen.h"
#include "core/wire/ansi_reader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

using LineSender = std::function<void(std::string_view line)>;

// The IAC NOP pairs taken out of a batch, except on an empty screen, which shows the
// batch as received.
void removeIacNopUnlessFirst(const Screen& screen, std::string& batch);

// The link catcher's four passes over received text, in order; each may set the
// clipboard.
void catchLinks(std::string_view text, Clipboard& clipboard, TextEncoding encoding);

// A received batch's text on its way to the screen: link catching, formatting (unless the batch
// opens with "!", "%" or '"'), the append in the given encoding, and last the auto-reply's lines
// handed to send. An empty screen takes the batch as received.
//
// With `colours` (the ANSI reader's changes for this text) the changes follow the text
// through the formatting to the screen, moved where they lie; the text itself is
// formatted as without them.
void processIncomingText(Screen& screen, std::string batch, Clipboard& clipboard,
                         const ReplySettings& reply, const LineSender& send,
                         TextEncoding encoding = TextEncoding::Windows1252,
                         AttributeChanges* colours = nullptr);

// The places of lines hidden from `batch` (before its bytes, each at a line's start),
// moved to where they fall in what processIncomingText appends of it.
void placeInFormatted(const Screen& screen, std::string_view batch, TextEncoding encoding,
                      std::vector<HiddenPlace>& places);

} // namespace vesk
