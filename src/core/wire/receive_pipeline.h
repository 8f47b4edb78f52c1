#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/clipboard.h"
#include "core/text/text_encoding.h"
#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "core/wire/ansi_reader.h"
#include "core/wire/process_incoming.h"
#include "core/wire/telnet_reader.h"
#include "core/wire/utf8_decoder.h"

#include <string>

namespace vesk {

// The way of every received batch to the screen, one stage after another:
//   1. the telnet reader, when the protocol is on (its answers go to the caller);
//   2. otherwise the IAC NOP removal on the bytes;
//   3. the decoding, when the link speaks UTF-8 (into well-formed UTF-8);
//   4. the ANSI reader, when colours are on: escape codes out, their colours beside;
//   5. processIncomingText, from the link catcher on.
// A batch that a reader empties goes no further. With the protocol off and
// Windows-1252 only stages 2 and 5 act.
class ReceivePipeline {
public:
    ReceivePipeline(Screen& screen, Clipboard& clipboard);

    // A new connection in the given encoding: every reader starts afresh.
    void restart(TextEncoding encoding);
    // Switching the protocol also starts its reader afresh.
    void setTelnet(bool on);
    // "Colori ANSI"; switching starts the ANSI reader afresh.
    void setColours(bool on);

    bool telnet() const { return m_telnet; }
    bool colours() const { return m_colours; }
    TextEncoding encoding() const { return m_encoding; }
    bool serverEchoes() const { return m_telnet && m_telnetReader.serverEchoes(); }

    // The telnet answers are appended to replies; the auto-reply's lines go to send.
    void receive(std::string batch, const ReplySettings& reply, const LineSender& send,
                 std::string& replies);

private:
    const ReplySettings& utf8Reply(const ReplySettings& reply);

    Screen& m_screen;
    Clipboard& m_clipboard;
    bool m_telnet = false;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    TelnetReader m_telnetReader;
    Utf8Decoder m_utf8Decoder;
    bool m_colours = false;
    AnsiReader m_ansiReader;
    // Reused from batch to batch.
    AttributeChanges m_changes;
    // The auto-reply as it goes out on a UTF-8 link, and the typed text it was made from.
    ReplySettings m_utf8Reply;
    std::string m_replyTypedText;
};

} // namespace vesk
