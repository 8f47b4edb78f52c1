#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vesk {

// The boundary between the core's Windows-1252 bytes and Qt's text.
QString fromCp1252(std::string_view bytes);
// A character outside the code page becomes '?'.
std::string toCp1252(const QString& text);

} // namespace vesk
