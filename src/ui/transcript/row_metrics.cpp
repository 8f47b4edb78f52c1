#include "ui/transcript/row_metrics.h"

#include "core/text/cp1252.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cstring>

namespace vesk {

namespace {

constexpr int kTabColumns = 8;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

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

RowMetrics::RowMetrics(const QFont& font) : m_font(font) {
    for (std::size_t b = 0; b < m_advances.size(); ++b) {
        if (b == '\t') {
            continue;
        }
        const QChar shown = displayChars()[b];
        bool supported = false;
        Shape shape = place(shown.unicode(), supported);
        if (!supported && shown != fallbackChar(shown)) {
            shape = place(fallbackChar(shown).unicode(), supported);
        }
        m_advances[b] = shape.advance;
        m_glyphs[b] = shape.glyph;
    }
    const QFontMetricsF fm(font);
    m_tabDistance = std::max<std::int64_t>(1, kTabColumns * std::int64_t{m_advances[' ']});
    m_lineHeight = std::max(1, qCeil(fm.lineSpacing()));
    m_ascent = fm.ascent();
}

RowMetrics::Shape RowMetrics::place(char32_t shown, bool& supported) const {
    // Laid out once by Qt, so that a character the font lacks is found in the fallback
    // font Qt would draw it with.
    QTextLayout layout(QString::fromUcs4(&shown, 1), m_font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Shape shape;
    shape.advance =
        static_cast<std::int32_t>(toFixed(line.cursorToX(line.textLength()) - line.cursorToX(0)));
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty()) {
        supported = QChar::isSpace(shown);
        return shape;
    }
    const QGlyphRun& run = runs.front();
    auto known = std::find(m_fonts.begin(), m_fonts.end(), run.rawFont());
    if (known == m_fonts.end()) {
        known = m_fonts.insert(m_fonts.end(), run.rawFont());
    }
    shape.glyph = {static_cast<int>(known - m_fonts.begin()), run.glyphIndexes().front(),
                   run.positions().front() - QPointF(0, line.ascent())};
    supported = run.rawFont().supportsCharacter(static_cast<quint32>(shown));
    return shape;
}

const RowMetrics::Shape& RowMetrics::wideShape(char32_t code) const {
    const auto found = m_wide.find(code);
    if (found != m_wide.end()) {
        return found->second;
    }
    // C1 control characters have no picture, as the code page's undefined bytes.
    const char32_t shown = code < 0xA0 ? U'\uFFFD' : code;
    bool supported = false;
    return m_wide.emplace(code, place(shown, supported)).first->second;
}

bool RowMetrics::isWordChar(char32_t code) {
    return QChar::isLetterOrNumber(code) || code == U'_';
}

qreal RowMetrics::measure(const TranscriptText& text, std::size_t from, std::size_t to,
                          qreal x) const {
    const std::string_view bytes = text.bytes();
    std::int64_t fixed = toFixed(x);
    if (text.utf8Ranges().empty()) {
        fixed = measureRun(bytes.substr(from, to - from), fixed, TextEncoding::Windows1252);
    } else {
        forEachEncodedPart(text.utf8Ranges(), from, to,
                           [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                               fixed = measureRun(bytes.substr(partFrom, partTo - partFrom), fixed,
                                                  encoding);
                           });
    }
    return fromFixed(fixed);
}

std::int64_t RowMetrics::measureRun(std::string_view bytes, std::int64_t fixed,
                                    TextEncoding encoding) const {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const void* tab = std::memchr(data + at, '\t', bytes.size() - at);
        const std::size_t stop =
            tab == nullptr
                ? bytes.size()
                : static_cast<std::size_t>(static_cast<const unsigned char*>(tab) - data);
        fixed += encoding == TextEncoding::Utf8 ? sumUtf8Run(bytes.substr(at, stop - at))
                                                : sumRun(data + at, stop - at);
        if (tab == nullptr) {
            break;
        }
        fixed = nextTabStop(fixed);
        at = stop + 1;
    }
    return fixed;
}

std::size_t RowMetrics::offsetAtX(const TranscriptText& text, std::size_t from, std::size_t to,
                                  qreal fromX, qreal x, HitTarget target) const {
    std::size_t found = to;
    forEachChar(text, from, to, fromX,
                [&](std::size_t start, std::size_t, qreal left, qreal right, const Glyph&) {
                    if (x < (target == HitTarget::Character ? right : (left + right) / 2)) {
                        found = start;
                        return false;
                    }
                    return true;
                });
    return found;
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

std::int64_t RowMetrics::sumUtf8Run(std::string_view bytes) const {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::int64_t sum = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // ASCII runs through the byte table, eight bytes checked at a time.
        std::size_t ascii = at;
        std::uint64_t word = 0;
        while (ascii + sizeof word <= bytes.size() &&
               (std::memcpy(&word, data + ascii, sizeof word), (word & kHighBits) == 0)) {
            ascii += sizeof word;
        }
        while (ascii < bytes.size() && data[ascii] < 0x80) {
            ++ascii;
        }
        sum += sumRun(data + at, ascii - at);
        if (ascii == bytes.size()) {
            break;
        }
        const Utf8Char c = utf8CharAt(bytes, ascii);
        if (c.size == 0) {
            at = ascii + 1;
            continue;
        }
        sum += wideShape(c.code).advance;
        at = ascii + c.size;
    }
    return sum;
}

} // namespace vesk
