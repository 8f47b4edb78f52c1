#pragma once

#include <QFont>
#include <QString>

namespace vesk {

// A font named as the classic Windows look names it ("MS Sans Serif", "Fixedsys",
// "Lucida Console", "Verdana"). The name stays the design's, so it is what is stored and
// shown; where the system lacks the family, Qt draws the closest one Debian ships.
QFont classicFont(const QString& family, double points, QFont::StyleHint hint, bool bold = false);

// The forms' own font, "MS Sans Serif" 8.25 points: what a control takes when the design
// names no font of its own.
QFont formFont(bool bold = false);

// Registers the look-alike families for the design's fonts that this system lacks. Safe
// to call more than once; classicFont() calls it.
void installClassicFontSubstitutes();

} // namespace vesk
