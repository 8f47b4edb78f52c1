/*
 * Lets the user pick a font, starting from the current one, and returns nullopt on cancel. The
 * dialog subclass checks the pick before it closes, so askFont needs no check of its own
 * afterwards. Family names cross between Windows-1252 and Qt text on the way in and out.
 */
#include "qt/qt_font_dialog.h"

#include "qt_text/encoded_text.h"

#include <QApplication>
#include <QFontDialog>
#include <QMessageBox>

namespace vesk {
namespace {

class LimitedFontDialog : public QFontDialog {
public:
    using QFontDialog::QFontDialog;

protected:
    void done(int result) override {
        if (result == QDialog::Accepted) {
            // currentFont() is needed here because selectedFont() is set only by the base done(),
            // which has not run yet.
            const QFont font = currentFont();
            if (!isInstalledFamily(font.family())) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Il font scelto non esiste."));
                // Leaves without the base call, so the dialog stays open for another pick.
                return;
            }
            if (!isSelectableSize(font.pointSizeF())) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("La dimensione deve essere tra %1 e %2 punti.")
                                         .arg(kMinScreenFontSize)
                                         .arg(kMaxScreenFontSize));
                return;
            }
        }
        QFontDialog::done(result);
    }
};

} // namespace

std::optional<FontChoice> QtFontDialog::askFont(const FontChoice& current) {
    QFont font(fromCp1252(current.family));
    font.setPointSizeF(current.points);
    LimitedFontDialog dialog(font, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QFont chosen = dialog.selectedFont();
    return FontChoice{toCp1252(chosen.family()), chosen.pointSizeF()};
}

} // namespace vesk
