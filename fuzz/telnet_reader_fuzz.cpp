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
// answered DO and DONT in turn (or refused once), one on ours WILL and WONT in turn (or
// refused once).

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

bool acceptedFromServer(unsigned option) {
    return option == telnet::kOptionEcho || option == telnet::kOptionSga ||
           option == telnet::kOptionEor || option == telnet::kOptionCharset ||
           option == telnet::kOptionMssp;
}

bool acceptedForServer(unsigned option) {
    return option == telnet::kOptionTtype || option == telnet::kOptionNaws ||
           option == telnet::kOptionCharset;
}

// Answers to one side's option: accepted ones go on and off in turn, starting on; the
// others are refused once.
void checkTurns(const std::vector<unsigned char>& answers, bool accepted, unsigned char on,
                unsigned char off) {
    if (!accepted) {
        FUZZ_CHECK(answers.size() <= 1);
        FUZZ_CHECK(answers.empty() || answers[0] == off);
        return;
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        FUZZ_CHECK(answers[i] == (i % 2 == 0 ? on : off));
    }
}

void checkAnswers(std::string_view replies, bool serverEchoes) {
    std::array<std::vector<unsigned char>, 256> him;
    std::array<std::vector<unsigned char>, 256> ours;
    for (std::size_t at = 0; at < replies.size();) {
        FUZZ_CHECK(replies.size() - at >= 3);
        FUZZ_CHECK(static_cast<unsigned char>(replies[at]) == telnet::kIac);
        const auto verb = static_cast<unsigned char>(replies[at + 1]);
        const auto option = static_cast<unsigned char>(replies[at + 2]);
        if (verb == telnet::kSb) {
            // Only for an option that is on, and ended by IAC SE, every IAC inside doubled.
            FUZZ_CHECK(acceptedFromServer(option) || acceptedForServer(option));
            at += 3;
            while (true) {
                FUZZ_CHECK(at + 1 < replies.size());
                if (static_cast<unsigned char>(replies[at]) != telnet::kIac) {
                    ++at;
                    continue;
                }
                const auto next = static_cast<unsigned char>(replies[at + 1]);
                FUZZ_CHECK(next == telnet::kIac || next == telnet::kSe);
                at += 2;
                if (next == telnet::kSe) {
                    break;
                }
            }
            continue;
        }
        at += 3;
        if (verb == telnet::kWill || verb == telnet::kWont) {
            ours[option].push_back(verb);
        } else {
            FUZZ_CHECK(verb == telnet::kDo || verb == telnet::kDont);
            him[option].push_back(verb);
        }
    }
    for (unsigned option = 0; option < 256; ++option) {
        checkTurns(him[option], acceptedFromServer(option), telnet::kDo, telnet::kDont);
        checkTurns(ours[option], acceptedForServer(option), telnet::kWill, telnet::kWont);
        if (option == telnet::kOptionEcho) {
            FUZZ_CHECK(serverEchoes == (him[option].size() % 2 == 1));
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
