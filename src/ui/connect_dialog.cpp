/*
 * Lets the user enter a host and a port and hands them to the session. The constructor builds the
 * form once; showModal() refills both fields for each opening and blocks in exec() until the
 * dialog is hidden. Each change of a field goes through updateConnectButton(), and Connect passes
 * the session a callback that hides the dialog.
 */
#include "ui/connect_dialog.h"

#include "core/session/connect_fields.h"
#include "qt_text/encoded_text.h"
#include "ui/add_control.h"
#include "ui/classic_font.h"
#include "ui/select_all_line_edit.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace vesk {

ConnectDialog::ConnectDialog(Session& session, QString defaultHost, QWidget* parent)
    : FixedDialog(parent, 3045, 1830, false), m_session(session),
      m_defaultHost(std::move(defaultHost)) {
    setObjectName(QStringLiteral("frmCONNECT2"));
    setWindowTitle(QStringLiteral("Collegamento"));

    const QFont labelFont = formFont(true);
    const QFont fieldFont = classicFont(QStringLiteral("Fixedsys"), 9, QFont::TypeWriter);

    auto* hostLabel = addControl<QLabel>(this, "Label1", twips().rect(200, 45, 2655, 255),
                                         QStringLiteral("host:"));
    hostLabel->setFont(labelFont);

    m_host = addControl<SelectAllLineEdit>(this, "txtHOST", twips().rect(200, 290, 2655, 330));
    m_host->setMaxLength(static_cast<int>(kHostMaxLength));
    // Names begin with the caption on screen, so that what a screen reader says and what
    // a sighted helper or a voice-control user reads are the same words.
    m_host->setAccessibleName(hostLabel->text());
    m_host->setAccessibleDescription(QStringLiteral("Indirizzo del server di gioco"));
    m_host->setFont(fieldFont);

    auto* portLabel = addControl<QLabel>(this, "Label2", twips().rect(200, 645, 2655, 255),
                                         QStringLiteral("porta:"));
    portLabel->setFont(labelFont);

    m_port = addControl<SelectAllLineEdit>(this, "txtPORT", twips().rect(200, 890, 1335, 330));
    m_port->setMaxLength(static_cast<int>(kPortMaxLength));
    m_port->setAccessibleName(portLabel->text());
    m_port->setAccessibleDescription(QStringLiteral("Porta del server di gioco"));
    m_port->setFont(fieldFont);

    m_connect = addControl<QPushButton>(this, "cmdCONNECT", twips().rect(200, 1320, 1325, 375),
                                        QStringLiteral("Connect"));
    m_connect->setAccessibleDescription(QStringLiteral("Collegati al server"));
    // Both fields are still empty here; updateConnectButton() decides from the first change of
    // text on.
    m_connect->setEnabled(false);
    // Enter in a QDialog presses the default button, and does nothing while that button is
    // disabled.
    m_connect->setDefault(true);

    auto* cancel = addControl<QPushButton>(this, "cmdCANCEL", twips().rect(1550, 1320, 1335, 375),
                                           QStringLiteral("Cancel"));
    cancel->setAccessibleDescription(QStringLiteral("Chiudi senza collegarti"));

    setTabOrder(m_host, m_port);
    setTabOrder(m_port, m_connect);
    setTabOrder(m_connect, cancel);

    // textChanged is also sent for text set by code, unlike textEdited, so the refill in
    // showModal() is checked as well as typing.
    connect(m_host, &QLineEdit::textChanged, this, &ConnectDialog::updateConnectButton);
    connect(m_port, &QLineEdit::textChanged, this, &ConnectDialog::updateConnectButton);
    connect(m_connect, &QPushButton::clicked, this, &ConnectDialog::connectClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void ConnectDialog::showModal() {
    m_host->setText(m_defaultHost);
    m_port->setText(fromCp1252(kDefaultPort));
    // setText() leaves textChanged unsent when the text is unchanged.
    updateConnectButton();
    m_host->setFocus();
    centreOnScreen();
    exec();
}

void ConnectDialog::updateConnectButton() {
    // The same conversion as in connectClicked(), so the check sees the very bytes that the
    // session will be given.
    m_connect->setEnabled(connectFieldsUsable(toCp1252(m_host->text()), toCp1252(m_port->text())));
}

void ConnectDialog::connectClicked() {
    // The dialog is hidden by the callback, not by the click: until the session runs it, the form
    // stays open with the text as typed. The callback holds this, so the dialog must still exist
    // when it runs.
    m_session.connectRequest(toCp1252(m_host->text()), toCp1252(m_port->text()),
                             [this] { hide(); });
}

} // namespace vesk
