#pragma once

#include "core/ports/speech.h"
#include "core/speech/speech_queue.h"
#include "core/transcript/screen.h"

#include <deque>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kSpeechMissingMessage =
    "Lettura del testo non disponibile: manca il servizio di sintesi vocale.";

// Speaks what is appended to the transcript while it is on, one line after the other.
class SpeechReader : private SpeechEvents {
public:
    // Without a speech (nullptr) the reader behaves as if the service were missing.
    SpeechReader(Screen& screen, Speech* speech);
    ~SpeechReader() override;
    SpeechReader(const SpeechReader&) = delete;
    SpeechReader& operator=(const SpeechReader&) = delete;

    bool enabled() const { return m_enabled; }
    // Turning it on without a usable voice writes one status line; the reader then stays
    // on and silent.
    void setEnabled(bool on);
    void setRate(double rate);
    // Stops the voice at once and forgets what was waiting.
    void silence();
    // Says a short text of the client's own (what a choice of the player changed) before
    // the lines waiting, which are kept; nothing while reading is off or has no voice.
    void announce(std::string_view text);
    // Turns reading off: the voice stops, what was waiting is dropped, and `lastWords`
    // alone is said.
    void disableAfter(std::string_view lastWords);

private:
    void appended(const Screen::Change& change);
    void feed();
    void onSpeechReady() override;

    Screen& m_screen;
    Speech* m_speech;
    int m_observer;
    SpeechQueue m_queue;
    std::deque<std::string> m_announcements;
    bool m_enabled = false;
    bool m_usable = false;
    bool m_speaking = false;
};

} // namespace vesk
