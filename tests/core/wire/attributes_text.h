/*
 * Turns text attributes and colour runs into short readable strings, so that tests can compare
 * them with plain literals. describe builds the label for one set of attributes with the help of
 * colourName, and withColours puts such a label before each run of a text.
 */
#pragma once

#include "core/text/text_attributes.h"
#include "core/transcript/colour_runs.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vesk {

// The default colour has no name here, so callers must rule it out first, as describe does.
inline std::string colourName(TermColour colour) {
    char buffer[16];
    if ((colour & kColourKindMask) == kRgbKind) {
        std::snprintf(buffer, sizeof buffer, "#%06x", colour & 0xFFFFFFu);
    } else {
        std::snprintf(buffer, sizeof buffer, "%u", colour & 0xFFu);
    }
    return buffer;
}

// "[fg1 bg4 b u r]" for the attributes; "[]" for the default.
inline std::string describe(const TextAttributes& a) {
    std::string out = "[";
    // A size above 1 means a word already follows the bracket, so a space is due.
    const auto word = [&out](const std::string& w) { out += (out.size() > 1 ? " " : "") + w; };
    if (a.foreground != kDefaultColour) {
        word("fg" + colourName(a.foreground));
    }
    if (a.background != kDefaultColour) {
        word("bg" + colourName(a.background));
    }
    if (a.has(TextAttributes::kBold)) {
        word("b");
    }
    if (a.has(TextAttributes::kUnderline)) {
        word("u");
    }
    if (a.has(TextAttributes::kReverse)) {
        word("r");
    }
    return out + "]";
}

// The text with each run's look written where the run starts.
inline std::string withColours(std::string_view text, const ColourRuns& runs) {
    // Without runs no "[]" is written, which lets tests tell a text with no runs from one whose
    // runs are all default.
    if (runs.empty()) {
        return std::string(text);
    }
    std::string out;
    for (const auto& span : runs.spans(0, text.size())) {
        out += describe(span.attributes);
        out += text.substr(span.from, span.to - span.from);
    }
    return out;
}

} // namespace vesk
