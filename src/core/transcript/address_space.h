#pragma once

#include <cstddef>

namespace vesk {

// Address space reserved without memory behind it, then committed in steps: the
// transcript's bytes stay where they are however far the text grows. One source file
// per system (address_space_posix.cpp, address_space_windows.cpp).

// 2 MiB: the size of a huge page on x86-64 and AArch64, so that the system can back each
// aligned step of committed memory with one page instead of 512.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// `bytes` (a multiple of kHugePageSize) of address space with no access and no memory
// behind it, aligned to kHugePageSize where the system allows; nullptr when refused.
void* reserveAddressSpace(std::size_t bytes);
// Makes [at, at + bytes) of a reservation readable and writable; false when the system
// has no memory to promise for it.
bool commitAddressSpace(void* at, std::size_t bytes);
// Gives a whole reservation back, committed memory included.
void releaseAddressSpace(void* base, std::size_t bytes);

} // namespace vesk
