#pragma once

#include "core/ports/speech.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

// A voice that records what it is asked; finish() plays the end of the line being spoken.
class RecordingSpeech : public Speech {
public:
    bool usable = true;
    std::vector<std::string> spoken;     // every line given to say(), in order
    std::vector<TextEncoding> encodings; // the encoding of each
    int stops = 0;
    std::optional<double> rate;
    bool speaking = false;
    int overlaps = 0; // say() while a line was still being spoken

    // Ends the current line as the service would; false when nothing was being spoken.
    bool finish() {
        if (!speaking) {
            return false;
        }
        speaking = false;
        if (m_events != nullptr) {
            m_events->onSpeechReady();
        }
        return true;
    }
    // The service, taken to be there while it started, answers that it is not.
    void turnOutMissing() {
        usable = false;
        speaking = false;
        if (m_events != nullptr) {
            m_events->onSpeechMissing();
        }
    }
    // Lets every line run to its end, the ones fed meanwhile included.
    void finishAll() {
        while (finish()) {
        }
    }

    void setEvents(SpeechEvents* events) override { m_events = events; }
    bool available() override { return usable; }
    void say(std::string_view line, TextEncoding encoding = TextEncoding::Windows1252) override {
        if (speaking) {
            ++overlaps;
        }
        spoken.emplace_back(line);
        encodings.push_back(encoding);
        speaking = true;
    }
    void stop() override {
        ++stops;
        speaking = false;
    }
    void setRate(double value) override { rate = value; }

private:
    SpeechEvents* m_events = nullptr;
};

} // namespace vesk::test
