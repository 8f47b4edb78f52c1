#include "qt/qt_speech.h"

#include "qt/speech_engine.h"
#include "qt_text/encoded_text.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace vesk {

namespace {

// How long closing waits for the speech thread; one held by a hung service is left behind
// rather than holding up the end of the program.
constexpr int kThreadEndWaitMs = 3000;

} // namespace

QtSpeech::QtSpeech(QString engine, QObject* parent)
    : QObject(parent), m_engineName(std::move(engine)) {}

QtSpeech::~QtSpeech() {
    if (!m_thread) {
        return;
    }
    if (m_waiting) {
        stop();
    }
    m_thread->quit();
    if (!m_thread->wait(QDeadlineTimer(kThreadEndWaitMs))) {
        // Destroying a running QThread aborts the program: the thread is let go instead.
        static_cast<void>(m_thread.release());
    }
}

bool QtSpeech::available() {
    start();
    return m_service != Service::Missing;
}

void QtSpeech::start() {
    if (m_service != Service::Unasked) {
        return;
    }
    m_service = Service::Starting;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("speech"));
    m_engine = new SpeechEngine(m_engineName);
    m_engine->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_engine, &QObject::deleteLater);
    // Both arrive queued, from the speech thread: a report never arrives inside say().
    connect(m_engine, &SpeechEngine::started, this, &QtSpeech::started);
    connect(m_engine, &SpeechEngine::stateChanged, this, &QtSpeech::stateChanged);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, rate = m_rate] { engine->start(rate); },
        Qt::QueuedConnection);
}

void QtSpeech::started(bool usable) {
    m_service = usable ? Service::Usable : Service::Missing;
    if (usable) {
        return;
    }
    m_waiting = false;
    if (m_events != nullptr) {
        m_events->onSpeechMissing();
    }
}

void QtSpeech::say(std::string_view line, TextEncoding encoding) {
    start();
    if (m_service == Service::Missing) {
        return;
    }
    m_waiting = true;
    m_begun = false;
    QMetaObject::invokeMethod(
        m_engine,
        [engine = m_engine, text = decodeText(line, encoding), number = ++m_line] {
            engine->say(text, number);
        },
        Qt::QueuedConnection);
}

void QtSpeech::stop() {
    m_waiting = false;
    if (m_engine != nullptr) {
        QMetaObject::invokeMethod(
            m_engine, [engine = m_engine] { engine->stop(); }, Qt::QueuedConnection);
    }
}

void QtSpeech::setRate(double rate) {
    m_rate = std::clamp(rate, -1.0, 1.0);
    if (m_engine != nullptr) {
        QMetaObject::invokeMethod(
            m_engine, [engine = m_engine, value = m_rate] { engine->setRate(value); },
            Qt::QueuedConnection);
    }
}

void QtSpeech::stateChanged(QTextToSpeech::State state, int line) {
    if (!m_waiting || line != m_line) {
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
