#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace practice {

// One zlib stream, as a server that compresses (MCCP2) sends it: every piece flushed, so
// that the client can inflate it as soon as it arrives.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string deflate(std::string_view bytes);
    // The stream's end; what is sent after it is plain.
    std::string finish();

private:
    std::string run(std::string_view bytes, int flush);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

} // namespace practice
