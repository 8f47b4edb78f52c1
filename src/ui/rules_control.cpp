/*
 * Keeps the player's rules file in force on the session: it loads the file, watches it and its
 * folder, and swaps in a new rule engine when the file changes and parses. Watcher signals restart
 * one timer, whose timeout compares time and size before reloading, so a refused file leaves the
 * earlier rules working. The session and the GMCP source hold plain pointers to this object or its
 * rules from construction until the destructor takes them back. The menu opens the file, switches
 * the rules on or off, and tries them on a log without touching those in force.
 */
#include "ui/rules_control.h"

#include "core/game/macro_file.h"
#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "gmcp/top_level_fields.h"
#include "rules/log_lines.h"
#include "rules/rule_test_bench.h"
#include "ui/script_test_bench.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <fstream>
#include <optional>

namespace vesk {

// Every line starts with #, so a newly written file sets no rule until the player uncomments
// something. The raw string ends at the first closing parenthesis followed by a double quote, so
// an example added here must not contain that pair.
const char* const kRulesExample =
    R"(# Regole di VesK: ogni [[regola]] agisce sulle righe che arrivano dal gioco,
# ogni [[alias]] trasforma un comando breve in altri comandi.
# Salvando il file le regole si ricaricano da sole.
#
# [[regola]]
# nome = "sussurro"
# cerca = '^(\w+) ti sussurra: (.*)$'   # espressione PCRE2, confrontata con la riga intera
# invia = ["rispondi %1 arrivo"]         # comandi; %0 la riga, %1..%9 i gruppi, %% un %
# leggi = "sussurro da %1"               # letto a voce, anche con la lettura spenta
# evidenzia = "giallo"                   # colore del testo trovato: un nome o "#rrggbb"
# nascondi = false                       # true: la riga non si vede e non si legge
# ferma = false                          # true: le regole seguenti non vedono la riga
# esegui = "sussurrato"                  # funzione di script.lua, chiamata con la riga e i gruppi
# attiva = true
#
# [[alias]]
# nome = "kk"
# cerca = '^kk (\w+)$'
# invia = ["uccidi %1", "prendi tutto dal cadavere"]
)";

namespace {

// Each watcher signal restarts the wait, so a burst from one save leads to a single check, 200 ms
// after the last signal.
constexpr int kReloadDelayMs = 200;

// Goes through UTF-16 so that accented letters in a path survive whatever the system's narrow
// encoding is.
QString pathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// Only 1 takes the singular: 0 gives "0 regole", 1 gives "1 regola".
std::string countText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// The parts and the clock must be initialised before the rules, which are built from them. The
// callbacks capture this object, so it must stay at one address.
RulesControl::RulesControl(Parts parts, QMenu* tools, AlertSink* alerts)
    : m_parts(std::move(parts)),
      m_rules({m_clock, [this](std::string_view message) { status(message); },
               [this](std::string_view command) { m_parts.session.sendAutomatic(command); },
               m_parts.runScript, m_parts.speak}) {
    // Comes before the menu is built, because the check mark below is read back from the rules.
    m_rules.setEnabled(m_parts.settings.rulesActive());
    if (m_parts.gmcp != nullptr) {
        m_parts.gmcp->addObserver(this);
    }
    m_parts.session.setLineRules(&m_rules, alerts);
    m_parts.session.addObserver(this);

    m_menu = tools->addMenu(QStringLiteral("&Regole"));
    QMenu* menu = m_menu;
    menu->setObjectName(QStringLiteral("menu_strumenti_regole"));
    QAction* edit = menu->addAction(QStringLiteral("Modifica le regole"));
    edit->setObjectName(QStringLiteral("menu_strumenti_regole_modifica"));
    connect(edit, &QAction::triggered, this, &RulesControl::editRules);
    m_active = menu->addAction(QStringLiteral("Regole &attive"));
    m_active->setObjectName(QStringLiteral("menu_strumenti_regole_attive"));
    m_active->setCheckable(true);
    m_active->setChecked(m_rules.enabled());
    // triggered comes from the player's choice and not from setChecked, so setting the initial
    // mark does not write the setting.
    connect(m_active, &QAction::triggered, this, &RulesControl::setActive);
    QAction* test = menu->addAction(QStringLiteral("Prova le regole su un file..."));
    test->setObjectName(QStringLiteral("menu_strumenti_regole_prova"));
    connect(test, &QAction::triggered, this, &RulesControl::testOnFile);

    m_reloadSoon.setSingleShot(true);
    m_reloadSoon.setInterval(kReloadDelayMs);
    connect(&m_reloadSoon, &QTimer::timeout, this, &RulesControl::fileMayHaveChanged);
    // Editors often save by replacing the file: the folder is watched too.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reloadSoon.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_reloadSoon.start(); });
    if (!m_parts.rulesFile.empty()) {
        std::error_code error;
        // The watcher accepts only paths that exist, so the folder is made first; with the error
        // code a failure does not throw.
        std::filesystem::create_directories(m_parts.rulesFile.parent_path(), error);
        m_watcher.addPath(pathText(m_parts.rulesFile.parent_path()));
        // A missing file is no error and prints nothing. When it appears later, the folder's
        // signal leads to its first load.
        if (std::filesystem::exists(m_parts.rulesFile, error)) {
            reload();
        }
    }
}

// Takes back the pointers given out by the constructor before the rules are destroyed, so the
// session and the GMCP source must outlive this object.
RulesControl::~RulesControl() {
    if (m_parts.gmcp != nullptr) {
        m_parts.gmcp->removeObserver(this);
    }
    m_parts.session.removeObserver(this);
    m_parts.session.setLineRules(nullptr, nullptr);
}

void RulesControl::gmcpMessage(std::string_view package, const GmcpEntry& message) {
    // The fields are read only when some rule may want them.
    if (m_rules.readsGmcp()) {
        m_rules.matchGmcp(package, message.data(), topLevelFields(message.data()));
    }
}

void RulesControl::fileMayHaveChanged() {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(m_parts.rulesFile, error);
    if (error) {
        return; // gone: the rules in force stay
    }
    const auto size = std::filesystem::file_size(m_parts.rulesFile, error);
    // A folder signal may concern another file; equal time and size then end here. The size also
    // catches a second save within the same clock tick, say from 900 to 950 bytes.
    if (m_readTime && *m_readTime == time && m_readSize == size) {
        return;
    }
    reload();
}

// The time and size are noted before the text is read, so a save in between still differs from
// them at the next check. They are kept even when the load fails, so a refused file is reported
// once and not at every folder signal.
void RulesControl::reload() {
    std::error_code error;
    m_readTime = std::filesystem::last_write_time(m_parts.rulesFile, error);
    m_readSize = std::filesystem::file_size(m_parts.rulesFile, error);
    // The watcher drops a file that was deleted or replaced, so after such a save it has to be
    // added again.
    if (!m_watcher.files().contains(pathText(m_parts.rulesFile))) {
        m_watcher.addPath(pathText(m_parts.rulesFile));
    }
    const auto text = readFileBytes(m_parts.rulesFile);
    const std::string name = m_parts.rulesFile.filename().string();
    if (!text) {
        status("Regole: non si legge " + name + ", restano quelle di prima.");
        return;
    }
    auto loaded = RuleEngine::load(*text);
    if (const auto* refused = std::get_if<RuleFileError>(&loaded)) {
        status("Regole non caricate, " + name + " " + refused->describe() +
               ". Restano quelle di prima.");
        return;
    }
    // Reached only with a fully parsed file; the counts below are then read from the engine now in
    // force, since the loaded one has been moved from.
    m_rules.setEngine(std::move(std::get<RuleEngine>(loaded)));
    const RuleBook& book = m_rules.engine().book();
    status("Regole in vigore: " + countText(book.rules.size(), "regola", "regole") + " e " +
           countText(book.aliases.size(), "alias", "alias") + ".");
}

void RulesControl::editRules() {
    std::error_code error;
    if (!std::filesystem::exists(m_parts.rulesFile, error)) {
        std::filesystem::create_directories(m_parts.rulesFile.parent_path(), error);
        // Written only when the file is missing, so the player's rules are not overwritten. The
        // temporary stream closes at the end of this statement, before the file is opened for
        // editing.
        std::ofstream(m_parts.rulesFile, std::ios::binary) << kRulesExample;
    }
    m_parts.shell.openUrl(
        QUrl::fromLocalFile(pathText(m_parts.rulesFile)).toString().toStdString());
}

void RulesControl::setActive(bool on) {
    m_rules.setEnabled(on);
    m_parts.settings.setRulesActive(on);
}

// Works on an engine of its own, loaded from the file on disk, so the active rules and the noted
// time and size stay as they are. Any failure becomes the report's text and is shown in the same
// dialog.
void RulesControl::testOnFile() {
    const auto file = m_parts.fileDialog.askOpenFileName(m_parts.logFolder);
    if (!file) {
        return;
    }
    QString report;
    const auto text = readFileBytes(m_parts.rulesFile);
    const auto log = readFileBytes(*file);
    if (!text) {
        report = QStringLiteral("Manca il file delle regole: ") + pathText(m_parts.rulesFile);
    } else if (!log) {
        report = QStringLiteral("Non si legge il file ") + pathText(*file);
    } else {
        auto loaded = RuleEngine::load(*text);
        if (const auto* refused = std::get_if<RuleFileError>(&loaded)) {
            report = QString::fromStdString(m_parts.rulesFile.filename().string() + " " +
                                            refused->describe());
        } else {
            // Declared outside the inner condition so that it lives until the report is made;
            // without a script folder the report gets a null pointer.
            std::optional<ScriptTestBench> scripts;
            if (!m_parts.scriptFolder.empty()) {
                scripts.emplace(m_parts.scriptFolder);
            }
            report = QString::fromStdString(ruleTestReport(
                std::get<RuleEngine>(loaded), readLogLines(*log), scripts ? &*scripts : nullptr));
        }
    }
    // On the stack with its widgets as children: exec() returns when it is closed, and all of them
    // go with it.
    QDialog dialog(m_parts.window);
    dialog.setObjectName(QStringLiteral("frmPROVAREGOLE"));
    dialog.setWindowTitle(QStringLiteral("Prova delle regole"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text_view = new QPlainTextEdit(report, &dialog);
    text_view->setObjectName(QStringLiteral("txtPROVA"));
    text_view->setAccessibleName(QStringLiteral("Risultato della prova"));
    text_view->setReadOnly(true);
    // Read-only text still takes the focus and a caret, so a screen reader can walk it.
    text_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(text_view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    text_view->setFocus();
    dialog.exec();
}

void RulesControl::captionChanged(const std::string& caption) {
    // The caption names the host and port while connected, and something else otherwise.
    constexpr std::string_view kConnected = "Connected to: ";
    if (!caption.starts_with(kConnected)) {
        m_rules.setWorld({});
        return;
    }
    const std::string hostAndPort = caption.substr(kConnected.size());
    // Cuts at the last colon, so "Connected to: host:4000" gives "host", and a host that itself
    // contains colons stays whole.
    m_rules.setWorld(utf8FromCp1252(hostAndPort.substr(0, hostAndPort.rfind(':'))));
}

// Messages are composed in UTF-8, but the screen takes Windows-1252 bytes.
void RulesControl::status(std::string_view utf8Message) {
    PrintStatus(m_parts.session.screen(), cp1252FromUtf8(utf8Message));
}

} // namespace vesk
