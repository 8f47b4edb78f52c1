/*
 * Compares FormatBatch with a slow rebuild that goes line by line, and checks what must hold for
 * any batch. The input is first used as it is, with each long line also passed to WrapLine
 * directly. It is then reshaped into a line without blanks and into a batch of blanks alone, two
 * cases where the exact result or its emptiness can be predicted.
 */
#include "core/wire/incoming.h"
#include "fuzz_support.h"
#include "support/reference/wrap_line.h"

#include <algorithm>

using namespace vesk;
using namespace vesk::fuzz;

namespace {

constexpr std::size_t kColumns = 80;

std::string formatStepByStep(std::string_view batch) {
    std::string out;
    if (batch.empty()) {
        return out;
    }
    for (std::size_t from = 0;;) {
        const auto end = batch.find(kCrLf, from);
        std::string line(batch.substr(from, end == std::string_view::npos ? end : end - from));
        if (line.size() > kColumns) {
            line = WrapLine(line);
        }
        // This test comes after the wrapping on purpose: 80 spaces are dropped, while 81 spaces
        // have gained a CR LF by now and are kept.
        if (line.find_first_not_of(' ') != std::string::npos) {
            out += line;
            out += kCrLf;
        }
        if (end == std::string_view::npos) {
            return out;
        }
        from = end + kCrLf.size();
    }
}

void checkRows(std::string_view out) {
    for (auto row : rowsOf(out)) {
        // 80 characters and the space that joins a cut line to the next row.
        FUZZ_CHECK(row.size() <= kColumns + 1);
        FUZZ_CHECK(row.size() <= kColumns || row.back() == ' ');
    }
}

// A line with no space, CR or LF is cut exactly every 80 characters.
void checkPlainLine(std::string_view input) {
    std::string line(input);
    // Replacing instead of removing keeps the length, so inputs of more than 80 bytes still reach
    // the wrapping check.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }, 'x');
    if (line.size() <= kColumns) {
        FUZZ_CHECK(FormatBatch(line) == (line.empty() ? line : line + std::string(kCrLf)));
        return;
    }
    const auto wrapped = WrapLine(line);
    const auto rows = rowsOf(wrapped);
    // Rounded up: 161 characters give rows of 80, 80 and 1, while 160 give two rows and no empty
    // third.
    FUZZ_CHECK(rows.size() == (line.size() + kColumns - 1) / kColumns);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto piece = std::string_view(line).substr(k * kColumns, kColumns);
        const bool last = k + 1 == rows.size();
        FUZZ_CHECK(rows[k] == (last ? std::string(piece) : std::string(piece) + " "));
    }
}

// Spaces and CR LF alone: nothing is shown unless a line of more than 80 spaces is cut,
// which leaves rows that hold nothing but a space at most.
void checkBlankBatch(std::string_view input) {
    std::string batch;
    bool anyLongLine = false;
    std::size_t lineLength = 0;
    for (char c : input) {
        // The lowest bit of each input byte picks a line end or a space, so any input yields a
        // valid blank batch.
        if (c & 1) {
            batch += kCrLf;
            lineLength = 0;
        } else {
            batch += ' ';
            // Once a long line is found the count stops growing, which does no harm because only
            // the flag is read afterwards.
            anyLongLine = anyLongLine || ++lineLength > kColumns;
        }
    }
    const auto out = FormatBatch(batch);
    FUZZ_CHECK(out.empty() == !anyLongLine);
    FUZZ_CHECK(out.find_first_not_of(" \r\n") == std::string::npos);
    checkRows(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto batch = bytesOf(data, size);
    const auto out = FormatBatch(batch);

    FUZZ_CHECK(out.empty() || endsWith(out, kCrLf));
    FUZZ_CHECK(withoutSpacesAndLineEnds(out) == withoutSpacesAndLineEnds(batch));
    checkRows(out);
    FUZZ_CHECK(out == formatStepByStep(batch));

    // The last line ends at batch.size(), so from then passes the size and the loop stops; a batch
    // that ends in CR LF has one more, empty line.
    for (std::size_t from = 0; from <= batch.size();) {
        const auto end = std::min(batch.find(kCrLf, from), batch.size());
        const auto line = batch.substr(from, end - from);
        if (line.size() > kColumns) {
            const auto wrapped = WrapLine(line);
            FUZZ_CHECK(withoutSpacesAndLineEnds(wrapped) == withoutSpacesAndLineEnds(line));
            checkRows(wrapped);
        }
        from = end + kCrLf.size();
    }

    checkPlainLine(batch);
    checkBlankBatch(batch);
    return 0;
}
