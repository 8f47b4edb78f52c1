#include "core/wire/receive_pipeline.h"

#include "core/text/byte_text.h"
#include "core/wire/gmcp_message.h"
#include "core/wire/rule_pass.h"
#include "core/wire/standard_text.h"

#include <utility>

namespace vesk {

// Hands the inflating reader's pieces of text on to the later stages.
class ReceivePipeline::TextSink : public ReadSink {
public:
    TextSink(ReceivePipeline& pipeline, const ReplySettings& reply, const LineSender& send)
        : m_pipeline(pipeline), m_reply(reply), m_send(send) {}

    void text(std::string text) override { m_pipeline.showPiece(std::move(text), m_reply, m_send); }
    void event(TelnetReader::Event event) override {
        // A prompt's text went on as a piece of its own, which the contract's format
        // ends as a line already.
        if (event == TelnetReader::Event::ServerStatus) {
            m_pipeline.showHeldPiece(m_reply, m_send);
            m_pipeline.showServerStatus();
        } else if (event == TelnetReader::Event::Gmcp) {
            m_pipeline.readGmcp();
        } else if (event == TelnetReader::Event::PromptEnd) {
            m_pipeline.endPrompt(m_reply, m_send);
        }
    }

private:
    ReceivePipeline& m_pipeline;
    const ReplySettings& m_reply;
    const LineSender& m_send;
};

ReceivePipeline::ReceivePipeline(Screen& screen, Clipboard& clipboard, Inflater* inflater,
                                 GmcpReader* gmcp)
    : m_screen(screen), m_clipboard(clipboard), m_inflater(inflater), m_gmcp(gmcp) {}

void ReceivePipeline::restart(TextEncoding encoding, TelnetTerminal terminal) {
    m_encoding = encoding;
    terminal.encoding = encoding;
    terminal.compression = m_inflater != nullptr;
    terminal.gmcp = m_gmcp != nullptr;
    m_terminal = terminal;
    m_telnetReader.reset(m_terminal);
    m_inflatingReader.reset();
    m_serverStatusShown = false;
    m_serverStatusReads = 0;
    m_gmcpSkipShown = false;
    if (m_gmcp != nullptr) {
        m_gmcp->reset();
    }
    m_utf8Decoder.reset();
    m_ansiReader.reset();
    m_standardIncoming.reset();
}

void ReceivePipeline::setStandardFormat(bool on) {
    if (on != m_standardFormat) {
        m_standardFormat = on;
        m_standardIncoming.reset();
    }
}

void ReceivePipeline::setTelnet(bool on) {
    m_telnet = on;
    m_telnetReader.reset(m_terminal);
    m_inflatingReader.reset();
}

void ReceivePipeline::setColours(bool on) {
    if (on != m_colours) {
        m_colours = on;
        m_ansiReader.reset();
    }
}

void ReceivePipeline::setLineRules(LineRules* rules, AlertSink* alerts, HiddenLines hidden) {
    m_rules = rules;
    m_alerts = alerts;
    m_hidden = std::move(hidden);
}

bool ReceivePipeline::receive(std::string batch, const ReplySettings& reply, const LineSender& send,
                              std::string& replies) {
    if (m_telnet) {
        TextSink sink(*this, reply, send);
        const bool readable = m_inflatingReader.read(batch, replies, sink);
        showHeldPiece(reply, send);
        return readable;
    }
    // The telnet reader leaves an IAC IAC 241 as the text "\xFF\xF1"; this step would
    // take it out.
    removeIacNopUnlessFirst(m_screen, batch);
    show(std::move(batch), reply, send);
    return true;
}

bool ReceivePipeline::holdsPieces() const {
    return m_standardFormat && m_rules != nullptr && m_rules->active();
}

void ReceivePipeline::showPiece(std::string piece, const ReplySettings& reply,
                                const LineSender& send) {
    if (!holdsPieces()) {
        show(std::move(piece), reply, send);
        return;
    }
    // Shown at the end of the read at the latest, so that nothing waits for the network;
    // a prompt ended within the same read reaches the rules whole, before it is shown.
    m_heldPiece.append(piece);
    const std::size_t lineEnd = m_heldPiece.rfind('\n');
    if (lineEnd == std::string::npos) {
        return;
    }
    std::string rest = m_heldPiece.substr(lineEnd + 1);
    m_heldPiece.resize(lineEnd + 1);
    show(std::exchange(m_heldPiece, std::move(rest)), reply, send);
}

void ReceivePipeline::showHeldPiece(const ReplySettings& reply, const LineSender& send) {
    if (!m_heldPiece.empty()) {
        show(std::exchange(m_heldPiece, {}), reply, send);
    }
}

void ReceivePipeline::show(std::string batch, const ReplySettings& reply, const LineSender& send) {
    if (m_standardFormat) {
        auto read = readStandardText(batch);
        m_bells += read.bells;
        batch = std::move(read.text);
        if (batch.empty()) {
            return;
        }
    }
    const ReplySettings* replyUsed = &reply;
    if (m_encoding == TextEncoding::Utf8) {
        batch = m_utf8Decoder.decode(std::move(batch));
        if (batch.empty()) {
            return;
        }
        if (reply.enabled) {
            replyUsed = &utf8Reply(reply);
        }
    }
    if (m_colours) {
        m_ansiReader.read(batch, m_changes);
        if (batch.empty()) {
            return;
        }
    }
    showLines(std::move(batch), *replyUsed, send);
}

void ReceivePipeline::showLines(std::string batch, const ReplySettings& reply,
                                const LineSender& send) {
    const bool ruled = m_rules != nullptr && m_rules->active();
    if (m_standardFormat && ruled) {
        showStoredLines(std::move(batch), reply, send);
        return;
    }
    if (m_standardFormat) {
        m_standardIncoming.receive(m_screen, batch, m_clipboard, reply, send, m_encoding,
                                   m_colours ? &m_changes : nullptr);
        return;
    }
    // An empty screen takes the batch as received, rules or not.
    if (!ruled || m_screen.empty()) {
        processIncomingText(m_screen, std::move(batch), m_clipboard, reply, send, m_encoding,
                            m_colours ? &m_changes : nullptr);
        return;
    }
    m_hiddenText.clear();
    m_hiddenPlaces.clear();
    const bool coloured = applyLineRules(*m_rules, batch, m_encoding, m_changes, m_colours,
                                         m_hiddenText, m_alerts, &m_hiddenPlaces);
    if (!m_hiddenText.empty() && m_hidden) {
        placeInFormatted(m_screen, batch, m_encoding, m_hiddenPlaces);
        m_hidden(m_hiddenText, m_encoding, m_hiddenPlaces);
    }
    processIncomingText(m_screen, std::move(batch), m_clipboard, reply, send, m_encoding,
                        coloured ? &m_changes : nullptr);
    m_rules->batchShown();
}

void ReceivePipeline::showStoredLines(std::string text, const ReplySettings& reply,
                                      const LineSender& send) {
    m_hiddenText.clear();
    m_hiddenPlaces.clear();
    const bool closed = m_standardIncoming.openLineClosed(m_screen);
    if (closed) {
        // A line of the client's own ended the open line: whole now, and shown already.
        std::string lineEnd(kCrLf);
        AttributeChanges none;
        applyStoredLineRules(*m_rules, lineEnd, m_standardIncoming.openLine(), m_encoding, none,
                             false, m_hiddenText, m_alerts, &m_hiddenPlaces);
    }
    const bool coloured = applyStoredLineRules(
        *m_rules, text, closed ? std::string_view() : m_standardIncoming.openLine(), m_encoding,
        m_changes, m_colours, m_hiddenText, m_alerts, &m_hiddenPlaces);
    // The text goes to the screen as it is, so the places need no moving.
    if (!m_hiddenText.empty() && m_hidden) {
        m_hidden(m_hiddenText, m_encoding, m_hiddenPlaces);
    }
    m_standardIncoming.receive(m_screen, text, m_clipboard, reply, send, m_encoding,
                               coloured ? &m_changes : nullptr);
    m_rules->batchShown();
}

void ReceivePipeline::endPrompt(const ReplySettings& reply, const LineSender& send) {
    // In the standard format a prompt would stay the open line; the text after it starts
    // a new one. A prompt's end after a line that has already ended adds no blank line.
    if (holdsPieces()) {
        if (!m_heldPiece.empty() || m_screen.lastLineOpen()) {
            m_heldPiece.push_back('\n');
        }
        showHeldPiece(reply, send);
        return;
    }
    if (m_standardFormat && m_screen.lastLineOpen()) {
        m_standardIncoming.receive(m_screen, kCrLf, m_clipboard, reply, send, m_encoding);
    }
}

void ReceivePipeline::showServerStatus() {
    ++m_serverStatusReads;
    if (std::exchange(m_serverStatusShown, true)) {
        return;
    }
    for (const auto& line : serverStatus().statusLines(m_encoding, m_terminal.tls)) {
        PrintStatus(m_screen, line);
    }
}

void ReceivePipeline::readGmcp() {
    const auto message = GmcpMessage::split(m_telnetReader.gmcpMessage());
    const bool tooLong = m_telnetReader.gmcpTooLong();
    if (m_gmcp == nullptr || (!tooLong && m_gmcp->read(message.package, message.data))) {
        return;
    }
    if (!std::exchange(m_gmcpSkipShown, true)) {
        PrintStatus(m_screen, gmcpSkippedLine(message.package, tooLong));
    }
}

const ReplySettings& ReceivePipeline::utf8Reply(const ReplySettings& reply) {
    // The reply text is typed in Windows-1252 and its lines go out in the link's
    // encoding: converted when the player's text changes, not for every batch.
    if (reply.text != m_replyTypedText) {
        m_replyTypedText = reply.text;
        m_utf8Reply.text = utf8FromCp1252(reply.text);
    }
    m_utf8Reply.enabled = reply.enabled;
    m_utf8Reply.shout = reply.shout;
    return m_utf8Reply;
}

} // namespace vesk
