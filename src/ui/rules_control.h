#pragma once

#include "core/session/session.h"
#include "gmcp/gmcp_messages.h"
#include "rules/clock.h"
#include "rules/live_rules.h"
#include "ui/client_settings.h"
#include "ui/ports/file_dialog.h"
#include "ui/ports/shell.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vesk {

// The player's rules file at work: read at start and again soon after every save, and
// the "&Regole" menu of Strumenti. A file that is refused leaves the rules in force.
class RulesControl : public QObject, private SessionObserver, private GmcpObserver {
    Q_OBJECT

public:
    struct Parts {
        Session& session;
        ClientSettings& settings;
        Shell& shell;
        FileDialog& fileDialog;
        std::filesystem::path rulesFile; // regole.toml in the data folder
        std::filesystem::path logFolder; // where "Prova le regole" looks first
        QWidget* window;
        // A rule's esegui; none without scripts.
        decltype(LiveRules::Parts::runScript) runScript = {};
        // Where script.lua is, for "Prova le regole"; empty without scripts.
        std::filesystem::path scriptFolder = {};
        // The game's GMCP messages, for rules on them, and their leggi's voice (UTF-8).
        GmcpMessages* gmcp = nullptr;
        std::function<void(std::string_view text)> speak = {};
    };
    RulesControl(Parts parts, QMenu* tools, AlertSink* alerts);
    ~RulesControl() override;

    LiveRules& rules() { return m_rules; }
    // The "Regole" submenu, where the script's command joins the rules' own.
    QMenu* menu() const { return m_menu; }
    // Reads the file again; a status line tells how it went.
    void reload();

private:
    void fileMayHaveChanged();
    void editRules();
    void setActive(bool on);
    void testOnFile();
    void status(std::string_view utf8Message);
    // SessionObserver: the world a rule's `mondo` names is the host connected to.
    void captionChanged(const std::string& caption) override;
    // SessionObserver: a rule's `mondo` may name the saved world instead.
    void worldChanged(const std::string& name) override { m_rules.setWorldName(name); }
    // GmcpObserver: the rules on the message's package.
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override;

    Parts m_parts;
    SteadyClock m_clock;
    LiveRules m_rules;
    QFileSystemWatcher m_watcher;
    QTimer m_reloadSoon;
    // What the file was when last read: a save changes one or the other.
    std::optional<std::filesystem::file_time_type> m_readTime;
    std::uintmax_t m_readSize = 0;
    QAction* m_active = nullptr;
    QMenu* m_menu = nullptr;
};

// What "Modifica le regole" writes when the file is missing: every key, commented.
extern const char* const kRulesExample;

} // namespace vesk
