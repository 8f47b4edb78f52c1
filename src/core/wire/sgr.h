#pragma once

#include "core/text/text_attributes.h"

#include <cstddef>
#include <cstdint>

namespace vesk {

// The numbers of one SGR (ESC [ ... m) and, beside each, whether a colon joined it to the
// one before (none: no colons, as most servers send).
struct SgrParameters {
    const std::uint16_t* values;
    const bool* joined;
    std::size_t count;

    bool joinedAt(std::size_t i) const { return joined != nullptr && joined[i]; }
};

// Applies an SGR's codes in order; unknown codes change nothing.
void applySgr(SgrParameters parameters, TextAttributes& attributes);

// What an SGR does to any attributes, worked out once: each colour and flag is either
// kept or set to a value, so that on the attributes' key it is one mask and one set of
// bits.
class SgrEffect {
public:
    static SgrEffect of(SgrParameters parameters);

    std::uint64_t applyTo(std::uint64_t attributesKey) const {
        return (attributesKey & m_kept) | m_set;
    }

private:
    std::uint64_t m_kept = ~std::uint64_t{0};
    std::uint64_t m_set = 0;
};

} // namespace vesk
