#include "ui/fixed_dialog.h"

#include <QScreen>

namespace vesk {

FixedDialog::FixedDialog(QWidget* parent, double widthTwips, double heightTwips, bool closeBox)
    : QDialog(parent), m_twips(this), m_closeBox(closeBox) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    setModal(true);
    setFixedSize(m_twips.size(widthTwips, heightTwips));
}

void FixedDialog::reject() {
    if (m_closeBox) {
        QDialog::reject();
    }
}

void FixedDialog::centreOnScreen() {
    const QScreen* target = screen();
    if (target == nullptr) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace vesk
