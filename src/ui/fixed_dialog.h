#pragma once

#include "ui/twips.h"

#include <QDialog>

namespace vesk {

// A dialog with a fixed client area given in twips, no minimise or maximise button, and
// controls placed by hand in twips. Without a close box, neither Escape nor the window
// manager's close hides it: only its own buttons do.
class FixedDialog : public QDialog {
    Q_OBJECT

public:
    FixedDialog(QWidget* parent, double widthTwips, double heightTwips, bool closeBox);

    void reject() override;

protected:
    const Twips& twips() const { return m_twips; }
    void centreOnScreen();

private:
    Twips m_twips;
    bool m_closeBox;
};

} // namespace vesk
