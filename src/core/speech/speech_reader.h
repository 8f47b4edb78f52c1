#pragma once

#include "core/ports/line_rules.h"
#include "core/ports/speech.h"
#include "core/speech/speech_queue.h"
#include "core/transcript/screen.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// How long an open line (text without its line end yet) waits for its rest before it
// is read as it is.
inline constexpr std::chrono::milliseconds kOpenLineQuiet{500};

inline constexpr std::string_view kSpeechMissingMessage =
    "Lettura del testo non disponibile: manca il servizio di sintesi vocale.";

// Speaks what is appended to the transcript while it is on, one line after the other.
// The rules' alerts are spoken whether it is on or not; while it is on, each replaces the
// reading of the line that raised it.
class SpeechReader : public AlertSink, private SpeechEvents {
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
    // Speaks text asked for by name (a script's), whether arriving text is read or not,
    // after what is already waiting. Without a usable voice, says so once in a status line.
    void speak(std::string_view text, TextEncoding encoding);
    // Says a short text of the client's own (what a choice of the player changed) before
    // the lines waiting, which are kept; nothing while reading is off or has no voice.
    void announce(std::string_view text);
    // Turns reading off: the voice stops, what was waiting is dropped, and `lastWords`
    // alone is said.
    void disableAfter(std::string_view lastWords);

    // In the MUD servers' standard format the server's last line may come in parts. While
    // on, a part without its line end is held: it is read with its rest, or by
    // speakOpenLine(), and never twice. `waiting` is called each time text is left held:
    // the owner calls speakOpenLine() once no more text has come for kOpenLineQuiet.
    void setHoldingOpenLines(bool on, std::function<void()> waiting = {});
    void speakOpenLine();
    // AlertSink
    void alert(std::string_view rows, TextEncoding encoding,
               const std::vector<std::string>& alerts) override;

private:
    void appended(const Screen::Change& change);
    void addHeld(const Screen::Change& change);
    void add(std::size_t from, std::size_t to, Screen::Source source);
    void feed();
    void onSpeechReady() override;
    void onSpeechMissing() override;

    Screen& m_screen;
    Speech* m_speech;
    int m_observer;
    SpeechQueue m_queue;
    std::deque<std::string> m_announcements;
    bool m_enabled = false;
    bool m_usable = false;
    bool m_speaking = false;
    bool m_holdingOpenLines = false;
    std::function<void()> m_openLineWaiting;
    // Where the received text not yet read starts, while the last line is open.
    std::optional<std::size_t> m_openFrom;
    bool m_missingTold = false;
    // Text was asked for by name since the service was last found missing.
    bool m_askedByName = false;
    // Lines of the batch on its way whose reading the rules replace.
    struct Replacement {
        std::string rows;
        std::vector<std::string> alerts;
    };
    std::deque<Replacement> m_replacements;
};

} // namespace vesk
