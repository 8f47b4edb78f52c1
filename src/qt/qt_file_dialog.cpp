/*
 * Asks for a file to save or open, with dialogs placed over the active window. Paths pass between
 * std::filesystem and Qt as UTF-16, so names are not squeezed through a code page. In both methods
 * a cancel comes back as nullopt.
 */
#include "qt/qt_file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace vesk {

std::optional<std::filesystem::path>
QtFileDialog::askSaveFileName(const std::filesystem::path& proposed) {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Salva con nome"),
                       QString::fromStdU16String(proposed.u16string()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        {QStringLiteral("File di testo (*.txt)"), QStringLiteral("Tutti i file (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        // An accepted dialog without a file gives an empty path, which callers can tell from the
        // nullopt of a cancel.
        return std::filesystem::path();
    }
    return std::filesystem::path(files.first().toStdU16String());
}

std::optional<std::filesystem::path>
QtFileDialog::askOpenFileName(const std::filesystem::path& folder) {
    const QString file =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Apri"),
                                     QString::fromStdU16String(folder.u16string()),
                                     QStringLiteral("File di testo (*.txt);;Tutti i file (*)"));
    // getOpenFileName() returns a null string on cancel, so empty means nothing was chosen.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(file.toStdU16String());
}

} // namespace vesk
