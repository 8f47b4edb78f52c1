#include "core/wire/server_status.h"
#include "fuzz_support.h"

using namespace vesk;
using namespace vesk::fuzz;

// Input: one byte that chooses the encoding and the link, then an MSSP subnegotiation's
// data. No crash; every value read is kept, and each status line is one line of the
// client's own text, short and free of control characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto encoding = (data[0] & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    const bool tls = (data[0] & 2) != 0;
    const std::string_view bytes = bytesOf(data + 1, size - 1);

    const ServerStatus status = ServerStatus::read(bytes);
    std::size_t kept = 0;
    for (const auto& [name, values] : status.variables()) {
        kept += 1 + name.size();
        for (const auto& value : values) {
            kept += 1 + value.size();
        }
    }
    FUZZ_CHECK(kept <= bytes.size());

    const auto lines = status.statusLines(encoding, tls);
    FUZZ_CHECK(lines.size() <= 2);
    for (const auto& line : lines) {
        FUZZ_CHECK(line.size() <= 200);
        for (char c : line) {
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    return 0;
}
