#include "core/format_colours.h"

namespace vesk {

AttributeChanges followFormat(const AttributeChanges& changes, const CopiedSpans& copied) {
    AttributeChanges moved;
    moved.reserve(changes.size());
    std::size_t span = 0;
    for (const auto& change : changes) {
        while (span < copied.size() && copied[span].from + copied[span].length <= change.offset) {
            ++span;
        }
        if (span == copied.size()) {
            break;
        }
        const CopiedSpan& s = copied[span];
        const std::size_t to = change.offset > s.from ? s.to + (change.offset - s.from) : s.to;
        if (!moved.empty() && moved.back().offset == to) {
            moved.back().attributes = change.attributes;
        } else {
            moved.push_back({to, change.attributes});
        }
    }
    // Whatever the output opens with (a wrapped line's first CR LF) takes the batch's
    // first look.
    if (!moved.empty()) {
        moved.front().offset = 0;
    }
    return moved;
}

} // namespace vesk
