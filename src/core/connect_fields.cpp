/*
 * Wants a non-empty host and a port text whose number is nonzero.
 */
#include "core/connect_fields.h"

#include "core/leading_number.h"

namespace vesk {

bool ConnectFieldsUsable(std::string_view host, std::string_view port) {
    return !host.empty() && LeadingNumberValue(port) != 0;
}

} // namespace vesk
