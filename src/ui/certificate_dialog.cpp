/*
 * Asks the player about a server certificate the system did not accept. The constructor lays out
 * empty labels and two buttons; ask fills the labels from the certificate, runs the dialog modally
 * and turns the button pressed into a bool. Because each call sets the texts again, one dialog can
 * serve several questions. Refusing is the easy answer throughout: it has the default button and
 * the first focus.
 */
#include "ui/certificate_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace vesk {
namespace {

// The layout must already belong to a widget, which becomes the label's parent.
QLabel* addLabel(QVBoxLayout* layout, const char* name) {
    auto* label = new QLabel(layout->parentWidget());
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Selectable text lets the player copy the fingerprint and compare it elsewhere.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(label);
    return label;
}

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each text is a sentence about the certificate, fit to stand on a line of its own; only OtherHost
// uses the host. The switch has no default, and Other leaves it for the general sentence at the
// end.
QString certificateProblemText(CertificateProblem problem, const QString& host) {
    switch (problem) {
    case CertificateProblem::SelfSigned:
        return QStringLiteral("\u00C8 autofirmato: nessuna autorit\u00E0 lo garantisce.");
    case CertificateProblem::UnknownIssuer:
        return QStringLiteral("\u00C8 firmato da un'autorit\u00E0 che il sistema non conosce.");
    case CertificateProblem::Expired:
        return QStringLiteral("\u00C8 scaduto.");
    case CertificateProblem::NotYetValid:
        return QStringLiteral("Non \u00E8 ancora valido.");
    case CertificateProblem::OtherHost:
        return QStringLiteral("\u00C8 intestato a un altro nome, non a %1.").arg(host);
    case CertificateProblem::Revoked:
        return QStringLiteral("\u00C8 stato revocato.");
    case CertificateProblem::Other:
        break;
    }
    return QStringLiteral("Il sistema non lo considera valido.");
}

CertificateDialog::CertificateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCERT"));
    setWindowTitle(QStringLiteral("Certificato sconosciuto"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_server = addLabel(layout, "lblSERVER");
    m_problems = addLabel(layout, "lblPROBLEMI");
    auto* fingerprintCaption = addLabel(layout, "lblIMPRONTA_TITOLO");
    fingerprintCaption->setText(QStringLiteral("Impronta SHA-256:"));
    m_fingerprint = addLabel(layout, "lblIMPRONTA");
    m_fingerprint->setFont(QFont(QStringLiteral("Monospace")));
    m_fingerprint->setAccessibleName(QStringLiteral("Impronta SHA-256"));
    m_details = addLabel(layout, "lblDETTAGLI");

    auto* buttons = new QHBoxLayout;
    m_trust = new QPushButton(QStringLiteral("&Fidati di questo certificato"), this);
    m_trust->setObjectName(QStringLiteral("cmdFIDATI"));
    // Buttons in a dialog are auto-default, so this one would take over Enter when focused.
    // Switched off, Enter stays with "Annulla".
    m_trust->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Annulla"), this);
    m_cancel->setObjectName(QStringLiteral("cmdANNULLA"));
    m_cancel->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_trust);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_trust, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CertificateDialog::ask(const QString& host, int port, const ServerCertificate& certificate) {
    m_server->setText(
        QStringLiteral("Il server %1:%2 mostra un certificato che il sistema non riconosce.")
            .arg(host)
            .arg(port));
    QStringList problems;
    // One line for each problem, in the certificate's order; with no problems the label is empty.
    for (const CertificateProblem problem : certificate.problems) {
        problems << certificateProblemText(problem, host);
    }
    m_problems->setText(problems.join(QLatin1Char('\n')));
    m_fingerprint->setText(utf8(certificate.fingerprint));
    // The four texts go into one arg call, which replaces them in a single pass: a "%2" inside a
    // subject stays as it is.
    m_details->setText(QStringLiteral("Rilasciato a: %1\nRilasciato da: %2\nValido dal %3 al %4")
                           .arg(utf8(certificate.subject), utf8(certificate.issuer),
                                utf8(certificate.validFrom), utf8(certificate.validUntil)));
    // The focus may still be on the other button from an earlier question.
    m_cancel->setFocus();
    // Escape or closing the window rejects the dialog, so both give false.
    return exec() == QDialog::Accepted;
}

} // namespace vesk
