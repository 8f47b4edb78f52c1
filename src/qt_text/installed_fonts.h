#pragma once

#include <QString>

namespace vesk {

// Whether Qt's font database knows the family.
bool isInstalledFamily(const QString& family);
// An installed family at a size the font dialog allows.
bool isSelectableFont(const QString& family, double points);

} // namespace vesk
