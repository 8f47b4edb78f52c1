#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// Received text as most MUD servers send it, made into the transcript's form.
struct StandardText {
    // Every line end CR LF; no control byte but TAB and ESC.
    std::string text;
    // The BEL bytes the text held: each asks for a beep.
    std::size_t bells = 0;
};

// CR LF, LF CR and LF alone each end one line, written CR LF. A CR that ends no line
// (CR NUL included) and every other C0 control but TAB and ESC leave no byte. A CR is
// never part of the text, so the reading needs nothing from the batch before: LF CR LF
// is two line ends wherever the batches are cut.
StandardText readStandardText(std::string_view batch);

} // namespace vesk
