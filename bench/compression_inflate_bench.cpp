// Inflating alone: the inflating reader over a compressed burst of game text, in MB/s of
// text inflated, beside zlib inflating the same stream into the same step with nothing
// after it, and the telnet reader alone on the inflated text.
#include "compression/zlib_inflater.h"
#include "core/wire/inflating_reader.h"
#include "core/wire/telnet_reader.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace vesk;

// The fixed seed gives the same text in each run. Lines have 5 to 34 words, since random() % 30 is
// 0 to 29, and about one in eight is followed by a prompt. The last line is finished even when it
// passes the size, so the result can be somewhat longer than asked.
std::string gameText(std::size_t size) {
    static const char* const kWords[] = {
        "la",    "piazza",   "del",     "mercato", "\xE8",          "affollata",
        "di",    "mercanti", "una",     "fontana", "antica",        "zampilla",
        "verso", "nord",     "Gandalf", "dice",    "vedi",          "sentiero",
        "torre", "grigia",   "spada",   "lucente", "www.esempio.it"};
    std::mt19937 random(42);
    std::string text;
    text.reserve(size + 256);
    while (text.size() < size) {
        const auto words = 5 + random() % 30;
        for (std::size_t i = 0; i < words; ++i) {
            text += kWords[random() % std::size(kWords)];
            text.push_back(i + 1 < words ? ' ' : '.');
        }
        text += random() % 8 == 0 ? "\r\n> " : "\r\n";
    }
    return text;
}

std::string deflated(const std::string& text) {
    // The bound is the worst case for this input; compress2 then overwrites size with the length
    // really written, and the resize cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
              Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// Adds up the lengths and keeps no text, so that storing the output does not weigh on the reader's
// time.
class CountingSink : public ReadSink {
public:
    void text(std::string text) override { bytes += text.size(); }
    void event(TelnetReader::Event /*event*/) override {}
    std::size_t bytes = 0;
};

constexpr std::size_t kTextBytes = 16 << 20;
constexpr std::size_t kReadAhead = 1 << 20;

// Built at the first call and shared from then on, so the three benchmarks work on the same text.
const std::string& text() {
    static const std::string t = gameText(kTextBytes);
    return t;
}
const std::string& stream() {
    // Eight bytes of telnet negotiation come before the deflated data. BM_ZlibAlone skips exactly
    // eight, so a change of length here must be made there too.
    static const std::string s = std::string("\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0") + deflated(text());
    return s;
}

// The socket hands the reader at most its read-ahead at a time.
void BM_InflatingReader(benchmark::State& state) {
    // Made before the clock starts: deflating the text once takes longer than reading it.
    const std::string& compressed = stream();
    for (auto _ : state) {
        // Built anew for each pass, because the stream begins again with its negotiation and must
        // not meet state left by the pass before.
        ZlibInflater inflater;
        TelnetReader telnet{TelnetTerminal{.compression = true}};
        InflatingReader reader(telnet, &inflater);
        CountingSink sink;
        std::string replies;
        // substr shortens the last piece to what is left, so the stream's size need not be a
        // multiple of the read-ahead.
        for (std::size_t at = 0; at < compressed.size(); at += kReadAhead) {
            reader.read(std::string_view(compressed).substr(at, kReadAhead), replies, sink);
        }
        benchmark::DoNotOptimize(sink.bytes);
    }
    // Counts the inflated text, not the compressed bytes, so the rates of the three benchmarks can
    // be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_InflatingReader)->Unit(benchmark::kMillisecond);

void BM_ZlibAlone(benchmark::State& state) {
    // Plain zlib knows nothing of the telnet bytes at the front, so it starts at the deflated
    // data.
    const std::string_view compressed = std::string_view(stream()).substr(8);
    std::vector<char> out(64 << 10);
    for (auto _ : state) {
        ZlibInflater inflater;
        inflater.start();
        std::string_view rest = compressed;
        std::size_t made = 0;
        while (true) {
            // Each step overwrites the same 64 KiB buffer and reports how much input it used and
            // how much it wrote. The used input is dropped before the next step, and any status
            // but More ends the loop.
            const auto step = inflater.inflate(rest, out);
            rest.remove_prefix(step.read);
            made += step.written;
            if (step.status != Inflater::Status::More) {
                break;
            }
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kMillisecond);

void BM_TelnetReaderAlone(benchmark::State& state) {
    for (auto _ : state) {
        TelnetReader telnet;
        std::string replies;
        // The whole text goes in as one call, unlike the pieces given to the inflating reader.
        std::string shown = telnet.read(text(), replies);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_TelnetReaderAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
