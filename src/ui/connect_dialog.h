#pragma once

#include "core/session/session.h"
#include "ui/fixed_dialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace vesk {

// frmCONNECT2: asks for the host and the port and runs the connect request. Every
// opening starts from the default host and the port "8010".
class ConnectDialog : public FixedDialog {
    Q_OBJECT

public:
    ConnectDialog(Session& session, QString defaultHost, QWidget* parent);

    // Returns once the dialog is hidden again, by Connect or Cancel.
    void showModal();

private:
    void updateConnectButton();
    void connectClicked();

    Session& m_session;
    QString m_defaultHost;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QPushButton* m_connect;
};

} // namespace vesk
