#include "core/wire/ansi_reader.h"
#include "core/wire/incoming.h"
#include "core/wire/receive_pipeline.h"
#include "support/reference/process_incoming.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vesk;

class NullClipboard : public Clipboard {
public:
    std::optional<std::string> GetText() override { return std::nullopt; }
    void Clear() override {}
    bool SetText(std::string_view text, TextEncoding /*encoding*/) override {
        benchmark::DoNotOptimize(text.data());
        return true;
    }
};

constexpr std::array<std::string_view, 24> kWords{
    "la",       "piazza",  "del",    "mercato",  "è",     "affollata", "di",    "mercanti",
    "una",      "fontana", "antica", "zampilla", "verso", "nord",      "vedi",  "un'ombra",
    "sentiero", "che",     "porta",  "alla",     "torre", "grigia",    "spada", "lucente"};

constexpr std::array<std::string_view, 10> kLines{
    "Ospite dice 'ciao a tutti, venite su www.esempio.it stasera?'",
    "Gandalf ti sussurra 'ci sei? scrivimi a gandalf@esempio.it'",
    "Frodo sussurra qualcosa a Sam.",
    "Aragorn dice 'la mappa è su http://mappe.esempio.it/terra-di-mezzo'",
    "Uscite: nord, sud, est, ovest.",
    "Una guardia cittadina ti osserva con sospetto.",
    "!Boromir urla 'Al riparo!'",
    "Sam dice 'chiamami: tel:+390612345678'",
    "Il sole tramonta dietro le colline.",
    ""};

// A few megabytes of what a busy game sends: room descriptions longer than a row,
// speech, whispers with links, prompts without a line end, and IAC NOP keep-alives.
std::string mudText(std::size_t size) {
    std::mt19937 random(1234);
    std::string text;
    text.reserve(size + 1024);
    while (text.size() < size) {
        const auto kind = random() % 10;
        if (kind < 3) {
            const auto words = 15 + random() % 50; // 80 to 400 characters or so
            for (std::size_t i = 0; i < words; ++i) {
                text.append(kWords[random() % kWords.size()]);
                text.push_back(i + 1 < words ? ' ' : '.');
            }
            text.append("\r\n");
        } else if (kind < 8) {
            text.append(kLines[random() % kLines.size()]);
            text.append("\r\n");
        } else if (kind == 8) {
            text.append("\r\nPF:120/134 MN:80/80 MV:95/100 > ");
        } else {
            text.append("\xFF\xF1");
        }
    }
    return text;
}

const ReplySettings kReply{true, "Sono via, torno presto.", 0};

std::vector<std::string_view> batchesOf(std::string_view text, std::size_t batchSize) {
    std::vector<std::string_view> batches;
    for (std::size_t at = 0; at < text.size(); at += batchSize) {
        batches.push_back(text.substr(at, batchSize));
    }
    return batches;
}

void BM_ProcessIncoming(benchmark::State& state) {
    const auto batchSize = static_cast<std::size_t>(state.range(0));
    const std::string text = mudText(4 << 20);
    const std::vector<std::string_view> batches = batchesOf(text, batchSize);
    NullClipboard clipboard;
    std::size_t sent = 0;
    const LineSender send = [&sent](std::string_view line) { sent += line.size(); };

    for (auto _ : state) {
        state.PauseTiming();
        Screen screen;
        state.ResumeTiming();
        for (auto batch : batches) {
            ProcessIncoming(screen, std::string(batch), clipboard, kReply, send);
        }
        benchmark::DoNotOptimize(screen.text().data());
    }
    benchmark::DoNotOptimize(sent);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProcessIncoming)->Arg(512)->Arg(4096)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// The same text with a colour change at the first space after every 30 bytes, read with
// colours on: the ANSI reader, the formatter's copied spans and the runs. Compare with
// BM_ProcessIncoming at the same batch size.
std::string colouredEveryFewWords(std::string_view text) {
    constexpr std::array<std::string_view, 6> kChanges{
        "\x1B[31m", "\x1B[1;32m", "\x1B[38;5;208m", "\x1B[0;4;36m", "\x1B[48;2;9;9;60m", "\x1B[0m"};
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t since = 0;
    std::size_t turn = 0;
    for (char c : text) {
        out.push_back(c);
        if (c == ' ' && ++since >= 30) {
            out.append(kChanges[turn++ % kChanges.size()]);
            since = 0;
        } else if (c != ' ') {
            ++since;
        }
    }
    return out;
}

void BM_ProcessIncomingColoured(benchmark::State& state) {
    const auto batchSize = static_cast<std::size_t>(state.range(0));
    const std::string text = colouredEveryFewWords(mudText(4 << 20));
    const std::vector<std::string_view> batches = batchesOf(text, batchSize);
    NullClipboard clipboard;
    std::size_t sent = 0;
    const LineSender send = [&sent](std::string_view line) { sent += line.size(); };
    double runBytesPerByte = 0;

    for (auto _ : state) {
        state.PauseTiming();
        Screen screen;
        AnsiReader reader;
        AttributeChanges changes;
        state.ResumeTiming();
        for (auto batch : batches) {
            std::string shown(batch);
            reader.read(shown, changes);
            processIncomingText(screen, std::move(shown), clipboard, kReply, send,
                                TextEncoding::Windows1252, &changes);
        }
        benchmark::DoNotOptimize(screen.text().data());
        runBytesPerByte = static_cast<double>(screen.colours().memoryBytes()) /
                          static_cast<double>(screen.text().size());
    }
    benchmark::DoNotOptimize(sent);
    state.counters["run_bytes_per_byte"] = runBytesPerByte;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProcessIncomingColoured)
    ->Arg(512)
    ->Arg(4096)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

// The ANSI reader alone on the coloured text by batches of 64 KiB, beside copying the
// batches, which the reader does too: what taking the codes out costs.
void BM_AnsiReader(benchmark::State& state) {
    const bool read = state.range(0) != 0;
    const std::string text = colouredEveryFewWords(mudText(4 << 20));
    const std::vector<std::string_view> batches = batchesOf(text, 64 << 10);
    AnsiReader reader;
    AttributeChanges changes;
    std::string shown;
    for (auto _ : state) {
        for (auto batch : batches) {
            shown.assign(batch);
            if (read) {
                reader.read(shown, changes);
            }
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AnsiReader)->ArgName("read")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The receiving side with one stage turned on against the same side without it, on the
// same text by batches of 4 KiB, alternating within each iteration so that a passing load
// weighs on both alike. The counter on_over_off is the ratio of their times in this run.
// The text has no byte 255 (the keep-alives taken out): the telnet reader's cost on plain
// text. With utf8 the accented letters, UTF-8 already as in this source file, are decoded.
void BM_ReceiveStageCost(benchmark::State& state) {
    const bool utf8 = state.range(0) != 0;
    const std::string text = removeIacNop(mudText(4 << 20));
    const std::vector<std::string_view> batches = batchesOf(text, 4096);
    NullClipboard clipboard;
    std::size_t sent = 0;
    const LineSender send = [&sent](std::string_view line) { sent += line.size(); };
    using Clock = std::chrono::steady_clock;
    Clock::duration off{};
    Clock::duration on{};

    const auto timeOnce = [&](bool stageOn) {
        Screen screen;
        ReceivePipeline pipeline(screen, clipboard);
        pipeline.setTelnet(!utf8 && stageOn);
        pipeline.restart(utf8 && stageOn ? TextEncoding::Utf8 : TextEncoding::Windows1252);
        std::string replies;
        const auto start = Clock::now();
        for (auto batch : batches) {
            pipeline.receive(std::string(batch), kReply, send, replies);
        }
        benchmark::DoNotOptimize(screen.text().data());
        return Clock::now() - start;
    };
    for (auto _ : state) {
        off += timeOnce(false);
        on += timeOnce(true);
    }
    benchmark::DoNotOptimize(sent);
    state.counters["on_over_off"] =
        std::chrono::duration<double>(on) / std::chrono::duration<double>(off);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_ReceiveStageCost)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
