#pragma once

#include <cstddef>

namespace vesk {

// Where a line that the rules hid stood in the received text: it ends at `end` in the
// text of the hidden lines, and came just before byte `before` of the text shown in its
// stead (so that the running log can keep the server's order).
struct HiddenPlace {
    std::size_t end = 0;
    std::size_t before = 0;
};

} // namespace vesk
