/*
 * Checks the names that a screen reader gets for the controls, pictures and menus of the client.
 * One helper walks through all widgets below a window and compares button names with their
 * captions, and it runs on the main window and on four dialogs. A table then fixes the exact names
 * and descriptions of chosen controls, and the last test goes through the menus item by item. The
 * captions are compared after shownCaption has removed the marks for the underlined letters, so
 * its own test comes first.
 */
#include "client_fixture.h"

#include "ui/about_dialog.h"
#include "ui/connect_dialog.h"
#include "ui/macro_dialog.h"
#include "ui/reply_dialog.h"
#include "ui/shown_caption.h"
#include "ui/transcript/screen_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace vesk::test {
namespace {

QString accessibleText(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    // An object without an accessible interface gives an empty text, so a check for a name fails
    // instead of crashing.
    return accessible != nullptr ? accessible->text(which) : QString();
}

QString accessibleName(QObject* object) {
    return accessibleText(object, QAccessible::Name);
}

// Every control a player reaches with the keyboard, and every picture, has a name a
// screen reader can say; a button's or a check box's name begins with its caption as
// shown, so that the words said are the words on screen.
void expectEveryControlNamed(QWidget* window) {
    // The search goes through all levels below the window but leaves out the window itself.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        // A label counts only when it holds a picture. Plain text labels are not checked here.
        const bool picture = label != nullptr && !label->pixmap().isNull();
        const bool control = qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QComboBox*>(widget) != nullptr ||
                             qobject_cast<ScreenView*>(widget) != nullptr;
        // A combo box's own line edit is named through the combo box; Qt's own hidden parts
        // (the menu bar's overflow button) are Qt's to name.
        const bool qtHiddenPart =
            widget->objectName().startsWith(QStringLiteral("qt_")) && !widget->isVisibleTo(window);
        // isVisibleTo() asks whether the widget would show together with the window. isVisible()
        // would not do, because the dialogs are checked without being shown.
        if ((control || picture) && !qtHiddenPart &&
            qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr) {
            const QString where = window->objectName() + QLatin1Char('/') + widget->objectName();
            EXPECT_FALSE(accessibleName(widget).trimmed().isEmpty()) << where.toStdString();
            if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
                // The name may go on after the caption. A button without text passes this check
                // with any name, and the one above still asks that the name is not empty.
                EXPECT_TRUE(accessibleName(widget).startsWith(shownCaption(button->text())))
                    << where.toStdString() << ": " << accessibleName(widget).toStdString();
            }
        }
    }
}

TEST(ShownCaption, DropsTheMarksOfTheUnderlinedLetters) {
    const struct {
        const char* caption;
        const char* shown;
    } cases[] = {{"&Collegati", "Collegati"},       {"P&ulisci", "Pulisci"}, {"&Echo?", "Echo?"},
                 {"Salva && esci", "Salva & esci"}, {"fine&", "fine"},       {"host:", "host:"}};
    // A single mark disappears, even at the end of the text, while a doubled one stands for a real
    // ampersand: 'Salva && esci' is shown as 'Salva & esci'.
    for (const auto& c : cases) {
        EXPECT_EQ(shownCaption(QString::fromLatin1(c.caption)), QString::fromLatin1(c.shown))
            << c.caption;
    }
}

TEST_F(ClientTest, EveryControlIsNamedByWhatTheScreenShows) {
    writeMacroFile("#giro\r\nn\r\n");
    open();
    // Without a caption of their own, the transcript and the command line keep their names.
    EXPECT_EQ(accessibleName(child<ScreenView>("TXTScreen")), QStringLiteral("Testo del gioco"));
    EXPECT_EQ(accessibleName(child<QLineEdit>("txtCMD")), QStringLiteral("Comando"));
    // The main window is checked before the dialogs exist. They become its children, and the
    // search would then go into them as well.
    expectEveryControlNamed(window.get());

    // These dialogs live on the stack although the window is their parent. They are destroyed when
    // the test body ends, before the fixture's window, so none is deleted twice.
    ConnectDialog connectDialog(session, QStringLiteral("localhost"), window.get());
    ReplyDialog replyDialog(session, window.get());
    MacroDialog macroDialog(session, macroFile, window.get());
    AboutDialog aboutDialog(shell, cursor, QVersionNumber(0, 0, 7),
                            QStringLiteral("https://example.org"), window.get());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&connectDialog, &replyDialog,
                                                           &macroDialog, &aboutDialog}) {
        expectEveryControlNamed(dialog);
    }

    // The exact names where the caption is a label beside the control, and the longer
    // explanation said after it.
    const struct {
        QWidget* dialog;
        const char* control;
        const char* name;
        const char* description;
    } named[] = {
        {&connectDialog, "txtHOST", "host:", "Indirizzo del server di gioco"},
        {&connectDialog, "txtPORT", "porta:", "Porta del server di gioco"},
        {&connectDialog, "cmdCONNECT", "Connect", "Collegati al server"},
        {&connectDialog, "cmdCANCEL", "Cancel", "Chiudi senza collegarti"},
        {&replyDialog, "txtRISPOSTA", "Risposta automatica:", "Testo della risposta automatica"},
        {&macroDialog, "Combo1", "Scegli la Macro da lanciare:", "Nome della macro da lanciare"},
        {&aboutDialog, "lblLink", "example.org", "Pagina web del progetto"},
    };
    for (const auto& n : named) {
        QWidget* control = n.dialog->findChild<QWidget*>(QString::fromLatin1(n.control));
        ASSERT_NE(control, nullptr) << n.control;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // Where a combo box's name is its text (Linux), the caption names it as its label.
        const auto labels = accessible->relations(QAccessible::Label);
        // The list is tested before first() is used, since a control may have no label. Only the
        // first label is compared.
        const bool labelled = !labels.isEmpty() && labels.first().first->text(QAccessible::Name) ==
                                                       QString::fromLatin1(n.name);
        // The way through the label is open to combo boxes only, and other controls must carry the
        // exact name themselves.
        EXPECT_TRUE(accessibleName(control) == QString::fromLatin1(n.name) ||
                    (qobject_cast<QComboBox*>(control) != nullptr && labelled))
            << n.control << ": " << accessibleName(control).toStdString();
        EXPECT_EQ(accessibleText(control, QAccessible::Description),
                  QString::fromLatin1(n.description))
            << n.control;
    }
}

TEST_F(ClientTest, MenusAreNamedByTheirCaptionsAsShown) {
    open();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> titles = window->menuBar()->actions();
    // The loop pairs each child with the action at the same index, so the counts must agree before
    // it starts.
    ASSERT_EQ(bar->childCount(), titles.size());
    int items = 0;
    for (int i = 0; i < bar->childCount(); ++i) {
        EXPECT_EQ(bar->child(i)->text(QAccessible::Name), shownCaption(titles[i]->text()));
        EXPECT_FALSE(bar->child(i)->text(QAccessible::Name).contains(QLatin1Char('&')));
        QMenu* menu = titles[i]->menu();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(list, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Separators are children too, so they are part of this count and the indexes stay in
        // step.
        ASSERT_EQ(list->childCount(), actions.size());
        for (int j = 0; j < list->childCount(); ++j) {
            if (actions[j]->isSeparator()) {
                // A separator has no caption to compare, so it is passed over and not counted as
                // an item.
                continue;
            }
            const QString name = list->child(j)->text(QAccessible::Name);
            EXPECT_EQ(name, shownCaption(actions[j]->text()));
            EXPECT_FALSE(name.contains(QLatin1Char('&'))) << name.toStdString();
            ++items;
        }
    }
    // Empty menus would go through the loops without one comparison, so a minimum number of items
    // is required.
    EXPECT_GE(items, 10);
}

} // namespace
} // namespace vesk::test
