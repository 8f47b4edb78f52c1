/*
 * Turns the status variables into lines of text. Each name and value is cleaned on its own before
 * joining, so the line breaks between entries are only those added here.
 */
#include "ui/server_status_text.h"

#include "qt_text/encoded_text.h"

#include <QStringList>

namespace vesk {
namespace {

QString readable(std::string_view bytes, TextEncoding encoding) {
    QString text = decodeText(bytes, encoding);
    for (QChar& c : text) {
        // Tested after decoding, on characters and not bytes: "a\r\nb" becomes "a", two spaces,
        // "b".
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return text.trimmed();
}

} // namespace

QString serverStatusText(const ServerStatus& status, TextEncoding encoding) {
    QStringList lines;
    for (const auto& [name, values] : status.variables()) {
        QStringList read;
        for (const std::string& value : values) {
            read << readable(value, encoding);
        }
        lines << readable(name, encoding) + QStringLiteral(": ") + read.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vesk
