/*
 * Loads the player's script files into one Lua sandbox, then passes it GMCP messages, due timers
 * and calls by function name. A reload goes from readSources into a new sandbox, which takes the
 * old one's place only once each source has run without failure. The GMCP values are kept outside
 * the sandbox, so that a new one can be filled from them. What goes wrong reaches the host as a
 * status line.
 */
#include "scripts/scripts.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace vesk {
namespace {

constexpr std::string_view kExample =
    R"lua(-- Lo script del client: Lua 5.4, caricato all'avvio e ogni volta che lo salvi.
-- Un errore lascia in vigore lo script di prima. Quello che puoi usare:
--   vesk.invia(testo)          manda un comando, come se lo scrivessi tu
--   vesk.scrivi(testo)         scrive una riga del client (anche print)
--   vesk.leggi(testo)          la fa leggere dalla voce
--   vesk.dopo(secondi, f)      chiama f una volta, dopo quei secondi
--   vesk.ogni(secondi, f)      chiama f ogni tanti secondi (almeno 0.05)
--   vesk.ferma(id)             ferma un timer di dopo o ogni
--   vesk.mondo                 il nome del mondo a cui sei collegato, o nil
-- Una chiamata che dura più di 100 ms viene interrotta.
--
-- Un esempio: conta i comandi mandati da questo script e lo dice ogni 10 minuti.
--
-- local mandati = 0
-- vesk.ogni(600, function()
--     vesk.scrivi("Comandi mandati dallo script: " .. mandati)
-- end)
)lua";

std::string readAll(std::ifstream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A world's name as part of a file name: nothing that leads to another folder.
std::string fileNamePart(std::string_view name) {
    std::string part(name);
    for (char& c : part) {
        // The name "../x" becomes ".._x", which worldFile makes into "mondo-.._x.lua", a single
        // file name.
        if (c == '/' || c == '\\' || c == '\0' || c == ':') {
            c = '_';
        }
    }
    return part;
}

} // namespace

// m_memory takes its limit from m_parts because parts has been moved from by then; m_parts must
// stay declared before it.
Scripts::Scripts(ScriptsParts parts) : m_parts(std::move(parts)), m_memory(m_parts.memoryLimit) {}

std::filesystem::path Scripts::worldFile() const {
    if (!m_world) {
        return {};
    }
    return m_parts.folder / ("mondo-" + fileNamePart(*m_world) + ".lua");
}

bool Scripts::readSources(std::vector<Source>& sources) const {
    bool readable = true;
    for (const auto& path : {scriptFile(), worldFile()}) {
        std::error_code error;
        // Given an error code, exists does not throw: a file that cannot be looked up is skipped
        // as a missing one is.
        if (path.empty() || !std::filesystem::exists(path, error)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            m_parts.host.report("Script non letto: " + path.string());
            readable = false;
            continue;
        }
        sources.push_back({path.filename().string(), readAll(in)});
    }
    return readable;
}

void Scripts::reload() {
    std::vector<Source> sources;
    if (!readSources(sources)) {
        return;
    }
    if (sources.empty()) {
        m_sandbox.reset();
        m_loaded.clear();
        return;
    }
    // For the world "Ade" and a script.lua holding "x=1" this is Ade, script.lua and x=1, each
    // ended by a zero byte. The world counts because vesk.mondo is set when a sandbox is made: the
    // same files under another world need a new one.
    std::string loaded = m_world.value_or(std::string()) + '\0';
    for (const Source& source : sources) {
        loaded += source.name + '\0' + source.text + '\0';
    }
    if (m_sandbox && loaded == m_loaded) {
        return;
    }
    auto sandbox = std::make_unique<LuaSandbox>(SandboxParts{
        m_memory, m_parts.clock, m_parts.host, m_parts.timers, m_world, m_parts.limits});
    // What the game sent so far is there before the scripts run.
    for (const auto& [package, value] : m_gmcp) {
        sandbox->setGmcp(package, &value);
    }
    for (const Source& source : sources) {
        const ScriptResult result = sandbox->run(source.text, source.name);
        if (!result.done()) {
            report(result);
            // The new sandbox is dropped, while the old one keeps running with its own m_loaded,
            // m_switchedOff and m_failed.
            return;
        }
    }
    m_sandbox = std::move(sandbox);
    m_loaded = std::move(loaded);
    m_switchedOff.clear();
    m_failed.clear();
}

void Scripts::setWorld(std::optional<std::string> world) {
    if (world == m_world) {
        return;
    }
    m_world = std::move(world);
    reload();
}

void Scripts::setGmcp(const std::string& package, ScriptValue value) {
    const auto& kept = m_gmcp.insert_or_assign(package, std::move(value)).first->second;
    if (m_sandbox) {
        m_sandbox->setGmcp(package, &kept);
    }
}

void Scripts::clearGmcp() {
    if (m_sandbox) {
        for (const auto& entry : m_gmcp) {
            m_sandbox->setGmcp(entry.first, nullptr);
        }
    }
    m_gmcp.clear();
}

void Scripts::timerFired(int id) {
    if (!m_sandbox || !m_sandbox->ownsTimer(id)) {
        return;
    }
    report(m_sandbox->runTimer(id));
}

ScriptResult Scripts::call(std::string_view function, std::span<const std::string_view> args) {
    if (!m_sandbox || m_switchedOff.contains(function)) {
        return {ScriptOutcome::Missing, {}};
    }
    ScriptResult result = m_sandbox->call(function, args);
    // The emplace gives true only when the name was not yet in the set. Missing and Failed share
    // m_failed, so a function gets one line for either until a reload replaces the sandbox.
    if (result.outcome == ScriptOutcome::Missing && m_failed.emplace(function).second) {
        m_parts.host.report("Script: non c'\xC3\xA8 la funzione " + std::string(function) + ".");
    } else if (result.outcome == ScriptOutcome::TimedOut) {
        m_switchedOff.emplace(function);
        report(result);
    } else if (result.outcome == ScriptOutcome::Failed && m_failed.emplace(function).second) {
        report(result);
    }
    return result;
}

void Scripts::report(const ScriptResult& result) {
    const std::string line = scriptFailureLine(result);
    if (!line.empty()) {
        m_parts.host.report(line);
    }
}

bool Scripts::createScriptFile() const {
    std::error_code error;
    if (std::filesystem::exists(scriptFile(), error)) {
        return true;
    }
    std::filesystem::create_directories(m_parts.folder, error);
    std::ofstream out(scriptFile(), std::ios::binary);
    out << kExample;
    // The flush brings out a write error before the answer is given; a folder that could not be
    // made shows here too, since the file did not open.
    return static_cast<bool>(out.flush());
}

std::string scriptFailureLine(const ScriptResult& result) {
    switch (result.outcome) {
    case ScriptOutcome::Failed:
        return "Errore nello script: " + result.message;
    case ScriptOutcome::TimedOut:
        return result.message;
    case ScriptOutcome::Done:
    case ScriptOutcome::Missing:
        break;
    }
    return {};
}

} // namespace vesk
