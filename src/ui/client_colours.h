#pragma once

#include <QColor>

#include <array>

namespace vesk {

// A text colour and the background it is drawn on.
struct ColourPair {
    QColor text;
    QColor background;
};

// Every colour the client picks itself, in one place. Each pair reads at a contrast of at
// least 4.5:1 (WCAG 2.x, the least for body text), so that a low-vision player can read
// it; a pane or a kind of line that needs colours of its own takes them from here.

// The transcript colour, red 1, green 153, blue 0, on black (5.6:1).
inline const QColor kTranscriptColor(1, 153, 0);
inline const QColor kTranscriptBackground(0, 0, 0);
inline const ColourPair kTranscriptColours{kTranscriptColor, kTranscriptBackground};
// Black that the server asks for on the black background, drawn grey to be seen (4.6:1).
inline const QColor kUnreadableBlackShownAs(118, 118, 118);
// Found text other than the selected match: black on amber (8.3:1).
inline const ColourPair kFoundColours{QColor(0, 0, 0), QColor(215, 150, 0)};
// The selection, and so the selected match: white on blue (6.4:1).
inline const ColourPair kSelectionColours{QColor(255, 255, 255), QColor(0, 90, 200)};
// A web address under the pointer: light blue, underlined, on black (9.8:1).
inline const ColourPair kHoveredLinkColours{QColor(120, 180, 255), kTranscriptBackground};

// The pairs above, for the test that holds each of them to its contrast.
inline const std::array<ColourPair, 5> kClientColourPairs{
    kTranscriptColours, ColourPair{kUnreadableBlackShownAs, kTranscriptBackground}, kFoundColours,
    kSelectionColours, kHoveredLinkColours};

// The contrast ratio of two colours as WCAG 2.x defines it, from 1 (the same) to 21
// (black and white); the order does not matter.
double contrastRatio(const QColor& one, const QColor& other);

} // namespace vesk
