#pragma once

#include "core/transcript/row_index.h"
#include "ui/transcript/text_range.h"
#include "ui/transcript/transcript_text.h"

#include <cstddef>

namespace vesk {

// What a click, a double-click and a triple-click select.
enum class TextUnit { Char, Word, Row };

// The row's characters and its CR LF: from its start to where the next row starts, or to
// the text's end for the last row.
TextRange rowSpan(const RowIndex& rows, std::size_t row, std::size_t textSize);

// The unit of text at `offset`. A character is the empty range at offset; a run of letters
// or of blanks is a word, any other character stands alone; a row comes with its CR LF.
TextRange unitAt(const TranscriptText& text, const RowIndex& rows, std::size_t offset,
                 TextUnit unit);

} // namespace vesk
