/*
 * Tests for the trigger first, so a marker alone gives nullopt.
 */
#include "support/reference/catch_link.h"

namespace vesk {

std::optional<std::string> CatchLink(std::string_view batch, std::string_view marker) {
    if (!hasLinkTrigger(batch)) {
        return std::nullopt;
    }
    return lastWordWith(batch, marker);
}

} // namespace vesk
