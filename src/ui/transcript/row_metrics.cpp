#include "ui/transcript/row_metrics.h"

#include "core/cp1252.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cstring>

namespace vesk {

namespace {

constexpr int kTabColumns = 8;

// The character drawn for each byte: its Unicode character, except that control characters
// (a lone CR or LF among them) show as visible control pictures (or arrows and U+FFFD where
// no font has those), and the bytes the code page leaves undefined as U+FFFD.
std::array<QChar, 256> buildDisplayChars() {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    }
    const std::u16string decoded = decodeCp1252(std::string_view(bytes.data(), bytes.size()));
    std::array<QChar, 256> chars{};
    for (std::size_t b = 0; b < chars.size(); ++b) {
        char16_t c = decoded[b];
        if (c < 0x20 && c != u'\t') {
            c = static_cast<char16_t>(0x2400 + c); // SYMBOL FOR NULL and onwards
        } else if (c == 0x7F) {
            c = 0x2421; // SYMBOL FOR DELETE
        } else if (c >= 0x80 && c < 0xA0) {
            c = 0xFFFD; // a byte with no character in the code page
        }
        chars[b] = QChar(c);
    }
    return chars;
}

// What shows a control character when no installed font has its control picture.
QChar fallbackChar(QChar shown) {
    switch (shown.unicode()) {
    case 0x240D:              // CR
        return QChar(0x21B5); // DOWNWARDS ARROW WITH CORNER LEFTWARDS
    case 0x240A:              // LF
        return QChar(0x2193); // DOWNWARDS ARROW
    default:
        return shown.unicode() >= 0x2400 && shown.unicode() <= 0x2421 ? QChar(0xFFFD) : shown;
    }
}

const std::array<QChar, 256>& displayChars() {
    static const std::array<QChar, 256> chars = buildDisplayChars();
    return chars;
}

} // namespace

RowMetrics::RowMetrics(const QFont& font) {
    for (std::size_t b = 0; b < m_advances.size(); ++b) {
        if (b == '\t') {
            continue;
        }
        const QChar shown = displayChars()[b];
        if (!place(b, shown, font) && shown != fallbackChar(shown)) {
            place(b, fallbackChar(shown), font);
        }
    }
    const QFontMetricsF fm(font);
    m_tabDistance = std::max<std::int64_t>(1, kTabColumns * std::int64_t{m_advances[' ']});
    m_lineHeight = std::max(1, qCeil(fm.lineSpacing()));
    m_ascent = fm.ascent();
}

bool RowMetrics::place(std::size_t byte, QChar shown, const QFont& font) {
    // Laid out once by Qt, so that a character the font lacks is found in the fallback
    // font Qt would draw it with.
    QTextLayout layout(QString(shown), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    m_advances[byte] = static_cast<std::int32_t>(toFixed(line.cursorToX(1) - line.cursorToX(0)));
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty()) {
        m_glyphs[byte] = {};
        return shown.isSpace();
    }
    const QGlyphRun& run = runs.front();
    auto known = std::find(m_fonts.begin(), m_fonts.end(), run.rawFont());
    if (known == m_fonts.end()) {
        known = m_fonts.insert(m_fonts.end(), run.rawFont());
    }
    m_glyphs[byte] = {static_cast<int>(known - m_fonts.begin()), run.glyphIndexes().front(),
                      run.positions().front() - QPointF(0, line.ascent())};
    return run.rawFont().supportsCharacter(shown);
}

bool RowMetrics::isWordChar(unsigned char byte) {
    const QChar c = displayChars()[byte];
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

qreal RowMetrics::measure(std::string_view bytes, qreal x) const {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::int64_t fixed = toFixed(x);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const void* tab = std::memchr(data + at, '\t', bytes.size() - at);
        const std::size_t stop =
            tab == nullptr
                ? bytes.size()
                : static_cast<std::size_t>(static_cast<const unsigned char*>(tab) - data);
        fixed += sumRun(data + at, stop - at);
        if (tab == nullptr) {
            break;
        }
        fixed = nextTabStop(fixed);
        at = stop + 1;
    }
    return fromFixed(fixed);
}

std::size_t RowMetrics::offsetAtX(std::string_view text, std::size_t from, std::size_t to,
                                  qreal fromX, qreal x, HitTarget target) const {
    qreal left = fromX;
    for (std::size_t at = from; at < to; ++at) {
        const qreal right = advance(left, static_cast<unsigned char>(text[at]));
        if (x < (target == HitTarget::Character ? right : (left + right) / 2)) {
            return at;
        }
        left = right;
    }
    return to;
}

std::int64_t RowMetrics::sumRun(const unsigned char* bytes, std::size_t count) const {
    // Four sums, so that the additions do not wait on one another.
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t d = 0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        a += m_advances[bytes[i]];
        b += m_advances[bytes[i + 1]];
        c += m_advances[bytes[i + 2]];
        d += m_advances[bytes[i + 3]];
    }
    for (; i < count; ++i) {
        a += m_advances[bytes[i]];
    }
    return a + b + c + d;
}

} // namespace vesk
