#include "core/transcript/screen.h"
#include "core/wire/ansi_reader.h"
#include "core/wire/incoming.h"
#include "core/wire/process_incoming.h"
#include "fuzz_support.h"

#include <optional>

using namespace vesk;
using namespace vesk::fuzz;

// Input: batches separated by the byte 0x1D, read by one reader as a connection would
// deliver them.
//
// Properties: the text is the same however the bytes are cut into batches; no ESC
// reaches the text, and every CR, LF and byte of 0x80 or more does, in order; the
// changes lie inside the text, in order; and the coloured transcript holds the same
// bytes as the uncoloured one given the same text.

namespace {

constexpr char kBatchSeparator = '\x1D';

class NoClipboard : public Clipboard {
public:
    std::optional<std::string> GetText() override { return std::nullopt; }
    void Clear() override {}
    bool SetText(std::string_view, TextEncoding) override { return true; }
};

bool kept(unsigned char byte) {
    return byte == '\r' || byte == '\n' || byte >= 0x80;
}

std::string keptBytes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (kept(static_cast<unsigned char>(c))) {
            out.push_back(c);
        }
    }
    return out;
}

// The text and its looks, one description per byte, read in the given batches.
struct Reading {
    std::string text;
    std::vector<TextAttributes> looks;
};

Reading readAll(const std::vector<std::string_view>& batches) {
    AnsiReader reader;
    Reading r;
    AttributeChanges changes;
    for (auto batch : batches) {
        const std::size_t base = r.text.size();
        reader.read(batch, r.text, changes);
        FUZZ_CHECK(!changes.empty() && changes.front().offset == 0);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            FUZZ_CHECK(i == 0 || changes[i].offset > changes[i - 1].offset);
            FUZZ_CHECK(base + changes[i].offset <= r.text.size());
            const std::size_t end =
                i + 1 < changes.size() ? base + changes[i + 1].offset : r.text.size();
            r.looks.resize(end, changes[i].attributes());
        }
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = bytesOf(data, size);
    const auto batches = piecesOf(input, kBatchSeparator);
    std::string joined;
    for (auto batch : batches) {
        joined.append(batch);
    }

    const Reading cut = readAll(batches);
    const Reading whole = readAll({joined});
    FUZZ_CHECK(cut.text == whole.text);
    FUZZ_CHECK(cut.looks == whole.looks);
    FUZZ_CHECK(whole.text.find('\x1B') == std::string::npos);
    FUZZ_CHECK(keptBytes(whole.text) == keptBytes(joined));

    // Through the rest of the pipeline: the colours change nothing in the transcript.
    Screen coloured;
    Screen plain;
    NoClipboard clipboard;
    const ReplySettings reply;
    AnsiReader reader;
    AttributeChanges changes;
    for (auto batch : batches) {
        // The pipeline takes the no-operation pairs out of the bytes, before the reader,
        // which reads the batch where it lies.
        std::string text = removeIacNop(batch);
        reader.read(text, changes);
        processIncomingText(plain, text, clipboard, reply, [](std::string_view) {});
        processIncomingText(
            coloured, text, clipboard, reply, [](std::string_view) {}, TextEncoding::Windows1252,
            &changes);
        FUZZ_CHECK(coloured.text() == plain.text());
    }
    const auto spans = coloured.colours().spans(0, coloured.text().size());
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        FUZZ_CHECK(spans[i].to == spans[i + 1].from && spans[i].from < spans[i].to);
        FUZZ_CHECK(!(spans[i].attributes == spans[i + 1].attributes));
    }
    return 0;
}
