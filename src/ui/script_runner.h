#pragma once

#include "core/session/session.h"
#include "core/speech/speech_reader.h"
#include "scripts/script_clock.h"
#include "scripts/scripts.h"
#include "ui/event_loop_timers.h"
#include "ui/script_window_host.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>

namespace vesk {

// The player's scripts in the window: loaded at start, loaded again whenever script.lua
// is saved, their timers on the event loop.
class ScriptRunner : public QObject {
    Q_OBJECT

public:
    ScriptRunner(Session& session, SpeechReader& speech, std::filesystem::path folder,
                 std::size_t memoryLimit, QObject* parent = nullptr);

    Scripts& scripts() { return m_scripts; }
    // Loads script.lua, if there is one, and watches the folder for changes to it.
    void start();
    // Makes script.lua when it is missing; false when it cannot.
    bool prepareScriptFile();

private:
    void watch();
    void changed();

    SteadyScriptClock m_clock;
    ScriptWindowHost m_host;
    EventLoopTimers m_timers;
    Scripts m_scripts;
    QFileSystemWatcher m_watcher;
    // An editor saves in several steps: the script is read once they are over.
    QTimer m_settle;
};

} // namespace vesk
