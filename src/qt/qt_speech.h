#pragma once

#include "core/ports/speech.h"

#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <memory>

namespace vesk {

// The speech service through Qt's text-to-speech module (speech-dispatcher on Linux).
// Nothing is started until a line is to be spoken or the service is asked for: a client
// that never reads aloud never talks to the service.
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
    void start();
    void chooseItalian();
    void stateChanged(QTextToSpeech::State state);

    QString m_engineName;
    std::unique_ptr<QTextToSpeech> m_engine;
    bool m_usable = false;
    SpeechEvents* m_events = nullptr;
    double m_rate = 0;
    // A line was given and its end not yet told; m_begun once the service took it up.
    bool m_waiting = false;
    bool m_begun = false;
};

} // namespace vesk
