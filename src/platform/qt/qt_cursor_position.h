/*
 * Declares the implementation of the CursorPosition interface for the Qt platform.
 */
#pragma once

#include "platform/cursor_position.h"

namespace vesk {

class QtCursorPosition : public CursorPosition {
public:
    ScreenPoint position() const override;
};

} // namespace vesk
