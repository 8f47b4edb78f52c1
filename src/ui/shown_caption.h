#pragma once

#include <QString>

namespace vesk {

// A caption as a menu or a button shows it: a single "&" only marks the letter after it
// and is not shown; "&&" shows one "&".
QString shownCaption(const QString& caption);

} // namespace vesk
