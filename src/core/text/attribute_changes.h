#pragma once

#include "core/text/text_attributes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

// The attributes that hold from `offset` of a text on, up to the next change; kept as
// their key, one number, since many go by.
struct AttributeChange {
    std::size_t offset;
    std::uint64_t attributesKey;

    TextAttributes attributes() const { return TextAttributes::fromKey(attributesKey); }
};
using AttributeChanges = std::vector<AttributeChange>;

} // namespace vesk
