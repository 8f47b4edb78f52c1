#pragma once

#include "core/session/session.h"
#include "core/speech/speech_reader.h"
#include "core/transcript/screen.h"
#include "gmcp/gmcp_messages.h"

#include <QObject>

class QWidget;

namespace vesk {

class FindBar;
class ScreenView;

// TXTCANALI: the game's channel messages (GMCP Comm.Channel.Text) as a transcript of
// their own, "[canale] testo" a line, read-only, with the main transcript's review keys
// and copy. The game's ANSI colours are read while "Colori ANSI" is on. While reading is
// asked for, each message is spoken as it comes, whether arriving text is read or not.
class ChannelsPane : public QObject, private GmcpObserver {
    Q_OBJECT

public:
    ChannelsPane(GmcpMessages& messages, Session& session, SpeechReader& speech, QWidget* parent);
    ~ChannelsPane() override;

    Screen& screen() { return m_screen; }
    ScreenView& view() const { return *m_view; }
    FindBar& findBar() const { return *m_findBar; }
    void setReading(bool on) { m_reading = on; }

private:
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override;

    GmcpMessages& m_messages;
    Session& m_session;
    SpeechReader& m_speech;
    Screen m_screen{""};
    ScreenView* m_view;
    FindBar* m_findBar;
    bool m_reading = false;
};

} // namespace vesk
