#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/clipboard.h"
#include "core/transcript/screen.h"
#include "core/wire/process_incoming.h"

#include <string>

namespace vesk {

// One received batch on its way to the screen as the game client first took it: IAC NOP
// removal, then processIncomingText. The receive pipeline, with the protocol off and
// Windows-1252, must leave the screen, the clipboard and the replies as this does. An
// empty screen takes the batch as received.
void ProcessIncoming(Screen& screen, std::string batch, Clipboard& clipboard,
                     const ReplySettings& reply, const LineSender& send);

} // namespace vesk
