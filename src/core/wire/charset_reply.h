#pragma once

#include "core/text/text_encoding.h"

#include <string>
#include <string_view>

namespace vesk {

// The answer to a CHARSET REQUEST (RFC 2066), given the request's data after its REQUEST
// byte: ACCEPTED and the first name offered that means the encoding in force (UTF-8 for
// UTF-8; Windows-1252 or ISO-8859-1 for Windows-1252), as the server spelled it; REJECTED
// when none does. The client never changes its encoding on a server's word.
std::string charsetReply(std::string_view request, TextEncoding encoding);

} // namespace vesk
