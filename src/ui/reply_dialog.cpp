/*
 * Builds a small form and carries its text and shout mark between the fields and the session,
 * converting between Qt strings and Windows-1252 bytes on the way. showModal() fills the fields
 * only while m_loaded is false; activate() and deactivate() leave that flag set, and reject()
 * clears it.
 */
#include "ui/reply_dialog.h"

#include "qt_text/encoded_text.h"
#include "ui/add_control.h"
#include "ui/classic_font.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vesk {

ReplyDialog::ReplyDialog(Session& session, QWidget* parent)
    : FixedDialog(parent, 5775, 1635, true), m_session(session) {
    setObjectName(QStringLiteral("frmRISPOSTA"));
    setWindowTitle(QStringLiteral("Risposta Automatica"));

    auto* label = addControl<QLabel>(this, "Label1", twips().rect(120, 240, 2655, 255),
                                     QStringLiteral("Risposta automatica:"));
    label->setFont(formFont(true));

    m_text = addControl<QLineEdit>(this, "txtRISPOSTA", twips().rect(120, 480, 5535, 330));
    // setText() obeys this limit too, so load() shows at most the first 64 characters of a longer
    // reply.
    m_text->setMaxLength(64);
    m_text->setAccessibleName(label->text());
    m_text->setAccessibleDescription(QStringLiteral("Testo della risposta automatica"));
    m_text->setFont(classicFont(QStringLiteral("Fixedsys"), 9, QFont::TypeWriter));

    m_shout = addControl<QCheckBox>(this, "Check1", twips().rect(120, 1080, 2295, 255),
                                    QStringLiteral("Urla al posto del sussurra"));

    auto* activateButton = addControl<QPushButton>(
        this, "cmdCONNECT", twips().rect(3360, 1035, 1000, 375), QStringLiteral("Attiva"));
    activateButton->setDefault(true);

    auto* deactivateButton = addControl<QPushButton>(
        this, "cmdCANCEL", twips().rect(4560, 1035, 1000, 375), QStringLiteral("Disattiva"));

    connect(activateButton, &QPushButton::clicked, this, &ReplyDialog::activate);
    connect(deactivateButton, &QPushButton::clicked, this, &ReplyDialog::deactivate);
}

void ReplyDialog::showModal() {
    if (!m_loaded) {
        load();
    }
    m_text->setFocus();
    exec();
}

void ReplyDialog::reject() {
    m_loaded = false;
    FixedDialog::reject();
}

void ReplyDialog::load() {
    m_text->setText(fromCp1252(m_session.ReplyText()));
    m_shout->setChecked(m_session.ReplyShout() != 0);
    m_loaded = true;
}

void ReplyDialog::activate() {
    m_session.activateAutoReply(toCp1252(m_text->text()), m_shout->isChecked());
    // Hiding a modal dialog ends the event loop of exec(), so showModal() returns without passing
    // through reject() and m_loaded stays true.
    hide();
}

// The typed text is left in place, so the next showing has the old reply with the box unticked.
void ReplyDialog::deactivate() {
    m_session.deactivateAutoReply();
    m_shout->setChecked(false);
    hide();
}

} // namespace vesk
