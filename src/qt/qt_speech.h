#pragma once

#include "core/ports/speech.h"

#include <QObject>
#include <QString>
#include <QTextToSpeech>
#include <QThread>

#include <memory>

namespace vesk {

class SpeechEngine;

// The speech service through Qt's text-to-speech module (speech-dispatcher on Linux).
// Nothing is started until a line is to be spoken or the service is asked for: a client
// that never reads aloud never talks to the service. The engine lives on a thread of its
// own, so that a missing or hung service never holds up the caller: every call returns at
// once, and what the service answers comes back through the event loop.
class QtSpeech : public QObject, public Speech {
    Q_OBJECT

public:
    // An empty engine name takes Qt's default engine.
    explicit QtSpeech(QString engine = {}, QObject* parent = nullptr);
    ~QtSpeech() override;

    void setEvents(SpeechEvents* events) override { m_events = events; }
    bool available() override;
    void say(std::string_view line, TextEncoding encoding = TextEncoding::Windows1252) override;
    void stop() override;
    void setRate(double rate) override;

private:
    enum class Service { Unasked, Starting, Usable, Missing };

    void start();
    void started(bool usable);
    void stateChanged(QTextToSpeech::State state, int line);

    QString m_engineName;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread, which deletes it when it finishes.
    SpeechEngine* m_engine = nullptr;
    Service m_service = Service::Unasked;
    SpeechEvents* m_events = nullptr;
    double m_rate = 0;
    // The number of the last line given; states of earlier lines are late and ignored.
    int m_line = 0;
    // A line was given and its end not yet told; m_begun once the service took it up.
    bool m_waiting = false;
    bool m_begun = false;
};

} // namespace vesk
