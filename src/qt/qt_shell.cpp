/*
 * Opens a URL, given as Windows-1252 bytes, through the desktop's handler.
 */
#include "qt/qt_shell.h"

#include "qt_text/encoded_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace vesk {

void QtShell::openUrl(std::string_view url) {
    QDesktopServices::openUrl(QUrl(fromCp1252(url)));
}

} // namespace vesk
