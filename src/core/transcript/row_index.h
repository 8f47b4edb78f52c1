#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace vesk {

// Where each row of a transcript starts. Rows are separated by CR LF pairs; a lone CR or
// LF belongs to its row. The text always has at least one row, possibly empty.
//
// A row start costs about 2.25 bytes: starts are kept as 16-bit offsets from the base of
// a block of up to 64 rows, so the index stays small beside the text it describes. The
// storage grows in small chunks, never to twice what it holds.
class RowIndex {
public:
    RowIndex();

    void rebuild(std::string_view text);
    // `text` is the whole text after an append; `from` its size before. Costs time in
    // proportion to what was appended.
    void append(std::string_view text, std::size_t from);

    std::size_t rowCount() const { return m_offsets.size(); }
    std::size_t rowStart(std::size_t row) const;
    // The end of the row's characters, before its CR LF; the text's end for the last row.
    std::size_t rowEnd(std::size_t row, std::size_t textSize) const;
    // The row holding the character at `offset`; a row's CR LF belongs to that row.
    std::size_t rowAt(std::size_t offset) const;

    // Calls f(start, end) for the rows [first, last), `end` before the row's CR LF,
    // walking the blocks in order rather than searching for each row.
    template <class F>
    void forEachRow(std::size_t first, std::size_t last, std::size_t textSize, F f) const {
        if (first >= last) {
            return;
        }
        std::size_t block = blockOfRow(first);
        std::size_t start = m_blocks[block].base + m_offsets[first];
        for (std::size_t row = first; row < last; ++row) {
            if (row + 1 == rowCount()) {
                f(start, textSize);
                return;
            }
            if (block + 1 < m_blocks.size() && m_blocks[block + 1].firstRow == row + 1) {
                ++block;
            }
            const std::size_t next = m_blocks[block].base + m_offsets[row + 1];
            f(start, next - 2);
            start = next;
        }
    }

    // Bytes held, for measuring the cost of the index.
    std::size_t memoryUsed() const;

private:
    struct Block {
        std::size_t firstRow;
        std::size_t base;
    };

    void addRowStart(std::size_t start);
    std::size_t blockOfRow(std::size_t row) const;

    std::deque<Block> m_blocks;
    std::deque<std::uint16_t> m_offsets;
};

} // namespace vesk
