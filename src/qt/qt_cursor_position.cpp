/*
 * Reads the mouse position from Qt in global screen coordinates.
 */
#include "qt/qt_cursor_position.h"

#include <QCursor>

namespace vesk {

ScreenPoint QtCursorPosition::position() const {
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

} // namespace vesk
