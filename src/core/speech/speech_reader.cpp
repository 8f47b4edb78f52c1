/*
 * Feeds the voice one utterance at a time from text appended to the screen, rule alerts,
 * announcements and direct requests. Text waits in m_queue or m_announcements until feed() hands
 * over one item and sets m_speaking; onSpeechReady() clears that flag and feeds the next. Screen
 * text is tracked by offset, so an unfinished received line is just a start position, m_openFrom,
 * which holds only while the screen does nothing but append.
 */
#include "core/speech/speech_reader.h"

#include "core/text/byte_text.h"

#include <string_view>
#include <utility>

namespace vesk {

SpeechReader::SpeechReader(Screen& screen, Speech* speech)
    : m_screen(screen), m_speech(speech),
      m_observer(screen.addObserver([this](const Screen::Change& change) { appended(change); })) {
    if (m_speech != nullptr) {
        m_speech->setEvents(this);
    }
}

SpeechReader::~SpeechReader() {
    // The callback captures `this`, so it must be gone before the members are.
    m_screen.removeObserver(m_observer);
    if (m_speech != nullptr) {
        silence();
        m_speech->setEvents(nullptr);
    }
}

void SpeechReader::setEnabled(bool on) {
    if (on == m_enabled) {
        return;
    }
    if (!on) {
        silence();
        m_enabled = false;
        m_usable = false;
        return;
    }
    m_enabled = true;
    // Availability is sampled here for reading; speak() and alert() ask again on each call.
    m_usable = m_speech != nullptr && m_speech->available();
    if (!m_usable) {
        PrintStatus(m_screen, kSpeechMissingMessage);
    }
}

void SpeechReader::setRate(double rate) {
    if (m_speech != nullptr) {
        m_speech->setRate(rate);
    }
}

void SpeechReader::setHoldingOpenLines(bool on, std::function<void()> waiting) {
    m_holdingOpenLines = on;
    m_openLineWaiting = std::move(waiting);
    m_openFrom.reset();
}

void SpeechReader::speakOpenLine() {
    if (!m_openFrom) {
        return;
    }
    add(*m_openFrom, m_screen.text().size(), Screen::Source::Received);
    m_openFrom.reset();
    feed();
}

void SpeechReader::silence() {
    m_openFrom.reset();
    m_queue.clear();
    m_announcements.clear();
    // Cleared before stop(), so an event raised inside that call finds the reader idle with
    // nothing waiting.
    if (m_speaking) {
        m_speaking = false;
        m_speech->stop();
    }
}

void SpeechReader::alert(std::string_view rows, TextEncoding /*encoding*/,
                         const std::vector<std::string>& alerts) {
    // While reading is on, the alerts wait for the batch's text, and add() speaks them where
    // `rows` stood. Otherwise nothing will be read to place them in, so they are queued at once.
    if (m_usable) {
        m_replacements.push_back({std::string(rows), alerts});
        return;
    }
    if (m_speech == nullptr || !m_speech->available()) {
        return;
    }
    for (const std::string& text : alerts) {
        m_queue.addLine({text, TextEncoding::Utf8});
    }
    feed();
}

void SpeechReader::speak(std::string_view text, TextEncoding encoding) {
    if (m_speech == nullptr || !m_speech->available()) {
        // m_missingTold is never cleared, so this path and onSpeechMissing() share a single
        // message for the reader's lifetime.
        if (!std::exchange(m_missingTold, true)) {
            PrintStatus(m_screen, kSpeechMissingMessage);
        }
        return;
    }
    m_askedByName = true;
    m_queue.add(text, Screen::Source::Received, encoding);
    feed();
}

void SpeechReader::announce(std::string_view text) {
    if (!m_usable || text.empty()) {
        return;
    }
    m_announcements.emplace_back(text);
    feed();
}

void SpeechReader::disableAfter(std::string_view lastWords) {
    // The order matters: silence() would wipe the last words if it came later, and announce() says
    // nothing once m_usable is false.
    silence();
    announce(lastWords);
    m_enabled = false;
    m_usable = false;
}

void SpeechReader::appended(const Screen::Change& change) {
    if (change.kind != Screen::Change::Kind::Appended) {
        m_openFrom.reset();
        return;
    }
    if (!m_usable) {
        return;
    }
    if (m_holdingOpenLines) {
        addHeld(change);
    } else {
        add(change.appendedFrom, m_screen.text().size(), change.source);
    }
    feed();
}

void SpeechReader::addHeld(const Screen::Change& change) {
    const std::size_t end = m_screen.text().size();
    if (change.source != Screen::Source::Received) {
        // A line of the client's own closed the open line.
        if (m_openFrom) {
            // Stops where the new line starts, so that line is queued once, after the text it
            // closed.
            add(*m_openFrom, change.appendedFrom, Screen::Source::Received);
            m_openFrom.reset();
        }
        add(change.appendedFrom, end, change.source);
        return;
    }
    // Searching from the held start also finds a CR LF split between two appends. With "ab" held
    // at 100 and "c\r\nde" arriving, the CR LF is at 3 and `held` becomes 105: "abc" is read and
    // "de" stays held.
    const std::size_t from = m_openFrom.value_or(change.appendedFrom);
    const std::string_view text = m_screen.text().substr(from);
    const std::size_t lastEnd = text.rfind(kCrLf);
    const std::size_t held = lastEnd == std::string_view::npos ? from : from + lastEnd + 2;
    add(from, held, Screen::Source::Received);
    if (held == end) {
        m_openFrom.reset();
        return;
    }
    m_openFrom = held;
    if (m_openLineWaiting) {
        m_openLineWaiting();
    }
}

void SpeechReader::add(std::size_t from, std::size_t to, Screen::Source source) {
    if (from >= to) {
        return;
    }
    // One append is in one encoding: the received text's or the client's own.
    const std::string_view text = std::string_view(m_screen.text()).substr(from, to - from);
    const TextEncoding encoding = encodingAt(m_screen.utf8Ranges(), from);
    if (source != Screen::Source::Received || m_replacements.empty()) {
        m_queue.add(text, source, encoding);
        return;
    }
    // The replaced lines come in order; one the screen does not show as expected (a
    // batch left unformatted) has its alerts spoken after the batch.
    std::size_t at = 0;
    std::vector<std::string> late;
    for (Replacement& replacement : m_replacements) {
        // Searching from `at` keeps the order and lets equal rows match successive occurrences.
        // For "A\r\nB\r\nC" and rows "B", "A\r\n" is queued, then the alerts, and `at` moves to 4.
        // A miss leaves `at` alone.
        const std::size_t found = text.find(replacement.rows, at);
        if (found == std::string_view::npos) {
            late.insert(late.end(), replacement.alerts.begin(), replacement.alerts.end());
            continue;
        }
        m_queue.add(text.substr(at, found - at), source, encoding);
        for (std::string& alert : replacement.alerts) {
            m_queue.addLine({std::move(alert), TextEncoding::Utf8});
        }
        at = found + replacement.rows.size();
    }
    m_replacements.clear();
    m_queue.add(text.substr(at), source, encoding);
    for (std::string& alert : late) {
        m_queue.addLine({std::move(alert), TextEncoding::Utf8});
    }
}

// Announcements go before queued lines. m_speech needs no null check: text gets here only after
// the voice was found available or with m_usable set. m_speaking is set before say(), so an event
// raised inside the call is not overwritten.
void SpeechReader::feed() {
    if (m_speaking) {
        return;
    }
    if (!m_announcements.empty()) {
        m_speaking = true;
        const std::string text = std::move(m_announcements.front());
        m_announcements.pop_front();
        m_speech->say(text);
        return;
    }
    if (auto line = m_queue.next()) {
        m_speaking = true;
        m_speech->say(line->text, line->encoding);
    }
}

void SpeechReader::onSpeechReady() {
    m_speaking = false;
    feed();
}

void SpeechReader::onSpeechMissing() {
    // The line being said will never end: whatever waited is dropped, as without a voice.
    m_speaking = false;
    m_openFrom.reset();
    m_queue.clear();
    m_announcements.clear();
    m_replacements.clear();
    // The status lines that turning reading on, or asking by name, writes without a voice.
    if (std::exchange(m_usable, false)) {
        PrintStatus(m_screen, kSpeechMissingMessage);
    }
    if (std::exchange(m_askedByName, false) && !std::exchange(m_missingTold, true)) {
        PrintStatus(m_screen, kSpeechMissingMessage);
    }
}

} // namespace vesk
