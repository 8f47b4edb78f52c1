#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/clipboard.h"
#include "core/text/attribute_changes.h"
#include "core/text/text_encoding.h"
#include "core/transcript/screen.h"
#include "core/wire/process_incoming.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// Received text in the MUD servers' standard format, on its way to the screen: appended
// as it comes, so that a line without its end yet (a prompt, or a line cut by the
// network) shows at once and the next text continues it. The link catcher and the
// auto-reply read whole lines: a line cut over many batches is read once, whole, when
// its end arrives or when a line of the client's own closes it.
class StandardIncoming {
public:
    // Forgets the open line (a new connection, or the format switched).
    void reset();

    // `text` is already in the transcript's form (CR LF line ends); `colours`, when given,
    // are its colour changes.
    void receive(Screen& screen, std::string_view text, Clipboard& clipboard,
                 const ReplySettings& reply, const LineSender& send, TextEncoding encoding,
                 const AttributeChanges* colours = nullptr);

    // The server's open line as received so far (empty when there is none), and whether
    // a line of the client's own has closed it since: then it is whole.
    std::string_view openLine() const { return m_openLine; }
    bool openLineClosed(const Screen& screen) const {
        return !m_openLine.empty() && screen.text().size() != m_screenEnd;
    }

private:
    static void readLines(std::string_view lines, Clipboard& clipboard, const ReplySettings& reply,
                          const LineSender& send, TextEncoding encoding);

    // The received part of the transcript's last line while it has no end yet.
    std::string m_openLine;
    // The screen's size after the last received text: a different size means that the
    // client wrote a line of its own since, which closed the open line.
    std::size_t m_screenEnd = 0;
};

} // namespace vesk
