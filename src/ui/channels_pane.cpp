#include "ui/channels_pane.h"

#include "core/text/attribute_changes.h"
#include "core/wire/ansi_reader.h"
#include "gmcp/gmcp_fields.h"
#include "ui/find_bar.h"
#include "ui/transcript/screen_view.h"

#include <string>

namespace vesk {

namespace {

// The game's escape codes taken out of text, their colours into changes; a message
// starts in the default look, whatever the last one left.
std::string withoutEscapes(std::string text, AttributeChanges& changes) {
    AnsiReader reader;
    changes.clear();
    reader.read(text, changes);
    return text;
}

} // namespace

ChannelsPane::ChannelsPane(GmcpMessages& messages, Session& session, SpeechReader& speech,
                           QWidget* parent)
    : QObject(parent), m_messages(messages), m_session(session), m_speech(speech),
      m_view(new ScreenView(m_screen, parent)), m_findBar(new FindBar(m_screen, *m_view, parent)) {
    m_view->setObjectName(QStringLiteral("TXTCANALI"));
    m_view->setAccessibleName(QStringLiteral("Canali"));
    m_view->hide();
    m_messages.addObserver(this);
}

ChannelsPane::~ChannelsPane() {
    m_messages.removeObserver(this);
}

void ChannelsPane::gmcpMessage(std::string_view package, const GmcpEntry& message) {
    if (package != "Comm.Channel.Text") {
        return;
    }
    const nlohmann::ordered_json& value = message.value();
    const auto text = fieldText(value, "text");
    if (!text) {
        return;
    }
    const std::string channel = fieldText(value, "channel").value_or(std::string());
    const std::string line = "[" + channel + "] " + *text;
    AttributeChanges changes;
    const std::string plain = withoutEscapes(line, changes);
    // A line end inside the text would start rows the game did not mean.
    std::string shown = m_session.ansiColours() ? plain : line;
    for (char& c : shown) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    shown += "\r\n";
    if (m_session.ansiColours()) {
        m_screen.append(shown, changes, TextEncoding::Utf8);
    } else {
        m_screen.append(shown, TextEncoding::Utf8);
    }
    if (m_reading) {
        m_speech.speak(plain, TextEncoding::Utf8);
    }
}

} // namespace vesk
