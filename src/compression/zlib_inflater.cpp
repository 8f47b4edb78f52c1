/*
 * Decompresses a zlib stream that arrives in pieces, with one zlib state kept between calls.
 * start() comes before the first inflate() and clears an earlier failure. Each step tells how much
 * it read and wrote, so the caller can go on from there. After a failed step the answer stays
 * Corrupt, with nothing read, until the next start().
 */
#include "compression/zlib_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace vesk {

struct ZlibInflater::Stream {
    z_stream z{};
    bool open = false;
    bool failed = false;
};

ZlibInflater::ZlibInflater() : m_stream(std::make_unique<Stream>()) {}

ZlibInflater::~ZlibInflater() {
    if (m_stream->open) {
        inflateEnd(&m_stream->z);
    }
}

void ZlibInflater::start() {
    Stream& stream = *m_stream;
    stream.failed = false;
    // An open state is rewound rather than allocated again for each new stream.
    if (stream.open) {
        stream.open = inflateReset(&stream.z) == Z_OK;
    }
    if (!stream.open) {
        stream.z = z_stream{};
        stream.open = inflateInit(&stream.z) == Z_OK;
    }
    // Without memory for zlib's state, the stream cannot be read: it reads as corrupt.
    stream.failed = !stream.open;
}

Inflater::Step ZlibInflater::inflate(std::string_view input, std::span<char> output) {
    Stream& stream = *m_stream;
    if (stream.failed) {
        return {0, 0, Status::Corrupt};
    }
    // zlib counts in 32 bits.
    const auto inSize = static_cast<uInt>(std::min<std::size_t>(input.size(), UINT_MAX));
    const auto outSize = static_cast<uInt>(std::min<std::size_t>(output.size(), UINT_MAX));
    z_stream& z = stream.z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = inSize;
    z.next_out = reinterpret_cast<Bytef*>(output.data());
    z.avail_out = outSize;
    const int result = ::inflate(&z, Z_NO_FLUSH);
    // zlib counts both avail fields down, so the differences are the bytes used: 100 given and 30
    // left means 70 read.
    const Step step{inSize - z.avail_in, outSize - z.avail_out, Status::More};
    switch (result) {
    case Z_OK:
    case Z_BUF_ERROR: // no progress was possible: more input is needed
        return step;
    case Z_STREAM_END:
        return {step.read, step.written, Status::End};
    default: // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR, Z_STREAM_ERROR
        stream.failed = true;
        return {step.read, step.written, Status::Corrupt};
    }
}

} // namespace vesk
