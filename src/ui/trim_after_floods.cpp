#include "ui/trim_after_floods.h"

#include <utility>

namespace vesk {

TrimAfterFloods::TrimAfterFloods(std::function<void()> trim) : m_trim(std::move(trim)) {}

void TrimAfterFloods::batchTaken(std::size_t bytes, bool moreWaiting) {
    m_sinceTrim += bytes;
    if (m_sinceTrim >= kFloodBytes && !moreWaiting) {
        m_sinceTrim = 0;
        m_trim();
    }
}

} // namespace vesk
