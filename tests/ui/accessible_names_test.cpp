#include "client_fixture.h"

#include "ui/about_dialog.h"
#include "ui/connect_dialog.h"
#include "ui/macro_dialog.h"
#include "ui/reply_dialog.h"
#include "ui/transcript/screen_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vesk::test {
namespace {

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Every control a player reaches with the keyboard, and every picture, has a name a
// screen reader can say.
void expectEveryControlNamed(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool picture = label != nullptr && !label->pixmap().isNull();
        const bool control = qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QComboBox*>(widget) != nullptr ||
                             qobject_cast<ScreenView*>(widget) != nullptr;
        // A combo box's own line edit is named through the combo box; Qt's own hidden parts
        // (the menu bar's overflow button) are Qt's to name.
        const bool qtHiddenPart =
            widget->objectName().startsWith(QStringLiteral("qt_")) && !widget->isVisibleTo(window);
        if ((control || picture) && !qtHiddenPart &&
            qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr) {
            EXPECT_FALSE(accessibleName(widget).trimmed().isEmpty())
                << window->objectName().toStdString() << "/" << widget->objectName().toStdString();
        }
    }
}

TEST_F(ClientTest, EveryControlHasAnAccessibleName) {
    writeMacroFile("#giro\r\nn\r\n");
    open();
    EXPECT_EQ(accessibleName(child<ScreenView>("TXTScreen")), QStringLiteral("Testo del gioco"));
    EXPECT_EQ(accessibleName(child<QLineEdit>("txtCMD")), QStringLiteral("Comando"));
    expectEveryControlNamed(window.get());

    ConnectDialog connectDialog(session, QStringLiteral("localhost"), window.get());
    EXPECT_EQ(accessibleName(connectDialog.findChild<QWidget*>(QStringLiteral("cmdCONNECT"))),
              QStringLiteral("Collegati"));
    expectEveryControlNamed(&connectDialog);
    ReplyDialog replyDialog(session, window.get());
    expectEveryControlNamed(&replyDialog);
    MacroDialog macroDialog(session, macroFile, window.get());
    expectEveryControlNamed(&macroDialog);
    AboutDialog aboutDialog(shell, cursor, QVersionNumber(0, 0, 7),
                            QStringLiteral("https://example.org"), window.get());
    expectEveryControlNamed(&aboutDialog);
}

} // namespace
} // namespace vesk::test
