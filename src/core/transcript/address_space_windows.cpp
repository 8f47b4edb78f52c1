#ifdef _WIN32

#include "core/transcript/address_space.h"

#include <windows.h>

namespace vesk {

// Windows aligns reservations to 64 KiB and backs them with small pages: large pages
// need a privilege that a desktop user does not hold.
void* reserveAddressSpace(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
}

bool commitAddressSpace(void* at, std::size_t bytes) {
    return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void releaseAddressSpace(void* base, std::size_t /*bytes*/) {
    VirtualFree(base, 0, MEM_RELEASE);
}

} // namespace vesk

#endif
