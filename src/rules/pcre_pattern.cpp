#include "rules/pcre_pattern.h"

#include <algorithm>
#include <cstdint>

namespace vesk {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

MatchRoom::MatchRoom() : m_data(pcre2_match_data_create(PatternMatch{}.groups.size(), nullptr)) {}

std::variant<PcrePattern, PatternError> PcrePattern::compile(std::string_view pattern) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    PcrePattern compiled;
    compiled.m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                        pattern.size(), PCRE2_UTF | PCRE2_UCP, &errorCode,
                                        &errorOffset, nullptr));
    if (!compiled.m_code) {
        std::array<PCRE2_UCHAR, 256> message{};
        const int length = pcre2_get_error_message(errorCode, message.data(), message.size());
        return PatternError{errorOffset,
                            std::string(reinterpret_cast<const char*>(message.data()),
                                        static_cast<std::size_t>(std::max(length, 0)))};
    }
    // Without JIT (a machine PCRE2 has no compiler for) the interpreter matches alike.
    compiled.m_jit = pcre2_jit_compile(compiled.m_code.get(), PCRE2_JIT_COMPLETE) == 0;
    // A byte that every match holds lets a line without it be refused without calling
    // PCRE2: only an ASCII byte with no case, which no caseless matching can stand in for.
    std::uint32_t hasLast = 0;
    std::uint32_t last = 0;
    pcre2_pattern_info(compiled.m_code.get(), PCRE2_INFO_LASTCODETYPE, &hasLast);
    pcre2_pattern_info(compiled.m_code.get(), PCRE2_INFO_LASTCODEUNIT, &last);
    if (hasLast == 1 && last < 0x80 && !isAsciiLetter(static_cast<char>(last))) {
        compiled.m_requiredByte = static_cast<char>(last);
    }
    std::uint32_t groups = 0;
    pcre2_pattern_info(compiled.m_code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    compiled.m_groups = std::min<std::size_t>(groups, PatternMatch{}.groups.size() - 1);
    compiled.m_room = std::make_unique<MatchRoom>();
    return compiled;
}

bool PcrePattern::match(std::string_view line, PatternMatch& found, MatchRoom& room) const {
    if (m_requiredByte && line.find(*m_requiredByte) == std::string_view::npos) {
        return false;
    }
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    // The compiled code called straight, without pcre2_match's checks of its arguments:
    // a flood calls this for every line and every pattern PCRE2 alone takes.
    const int result = m_jit ? pcre2_jit_match(m_code.get(), subject, line.size(), 0,
                                               PCRE2_NO_UTF_CHECK, room.data(), nullptr)
                             : pcre2_match(m_code.get(), subject, line.size(), 0,
                                           PCRE2_NO_UTF_CHECK, room.data(), nullptr);
    // 0: matched, with more groups than the ten kept.
    if (result < 0) {
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(room.data());
    const std::size_t kept =
        result == 0 ? found.groups.size()
                    : std::min<std::size_t>(static_cast<std::size_t>(result), found.groups.size());
    for (std::size_t i = 0; i < found.groups.size(); ++i) {
        if (i < kept && ovector[2 * i] != PCRE2_UNSET) {
            found.groups[i] = {ovector[2 * i], ovector[2 * i + 1]};
        } else {
            found.groups[i] = {};
        }
    }
    return true;
}

} // namespace vesk
