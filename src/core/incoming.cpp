#include "core/incoming.h"

#include "core/byte_text.h"

namespace vesk {

namespace {

// Appends the wrapped form of line to out, so that FormatBatch writes straight into
// its output.
void appendWrapped(std::string& out, std::string_view line) {
    bool emptySoFar = true;
    for (std::size_t at = 0; at < line.size(); at += kScreenColumns) {
        const auto piece = trimSpaces(line.substr(at, kScreenColumns));
        if (at > 0) {
            // The joining space would lead the result when the first piece is blank,
            // and the result loses its leading spaces.
            if (!emptySoFar) {
                out.push_back(' ');
            }
            out.append(kCrLf);
        }
        out.append(piece);
        emptySoFar = emptySoFar && piece.empty() && at == 0;
    }
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::string RemoveIacNop(std::string_view batch) {
    return eraseAll(batch, kIacNop);
}

std::string WrapLine(std::string_view line) {
    std::string out;
    out.reserve(line.size() + (line.size() / kScreenColumns) * 3);
    appendWrapped(out, line);
    return out;
}

std::string FormatBatch(std::string_view batch) {
    std::string out;
    // Room for " \r\n" every 80 characters and the closing CR LF, so that the output
    // never grows twice.
    out.reserve(batch.size() + batch.size() / kScreenColumns * 3 + kCrLf.size());
    if (batch.empty()) {
        return out;
    }
    std::size_t from = 0;
    while (true) {
        const auto end = batch.find(kCrLf, from);
        const auto line =
            batch.substr(from, end == std::string_view::npos ? batch.npos : end - from);
        if (line.size() > kScreenColumns) {
            appendWrapped(out, line);
            out.append(kCrLf);
        } else if (!isBlank(line)) {
            out.append(line);
            out.append(kCrLf);
        }
        if (end == std::string_view::npos) {
            break;
        }
        from = end + kCrLf.size();
    }
    return out;
}

} // namespace vesk
