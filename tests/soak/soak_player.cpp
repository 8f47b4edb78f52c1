/*
 * Drives a real client window through key events and dialog answers, and judges the result by what
 * the client then shows. Actions that expect a reply note the transcript's length first, act, then
 * poll through waitForText for the text beyond that mark. Dialog answers are set up before the key
 * that opens the dialog, and the flag they set is read once the key press has returned.
 */
#include "soak_player.h"

#include "qt/qt_settings_store.h"
#include "support/modal_dialog.h"
#include "support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVersionNumber>

namespace soak {

using vesk::test::waitUntil;

// The limit is kept in milliseconds, so 30 becomes 30000. It applies to each wait separately:
// connectWithF1 can spend it on activating the window, again on the dialog and again on the
// greeting.
Player::Player(const std::filesystem::path& folder, int waitSeconds)
    : m_folder(folder), m_waitMs(waitSeconds * 1000) {
    const QString settings = QString::fromStdString((folder / "tarnvik.ini").string());
    {
        // The inner scope destroys the store before the client is given the same settings path.
        vesk::QtSettingsStore store(settings);
        store.write("options", "DefaultHost", "127.0.0.1");
    }
    auto saveDialog = std::make_unique<AnsweringSaveDialog>();
    // Ownership moves on into the client's setup, so this plain pointer is kept to set the answer
    // later. It must not be used after the dialog's owner has destroyed it.
    m_save = saveDialog.get();
    m_client = std::make_unique<vesk::Client>(vesk::ClientSetup{
        settings, folder, QVersionNumber(0, 0, 7), [] {}, std::move(saveDialog), nullptr,
        logFolder(), nullptr, folder, folder / "regole.toml", folder / "dati"});
    m_client->window().show();
    m_client->window().activateWindow();
    // The first key activates it again if it is not active yet.
    static_cast<void>(QTest::qWaitForWindowActive(&m_client->window()));
}

// Looks through all descendants by object name and gives null when none has both that name and
// type T.
template <typename T> T* Player::child(const char* name) {
    return m_client->window().findChild<T*>(QString::fromLatin1(name));
}

// Shortcuts need the window active, and the offscreen platform leaves none active once a
// dialog has gone, so the player activates it first, as a click on it would.
void Player::press(const QKeySequence& key) {
    vesk::MainWindow& window = m_client->window();
    if (QApplication::activeWindow() != &window) {
        window.activateWindow();
        waitUntil([&window] { return QApplication::activeWindow() == &window; }, m_waitMs);
    }
    QTest::keySequence(&window, key);
}

bool Player::connectWithF1(quint16 port) {
    // Taken before the key, so that the greeting of an earlier connection cannot match. With 500
    // characters shown, a greeting at 40 is ignored and the search starts at 500.
    const std::size_t mark = screen().size();
    bool typed = false;
    vesk::test::whenModal<QDialog>([this, port, &typed](QDialog* dialog) {
        auto* host = dialog->findChild<QLineEdit*>(QStringLiteral("txtHOST"));
        auto* portField = dialog->findChild<QLineEdit*>(QStringLiteral("txtPORT"));
        if (host == nullptr || portField == nullptr) {
            // A modal dialog left open would block the main window, so it is hidden on failure
            // too; `typed` stays false and the greeting is not awaited.
            dialog->hide();
            return;
        }
        dialog->activateWindow();
        waitUntil([dialog] { return QApplication::activeWindow() == dialog; }, m_waitMs);
        host->setText(QStringLiteral("127.0.0.1"));
        portField->setFocus();
        // The digits replace the selection; without it they would be added to a port already in
        // the field.
        portField->selectAll();
        QTest::keyClicks(portField, QString::number(port));
        QTest::keyClick(portField, Qt::Key_Return);
        typed = true;
        dialog->hide();
    });
    press(QKeySequence(Qt::Key_F1));
    return typed && waitForText("benvenuto nella prova", mark);
}

bool Player::reconnect() {
    const std::size_t mark = screen().size();
    press(QKeySequence(Qt::CTRL | Qt::Key_R));
    return waitForText("benvenuto nella prova", mark);
}

bool Player::connectToWorld(const QString& name, int& asked) {
    const std::size_t mark = screen().size();
    bool chosen = false;
    vesk::test::whenModal<QDialog>([&chosen, &name](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstMONDI"));
        auto* connect = dialog->findChild<QPushButton*>(QStringLiteral("cmdCOLLEGA"));
        // Only the whole name matches; with duplicates the first is taken, and with none `chosen`
        // stays false.
        const QList<QListWidgetItem*> found =
            list != nullptr ? list->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem*>{};
        if (connect != nullptr && !found.isEmpty()) {
            list->setCurrentItem(found.front());
            connect->click();
            chosen = true;
        }
        dialog->hide();
    });
    press(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The certificate's question comes after the worlds' dialog has gone, while the
    // handshake waits; the player trusts it.
    QTimer answer;
    // Fires while waitForText runs the event loop and stops when `answer` goes out of scope. Modal
    // dialogs of another name are left alone. `asked` is added to, never reset, so the caller sets
    // its starting value.
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QLatin1String("frmCERT")) {
            return;
        }
        if (auto* trust = dialog->findChild<QPushButton*>(QStringLiteral("cmdFIDATI"))) {
            ++asked;
            trust->click();
        } else {
            dialog->hide();
        }
    });
    answer.start(5);
    return chosen && waitForText("benvenuto nella prova", mark);
}

bool Player::disconnect() {
    press(QKeySequence(Qt::Key_F2));
    return waitUntilDisconnected();
}

void Player::type(const QString& command) {
    auto* line = child<QLineEdit>("txtCMD");
    // Key by key, each carrying its character: QTest's own typing knows no accents.
    for (const QChar c : command) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &key);
    }
    QTest::keyClick(line, Qt::Key_Return);
}

bool Player::command(const std::string& text, const std::string& tag, int waitSeconds) {
    const std::size_t mark = screen().size();
    type(QString::fromStdString(text));
    // The space after the tag keeps a tag from matching a longer one: " fine 1 " is not found in "
    // fine 12 ".
    return waitForText(" fine " + tag + " ", mark, waitSeconds);
}

bool Player::typeAndWait(const std::string& text, const std::string& awaited) {
    const std::size_t mark = screen().size();
    type(QString::fromStdString(text));
    return waitForText(awaited, mark);
}

bool Player::find(const QString& term) {
    press(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto* field = child<QLineEdit>("findField");
    // The field can be found while still hidden, so its visibility is what shows that the bar has
    // opened.
    if (field == nullptr || !waitUntil([field] { return field->isVisible(); }, m_waitMs)) {
        return false;
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, term);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Return);
    auto* count = child<QLabel>("findCount");
    // Read before Escape dismisses the search. Any text in the label counts, even a count of zero.
    const bool counted = count != nullptr && !count->text().isEmpty();
    QTest::keyClick(field, Qt::Key_Escape);
    return counted;
}

void Player::scrollBack(int pages) {
    auto* view = child<QWidget>("TXTScreen");
    if (view == nullptr) {
        return;
    }
    for (int i = 0; i < pages; ++i) {
        QTest::keyClick(view, Qt::Key_PageUp);
        // Lets the event loop run between pages, so each one is handled before the next key.
        QTest::qWait(5);
    }
    QTest::keyClick(view, Qt::Key_Escape);
}

bool Player::save(const std::filesystem::path& file) {
    // Set before the key because the dialog returns it at once, without asking. It stays in place
    // for later saves.
    m_save->answer = file;
    const std::size_t mark = screen().size();
    press(QKeySequence(Qt::Key_F6));
    return waitForText(" bytes sul disco\r\n", mark);
}

void Player::clear() {
    press(QKeySequence(Qt::Key_F7));
}

void Player::setOption(const char* name, bool on) {
    auto* action = child<QAction>(name);
    // Triggering a checkable action flips it, so one already in the wanted state must be left
    // alone. An unknown name does nothing.
    if (action != nullptr && action->isChecked() != on) {
        action->trigger();
    }
}

bool Player::waitForText(std::string_view text, std::size_t from, int waitSeconds) {
    return waitUntil(
        [&] {
            // Fetched afresh on each poll, since a view kept from before could dangle once the
            // text grows. A transcript shorter than `from` cannot match.
            const std::string_view shown = screen();
            return shown.size() >= from && shown.find(text, from) != std::string_view::npos;
        },
        waitSeconds > 0 ? waitSeconds * 1000 : m_waitMs);
}

bool Player::waitUntilDisconnected() {
    return waitUntil([this] { return !session().connected(); }, m_waitMs);
}

} // namespace soak
