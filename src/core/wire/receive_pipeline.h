#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/clipboard.h"
#include "core/ports/gmcp_reader.h"
#include "core/ports/inflater.h"
#include "core/ports/line_rules.h"
#include "core/text/text_encoding.h"
#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "core/wire/ansi_reader.h"
#include "core/wire/inflating_reader.h"
#include "core/wire/process_incoming.h"
#include "core/wire/standard_incoming.h"
#include "core/wire/telnet_reader.h"
#include "core/wire/utf8_decoder.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

// The way of every received batch to the screen, one stage after another:
//   1. when the protocol is on, the inflating reader (compressed streams inflated) and
//      the telnet reader; its answers go to the caller, and a prompt's end, the
//      server's status or a GMCP message (handed to the GMCP reader) cut the text into
//      pieces that go on one by one;
//   2. otherwise the IAC NOP removal on the bytes;
//   3. in the MUD servers' standard format, the line ends and controls read
//      (readStandardText);
//   4. the decoding, when the link speaks UTF-8 (into well-formed UTF-8);
//   5. the ANSI reader, when colours are on: escape codes out, their colours beside;
//   6. the player's rules over the lines (applyLineRules), then processIncomingText,
//      from the link catcher on; in the standard format applyStoredLineRules and
//      StandardIncoming instead, which neither wraps nor drops a line.
// A batch that a reader empties goes no further. With the protocol off, Windows-1252
// and the standard format off only stages 2 and 6 act.
class ReceivePipeline {
public:
    // Without an inflater, compression is refused; without a GMCP reader, GMCP.
    ReceivePipeline(Screen& screen, Clipboard& clipboard, Inflater* inflater = nullptr,
                    GmcpReader* gmcp = nullptr);

    // A new connection in the given encoding, telling the server of the terminal (its
    // encoding and compression filled in here): every reader starts afresh.
    void restart(TextEncoding encoding, TelnetTerminal terminal = {});
    // Switching the protocol also starts its reader afresh.
    void setTelnet(bool on);
    // "Colori ANSI"; switching starts the ANSI reader afresh.
    void setColours(bool on);

    // "Formato standard dei MUD"; switching forgets a line left open.
    void setStandardFormat(bool on);

    bool telnet() const { return m_telnet; }
    bool standardFormat() const { return m_standardFormat; }
    bool colours() const { return m_colours; }
    TextEncoding encoding() const { return m_encoding; }
    bool serverEchoes() const { return m_telnet && m_telnetReader.serverEchoes(); }
    const ServerStatus& serverStatus() const { return m_telnetReader.serverStatus(); }

    using HiddenLines = std::function<void(std::string_view lines, TextEncoding encoding,
                                           std::span<const HiddenPlace> places)>;
    // The player's rules see each line before the screen does; the lines they hide go to
    // `hidden` (the running log keeps them) with their places in the text then appended
    // to the screen, before that append, and their alerts to `alerts`. nullptr: none.
    void setLineRules(LineRules* rules, AlertSink* alerts, HiddenLines hidden);

    // The telnet answers are appended to replies; the auto-reply's lines go to send.
    // false when a compressed stream turned out corrupt: the connection cannot go on.
    bool receive(std::string batch, const ReplySettings& reply, const LineSender& send,
                 std::string& replies);
    // The BEL bytes read in the standard format since the last call.
    std::size_t takeBells() { return std::exchange(m_bells, 0); }
    // The MSSP subnegotiations read since the last call.
    std::size_t takeServerStatusReads() { return std::exchange(m_serverStatusReads, 0); }
    // The transcript's size in characters, for the server that asked for it.
    void setWindowSize(std::uint16_t columns, std::uint16_t rows, std::string& replies) {
        m_telnetReader.setWindowSize(columns, rows, replies);
    }

private:
    class TextSink;

    // In the standard format with rules, the text after a piece's last line end waits
    // for the rest of the read (or a prompt's end) before it goes on to show().
    bool holdsPieces() const;
    void showPiece(std::string piece, const ReplySettings& reply, const LineSender& send);
    void showHeldPiece(const ReplySettings& reply, const LineSender& send);
    // Stages 3 to 5 for one piece of text.
    void show(std::string batch, const ReplySettings& reply, const LineSender& send);
    void showServerStatus();
    void readGmcp();
    void endPrompt(const ReplySettings& reply, const LineSender& send);
    const ReplySettings& utf8Reply(const ReplySettings& reply);
    // The text as the screen takes it, through the player's rules when there are some.
    void showLines(std::string batch, const ReplySettings& reply, const LineSender& send);
    // The same in the standard format: the lines that the text ends go through the rules.
    void showStoredLines(std::string text, const ReplySettings& reply, const LineSender& send);

    Screen& m_screen;
    Clipboard& m_clipboard;
    bool m_telnet = false;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    Inflater* m_inflater;
    TelnetReader m_telnetReader;
    InflatingReader m_inflatingReader{m_telnetReader, m_inflater};
    TelnetTerminal m_terminal;
    bool m_serverStatusShown = false;
    std::size_t m_serverStatusReads = 0;
    GmcpReader* m_gmcp;
    bool m_gmcpSkipShown = false; // one status line per connection for skipped messages
    Utf8Decoder m_utf8Decoder;
    bool m_colours = false;
    AnsiReader m_ansiReader;
    bool m_standardFormat = false;
    StandardIncoming m_standardIncoming;
    std::string m_heldPiece;
    std::size_t m_bells = 0;
    LineRules* m_rules = nullptr;
    AlertSink* m_alerts = nullptr;
    HiddenLines m_hidden;
    std::string m_hiddenText;
    std::vector<HiddenPlace> m_hiddenPlaces;
    // Reused from batch to batch.
    AttributeChanges m_changes;
    // The auto-reply as it goes out on a UTF-8 link, and the typed text it was made from.
    ReplySettings m_utf8Reply;
    std::string m_replyTypedText;
};

} // namespace vesk
