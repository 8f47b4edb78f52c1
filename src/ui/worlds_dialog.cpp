/*
 * Lets the user edit the saved worlds and pick one to connect to. The list's current row drives
 * the rest: showSelected() copies that world into the fields and notes its name in m_editing,
 * which saveWorld() passes on as the name to replace. A change in Worlds comes back through
 * changed() to refreshList(), which rebuilds the list and picks the edited world again by name.
 * m_refreshing keeps the row changes of a rebuild from being taken for the user's. choose() runs
 * the dialog and returns the name left in m_chosen.
 */
#include "ui/worlds_dialog.h"

#include "core/session/connect_fields.h"
#include "qt_text/encoded_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <string>
#include <utility>

namespace vesk {
namespace {

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The widgets are made without a parent here; the dialog becomes their parent, and so their owner,
// when its layout takes them in.
template <typename Widget, typename... Args> Widget* named(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(const char* name, const QString& caption) {
    auto* pushButton = named<QPushButton>(name, caption);
    // Enter belongs to the list, where it connects.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QString saveMessage(Worlds::SaveResult result, const std::string& location) {
    switch (result) {
    case Worlds::SaveResult::Saved:
        return QStringLiteral("Mondo salvato.");
    case Worlds::SaveResult::BadName:
        return QStringLiteral("Il nome va da 1 a %1 lettere, cifre, spazi, - e _ "
                              "(senza spazi in testa o in coda).")
            .arg(kWorldNameMaxLength);
    case Worlds::SaveResult::NameTaken:
        return QStringLiteral("C'\u00E8 gi\u00E0 un mondo con questo nome.");
    case Worlds::SaveResult::BadHost:
        return QStringLiteral("L'host va da 1 a %1 caratteri.").arg(kHostMaxLength);
    case Worlds::SaveResult::BadPort:
        return QStringLiteral("La porta va da 1 a 65535.");
    case Worlds::SaveResult::WriteFailed:
        // Leaves the switch for the return below, so that the function has an answer after the
        // switch as well. With no default case, a compiler can warn when a new result is not
        // handled.
        break;
    }
    return QStringLiteral("Non riesco a scrivere %1: il mondo non \u00E8 salvato.")
        .arg(utf8(location));
}

} // namespace

WorldsDialog::WorldsDialog(Worlds& worlds, CertificatePins* pins, std::function<World()> newWorld,
                           std::function<QString(const std::string&)> serverStatus, QWidget* parent)
    : QDialog(parent), m_worlds(worlds), m_pins(pins), m_newWorld(std::move(newWorld)),
      m_serverStatusOf(std::move(serverStatus)) {
    setObjectName(QStringLiteral("frmMONDI"));
    setWindowTitle(QStringLiteral("Mondi"));
    setModal(true);

    m_list = named<QListWidget>("lstMONDI");
    m_list->setAccessibleName(QStringLiteral("Mondi salvati"));
    m_name = named<QLineEdit>("txtNOME");
    m_name->setMaxLength(static_cast<int>(kWorldNameMaxLength));
    m_host = named<QLineEdit>("txtHOST");
    m_host->setMaxLength(static_cast<int>(kHostMaxLength));
    m_port = named<QLineEdit>("txtPORTA");
    m_port->setMaxLength(static_cast<int>(kPortMaxLength));
    m_tls = named<QCheckBox>("chkTLS", QStringLiteral("Cifrata (&TLS)"));
    m_telnet = named<QCheckBox>("chkTELNET", QStringLiteral("&Protocollo telnet"));
    m_utf8 = named<QCheckBox>("chkUTF8", QStringLiteral("Codifica UTF-&8"));
    m_colours = named<QCheckBox>("chkANSI", QStringLiteral("Colori ANS&I"));
    m_record = named<QCheckBox>("chkREGISTRA", QStringLiteral("Registra la sessio&ne"));
    m_standardText = named<QCheckBox>("chkFORMATO", QStringLiteral("Formato st&andard"));
    m_login = named<QPlainTextEdit>("txtACCESSO");
    // Without this, Tab would type a tab into the text and the keyboard could not leave the field.
    m_login->setTabChangesFocus(true);
    // Its caption is a plain label with no buddy, so a screen reader needs the name given here.
    m_login->setAccessibleName(QStringLiteral("Accesso"));
    // Read-only, but in the tab order, so that a screen reader can go through it.
    m_serverStatus = named<QPlainTextEdit>("txtMSSP");
    m_serverStatus->setReadOnly(true);
    m_serverStatus->setTextInteractionFlags(Qt::TextSelectableByKeyboard |
                                            Qt::TextSelectableByMouse);
    m_serverStatus->setTabChangesFocus(true);
    m_serverStatus->setAccessibleName(QStringLiteral("Stato del gioco"));
    m_status = named<QLabel>("lblSTATO");
    m_status->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Nome:"), m_name);
    form->addRow(QStringLiteral("&Host:"), m_host);
    form->addRow(QStringLiteral("P&orta:"), m_port);
    // A box added alone spans both columns of the form, as it carries its own caption.
    for (QCheckBox* box : {m_tls, m_telnet, m_utf8, m_colours, m_record, m_standardText}) {
        form->addRow(box);
    }
    form->addRow(new QLabel(QStringLiteral("Accesso (righe inviate appena collegati, come il "
                                           "nome del personaggio; mai una password):")));
    form->addRow(m_login);
    auto* statusCaption =
        new QLabel(QStringLiteral("Stato del &gioco (MSSP), l'ultimo letto in questa sessione:"));
    // A caption on a row of its own is not tied to the field below it as the "&Nome:" rows are;
    // the buddy makes its Alt+G reach the read-only text.
    statusCaption->setBuddy(m_serverStatus);
    form->addRow(statusCaption);
    form->addRow(m_serverStatus);

    auto* add = button("cmdNUOVO", QStringLiteral("N&uovo"));
    auto* save = button("cmdSALVA", QStringLiteral("&Salva"));
    m_remove = button("cmdELIMINA", QStringLiteral("&Elimina"));
    m_connect = button("cmdCOLLEGA", QStringLiteral("&Collegati"));
    m_forget = button("cmdDIMENTICA", QStringLiteral("&Dimentica il certificato"));
    auto* close = button("cmdCHIUDI", QStringLiteral("Chiudi"));

    auto* listSide = new QVBoxLayout;
    listSide->addWidget(m_list);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(m_remove);
    listSide->addLayout(listButtons);

    auto* fieldsSide = new QVBoxLayout;
    fieldsSide->addLayout(form);
    fieldsSide->addWidget(m_status);

    auto* top = new QHBoxLayout;
    top->addLayout(listSide);
    top->addLayout(fieldsSide, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_forget);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(m_connect);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(m_list, &QListWidget::currentRowChanged, this, &WorldsDialog::showSelected);
    connect(m_list, &QListWidget::itemActivated, this, &WorldsDialog::connectSelected);
    connect(add, &QPushButton::clicked, this, &WorldsDialog::startNewWorld);
    connect(save, &QPushButton::clicked, this, &WorldsDialog::saveWorld);
    connect(m_remove, &QPushButton::clicked, this, &WorldsDialog::removeWorld);
    connect(m_connect, &QPushButton::clicked, this, &WorldsDialog::connectSelected);
    connect(m_forget, &QPushButton::clicked, this, &WorldsDialog::forgetCertificate);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The call is direct, so the list is rebuilt inside m_worlds.save() and m_worlds.remove(),
    // before they return to saveWorld() and removeWorld().
    connect(&m_worlds, &Worlds::changed, this, &WorldsDialog::refreshList);
}

// A name is returned only when connectSelected() set it during exec(); closing the dialog leaves
// the one cleared here. The refresh also puts saved values back over edits left from an earlier
// showing.
std::string WorldsDialog::choose() {
    m_chosen.clear();
    m_status->clear();
    refreshList();
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    } else {
        startNewWorld();
    }
    exec();
    return m_chosen;
}

// Rebuilds the list and selects the world named by m_editing again, which reloads its fields from
// the saved values. When no row has that name, as for a new world being typed, no row is selected
// and the fields stay as they are.
void WorldsDialog::refreshList() {
    const std::string keep = m_editing;
    m_refreshing = true;
    m_list->clear();
    int keepRow = -1;
    for (const World& world : m_worlds.all()) {
        auto* item = new QListWidgetItem(utf8(world.name), m_list);
        item->setToolTip(utf8(world.host) + QLatin1Char(':') + utf8(world.port));
        if (world.name == keep) {
            keepRow = m_list->count() - 1;
        }
    }
    // Lowered before the row is set, so that showSelected() does run for the kept world.
    m_refreshing = false;
    if (keepRow >= 0) {
        m_list->setCurrentRow(keepRow);
    }
    // Needed for the case with no kept row, where showSelected() has not run to set the buttons.
    const bool any = selected() != nullptr;
    m_remove->setEnabled(any);
    m_connect->setEnabled(any);
    updateCertificateButton();
}

// The world is looked up by name at each call. The pointer is good only until the worlds change,
// so it must not be kept across a save or a removal.
const World* WorldsDialog::selected() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item == nullptr ? nullptr : m_worlds.find(item->text().toStdString());
}

void WorldsDialog::showSelected() {
    if (m_refreshing) {
        return;
    }
    if (const World* world = selected()) {
        showWorld(*world);
        // From here on a save replaces this world, even when the name field is changed: with
        // "Alfa" selected and "Beta" typed, save() gets "Beta" and the previous name "Alfa".
        m_editing = world->name;
    }
    showServerStatus(selected());
    const bool any = selected() != nullptr;
    m_remove->setEnabled(any);
    m_connect->setEnabled(any);
    updateCertificateButton();
}

void WorldsDialog::showWorld(const World& world) {
    m_name->setText(utf8(world.name));
    m_host->setText(utf8(world.host));
    m_port->setText(utf8(world.port));
    m_tls->setChecked(world.tls);
    m_telnet->setChecked(world.telnet);
    // The box knows two encodings: ticked is UTF-8, and fields() reads an empty box back as
    // Windows-1252.
    m_utf8->setChecked(world.encoding == TextEncoding::Utf8);
    m_colours->setChecked(world.ansiColours);
    m_record->setChecked(world.recordSession);
    m_standardText->setChecked(world.standardText);
    QStringList lines;
    for (const std::string& line : world.login) {
        lines << utf8(line);
    }
    m_login->setPlainText(lines.join(QLatin1Char('\n')));
}

// The reverse of showWorld(). Nothing is checked here: Worlds::save() judges the values and its
// result chooses the message.
World WorldsDialog::fields() const {
    World world;
    world.name = m_name->text().trimmed().toStdString();
    world.host = m_host->text().trimmed().toStdString();
    world.port = m_port->text().trimmed().toStdString();
    world.tls = m_tls->isChecked();
    world.telnet = m_telnet->isChecked();
    world.encoding = m_utf8->isChecked() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    world.ansiColours = m_colours->isChecked();
    world.recordSession = m_record->isChecked();
    world.standardText = m_standardText->isChecked();
    for (const QString& line : m_login->toPlainText().split(QLatin1Char('\n'))) {
        // Blank lines are dropped, but the others keep their spaces: "anna", an empty line and "
        // guarda" give two lines, "anna" and "  guarda".
        if (!line.trimmed().isEmpty()) {
            world.login.push_back(line.toStdString());
        }
    }
    return world;
}

void WorldsDialog::startNewWorld() {
    // An empty name makes the next save add a world instead of replacing the one shown before.
    m_editing.clear();
    m_refreshing = true;
    m_list->setCurrentRow(-1);
    m_refreshing = false;
    showWorld(m_newWorld());
    showServerStatus(nullptr);
    m_remove->setEnabled(false);
    m_connect->setEnabled(false);
    updateCertificateButton();
    m_name->setFocus();
}

void WorldsDialog::saveWorld() {
    const World world = fields();
    const Worlds::SaveResult result = m_worlds.save(world, m_editing);
    if (result == Worlds::SaveResult::Saved) {
        // After a rename, the refresh made during save() still looked for the old name and found
        // no row. With the new name noted, the second refresh selects the world.
        m_editing = world.name;
        refreshList();
    }
    tell(saveMessage(result, m_worlds.location()));
}

void WorldsDialog::removeWorld() {
    const World* world = selected();
    if (world == nullptr) {
        return;
    }
    // Copied because the world that the pointer leads to is gone after the removal, and the name
    // is still needed for the message.
    const std::string name = world->name;
    if (!m_worlds.remove(name)) {
        tell(QStringLiteral("Non riesco a scrivere %1: il mondo resta.")
                 .arg(utf8(m_worlds.location())));
        return;
    }
    // The refresh made during remove() found no row for the removed name. The first world left is
    // shown instead, or the fields of a new one when the list is empty.
    m_editing.clear();
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    } else {
        startNewWorld();
    }
    tell(QStringLiteral("Mondo %1 eliminato.").arg(utf8(name)));
}

void WorldsDialog::connectSelected() {
    if (const World* world = selected()) {
        // Only the saved world's name is handed back, so edits not yet saved have no part in the
        // connection.
        m_chosen = world->name;
        accept();
    }
}

void WorldsDialog::forgetCertificate() {
    const World* world = selected();
    if (world == nullptr || m_pins == nullptr) {
        return;
    }
    // The key is built just as in updateCertificateButton(), with the host in Windows-1252; the
    // two must stay alike, or the button would answer for another pin than the one forgotten here.
    m_pins->forget(certificatePinKey(toCp1252(utf8(world->host)), std::stoi(world->port)));
    updateCertificateButton();
    tell(QStringLiteral("Certificato dimenticato: il prossimo collegamento a %1 lo chieder\u00E0 "
                        "di nuovo.")
             .arg(utf8(world->name)));
}

// Enabled only for a selected world with a pin under its saved host and port; what is being typed
// in the fields does not count.
void WorldsDialog::updateCertificateButton() {
    const World* world = selected();
    m_forget->setEnabled(
        world != nullptr && m_pins != nullptr &&
        m_pins->pinned(certificatePinKey(toCp1252(utf8(world->host)), std::stoi(world->port)))
            .has_value());
}

void WorldsDialog::serverStatusChanged() {
    showServerStatus(selected());
}

void WorldsDialog::showServerStatus(const World* world) {
    if (world == nullptr) {
        m_serverStatus->clear();
        return;
    }
    // The function may be empty; that reads the same as a game that has told nothing.
    const QString text = m_serverStatusOf ? m_serverStatusOf(world->name) : QString();
    m_serverStatus->setPlainText(
        text.isEmpty() ? QStringLiteral("Nessuno: il gioco non ha detto nulla di s\u00E9 in "
                                        "questa sessione.")
                       : text);
}

// The message stays until the next one or the next choose(); refreshing the list or selecting
// another world does not clear it.
void WorldsDialog::tell(const QString& message) {
    m_status->setText(message);
}

} // namespace vesk
