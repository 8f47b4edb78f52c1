#pragma once

#include "core/session/session.h"
#include "core/speech/speech_reader.h"
#include "scripts/script_host.h"

#include <functional>

namespace vesk {

// What a script asks of the client, done as the window does it: a command as if typed
// (without entering the history), a line of the client's own, the voice, a status line.
// Scripts speak UTF-8; the session and the transcript's own lines take Windows-1252, where
// a character outside the code page becomes '?'.
class ScriptWindowHost : public ScriptHost {
public:
    ScriptWindowHost(Session& session, SpeechReader& speech)
        : m_session(session), m_speech(speech) {}

    // Each line of a text a script sends goes here, UTF-8; unless set, it is entered as
    // a typed command.
    void sendThrough(std::function<void(std::string_view line)> sink) { m_sink = std::move(sink); }

    void send(std::string_view text) override;
    void write(std::string_view text) override;
    void speak(std::string_view text) override;
    void report(std::string_view message) override;

private:
    Session& m_session;
    SpeechReader& m_speech;
    std::function<void(std::string_view line)> m_sink;
};

} // namespace vesk
