#ifndef _WIN32

#include "core/transcript/address_space.h"

#include <sys/mman.h>

#include <cstdint>

namespace vesk {

void* reserveAddressSpace(std::size_t bytes) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
    // No swap is set aside for the reservation: only committed steps will be touched.
    flags |= MAP_NORESERVE;
#endif
    // Over-reserve by one huge page and trim both ends, so that the start is aligned.
    const std::size_t mapped = bytes + kHugePageSize;
    if (mapped < bytes) {
        return nullptr;
    }
    void* raw = mmap(nullptr, mapped, PROT_NONE, flags, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::size_t head = aligned - start;
    if (head > 0) {
        munmap(raw, head);
    }
    const std::size_t tail = mapped - head - bytes;
    if (tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    }
    void* base = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Asked for once on the whole range; refused where huge pages are off, which only
    // costs speed.
    madvise(base, bytes, MADV_HUGEPAGE);
#endif
    return base;
}

bool commitAddressSpace(void* at, std::size_t bytes) {
    return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
}

void releaseAddressSpace(void* base, std::size_t bytes) {
    munmap(base, bytes);
}

} // namespace vesk

#endif
