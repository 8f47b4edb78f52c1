#pragma once

#include "ui/transcript/transcript_text.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesk {

// What a point in a row stands for: the gap between characters nearest to it (where a
// caret goes), or the character under it.
enum class HitTarget { Gap, Character };

// How each character of the transcript is drawn in one font, and how wide it is. Each
// Windows-1252 byte is looked up once per font (its glyph, in the fallback font Qt would use
// when the font lacks it, and its advance in 1/64 pixel); after that rows are measured with
// one lookup and one integer addition a byte, and drawn without shaping, as a terminal does.
// In UTF-8 text an ASCII byte reads the same table; any other character is looked up the
// first time it is met and kept beside it.
class RowMetrics {
public:
    struct Glyph {
        int font = -1; // index into fonts(); -1 draws nothing (a tab)
        quint32 index = 0;
        QPointF offset; // from the character's left edge on the baseline
    };

    explicit RowMetrics(const QFont& font);

    // Letters and digits (accented ones too) and '_': what a double-click selects.
    static bool isWordChar(char32_t code);

    // Calls each(start, end, left, right, glyph) for the characters of text[from, to) drawn
    // from x `fromX`, x counted from the row's start (a tab reaches the next tab stop), until
    // it returns false. Bytes that make no whole UTF-8 character take no room.
    template <typename Each>
    void forEachChar(const TranscriptText& text, std::size_t from, std::size_t to, qreal fromX,
                     Each&& each) const;
    // The x after drawing text[from, to) from x.
    qreal measure(const TranscriptText& text, std::size_t from, std::size_t to, qreal x = 0) const;
    // Walks text[from, to), drawn from x `fromX`, to the offset that `target` finds at x;
    // `to` when x lies past the last character.
    std::size_t offsetAtX(const TranscriptText& text, std::size_t from, std::size_t to, qreal fromX,
                          qreal x, HitTarget target) const;

    // Grows as characters are met; an index from a Glyph stays valid.
    const std::vector<QRawFont>& fonts() const { return m_fonts; }

    int lineHeight() const { return m_lineHeight; }
    qreal ascent() const { return m_ascent; }
    qreal spaceWidth() const { return fromFixed(m_advances[' ']); }

private:
    static std::int64_t toFixed(qreal x) { return static_cast<std::int64_t>(x * 64 + 0.5); }
    static qreal fromFixed(std::int64_t x) { return static_cast<qreal>(x) / 64; }
    std::int64_t nextTabStop(std::int64_t x) const {
        return (x / m_tabDistance + 1) * m_tabDistance;
    }
    struct Shape {
        std::int32_t advance = 0;
        Glyph glyph;
    };
    // The shape of a character that is not ASCII, looked up the first time.
    const Shape& wideShape(char32_t code) const;
    // The glyph and advance of `shown`; `supported` false when no font has it.
    Shape place(char32_t shown, bool& supported) const;
    std::int64_t measureRun(std::string_view bytes, std::int64_t fixed,
                            TextEncoding encoding) const;
    std::int64_t sumRun(const unsigned char* bytes, std::size_t count) const;
    std::int64_t sumUtf8Run(std::string_view bytes) const;

    std::array<std::int32_t, 256> m_advances{};
    std::array<Glyph, 256> m_glyphs{};
    QFont m_font;
    mutable std::vector<QRawFont> m_fonts;
    // Node-based, so that a shape handed out stays where it is as others are added.
    mutable std::unordered_map<char32_t, Shape> m_wide;
    std::int64_t m_tabDistance = 64;
    int m_lineHeight = 1;
    qreal m_ascent = 0;
};

template <typename Each>
void RowMetrics::forEachChar(const TranscriptText& text, std::size_t from, std::size_t to,
                             qreal fromX, Each&& each) const {
    static const Glyph kNothing;
    const std::string_view bytes = text.bytes();
    std::int64_t x = toFixed(fromX);
    bool going = true;
    forEachEncodedPart(text.utf8Ranges(), from, to,
                       [&](std::size_t partFrom, std::size_t partTo, TextEncoding encoding) {
                           const std::string_view part = bytes.substr(0, partTo);
                           for (std::size_t at = partFrom; going && at < partTo;) {
                               const auto byte = static_cast<unsigned char>(bytes[at]);
                               std::size_t size = 1;
                               const Glyph* glyph = &m_glyphs[byte];
                               std::int64_t right =
                                   byte == '\t' ? nextTabStop(x) : x + m_advances[byte];
                               if (encoding == TextEncoding::Utf8 && byte >= 0x80) {
                                   const Utf8Char c = utf8CharAt(part, at);
                                   if (c.size == 0) {
                                       glyph = &kNothing;
                                       right = x;
                                   } else {
                                       const Shape& shape = wideShape(c.code);
                                       glyph = &shape.glyph;
                                       right = x + shape.advance;
                                       size = c.size;
                                   }
                               }
                               going = each(at, at + size, fromFixed(x), fromFixed(right), *glyph);
                               x = right;
                               at += size;
                           }
                       });
}

} // namespace vesk
