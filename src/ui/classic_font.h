#pragma once

#include <QFont>
#include <QString>

namespace vesk {

// A font named as the classic Windows look names it ("MS Sans Serif", "Fixedsys",
// "Lucida Console"); where the family is missing, the hint picks a look-alike.
QFont classicFont(const QString& family, double points, QFont::StyleHint hint, bool bold = false);

} // namespace vesk
