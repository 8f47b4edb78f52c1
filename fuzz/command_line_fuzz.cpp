#include "core/game/command_line.h"
#include "fuzz_support.h"

using namespace vesk;
using namespace vesk::fuzz;

namespace {

constexpr std::string_view kAccented = "\xE8\xE9\xE0\xEC\xF2\xF9";
constexpr std::string_view kAlias = "confondi";
// The sentence that replaces the alias is 42 characters longer than the alias.
constexpr std::size_t kAliasGrowth = 42;

// The text after the six accent rows: each accented letter becomes its vowel and an
// apostrophe.
std::string withoutAccents(std::string_view typed) {
    constexpr std::string_view kVowels = "eeaiou";
    std::string text;
    for (char c : typed) {
        const auto row = kAccented.find(c);
        if (row == std::string_view::npos) {
            text.push_back(c);
        } else {
            text.push_back(kVowels[row]);
            text.push_back('\'');
        }
    }
    return text;
}

// "confondi" cannot overlap itself, so counting from the left is unambiguous.
std::size_t countAlias(std::string_view text) {
    std::size_t count = 0;
    for (auto at = text.find(kAlias); at != std::string_view::npos;
         at = text.find(kAlias, at + kAlias.size())) {
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto typed = bytesOf(data, size);
    const auto sent = RewriteCommand(typed);

    FUZZ_CHECK(sent.find_first_of(kAccented) == std::string::npos);
    FUZZ_CHECK(sent.empty() == typed.empty());

    const auto plain = withoutAccents(typed);
    const auto accents = plain.size() - typed.size();
    const auto aliases = countAlias(plain);
    FUZZ_CHECK(sent.size() == typed.size() + accents + kAliasGrowth * aliases);
    if (aliases == 0) {
        FUZZ_CHECK(sent == plain);
    }
    return 0;
}
