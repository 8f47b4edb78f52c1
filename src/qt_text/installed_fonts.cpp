/*
 * Checks a font choice by looking its family up in Qt's database and testing its size with
 * isSelectableSize.
 */
#include "qt_text/installed_fonts.h"

#include "ui/ports/font_dialog.h"

#include <QFontDatabase>
#include <QStringList>

namespace vesk {

bool isInstalledFamily(const QString& family) {
    return QFontDatabase::families().contains(family);
}

bool isSelectableFont(const QString& family, double points) {
    return isInstalledFamily(family) && isSelectableSize(points);
}

} // namespace vesk
