#pragma once

#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <memory>

namespace vesk {

// Qt's text-to-speech, driven on the thread the object is moved to. The service may take
// seconds to answer, or never answer, when it is missing or hung: only that thread waits.
// Each call is meant to run on that thread (QtSpeech queues them there).
class SpeechEngine : public QObject {
    Q_OBJECT

public:
    // An empty engine name takes Qt's default engine.
    explicit SpeechEngine(QString engineName);
    ~SpeechEngine() override;

    // Connects to the service, chooses an Italian voice where there is one, and tells
    // started().
    void start(double rate);
    // `line` numbers the request, so that the states told afterwards name the line they
    // belong to.
    void say(const QString& text, int line);
    void stop();
    void setRate(double rate);

signals:
    void started(bool usable);
    void stateChanged(QTextToSpeech::State state, int line);

private:
    void chooseItalian();

    QString m_engineName;
    std::unique_ptr<QTextToSpeech> m_engine;
    bool m_usable = false;
    int m_line = 0;
};

} // namespace vesk
