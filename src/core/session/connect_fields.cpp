/*
 * Tests both texts as strings only; the host is neither trimmed nor resolved.
 */
#include "core/session/connect_fields.h"

#include "core/game/leading_number.h"

namespace vesk {

bool connectFieldsUsable(std::string_view host, std::string_view port) {
    return !host.empty() && leadingNumberValue(port) != 0;
}

} // namespace vesk
