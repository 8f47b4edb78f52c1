#pragma once

#include "core/session/session.h"
#include "core/speech/speech_reader.h"
#include "gmcp/gmcp_messages.h"
#include "scripts/script_clock.h"
#include "scripts/scripts.h"
#include "ui/event_loop_timers.h"
#include "ui/script_window_host.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace vesk {

// The player's scripts in the window: loaded at start, loaded again whenever script.lua
// or the world's mondo-NAME.lua is saved and whenever the connection's world changes,
// their timers on the event loop.
class ScriptRunner : public QObject, private SessionObserver, private GmcpObserver {
    Q_OBJECT

public:
    // With GMCP messages, vesk.gmcp holds the last of each package.
    ScriptRunner(Session& session, SpeechReader& speech, std::filesystem::path folder,
                 std::size_t memoryLimit, GmcpMessages* gmcp = nullptr, QObject* parent = nullptr);
    ~ScriptRunner() override;

    Scripts& scripts() { return m_scripts; }
    // Loads script.lua, if there is one, and watches the folder for changes to it.
    void start();
    // Makes script.lua when it is missing; false when it cannot.
    bool prepareScriptFile();
    // Where the scripts' commands go, a line at a time (UTF-8): the rules, which count them.
    void sendThrough(std::function<void(std::string_view line)> sink) {
        m_host.sendThrough(std::move(sink));
    }
    // What a rule's esegui calls: false when the function ran past its time.
    std::function<bool(std::string_view function, std::span<const std::string_view> args)>
    ruleCalls();

private:
    void watch();
    void changed();
    // Loads the scripts; scripts that start running get the game's last messages.
    void catchUp(const std::function<void()>& load);
    // SessionObserver
    void worldChanged(const std::string& name) override;
    // GmcpObserver
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override;
    void gmcpReset() override;

    Session& m_session;
    GmcpMessages* m_gmcp;

    SteadyScriptClock m_clock;
    ScriptWindowHost m_host;
    EventLoopTimers m_timers;
    Scripts m_scripts;
    QFileSystemWatcher m_watcher;
    // An editor saves in several steps: the script is read once they are over.
    QTimer m_settle;
};

} // namespace vesk
