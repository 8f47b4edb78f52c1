#pragma once

#include <QChar>
#include <QFont>
#include <QString>

#include <array>
#include <string_view>

namespace vesk {

// How each Windows-1252 byte of the transcript is shown, and how wide it is in one font.
// Widths come from a table of 256 advances, so measuring costs one lookup a byte.
class RowMetrics {
public:
    explicit RowMetrics(const QFont& font);

    // The character drawn for a byte: its Unicode character, except that control
    // characters (a lone CR or LF among them) show as visible control pictures.
    static QChar displayChar(unsigned char byte);
    static QString displayText(std::string_view bytes);
    // Letters and digits (accented ones too) and '_': what a double-click selects.
    static bool isWordChar(unsigned char byte);

    // The x after drawing `byte` at x; a tab moves to the next tab stop.
    qreal advance(qreal x, unsigned char byte) const {
        return byte == '\t' ? nextTabStop(x) : x + m_advances[byte];
    }
    qreal measure(std::string_view bytes, qreal x = 0) const;
    // No byte is wider than this, tabs included.
    qreal widestAdvance() const { return m_widest; }

    qreal tabDistance() const { return m_tabDistance; }
    int lineHeight() const { return m_lineHeight; }
    qreal spaceWidth() const { return m_advances[' ']; }

private:
    qreal nextTabStop(qreal x) const;

    std::array<qreal, 256> m_advances{};
    qreal m_widest = 0;
    qreal m_tabDistance = 0;
    int m_lineHeight = 1;
};

} // namespace vesk
