#pragma once

#include <QPixmap>

namespace vesk {

// The about box's picture: two lit candles among old books, 210 by 140 pixels.
QPixmap candlesAndBooksPicture();

} // namespace vesk
