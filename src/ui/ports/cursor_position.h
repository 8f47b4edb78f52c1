#pragma once

namespace vesk {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Where the mouse cursor is on the screen, in device-independent pixels.
class CursorPosition {
public:
    virtual ~CursorPosition() = default;
    virtual ScreenPoint position() const = 0;
};

} // namespace vesk
