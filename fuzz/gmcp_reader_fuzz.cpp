#include "core/wire/receive_pipeline.h"
#include "fuzz_support.h"
#include "gmcp/gmcp_fields.h"
#include "gmcp/gmcp_messages.h"
#include "gmcp/top_level_fields.h"
#include "support/fake_clipboard.h"

#include <string>
#include <vector>

using namespace vesk;
using namespace vesk::fuzz;

// Input: one byte that chooses the cut points, then the game's bytes after it agreed to
// GMCP. However the bytes are cut, the same messages are read; each one read writes back
// as JSON that reads as itself, the vitals line is made from it, and at most one status
// line tells of the skipped ones; the top-level fields agree with the value. The bytes are also
// read whole as one message's JSON.

namespace {

class Recorder : public GmcpObserver {
public:
    void gmcpMessage(std::string_view package, const GmcpEntry& message) override {
        const nlohmann::ordered_json& value = message.value();
        const std::string_view data = message.data();
        // What was checked when it came reads as a value.
        FUZZ_CHECK(!value.is_discarded());
        const std::string dumped = value.dump();
        FUZZ_CHECK(nlohmann::ordered_json::parse(dumped) == value);
        const auto fields = vitalsFields(value);
        FUZZ_CHECK(vitalsLine(fields).size() <= spokenVitals(fields).size());
        (void)fieldText(value, "text");
        // The rules' view of the fields agrees with the value read.
        for (const auto& [name, text] : topLevelFields(data)) {
            FUZZ_CHECK(value.is_object() && value.contains(name));
            const auto& field = value[name];
            FUZZ_CHECK(!field.is_string() || field.get<std::string>() == text);
        }
        read.push_back(std::string(package) + ' ' + dumped);
    }
    std::vector<std::string> read;
};

struct Outcome {
    std::vector<std::string> read;
    std::string shown;
};

Outcome readCut(std::string_view bytes, std::size_t step) {
    Screen screen;
    FakeClipboard clipboard;
    GmcpMessages messages;
    Recorder recorder;
    messages.addObserver(&recorder);
    ReceivePipeline pipeline(screen, clipboard, nullptr, &messages);
    pipeline.restart(TextEncoding::Windows1252);
    pipeline.setTelnet(true);
    std::string replies;
    pipeline.receive(
        "\xFF\xFB\xC9", {}, [](std::string_view) {}, replies);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        pipeline.receive(
            std::string(bytes.substr(at, step)), {}, [](std::string_view) {}, replies);
    }
    return {recorder.read, std::string(screen.text())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = cutInput(data, size, 16);
    if (!input) {
        return 0;
    }
    const auto [step, bytes] = *input;
    const auto whole = readCut(bytes, bytes.size() + 1);
    const auto cut = readCut(bytes, step);
    FUZZ_CHECK(cut.read == whole.read);
    // (Unless the game wrote such a line itself.)
    const auto status = whole.shown.find("GMCP: ignorato");
    FUZZ_CHECK(bytes.find("ignorato") != std::string_view::npos || status == std::string::npos ||
               whole.shown.find("GMCP: ignorato", status + 1) == std::string::npos);

    GmcpMessages alone;
    Recorder recorder;
    alone.addObserver(&recorder);
    FUZZ_CHECK(alone.read("X", bytes) == (recorder.read.size() == 1));
    return 0;
}
