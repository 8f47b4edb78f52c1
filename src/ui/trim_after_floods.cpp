/*
 * Adds up the received bytes and calls the trim callback when 1 MiB has gathered and a batch falls
 * short of the read-ahead.
 */
#include "ui/trim_after_floods.h"

#include <utility>

namespace vesk {

TrimAfterFloods::TrimAfterFloods(std::size_t readAhead, std::function<void()> trim)
    : m_readAhead(readAhead), m_trim(std::move(trim)) {}

void TrimAfterFloods::batchTaken(std::size_t bytes) {
    m_sinceTrim += bytes;
    if (m_sinceTrim >= kFloodBytes && bytes < m_readAhead) {
        m_sinceTrim = 0;
        m_trim();
    }
}

} // namespace vesk
