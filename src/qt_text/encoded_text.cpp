/*
 * Converts between byte strings and QString in UTF-8 or Windows-1252. decodeText and encodeText
 * pick the conversion; the two Windows-1252 helpers call them with the encoding fixed, and
 * decodeParts calls decodeText for the parts that forEachEncodedPart hands it, joining the results
 * in order.
 */
#include "qt_text/encoded_text.h"

#include "core/text/cp1252.h"

namespace vesk {

QString decodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case TextEncoding::Windows1252:
        break;
    }
    return QString::fromStdU16String(decodeCp1252(bytes));
}

std::string encodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8().toStdString();
    case TextEncoding::Windows1252:
        break;
    }
    return encodeCp1252(text.toStdU16String());
}

QString decodeParts(std::string_view text, const std::vector<Utf8Range>& utf8Ranges,
                    std::size_t from, std::size_t to) {
    // Without UTF-8 ranges the whole slice is Windows-1252, so one call decodes it.
    if (utf8Ranges.empty()) {
        return fromCp1252(text.substr(from, to - from));
    }
    QString out;
    // The byte count is enough for the UTF-16 result: a Windows-1252 byte gives one unit, a
    // four-byte UTF-8 character two.
    out.reserve(static_cast<qsizetype>(to - from));
    forEachEncodedPart(utf8Ranges, from, to,
                       [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                           out += decodeText(text.substr(partFrom, partTo - partFrom), encoding);
                       });
    return out;
}

QString fromCp1252(std::string_view bytes) {
    return decodeText(bytes, TextEncoding::Windows1252);
}

std::string toCp1252(const QString& text) {
    return encodeText(text, TextEncoding::Windows1252);
}

} // namespace vesk
