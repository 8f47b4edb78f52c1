#pragma once

#include "core/ansi_reader.h"
#include "core/incoming.h"

namespace vesk {

// The changes of a batch moved to where its text landed in the formatter's output: a
// change inside a copied stretch moves with it; one in text the formatter left out
// (trimmed blanks, blank lines) moves to the next copied character, and one after the
// last copied character is dropped. Of changes that meet at one place the last wins;
// the first change kept holds from the output's start.
AttributeChanges followFormat(const AttributeChanges& changes, const CopiedSpans& copied);

} // namespace vesk
