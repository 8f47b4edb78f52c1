/*
 * Asks the user for a font and accepts only an installed family in a permitted size. askFont turns
 * the current choice into a QFont, runs a dialog whose done() vets the selection, and converts the
 * accepted font back. The checks on family and size are free functions, so they also work without
 * a dialog.
 */
#include "platform/qt/qt_font_dialog.h"

#include "platform/qt/cp1252_qstring.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>

namespace vesk {
namespace {

class LimitedFontDialog : public QFontDialog {
public:
    using QFontDialog::QFontDialog;

protected:
    // OK and Cancel both end here. Returning without calling the base class keeps the dialog open
    // after the warning; a cancel skips the checks.
    void done(int result) override {
        if (result == QDialog::Accepted) {
            const QFont font = currentFont();
            if (!isInstalledFamily(font.family())) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Il font scelto non esiste."));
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

bool isInstalledFamily(const QString& family) {
    return QFontDatabase::families().contains(family);
}

bool isSelectableSize(double points) {
    // Both limits are themselves allowed sizes.
    return points >= kMinScreenFontSize && points <= kMaxScreenFontSize;
}

bool isSelectableFont(const QString& family, double points) {
    return isInstalledFamily(family) && isSelectableSize(points);
}

std::optional<FontChoice> QtFontDialog::askFont(const FontChoice& current) {
    QFont font(fromCp1252(current.family));
    font.setPointSizeF(current.points);
    LimitedFontDialog dialog(font, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Font"));
    // Qt's own widgets are needed here: a native dialog would not be held to the checks in done().
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QFont chosen = dialog.selectedFont();
    return FontChoice{toCp1252(chosen.family()), chosen.pointSizeF()};
}

} // namespace vesk
