/*
 * Keeps the start of each row as a 16-bit offset in one list, beside a list of blocks that hold
 * the base those offsets count from. Appending looks for new CR LF pairs and records a row start
 * after each; lookups by row or by text offset binary-search the blocks first. Both searches rely
 * on starts being added in rising order, beginning with row 0 at offset 0.
 */
#include "core/transcript/row_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vesk {

namespace {

constexpr std::size_t kBlockRows = 64;
constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint16_t>::max();

// A deque's chunks and the map that points to them.
template <class T> std::size_t dequeBytes(const std::deque<T>& items) {
    constexpr std::size_t kChunk = 512;
    // Rounded up to whole chunks: 1000 two-byte offsets take 2000 bytes, so 4 chunks.
    const std::size_t chunks = (items.size() * sizeof(T) + kChunk - 1) / kChunk;
    return chunks * (kChunk + sizeof(void*));
}

} // namespace

RowIndex::RowIndex() {
    rebuild({});
}

void RowIndex::rebuild(std::string_view text) {
    m_blocks.clear();
    m_offsets.clear();
    m_blocks.push_back({0, 0});
    m_offsets.push_back(0);
    append(text, 0);
}

void RowIndex::append(std::string_view text, std::size_t from) {
    // A CR LF split across two appends is found by its LF, the first new byte.
    const char* const data = text.data();
    // Position 0 is skipped because a LF there has no CR before it, and the check below reads the
    // byte at pos - 1.
    std::size_t pos = std::max<std::size_t>(from, 1);
    while (pos < text.size()) {
        const void* lf = std::memchr(data + pos, '\n', text.size() - pos);
        if (lf == nullptr) {
            break;
        }
        pos = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        if (data[pos - 1] == '\r') {
            addRowStart(pos + 1);
        }
        ++pos;
    }
}

void RowIndex::addRowStart(std::size_t start) {
    const Block& last = m_blocks.back();
    const std::size_t row = m_offsets.size();
    // With a block that begins at row 0, row 64 opens a new block, and so does a start 65536 bytes
    // past the base, which 16 bits cannot hold.
    if (row - last.firstRow < kBlockRows && start - last.base <= kMaxOffset) {
        m_offsets.push_back(static_cast<std::uint16_t>(start - last.base));
        return;
    }
    m_blocks.push_back({row, start});
    m_offsets.push_back(0);
}

std::size_t RowIndex::blockOfRow(std::size_t row) const {
    // Finds the first block that begins after the row, then steps back one. Block 0 begins at row
    // 0, so there is always one to step back to.
    auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), row,
                               [](std::size_t r, const Block& b) { return r < b.firstRow; });
    return static_cast<std::size_t>(it - m_blocks.begin()) - 1;
}

std::size_t RowIndex::rowStart(std::size_t row) const {
    return m_blocks[blockOfRow(row)].base + m_offsets[row];
}

std::size_t RowIndex::rowEnd(std::size_t row, std::size_t textSize) const {
    return row + 1 < rowCount() ? rowStart(row + 1) - 2 : textSize;
}

std::size_t RowIndex::rowAt(std::size_t offset) const {
    auto block = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                                  [](std::size_t o, const Block& b) { return o < b.base; });
    --block;
    const std::size_t first = block->firstRow;
    const std::size_t last =
        std::next(block) == m_blocks.end() ? rowCount() : std::next(block)->firstRow;
    const auto rel = static_cast<std::size_t>(offset - block->base);
    auto begin = m_offsets.begin() + static_cast<std::ptrdiff_t>(first);
    auto end = m_offsets.begin() + static_cast<std::ptrdiff_t>(last);
    // Offsets past a block's 16-bit reach lie in its last row.
    if (rel > kMaxOffset) {
        return last - 1;
    }
    // The cast loses nothing after the check above. With offsets 0, 10, 25 and rel 12, the search
    // stops at 25 and the step back gives the row at 10.
    auto it = std::upper_bound(begin, end, static_cast<std::uint16_t>(rel));
    return static_cast<std::size_t>(it - m_offsets.begin()) - 1;
}

std::size_t RowIndex::memoryUsed() const {
    return dequeBytes(m_blocks) + dequeBytes(m_offsets);
}

} // namespace vesk
