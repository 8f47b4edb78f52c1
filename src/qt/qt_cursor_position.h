/*
 * Declares the implementation of the CursorPosition port on top of Qt.
 */
#pragma once

#include "ui/ports/cursor_position.h"

namespace vesk {

class QtCursorPosition : public CursorPosition {
public:
    ScreenPoint position() const override;
};

} // namespace vesk
