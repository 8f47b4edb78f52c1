#pragma once

#include "core/ports/certificate_pins.h"
#include "core/session/world.h"
#include "ui/worlds.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vesk {

// frmMONDI: the saved worlds, to add, change, remove and connect to (Enter or a
// double-click on a world, or "Collegati"), and what each game last said of itself.
class WorldsDialog : public QDialog {
    Q_OBJECT

public:
    // newWorld gives the fields of a world not yet saved; pins may be null. serverStatus
    // gives the text of the last MSSP values read for a world, empty when none.
    WorldsDialog(Worlds& worlds, CertificatePins* pins, std::function<World()> newWorld,
                 std::function<QString(const std::string&)> serverStatus, QWidget* parent);

    // Returns the name of the world to connect to, or empty when the dialog was closed.
    std::string choose();
    // A game has told of itself again: the chosen world's text is read afresh.
    void serverStatusChanged();

private:
    void refreshList();
    void showSelected();
    void showWorld(const World& world);
    World fields() const;
    void startNewWorld();
    void saveWorld();
    void removeWorld();
    void connectSelected();
    void forgetCertificate();
    void updateCertificateButton();
    void showServerStatus(const World* world);
    const World* selected() const;
    void tell(const QString& message);

    Worlds& m_worlds;
    CertificatePins* m_pins;
    std::function<World()> m_newWorld;
    std::function<QString(const std::string&)> m_serverStatusOf;
    // The saved name of the world in the fields; empty for a new one.
    std::string m_editing;
    std::string m_chosen;
    // Carried unchanged: the dialog shows no field for it.
    bool m_refreshing = false;

    QListWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QCheckBox* m_tls;
    QCheckBox* m_telnet;
    QCheckBox* m_utf8;
    QCheckBox* m_colours;
    QCheckBox* m_record;
    QCheckBox* m_standardText;
    QPlainTextEdit* m_login;
    QPlainTextEdit* m_serverStatus;
    QLabel* m_status;
    QPushButton* m_remove;
    QPushButton* m_connect;
    QPushButton* m_forget;
};

} // namespace vesk
