#include "core/wire/receive_pipeline.h"

#include <utility>

namespace vesk {

ReceivePipeline::ReceivePipeline(Screen& screen, Clipboard& clipboard)
    : m_screen(screen), m_clipboard(clipboard) {}

void ReceivePipeline::restart(TextEncoding encoding) {
    m_encoding = encoding;
    m_telnetReader.reset();
    m_utf8Decoder.reset();
    m_ansiReader.reset();
}

void ReceivePipeline::setTelnet(bool on) {
    m_telnet = on;
    m_telnetReader.reset();
}

void ReceivePipeline::setColours(bool on) {
    if (on != m_colours) {
        m_colours = on;
        m_ansiReader.reset();
    }
}

void ReceivePipeline::receive(std::string batch, const ReplySettings& reply, const LineSender& send,
                              std::string& replies) {
    if (m_telnet) {
        batch = m_telnetReader.read(batch, replies);
        if (batch.empty()) {
            return;
        }
    } else {
        // The telnet reader leaves an IAC IAC 241 as the text "\xFF\xF1"; this step
        // would take it out.
        removeIacNopUnlessFirst(m_screen, batch);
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
    if (!m_colours) {
        processIncomingText(m_screen, std::move(batch), m_clipboard, *replyUsed, send, m_encoding);
        return;
    }
    m_ansiReader.read(batch, m_changes);
    if (batch.empty()) {
        return;
    }
    processIncomingText(m_screen, std::move(batch), m_clipboard, *replyUsed, send, m_encoding,
                        &m_changes);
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
