/*
 * Converts between Windows-1252 bytes and Qt strings, with UTF-16 as the step between them.
 */
#include "platform/qt/cp1252_qstring.h"

#include "core/cp1252.h"

namespace vesk {

QString fromCp1252(std::string_view bytes) {
    return QString::fromStdU16String(DecodeCp1252(bytes));
}

std::string toCp1252(const QString& text) {
    return EncodeCp1252(text.toStdU16String());
}

} // namespace vesk
