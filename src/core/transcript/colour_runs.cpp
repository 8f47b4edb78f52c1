/*
 * Keeps a sorted list of colour runs and answers which look applies at an offset or over a range.
 * Adding maps an attributes key to a small style index, then writes the run into the last block or
 * opens a new one. Lookups search the blocks by base and then the offsets inside one block. They
 * rely on what the adding code upholds: offsets strictly increase, no block is empty, and the
 * first run of a block sits exactly at its base.
 */
#include "core/transcript/colour_runs.h"

#include <algorithm>
#include <limits>

namespace vesk {

namespace {
constexpr std::uint64_t kDefaultKey = TextAttributes{}.key();
} // namespace

ColourRuns::ColourRuns() {
    // Index 0 has to be the default look: tableStyleOf() falls back to it, and addKey() tests for
    // it.
    m_styles.push_back(TextAttributes{});
    m_styleIndex.emplace(kDefaultKey, 0);
}

ColourRuns::~ColourRuns() = default;
ColourRuns::ColourRuns(ColourRuns&&) noexcept = default;
ColourRuns& ColourRuns::operator=(ColourRuns&&) noexcept = default;

std::uint16_t ColourRuns::tableStyleOf(std::uint64_t key) {
    std::uint16_t style = 0;
    if (const auto found = m_styleIndex.find(key); found != m_styleIndex.end()) {
        style = found->second;
    } else if (m_styles.size() < kMaxStyles) {
        // The new index is the size before the push. The limit keeps it at 65534 or less, so it
        // fits in 16 bits.
        style = static_cast<std::uint16_t>(m_styles.size());
        m_styles.push_back(TextAttributes::fromKey(key));
        m_styleIndex.emplace(key, style);
    }
    // A look past the table's limit stays the default one: the table never shrinks.
    return style;
}

// Needs at least one run. A block left empty is removed at once, because other code reads the last
// block's run at count - 1.
void ColourRuns::dropLast() {
    Block& last = *m_blocks.back();
    --last.count;
    --m_count;
    if (last.count == 0) {
        m_blocks.pop_back();
    }
}

void ColourRuns::addKey(std::size_t offset, std::uint64_t attributesKey) {
    if (m_count == 0 && attributesKey == kDefaultKey) {
        return;
    }
    std::uint16_t style = styleOf(attributesKey);
    if (m_count > 0) {
        const Position last{m_blocks.size() - 1, m_blocks.back()->count - 1u};
        // An offset before the last run's would break the order the lookups rely on.
        offset = std::max(offset, offsetOf(last));
        if (offsetOf(last) == offset) {
            // Nothing was drawn in the last run's look: it gives way.
            dropLast();
            if (m_count == 0 && style == 0) {
                return;
            }
        }
    }
    // Checked after the drop, so a replaced run can merge with the one before it. With red at 10
    // and blue at 20, adding red at 20 drops blue and then adds nothing, as red already holds from
    // 10.
    if (m_count > 0) {
        const Block& block = *m_blocks.back();
        if (block.styles[block.count - 1] == style) {
            return;
        }
    }
    const bool fits = !m_blocks.empty() && m_blocks.back()->count < kBlockRuns &&
                      offset - m_blocks.back()->base <= std::numeric_limits<std::uint32_t>::max();
    if (!fits) {
        auto block = std::make_unique<Block>();
        // The first run's relative offset thus becomes 0, which find() needs to land on a run in
        // whichever block it picks.
        block->base = offset;
        m_blocks.push_back(std::move(block));
    }
    Block& block = *m_blocks.back();
    block.offsets[block.count] = static_cast<std::uint32_t>(offset - block.base);
    block.styles[block.count] = style;
    ++block.count;
    ++m_count;
}

void ColourRuns::addChanges(std::size_t base, const AttributeChanges& changes) {
    // Runs that go after the last one in its block, as nearly all do, are written there
    // at once; anything else goes the way of a single run.
    std::size_t i = 0;
    while (i < changes.size()) {
        // Read afresh on each round, since addKey() below may have opened a new block or removed
        // the last one.
        if (m_count > 0) {
            Block& block = *m_blocks.back();
            std::uint32_t count = block.count;
            std::uint64_t last = block.base + block.offsets[count - 1];
            std::uint16_t lastStyle = block.styles[count - 1];
            for (; i < changes.size() && count < kBlockRuns; ++i) {
                const std::uint64_t offset = base + changes[i].offset;
                // `last` is the offset of the last run written, not of the last change seen: a
                // change skipped for having the same look does not move it, just as in addKey().
                if (offset <= last ||
                    offset - block.base > std::numeric_limits<std::uint32_t>::max()) {
                    break;
                }
                const std::uint16_t style = styleOf(changes[i].attributesKey);
                if (style != lastStyle) {
                    block.offsets[count] = static_cast<std::uint32_t>(offset - block.base);
                    block.styles[count] = style;
                    ++count;
                    last = offset;
                    lastStyle = style;
                }
            }
            // Must precede the next line, which overwrites the old count this difference needs.
            // Both totals are written back before addKey() reads them.
            m_count += count - block.count;
            block.count = count;
        }
        if (i < changes.size()) {
            addKey(base + changes[i].offset, changes[i].attributesKey);
            ++i;
        }
    }
}

// Replacing the whole object also resets the recent-style cache, whose indices would otherwise
// point into the old style table.
void ColourRuns::clear() {
    *this = ColourRuns();
}

std::size_t ColourRuns::offsetOf(Position at) const {
    const Block& block = *m_blocks[at.block];
    return static_cast<std::size_t>(block.base + block.offsets[at.run]);
}

bool ColourRuns::find(std::size_t offset, Position& at) const {
    const auto block =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                         [](std::size_t value, const auto& b) { return value < b->base; });
    if (block == m_blocks.begin()) {
        return false;
    }
    const Block& b = **(block - 1);
    // In the last block an offset may lie over 4 GiB past the base; without the clamp the cast
    // would wrap and pick an early run.
    const auto relative = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(offset - b.base, std::numeric_limits<std::uint32_t>::max()));
    // Finds the first run beyond the offset, so the one before it holds. With base 1000 and
    // relative offsets 0, 50 and 200, offset 1100 gives 100, stops at index 2 and yields run 1.
    const auto run = std::upper_bound(b.offsets.begin(), b.offsets.begin() + b.count, relative);
    at = {static_cast<std::size_t>(block - 1 - m_blocks.begin()),
          static_cast<std::size_t>(run - b.offsets.begin()) - 1};
    return true;
}

TextAttributes ColourRuns::attributesAt(std::size_t offset) const {
    Position at{};
    if (!find(offset, at)) {
        return {};
    }
    return m_styles[m_blocks[at.block]->styles[at.run]];
}

std::vector<ColourRuns::Span> ColourRuns::spans(std::size_t from, std::size_t to) const {
    std::vector<Span> out;
    if (m_count == 0 || from >= to) {
        return out;
    }
    Position at{};
    std::size_t start = from;
    // Text before the first run gets a default span of its own. With runs at 10 and 20, spans(5,
    // 15) gives [5, 10) in the default look and [10, 15) in the first run's. If the first run
    // starts at or after `to`, the loop below adds nothing.
    if (!find(from, at)) {
        const std::size_t first = offsetOf({0, 0});
        out.push_back({from, std::min(first, to), TextAttributes{}});
        start = first;
        at = {0, 0};
    }
    while (start < to) {
        Position next = at;
        if (++next.run == m_blocks[next.block]->count) {
            next = {next.block + 1, 0};
        }
        const bool more = next.block < m_blocks.size();
        const std::size_t end = more ? std::min(offsetOf(next), to) : to;
        out.push_back({start, end, m_styles[m_blocks[at.block]->styles[at.run]]});
        start = end;
        at = next;
    }
    return out;
}

std::size_t ColourRuns::memoryBytes() const {
    // Roughly what an unordered_map node and bucket take beside the key and value.
    constexpr std::size_t kMapEntry = 2 * sizeof(void*) + sizeof(std::uint64_t) + 8;
    // Blocks count at full size however few runs they hold; the recent-style cache is an array
    // member, so sizeof(*this) covers it.
    return sizeof(*this) + m_blocks.capacity() * sizeof(m_blocks[0]) +
           m_blocks.size() * sizeof(Block) + m_styles.capacity() * sizeof(TextAttributes) +
           m_styleIndex.size() * kMapEntry + m_styleIndex.bucket_count() * sizeof(void*);
}

} // namespace vesk
