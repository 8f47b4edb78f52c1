/*
 * Gives the system locale's decimal point, or '.' when its Windows-1252 form isn't exactly one
 * byte.
 */
#include "ui/decimal_separator.h"

#include "qt_text/encoded_text.h"

#include <QLocale>

namespace vesk {

char userDecimalSeparator() {
    const std::string separator = toCp1252(QLocale::system().decimalPoint());
    return separator.size() == 1 ? separator.front() : '.';
}

} // namespace vesk
