/*
 * Checks which link CatchLink takes from a batch, once for each marker. Nothing may be caught
 * unless the batch holds the marker and also "dice" or "sussurra". Otherwise the result must be
 * the last word with the marker, less its line ends and '>'.
 */
#include "fuzz_support.h"
#include "support/reference/catch_link.h"

#include <algorithm>

using namespace vesk;
using namespace vesk::fuzz;

namespace {

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The word around the marker's last occurrence: since a marker holds no space, that is
// the last word that holds the marker.
std::string_view wordAroundLast(std::string_view batch, std::string_view marker) {
    // The marker must be present, which the caller checks first. With marker "M", "x aMb y" gives
    // at 3, start 2 and end 5, so "aMb".
    const auto at = batch.rfind(marker);
    const auto space = batch.rfind(' ', at);
    const auto start = space == std::string_view::npos ? 0 : space + 1;
    const auto end = std::min(batch.find(' ', at + marker.size()), batch.size());
    return batch.substr(start, end - start);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto batch = bytesOf(data, size);
    const bool spoken = has(batch, "dice") || has(batch, "sussurra");
    for (auto marker : kLinkMarkers) {
        const auto caught = CatchLink(batch, marker);
        if (!spoken || !has(batch, marker)) {
            FUZZ_CHECK(!caught);
            continue;
        }
        FUZZ_CHECK(caught.has_value());
        FUZZ_CHECK(caught->find_first_of(" >") == std::string::npos);
        const auto word = wordAroundLast(batch, marker);
        // The order matters: in "\r>\n" the CR and LF meet only once '>' is gone, so both stay.
        FUZZ_CHECK(*caught == withoutEach(withoutEach(word, kCrLf), ">"));
    }
    return 0;
}
