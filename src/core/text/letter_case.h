#pragma once

namespace vesk {

// The small letter of a capital among the letters Windows-1252 lacks that players type
// most: Latin Extended-A (Polish, Czech, Turkish...), Greek and Cyrillic. Any other
// character is its own.
char32_t smallLetter(char32_t c);

} // namespace vesk
