/*
 * Keeps the player's scripts in step with the disk, the connection's world and the game's GMCP
 * messages. File and folder signals only restart a settle timer, whose timeout renews the watches
 * and reloads. Each load goes through catchUp(), which hands the messages already held to scripts
 * that have just begun to run.
 */
#include "ui/script_runner.h"

#include "ui/gmcp_script_value.h"

#include <QString>

namespace vesk {
namespace {

// Counted from the last signal: changes at 0 and 150 ms give one reload, at 350 ms.
constexpr int kSettleMilliseconds = 200;

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

} // namespace

ScriptRunner::ScriptRunner(Session& session, SpeechReader& speech, std::filesystem::path folder,
                           std::size_t memoryLimit, GmcpMessages* gmcp, QObject* parent)
    : QObject(parent), m_session(session), m_gmcp(gmcp), m_host(session, speech), m_timers(this),
      m_scripts(ScriptsParts{std::move(folder), memoryLimit, m_clock, m_host, m_timers}) {
    m_timers.setFired([this](int id) { m_scripts.timerFired(id); });
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // Watching comes first, so a save that lands during the reload still raises a signal.
        watch();
        catchUp([this] { m_scripts.reload(); });
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScriptRunner::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScriptRunner::changed);
    m_session.addObserver(this);
    if (m_gmcp != nullptr) {
        m_gmcp->addObserver(this);
    }
}

ScriptRunner::~ScriptRunner() {
    // Both observers are removed before the members go, so no notification can reach a destroyed
    // m_scripts.
    if (m_gmcp != nullptr) {
        m_gmcp->removeObserver(this);
    }
    m_session.removeObserver(this);
}

void ScriptRunner::gmcpMessage(std::string_view package, const GmcpEntry& message) {
    // Made into Lua's values only for scripts that run: the messages stay in m_gmcp.
    if (m_scripts.running()) {
        m_scripts.setGmcp(std::string(package), scriptValueOf(message.value()));
    }
}

void ScriptRunner::catchUp(const std::function<void()>& load) {
    const bool wasRunning = m_scripts.running();
    load();
    // Scripts already running were given each message by gmcpMessage() as it came, so the replay
    // is only for a start from not running.
    if (!wasRunning && m_scripts.running() && m_gmcp != nullptr) {
        for (const auto& [package, message] : m_gmcp->last()) {
            m_scripts.setGmcp(package, scriptValueOf(message.value()));
        }
    }
}

void ScriptRunner::gmcpReset() {
    m_scripts.clearGmcp();
}

void ScriptRunner::start() {
    watch();
    catchUp([this] { m_scripts.reload(); });
}

bool ScriptRunner::prepareScriptFile() {
    const bool made = m_scripts.createScriptFile();
    watch();
    return made;
}

std::function<bool(std::string_view, std::span<const std::string_view>)> ScriptRunner::ruleCalls() {
    // The returned function captures this runner and must not outlive it. Only TimedOut gives
    // false; any other outcome gives true.
    return [this](std::string_view function, std::span<const std::string_view> args) {
        return m_scripts.call(function, args).outcome != ScriptOutcome::TimedOut;
    };
}

void ScriptRunner::watch() {
    // A file replaced by a rename leaves the watcher: it is taken up again each time.
    const std::filesystem::path file = m_scripts.scriptFile();
    // The folder is watched too, so that a script.lua created later is noticed. With the error
    // code, a check that fails counts as a missing file instead of throwing.
    for (const auto& path : {file.parent_path(), file, m_scripts.worldFile()}) {
        std::error_code error;
        if (!path.empty() && std::filesystem::exists(path, error) &&
            !m_watcher.files().contains(qtPath(path)) &&
            !m_watcher.directories().contains(qtPath(path))) {
            m_watcher.addPath(qtPath(path));
        }
    }
}

void ScriptRunner::worldChanged(const std::string& name) {
    catchUp([&] {
        m_scripts.setWorld(name.empty() ? std::nullopt : std::optional<std::string>(name));
    });
    watch();
}

void ScriptRunner::changed() {
    m_settle.start();
}

} // namespace vesk
