#include "ui/decimal_separator.h"

#include "platform/qt/cp1252_qstring.h"

#include <QLocale>

namespace vesk {

char userDecimalSeparator() {
    const std::string separator = toCp1252(QLocale::system().decimalPoint());
    return separator.size() == 1 ? separator.front() : '.';
}

} // namespace vesk
