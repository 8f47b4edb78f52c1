#pragma once

#include "core/text/text_attributes.h"

#include <QColor>

namespace vesk {

// Black on the default black background: drawn dark grey so that it can be read.
inline const QColor kUnreadableBlackShownAs(118, 118, 118);

// How a run is drawn. An invalid background leaves the view's own.
struct TextLook {
    QColor foreground;
    QColor background;
    bool underline = false;
};

// `text` and `base` are the transcript's default colours: a run's default colours, and
// what reverse swaps in for them.
TextLook lookOf(const TextAttributes& attributes, const QColor& text, const QColor& base);

} // namespace vesk
