#pragma once

#include "core/text/text_encoding.h"

#include <string_view>

namespace vesk {

// Told when the voice has finished a line, so that the next one can be fed, and when the
// service turned out to be missing.
class SpeechEvents {
public:
    virtual ~SpeechEvents() = default;
    // Once for each say() that ran to its end, from the event loop; never after stop().
    virtual void onSpeechReady() = 0;
    // Once, from the event loop, when the service that available() was still starting
    // turned out to be missing: the line being said will not end, and available() is false
    // from then on.
    virtual void onSpeechMissing() = 0;
};

// A text-to-speech voice that speaks one line at a time.
class Speech {
public:
    virtual ~Speech() = default;

    virtual void setEvents(SpeechEvents* events) = 0;

    // false when there is no speech service or no voice. May start the service the
    // first time it is asked; one that answers later is taken to be there until
    // onSpeechMissing() tells otherwise.
    virtual bool available() = 0;
    // Speaks one line of text in the given encoding; the line before it must have ended.
    virtual void say(std::string_view line, TextEncoding encoding = TextEncoding::Windows1252) = 0;
    // Silences the voice at once.
    virtual void stop() = 0;
    // From -1.0 (slowest) through 0 (the service's default) to 1.0 (fastest).
    virtual void setRate(double rate) = 0;
};

} // namespace vesk
