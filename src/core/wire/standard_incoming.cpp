/*
 * Shows incoming text at once but looks for links and automatic replies only in finished lines.
 * Text after the last CR LF waits in m_openLine across calls, until a later batch ends it or
 * openLineClosed tells that it is closed; it is then read joined to its continuation, or alone.
 */
#include "core/wire/standard_incoming.h"

#include "core/text/byte_text.h"

namespace vesk {

void StandardIncoming::reset() {
    m_openLine.clear();
}

void StandardIncoming::receive(Screen& screen, std::string_view text, Clipboard& clipboard,
                               const ReplySettings& reply, const LineSender& send,
                               TextEncoding encoding, const AttributeChanges* colours) {
    if (openLineClosed(screen)) {
        readLines(m_openLine, clipboard, reply, send, encoding);
        m_openLine.clear();
    }
    const auto lastEnd = text.rfind(kCrLf);
    // With "Hel" open, "lo\r\nBye" gives lines "lo\r\n", whole "Hello\r\n" and rest "Bye"; without
    // a CR LF, all of text is rest.
    const std::string_view lines =
        lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 2);
    const std::string_view rest = text.substr(lines.size());
    // Links are caught before the text is shown, as in the contract's mode.
    std::string joined;
    // May view `joined`, which must therefore outlive the block that fills it.
    std::string_view whole = lines;
    if (!lines.empty() && !m_openLine.empty()) {
        joined = concat({m_openLine, lines});
        whole = joined;
    }
    if (!whole.empty()) {
        catchLinks(whole, clipboard, encoding);
    }
    if (colours != nullptr) {
        screen.append(text, *colours, encoding);
    } else {
        screen.append(text, encoding);
    }
    m_screenEnd = screen.text().size();
    if (!whole.empty()) {
        for (const auto& line : AutoReply(whole, reply)) {
            send(line);
        }
        // The old open text was read as part of whole: appending here would read it twice.
        m_openLine.assign(rest);
    } else {
        m_openLine.append(rest);
    }
}

void StandardIncoming::readLines(std::string_view lines, Clipboard& clipboard,
                                 const ReplySettings& reply, const LineSender& send,
                                 TextEncoding encoding) {
    catchLinks(lines, clipboard, encoding);
    for (const auto& line : AutoReply(lines, reply)) {
        send(line);
    }
}

} // namespace vesk
