/*
 * Wraps one QTextToSpeech, which start() creates on the thread it runs on and judges usable or
 * not; before that, or with an unusable service, say(), stop() and setRate() reach no engine.
 */
#include "qt/speech_engine.h"

#include <QLocale>

#include <algorithm>

namespace vesk {

SpeechEngine::SpeechEngine(QString engineName) : m_engineName(std::move(engineName)) {}

SpeechEngine::~SpeechEngine() {
    // m_usable also implies that m_engine exists: if start() never ran, the pointer is still null
    // here.
    if (m_usable) {
        m_engine->stop();
    }
}

void SpeechEngine::start(double rate) {
    m_engine = m_engineName.isEmpty() ? std::make_unique<QTextToSpeech>()
                                      : std::make_unique<QTextToSpeech>(m_engineName);
    // An engine that reports no error but offers no locale counts as unusable too.
    m_usable = m_engine->state() != QTextToSpeech::Error && !m_engine->availableLocales().isEmpty();
    if (m_usable) {
        chooseItalian();
        m_engine->setRate(rate);
        connect(m_engine.get(), &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { emit stateChanged(state, m_line); });
    }
    emit started(m_usable);
}

void SpeechEngine::chooseItalian() {
    const auto locales = m_engine->availableLocales();
    const auto italian = std::find_if(locales.begin(), locales.end(), [](const QLocale& locale) {
        return locale.language() == QLocale::Italian;
    });
    if (italian != locales.end()) {
        m_engine->setLocale(*italian);
    }
}

void SpeechEngine::say(const QString& text, int line) {
    // Set before speaking, so that a state emitted from within say() already carries the new
    // number.
    m_line = line;
    if (m_usable) {
        m_engine->say(text);
    }
}

void SpeechEngine::stop() {
    if (m_usable) {
        m_engine->stop();
    }
}

void SpeechEngine::setRate(double rate) {
    if (m_usable) {
        m_engine->setRate(rate);
    }
}

} // namespace vesk
