#pragma once

#include "core/text/text_encoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A web address within one row of the transcript, as offsets in that row.
struct WebLink {
    std::size_t start;
    std::size_t end;
    bool operator==(const WebLink&) const = default;
};

// The web address of `row` (the text between two CR LF pairs) that covers the character
// at `offset`. An address begins with "http://", "https://" or "www." (any case) at the
// start of a word and runs to the next blank, control character, "<" or ">", or to the
// row's end, without trailing punctuation: . , ; : ! ? ' " ) ]
// `encoding` is the row's around the offset: it tells what character ends a word.
std::optional<WebLink> webLinkAt(std::string_view row, std::size_t offset,
                                 TextEncoding encoding = TextEncoding::Windows1252);

// What a browser is asked to open for an address: http and https as they are, "www."
// as http; nothing for any other address.
std::optional<std::string> webLinkTarget(std::string_view address);

} // namespace vesk
