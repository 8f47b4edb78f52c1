#include "core/wire/telnet_codes.h"
#include "core/wire/telnet_reader.h"
#include "fuzz_support.h"

#include <array>
#include <vector>

using namespace vesk;
using namespace vesk::fuzz;

// Input: one byte that chooses the cut points, then the server's bytes. The reader must
// give the same text and answers however the bytes are cut, keep every byte of a stream
// without IAC, and answer so that no loop can start: an option on the server's side is
// answered DO and DONT in turn (or refused once), one on ours is refused at most once.

namespace {

struct Outcome {
    std::string text;
    std::string replies;
    bool serverEchoes = false;
};

Outcome readCut(std::string_view bytes, std::size_t step) {
    TelnetReader reader;
    Outcome outcome;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        outcome.text += reader.read(bytes.substr(at, step), outcome.replies);
    }
    outcome.serverEchoes = reader.serverEchoes();
    return outcome;
}

void checkAnswers(std::string_view replies, bool serverEchoes) {
    FUZZ_CHECK(replies.size() % 3 == 0);
    std::array<std::vector<unsigned char>, 256> him;
    std::array<int, 256> refusedOurs{};
    for (std::size_t at = 0; at < replies.size(); at += 3) {
        FUZZ_CHECK(static_cast<unsigned char>(replies[at]) == telnet::kIac);
        const auto verb = static_cast<unsigned char>(replies[at + 1]);
        const auto option = static_cast<unsigned char>(replies[at + 2]);
        if (verb == telnet::kWont) {
            FUZZ_CHECK(++refusedOurs[option] == 1);
        } else {
            FUZZ_CHECK(verb == telnet::kDo || verb == telnet::kDont);
            him[option].push_back(verb);
        }
    }
    for (unsigned option = 0; option < 256; ++option) {
        const auto& answers = him[option];
        const bool accepted = option == telnet::kOptionEcho || option == telnet::kOptionSga;
        if (!accepted) {
            FUZZ_CHECK(answers.size() <= 1);
            FUZZ_CHECK(answers.empty() || answers[0] == telnet::kDont);
            continue;
        }
        for (std::size_t i = 0; i < answers.size(); ++i) {
            FUZZ_CHECK(answers[i] == (i % 2 == 0 ? telnet::kDo : telnet::kDont));
        }
        if (option == telnet::kOptionEcho) {
            FUZZ_CHECK(serverEchoes == (answers.size() % 2 == 1));
        }
    }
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
    FUZZ_CHECK(cut.text == whole.text);
    FUZZ_CHECK(cut.replies == whole.replies);
    FUZZ_CHECK(cut.serverEchoes == whole.serverEchoes);

    FUZZ_CHECK(whole.text.size() <= bytes.size());
    if (bytes.find('\xFF') == std::string_view::npos) {
        FUZZ_CHECK(whole.text == bytes);
        FUZZ_CHECK(whole.replies.empty());
    }
    // Text doubled for sending reads back as itself.
    TelnetReader echo;
    std::string none;
    FUZZ_CHECK(echo.read(doubleIac(bytes), none) == bytes);
    FUZZ_CHECK(none.empty());
    checkAnswers(whole.replies, whole.serverEchoes);
    return 0;
}
