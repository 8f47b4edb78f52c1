#include "ui/classic_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace vesk {
namespace {

struct Substitute {
    const char* design;
    // Closest first: metric-compatible where Debian has one, then a common family.
    const char* lookAlikes[3];
};

// Liberation Sans keeps Arial's metrics, the nearest packaged match for the bitmap
// "MS Sans Serif"; DejaVu Sans is drawn after Verdana's wide shapes.
constexpr Substitute kSubstitutes[] = {
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Verdana", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Fixedsys", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
};

} // namespace

void installClassicFontSubstitutes() {
    for (const Substitute& entry : kSubstitutes) {
        const QString design = QString::fromLatin1(entry.design);
        // Once registered, a family has substitutes and is not looked up again.
        if (!QFont::substitutes(design).isEmpty() || QFontDatabase::hasFamily(design)) {
            continue;
        }
        QStringList lookAlikes;
        for (const char* family : entry.lookAlikes) {
            if (family != nullptr) {
                lookAlikes << QString::fromLatin1(family);
            }
        }
        QFont::insertSubstitutions(design, lookAlikes);
    }
}

QFont classicFont(const QString& family, double points, QFont::StyleHint hint, bool bold) {
    installClassicFontSubstitutes();
    QFont font(family);
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont formFont(bool bold) {
    return classicFont(QStringLiteral("MS Sans Serif"), 8.25, QFont::SansSerif, bold);
}

} // namespace vesk
