#pragma once

#include "core/text/text_attributes.h"
#include "ui/client_colours.h"

#include <QColor>

namespace vesk {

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
