/*
 * Checks that every measured text in the dialogs and the main window fits its control once the
 * fonts have grown, and that the forms fall back to their design where the text is small. A dialog
 * is made from a table of cases, fitted with fitToText(), given scaled fonts and fitted again.
 * controlsOf() then picks the controls to check, textRoom() gives each one's text and room, and
 * designGeometry() is the yardstick for sizes and overlaps. The second fit has to follow the
 * scaling, since the checks read the geometry it leaves behind.
 */
#include "client_fixture.h"

#include "ui/about_dialog.h"
#include "ui/connect_dialog.h"
#include "ui/macro_dialog.h"
#include "ui/reply_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <functional>
#include <memory>
#include <vector>

namespace vesk::test {
namespace {

// The text a control shows, without its mnemonic marks, and the room it has for it.
struct TextRoom {
    QString text;
    int room = 0;
};

// An empty text in the result means there is nothing to measure, and expectTextFits() skips the
// control. That is also the answer for any widget type not handled here, such as an edit field.
TextRoom textRoom(const QWidget* control) {
    QStyleOptionButton button;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A picture has no text to measure, and wrapped text has no single line whose width could
        // be compared with the label's.
        if (!label->pixmap().isNull() || label->wordWrap()) {
            return {};
        }
        // The contents rectangle leaves out the frame but not the label's margin, which takes room
        // on both sides: 100 pixels with a margin of 2 leave 96.
        return {label->text(), label->contentsRect().width() - 2 * label->margin()};
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        // The style works out the text's place from the option's rectangle, font metrics and
        // state, so initFrom() has to come before subElementRect().
        button.initFrom(check);
        button.text = check->text();
        const QRect text =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &button, check);
        return {check->text(), text.width()};
    }
    if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        button.initFrom(push);
        button.text = push->text();
        const QRect text =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &button, push);
        // A mnemonic mark takes no width on the screen, so "&Trova" is measured as "Trova".
        return {QString(push->text()).remove(QLatin1Char('&')), text.width()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // The wider of two measures counts: the style's own title rectangle, or the box less 16
        // pixels. A box 200 pixels wide thus offers at least 184.
        return {group->title(), std::max(title.width(), group->width() - 16)};
    }
    return {};
}

// The controls the form places itself: its own and those inside its frames, not the parts
// that a combo box or a scroll area lays out.
QList<QWidget*> controlsOf(const QWidget* form) {
    QList<QWidget*> controls;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        const bool placed = parent == form || qobject_cast<const QGroupBox*>(parent) != nullptr;
        // isHidden() is true only for widgets hidden on purpose. isVisible() would drop every
        // control of a form that has not been shown yet.
        if (placed && !widget->isWindow() && !widget->isHidden()) {
            controls << widget;
        }
    }
    return controls;
}

// Every control's font, and the form's, made larger or smaller by the same factor.
void scaleFonts(QWidget* form, double factor) {
    // All fonts are read before any is set. A font set on the form passes down to children without
    // their own, so reading one afterwards would scale it twice: 10 points at 1.5 would become
    // 22.5 instead of 15.
    std::vector<std::pair<QWidget*, QFont>> fonts{{form, form->font()}};
    for (QWidget* control : form->findChildren<QWidget*>()) {
        fonts.emplace_back(control, control->font());
    }
    for (auto& [widget, font] : fonts) {
        font.setPointSizeF(font.pointSizeF() * factor);
        widget->setFont(font);
    }
}

// How deep two places reach into each other: the narrower side of their common part.
int overlapDepth(const QRect& a, const QRect& b) {
    // Two controls of 100 by 20 pixels, the second starting 90 to the right, share 10 by 20 and so
    // overlap by 10. Controls that merely touch give 0.
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : std::min(both.width(), both.height());
}

// The dialogs need objects of the running fixture, so the table holds functions that build them on
// demand rather than the dialogs themselves. The name ends up in the test's name and must be
// unique within the table.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<FixedDialog>(ClientTest&)> make;
};

const DialogCase kDialogs[] = {
    {"connect",
     [](ClientTest& t) {
         return std::make_unique<ConnectDialog>(t.session, QStringLiteral("localhost"), nullptr);
     }},
    {"reply", [](ClientTest& t) { return std::make_unique<ReplyDialog>(t.session, nullptr); }},
    {"macro",
     [](ClientTest& t) { return std::make_unique<MacroDialog>(t.session, t.macroFile, nullptr); }},
    {"about",
     [](ClientTest& t) {
         return std::make_unique<AboutDialog>(t.shell, t.cursor, QVersionNumber(0, 0, 7),
                                              QStringLiteral("https://vesk-telnet.example.org"),
                                              nullptr);
     }},
};

class TextFitTest : public ClientTest,
                    public ::testing::WithParamInterface<std::tuple<DialogCase, double>> {
public:
    void SetUp() override { writeMacroFile("#saluto\r\ninchina\r\n"); }

    // The form's controls show their whole text, inside their container.
    static void expectTextFits(const QWidget* form) {
        // Static and public, so that the main window's test can use it without being a
        // TextFitTest.
        for (const QWidget* control : controlsOf(form)) {
            const TextRoom room = textRoom(control);
            if (room.text.isEmpty()) {
                continue;
            }
            const int needs = control->fontMetrics().horizontalAdvance(room.text);
            EXPECT_LE(needs, room.room)
                << control->objectName().toStdString() << " \"" << room.text.toStdString() << "\"";
            // A line needs the font's full height, whatever letters it holds.
            EXPECT_LE(control->fontMetrics().height(), control->height())
                << control->objectName().toStdString();
            const QWidget* parent = control->parentWidget();
            // A control's geometry is in its parent's coordinates, so the parent's area starts at
            // 0,0. A control in a group box is held to that box, not to the whole form.
            EXPECT_TRUE(QRect(QPoint(0, 0), parent->size()).contains(control->geometry()))
                << control->objectName().toStdString() << " leaves "
                << parent->objectName().toStdString();
        }
    }
};

TEST_P(TextFitTest, EveryTextFitsAndNothingOverlapsMoreThanTheDesign) {
    const auto& [dialogCase, factor] = GetParam();
    const std::unique_ptr<FixedDialog> dialog = dialogCase.make(*this);
    dialog->fitToText();
    // Taken after a first fit with the unscaled fonts, so the scaled dialog must be at least as
    // large as the one already fitted. With factor 1.0 this checks that a second fit does not
    // shrink it.
    const QSize designSize = dialog->size();
    scaleFonts(dialog.get(), factor);
    dialog->fitToText();

    expectTextFits(dialog.get());
    EXPECT_GE(dialog->width(), designSize.width());
    EXPECT_GE(dialog->height(), designSize.height());

    const QList<QWidget*> controls = controlsOf(dialog.get());
    for (const QWidget* control : controls) {
        const QRect design = dialog->designGeometry(control);
        EXPECT_GE(control->width(), design.width()) << control->objectName().toStdString();
        EXPECT_GE(control->height(), design.height()) << control->objectName().toStdString();
        for (const QWidget* other : controls) {
            // Only controls with the same parent share coordinates and can be compared.
            if (other == control || other->parentWidget() != control->parentWidget()) {
                continue;
            }
            // The design may let controls overlap, and that much is allowed but no more: where it
            // has 2 pixels, 2 pass and 3 fail.
            EXPECT_LE(overlapDepth(control->geometry(), other->geometry()),
                      overlapDepth(design, dialog->designGeometry(other)))
                << control->objectName().toStdString() << " over "
                << other->objectName().toStdString();
        }
    }
}

// Four dialogs by two factors make eight tests, named like "connect_default" and "connect_larger".
INSTANTIATE_TEST_SUITE_P(Fonts, TextFitTest,
                         ::testing::Combine(::testing::ValuesIn(kDialogs),
                                            ::testing::Values(1.0, 1.5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 1.0 ? "_default" : "_larger");
                         });

class TextFitDesignTest : public ClientTest, public ::testing::WithParamInterface<DialogCase> {};

// Where the text fits, the design's places and size stand exactly.
TEST_P(TextFitDesignTest, SmallTextKeepsTheDesign) {
    writeMacroFile("#saluto\r\ninchina\r\n");
    const std::unique_ptr<FixedDialog> dialog = GetParam().make(*this);
    // Taken before any fit, unlike in the test above. If the first fit enlarges anything, the
    // second one has to take it all back once the text is at half size.
    const QSize designSize = dialog->size();
    dialog->fitToText();
    scaleFonts(dialog.get(), 0.5);
    dialog->fitToText();
    EXPECT_EQ(dialog->size(), designSize);
    for (const QWidget* control : controlsOf(dialog.get())) {
        EXPECT_EQ(control->geometry(), dialog->designGeometry(control))
            << control->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TextFitDesignTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

class TextFitFormTest : public ClientTest {};

// Twips become pixels through the screen's logical density alone: the dialog's design
// size in device pixels is its twips at the screen's real density, with the device pixel
// ratio applied once.
TEST_F(TextFitFormTest, TwipsFollowTheScreenDensityOnce) {
    ConnectDialog dialog(session, QStringLiteral("localhost"), nullptr);
    const QScreen* screen = dialog.screen();
    ASSERT_NE(screen, nullptr);
    const double deviceDpi = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    // There are 1440 twips to the inch. At 96 dots and a ratio of 1, 3045 twips give 203 pixels;
    // at a ratio of 2 they give 406 device pixels, which is still a width of 203. The tolerance
    // below is one such logical pixel.
    const double expected = 3045 * deviceDpi / 1440;
    EXPECT_NEAR(dialog.width() * screen->devicePixelRatio(), expected, screen->devicePixelRatio());
}

TEST_F(TextFitFormTest, MainWindowTextFits) {
    // The window exists only after open(). Its overlaps and design sizes are not compared, only
    // its texts.
    open();
    TextFitTest::expectTextFits(window.get());
}

TEST_F(TextFitFormTest, AboutBoxShortensALongAddressInTheMiddle) {
    const QString address =
        QStringLiteral("https://vesk-telnet.example.org/una/pagina/molto/lunga/del/progetto/con/"
                       "tante/cartelle/e/sottocartelle/progetto");
    AboutDialog dialog(shell, cursor, QVersionNumber(0, 0, 7), address, nullptr);
    dialog.fitToText();
    auto* link = dialog.findChild<QLabel*>(QStringLiteral("lblLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().startsWith(QStringLiteral("vesk-telnet")));
    EXPECT_TRUE(link->text().endsWith(QStringLiteral("progetto")));
    EXPECT_TRUE(link->text().contains(QChar(0x2026)));
    EXPECT_EQ(link->toolTip(), address.mid(8));
    EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->contentsRect().width());
}

} // namespace
} // namespace vesk::test
