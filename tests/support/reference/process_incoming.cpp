/*
 * Runs the two steps in order on its own copy of the batch, which the second step takes over.
 */
#include "support/reference/process_incoming.h"

#include <utility>

namespace vesk {

void ProcessIncoming(Screen& screen, std::string batch, Clipboard& clipboard,
                     const ReplySettings& reply, const LineSender& send) {
    removeIacNopUnlessFirst(screen, batch);
    processIncomingText(screen, std::move(batch), clipboard, reply, send);
}

} // namespace vesk
