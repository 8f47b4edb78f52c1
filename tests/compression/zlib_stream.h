#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vesk::test {

// text as one whole zlib stream, as a server that compresses sends it.
inline std::string deflated(std::string_view text, int level = Z_DEFAULT_COMPRESSION) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

} // namespace vesk::test
