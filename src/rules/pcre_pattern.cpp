#include "rules/pcre_pattern.h"

#include <algorithm>
#include <cstdint>

namespace vesk {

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
    pcre2_jit_compile(compiled.m_code.get(), PCRE2_JIT_COMPLETE);
    std::uint32_t groups = 0;
    pcre2_pattern_info(compiled.m_code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    compiled.m_groups = std::min<std::size_t>(groups, PatternMatch{}.groups.size() - 1);
    compiled.m_matchData.reset(pcre2_match_data_create(PatternMatch{}.groups.size(), nullptr));
    return compiled;
}

bool PcrePattern::match(std::string_view line, PatternMatch& found) const {
    const int result = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(line.data()),
                                   line.size(), 0, PCRE2_NO_UTF_CHECK, m_matchData.get(), nullptr);
    // 0: matched, with more groups than the ten kept.
    if (result < 0) {
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData.get());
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
