#include "ui/classic_font.h"

namespace vesk {

QFont classicFont(const QString& family, double points, QFont::StyleHint hint, bool bold) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace vesk
