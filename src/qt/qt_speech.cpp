#include "qt/qt_speech.h"

#include "qt_text/encoded_text.h"

#include <QLocale>

#include <algorithm>

namespace vesk {

QtSpeech::QtSpeech(QString engine, QObject* parent)
    : QObject(parent), m_engineName(std::move(engine)) {}

QtSpeech::~QtSpeech() {
    if (m_engine && m_waiting) {
        m_engine->stop();
    }
}

bool QtSpeech::available() {
    start();
    return m_usable;
}

void QtSpeech::start() {
    if (m_engine) {
        return;
    }
    m_engine = m_engineName.isEmpty() ? std::make_unique<QTextToSpeech>()
                                      : std::make_unique<QTextToSpeech>(m_engineName);
    m_usable = m_engine->state() != QTextToSpeech::Error && !m_engine->availableLocales().isEmpty();
    if (!m_usable) {
        return;
    }
    chooseItalian();
    m_engine->setRate(m_rate);
    // Queued: the service reports from its own thread, and a report must never arrive
    // inside say().
    connect(m_engine.get(), &QTextToSpeech::stateChanged, this, &QtSpeech::stateChanged,
            Qt::QueuedConnection);
}

void QtSpeech::chooseItalian() {
    const auto locales = m_engine->availableLocales();
    const auto italian = std::find_if(locales.begin(), locales.end(), [](const QLocale& locale) {
        return locale.language() == QLocale::Italian;
    });
    if (italian != locales.end()) {
        m_engine->setLocale(*italian);
    }
}

void QtSpeech::say(std::string_view line, TextEncoding encoding) {
    start();
    if (!m_usable) {
        return;
    }
    m_waiting = true;
    m_begun = false;
    m_engine->say(decodeText(line, encoding));
}

void QtSpeech::stop() {
    m_waiting = false;
    if (m_engine) {
        m_engine->stop();
    }
}

void QtSpeech::setRate(double rate) {
    m_rate = std::clamp(rate, -1.0, 1.0);
    if (m_engine && m_usable) {
        m_engine->setRate(m_rate);
    }
}

void QtSpeech::stateChanged(QTextToSpeech::State state) {
    if (!m_waiting) {
        return;
    }
    // The end of a line that was stopped may still be on its way when the next line is
    // given: a line counts as done only after the service has begun it.
    if (state == QTextToSpeech::Speaking) {
        m_begun = true;
        return;
    }
    const bool ended = (state == QTextToSpeech::Ready && m_begun) || state == QTextToSpeech::Error;
    if (ended) {
        m_waiting = false;
        if (m_events != nullptr) {
            m_events->onSpeechReady();
        }
    }
}

} // namespace vesk
