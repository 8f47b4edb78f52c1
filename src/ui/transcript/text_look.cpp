/*
 * Turns a run's attributes into the colours and underline it is drawn with. Both colours are
 * resolved first, then reverse swaps them, and the check against base comes last because it judges
 * the final pair.
 */
#include "ui/transcript/text_look.h"

namespace vesk {

namespace {

QColor colourOf(TermColour colour, bool bold) {
    return QColor::fromRgb(resolveRgb(colour, bold));
}

} // namespace

TextLook lookOf(const TextAttributes& attributes, const QColor& text, const QColor& base) {
    TextLook look;
    look.underline = attributes.has(TextAttributes::kUnderline);
    look.foreground = attributes.foreground == kDefaultColour
                          ? text
                          : colourOf(attributes.foreground, attributes.has(TextAttributes::kBold));
    if (attributes.background != kDefaultColour) {
        look.background = colourOf(attributes.background, false);
    }
    if (attributes.has(TextAttributes::kReverse)) {
        const QColor background = look.foreground;
        // With no background set, the letters take base, so default colours reversed come out as
        // base on text.
        look.foreground = look.background.isValid() ? look.background : base;
        look.background = background;
    }
    if (!look.background.isValid() && look.foreground.rgb() == base.rgb()) {
        look.foreground = kUnreadableBlackShownAs;
    }
    return look;
}

} // namespace vesk
