#include "compression/zlib_inflater.h"
#include "core/wire/inflating_reader.h"
#include "core/wire/telnet_reader.h"
#include "fuzz_support.h"

#include <zlib.h>

#include <string>

using namespace vesk;
using namespace vesk::fuzz;

// Input: one byte that chooses the cut points, one that chooses the case, then bytes.
// Either the bytes follow a compression start as they are (any bytes: no crash, and the
// same outcome however they are cut), or they are text that this target compresses
// itself, with plain text after the stream: what comes out is the text, however cut.

namespace {

const std::string kStart = "\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0";

struct Outcome {
    std::string text;
    bool readable = true;
};

class Collect : public ReadSink {
public:
    explicit Collect(std::string& text) : m_text(text) {}
    void text(std::string text) override {
        FUZZ_CHECK(!text.empty());
        m_text += text;
    }
    void event(TelnetReader::Event event) override {
        m_text += event == TelnetReader::Event::PromptEnd ? "{prompt}" : "{status}";
    }

private:
    std::string& m_text;
};

Outcome readCut(std::string_view bytes, std::size_t step) {
    ZlibInflater inflater;
    TelnetReader telnet{TelnetTerminal{.compression = true}};
    InflatingReader reader(telnet, &inflater);
    Outcome outcome;
    Collect sink(outcome.text);
    std::string replies;
    for (std::size_t at = 0; at < bytes.size() && outcome.readable; at += step) {
        outcome.readable = reader.read(bytes.substr(at, step), replies, sink);
    }
    return outcome;
}

std::string deflated(std::string_view text, int level) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    FUZZ_CHECK(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(text.data()),
                         static_cast<uLong>(text.size()), level) == Z_OK);
    out.resize(size);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t step = data[0] % 64 + 1;
    const bool compressHere = (data[1] & 1) != 0;
    const std::string_view bytes = bytesOf(data + 2, size - 2);

    if (!compressHere) {
        const std::string connection = kStart + std::string(bytes);
        const auto whole = readCut(connection, connection.size());
        const auto cut = readCut(connection, step);
        FUZZ_CHECK(cut.readable == whole.readable);
        FUZZ_CHECK(cut.text == whole.text);
        return 0;
    }
    // Text without IAC, so that it reads back as itself.
    std::string text(bytes);
    std::erase(text, '\xFF');
    const std::string connection =
        kStart + deflated(text, data[1] >> 4 & 9) + "dopo" + kStart + deflated(text, 1);
    const auto cut = readCut(connection, step);
    FUZZ_CHECK(cut.readable);
    FUZZ_CHECK(cut.text == text + "dopo" + text);
    return 0;
}
