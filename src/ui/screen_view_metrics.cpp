/*
 * Maps each transcript byte to the character shown for it and to its width in one font. A single
 * table of 256 characters, built on first use, serves both drawing and measuring, so the two
 * cannot disagree about a byte. The constructor measures that table once; later measuring adds up
 * stored widths, except for tabs, whose width depends on where they start.
 */
#include "ui/screen_view_metrics.h"

#include "core/cp1252.h"

#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>

namespace vesk {

namespace {

constexpr int kTabColumns = 8;

std::array<QChar, 256> buildDisplayChars() {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    }
    const std::u16string decoded = DecodeCp1252(std::string_view(bytes.data(), bytes.size()));
    std::array<QChar, 256> chars{};
    for (std::size_t b = 0; b < chars.size(); ++b) {
        // Indexing by byte needs the decoder to give exactly one UTF-16 unit per byte.
        char16_t c = decoded[b];
        // A tab stays a tab so that the text layout can expand it; 0x0D, for example, becomes
        // 0x240D.
        if (c < 0x20 && c != u'\t') {
            c = static_cast<char16_t>(0x2400 + c); // SYMBOL FOR NULL and onwards
        } else if (c == 0x7F) {
            c = 0x2421; // SYMBOL FOR DELETE
        }
        chars[b] = QChar(c);
    }
    return chars;
}

const std::array<QChar, 256>& displayChars() {
    static const std::array<QChar, 256> chars = buildDisplayChars();
    return chars;
}

} // namespace

RowMetrics::RowMetrics(const QFont& font) {
    const QFontMetricsF fm(font);
    for (std::size_t b = 0; b < m_advances.size(); ++b) {
        // Through a string, so that a character the font lacks is measured in the
        // fallback font that will draw it.
        m_advances[b] = fm.horizontalAdvance(QString(displayChars()[b]));
    }
    // At least 1, because nextTabStop() divides by it. The tab's table entry is its greatest
    // width, which keeps m_widest an upper bound.
    m_tabDistance = std::max<qreal>(1, kTabColumns * m_advances[' ']);
    m_advances['\t'] = m_tabDistance;
    m_widest = *std::max_element(m_advances.begin(), m_advances.end());
    m_lineHeight = std::max(1, qCeil(fm.lineSpacing()));
}

QChar RowMetrics::displayChar(unsigned char byte) {
    return displayChars()[byte];
}

QString RowMetrics::displayText(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        *out++ = displayChars()[static_cast<unsigned char>(c)];
    }
    return text;
}

bool RowMetrics::isWordChar(unsigned char byte) {
    const QChar c = displayChars()[byte];
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

qreal RowMetrics::measure(std::string_view bytes, qreal x) const {
    for (char c : bytes) {
        x = advance(x, static_cast<unsigned char>(c));
    }
    return x;
}

// The stop lies strictly after x: with a distance of 40, x = 39 gives 40 and x = 40 gives 80.
qreal RowMetrics::nextTabStop(qreal x) const {
    return (std::floor(x / m_tabDistance) + 1) * m_tabDistance;
}

} // namespace vesk
