/*
 * Compresses a series of byte strings into a single zlib stream whose state lives from constructor
 * to destructor, so later pieces can refer back to earlier ones. Pieces have to be sent in the
 * order they were produced, with the result of finish() last.
 */
#include "deflater.h"

#include <zlib.h>

#include <stdexcept>

namespace practice {

struct Deflater::Stream {
    z_stream z{};
};

Deflater::Deflater() : m_stream(std::make_unique<Stream>()) {
    if (deflateInit(&m_stream->z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit failed");
    }
}

Deflater::~Deflater() {
    deflateEnd(&m_stream->z);
}

std::string Deflater::deflate(std::string_view bytes) {
    return run(bytes, Z_SYNC_FLUSH);
}

std::string Deflater::finish() {
    return run({}, Z_FINISH);
}

std::string Deflater::run(std::string_view bytes, int flush) {
    z_stream& z = m_stream->z;
    // zlib's input pointer is not const by default, hence the const_cast; deflate only reads from
    // it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    // A completely filled buffer may mean that more output is waiting, so the loop goes on until a
    // pass leaves room.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        ::deflate(&z, flush);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    return out;
}

} // namespace practice
