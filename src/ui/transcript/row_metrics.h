#pragma once

#include <QChar>
#include <QFont>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vesk {

// What a point in a row stands for: the gap between characters nearest to it (where a
// caret goes), or the character under it.
enum class HitTarget { Gap, Character };

// How each Windows-1252 byte of the transcript is drawn in one font, and how wide it is.
// Each byte is looked up once per font (its glyph, in the fallback font Qt would use when
// the font lacks it, and its advance in 1/64 pixel); after that rows are measured with one
// lookup and one integer addition a byte, and drawn without shaping, as a terminal does.
class RowMetrics {
public:
    struct Glyph {
        int font = -1; // index into fonts(); -1 draws nothing (a tab)
        quint32 index = 0;
        QPointF offset; // from the character's left edge on the baseline
    };

    explicit RowMetrics(const QFont& font);

    // Letters and digits (accented ones too) and '_': what a double-click selects.
    static bool isWordChar(unsigned char byte);

    // The x after drawing `byte` at x, x counted from the row's start; a tab moves to the
    // next tab stop.
    qreal advance(qreal x, unsigned char byte) const {
        return byte == '\t' ? fromFixed(nextTabStop(toFixed(x))) : x + fromFixed(m_advances[byte]);
    }
    qreal measure(std::string_view bytes, qreal x = 0) const;
    // Walks text[from, to), drawn from x `fromX`, to the offset that `target` finds at x;
    // `to` when x lies past the last character.
    std::size_t offsetAtX(std::string_view text, std::size_t from, std::size_t to, qreal fromX,
                          qreal x, HitTarget target) const;

    const Glyph& glyph(unsigned char byte) const { return m_glyphs[byte]; }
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
    std::int64_t sumRun(const unsigned char* bytes, std::size_t count) const;
    // Finds the glyph and advance of `shown` for `byte`; false when no font has it.
    bool place(std::size_t byte, QChar shown, const QFont& font);

    std::array<std::int32_t, 256> m_advances{};
    std::array<Glyph, 256> m_glyphs{};
    std::vector<QRawFont> m_fonts;
    std::int64_t m_tabDistance = 64;
    int m_lineHeight = 1;
    qreal m_ascent = 0;
};

} // namespace vesk
