#include "core/speech/speech_reader.h"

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

void SpeechReader::silence() {
    m_queue.clear();
    m_announcements.clear();
    if (m_speaking) {
        m_speaking = false;
        m_speech->stop();
    }
}

void SpeechReader::announce(std::string_view text) {
    if (!m_usable || text.empty()) {
        return;
    }
    m_announcements.emplace_back(text);
    feed();
}

void SpeechReader::disableAfter(std::string_view lastWords) {
    silence();
    announce(lastWords);
    m_enabled = false;
    m_usable = false;
}

void SpeechReader::appended(const Screen::Change& change) {
    if (!m_usable || change.kind != Screen::Change::Kind::Appended) {
        return;
    }
    // One append is in one encoding: the received text's or the client's own.
    m_queue.add(std::string_view(m_screen.text()).substr(change.appendedFrom), change.source,
                encodingAt(m_screen.utf8Ranges(), change.appendedFrom));
    feed();
}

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

} // namespace vesk
