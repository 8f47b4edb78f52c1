#pragma once

#include "core/ports/line_rules.h"
#include "core/text/attribute_changes.h"
#include "core/text/text_encoding.h"

#include <string>

namespace vesk {

// Runs each line of a batch (as the formatter cuts it: between CR LF pairs, blank lines
// left out) through the rules. Hidden lines leave the batch, with their line ends, and
// are added to `hidden`; highlights become attribute changes. `changes` holds the
// batch's colours when `coloured`; true is returned when the batch now needs `changes`
// (coloured before, or highlighted now). Alerts go to `alerts` when given.
bool applyLineRules(LineRules& rules, std::string& batch, TextEncoding encoding,
                    AttributeChanges& changes, bool coloured, std::string& hidden,
                    AlertSink* alerts);

} // namespace vesk
