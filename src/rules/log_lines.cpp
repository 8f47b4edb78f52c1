#include "rules/log_lines.h"

#include "core/text/utf8_text.h"
#include "rules/well_formed_utf8.h"

namespace vesk {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kWrapWidth = 80;

std::string asUtf8(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
        std::string scratch;
        return std::string(wellFormedUtf8(bytes, scratch));
    }
    std::string scratch;
    if (wellFormedUtf8(bytes, scratch).data() == bytes.data()) {
        return std::string(bytes);
    }
    return utf8FromCp1252(bytes);
}

bool isClientLine(std::string_view row) {
    return row.starts_with("*** ") || row.starts_with("> ");
}

// A row the wrap made ends with the one space it adds after a piece of at most 80
// characters.
bool isWrappedRow(std::string_view row) {
    return row.ends_with(' ') && !row.ends_with("  ") && utf8Characters(row) <= kWrapWidth + 1;
}

} // namespace

std::vector<std::string> readLogLines(std::string_view fileBytes) {
    const std::string text = asUtf8(fileBytes);
    std::vector<std::string> lines;
    std::string pending;       // the line being joined from its rows
    bool continuing = false;   // the last row was cut by the wrap
    std::size_t lastPiece = 0; // its length in characters
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view row(text.data() + at, end - at);
        at = end + 1;
        if (row.ends_with('\r')) {
            row.remove_suffix(1);
        }
        if (!continuing && isClientLine(row)) {
            continue;
        }
        const bool wrapped = isWrappedRow(row);
        if (wrapped) {
            row.remove_suffix(1);
        }
        if (continuing) {
            // The cut fell inside a word only when the piece before it was a whole 80
            // characters; otherwise the blanks it took off stand for one space.
            if (lastPiece < kWrapWidth) {
                pending += ' ';
            }
            pending.append(row);
        } else {
            pending.assign(row);
        }
        lastPiece = utf8Characters(row);
        continuing = wrapped;
        if (!wrapped) {
            lines.push_back(pending);
        }
    }
    if (continuing) {
        lines.push_back(pending);
    }
    return lines;
}

} // namespace vesk
