#pragma once

#include "core/ports/server_certificate.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace vesk {

// frmCERT, "Certificato sconosciuto": shows a certificate the system refused and asks
// whether to trust it. "Annulla" is the default and answers Escape too.
class CertificateDialog : public QDialog {
    Q_OBJECT

public:
    explicit CertificateDialog(QWidget* parent);

    // true when the player trusts the certificate.
    bool ask(const QString& host, int port, const ServerCertificate& certificate);

private:
    QLabel* m_server;
    QLabel* m_problems;
    QLabel* m_fingerprint;
    QLabel* m_details;
    QPushButton* m_trust;
    QPushButton* m_cancel;
};

// The reason a certificate was refused, in Italian.
QString certificateProblemText(CertificateProblem problem, const QString& host);

} // namespace vesk
