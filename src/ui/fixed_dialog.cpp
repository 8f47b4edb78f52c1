#include "ui/fixed_dialog.h"

#include "ui/classic_font.h"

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
    setFont(formFont());
    setFixedSize(m_twips.size(widthTwips, heightTwips));
}

void FixedDialog::reject() {
    if (m_closeBox) {
        QDialog::reject();
    }
}

TextFit& FixedDialog::textFit() {
    if (!m_textFit) {
        m_textFit.emplace(this);
    }
    return *m_textFit;
}

void FixedDialog::fitToText() {
    textFit().apply();
}

QRect FixedDialog::designGeometry(const QWidget* control) const {
    return m_textFit ? m_textFit->designGeometry(control) : control->geometry();
}

void FixedDialog::showEvent(QShowEvent* event) {
    fitToText();
    QDialog::showEvent(event);
}

void FixedDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Only the player's own choice in the dialog hides it: the window below takes the
    // keyboard back even where no window manager hands it back (a bare X server), so that
    // keys, and a screen reader, reach the client again.
    if (parentWidget() != nullptr) {
        parentWidget()->window()->activateWindow();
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
