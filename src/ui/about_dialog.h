#pragma once

#include "ui/fixed_dialog.h"
#include "ui/ports/cursor_position.h"
#include "ui/ports/shell.h"

#include <QString>
#include <QVersionNumber>

class QLabel;
class QTimer;

namespace vesk {

// frmABOUT: picture, credits, the project's link and the version. The link turns green
// and underlined while hovered; a 200 ms timer, running only while it is so, puts it back
// in dark blue once the cursor has left it. Hiding the box keeps all of that running.
class AboutDialog : public FixedDialog {
    Q_OBJECT

public:
    AboutDialog(Shell& shell, const CursorPosition& cursor, const QVersionNumber& version,
                QString webAddress, QWidget* parent);

    // Returns once "OK" hides the box.
    void showModal();
    void fitToText() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlightLink();
    void resetLinkIfLeft();

    Shell& m_shell;
    const CursorPosition& m_cursor;
    QString m_webAddress;
    QLabel* m_link;
    QLabel* m_offColour;
    QLabel* m_overColour;
    QTimer* m_resetLink;
};

} // namespace vesk
