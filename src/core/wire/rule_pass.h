#pragma once

#include "core/ports/line_rules.h"
#include "core/text/attribute_changes.h"
#include "core/text/hidden_place.h"
#include "core/text/text_encoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Runs each line of a batch (as the formatter cuts it: between CR LF pairs, blank lines
// left out) through the rules. Hidden lines leave the batch, with their line ends, and
// are added to `hidden`; highlights become attribute changes. `changes` holds the
// batch's colours when `coloured`; true is returned when the batch now needs `changes`
// (coloured before, or highlighted now). Alerts go to `alerts` when given; each hidden
// line's place (its end in `hidden`, the batch's byte it now comes before) to `places`.
bool applyLineRules(LineRules& rules, std::string& batch, TextEncoding encoding,
                    AttributeChanges& changes, bool coloured, std::string& hidden,
                    AlertSink* alerts, std::vector<HiddenPlace>* places = nullptr);

// The same in the MUD servers' standard format, where a line is a stored line: only the
// lines that `text` ends are matched, blank ones too, and the text after the last line
// end waits for its end. The first line continues `shownStart`, the open line's text
// already on the screen, and is matched whole; since what is shown stays shown, that
// line is never hidden and its highlights are drawn on its new part only.
bool applyStoredLineRules(LineRules& rules, std::string& text, std::string_view shownStart,
                          TextEncoding encoding, AttributeChanges& changes, bool coloured,
                          std::string& hidden, AlertSink* alerts,
                          std::vector<HiddenPlace>* places = nullptr);

} // namespace vesk
