#pragma once

#include <cstdint>

namespace soak {

// What this process holds now (Linux): open descriptors (/proc/self/fd), threads and
// resident memory (/proc/self/status), and the heap in use.
struct ProcessFigures {
    int descriptors = 0;
    int threads = 0;
    // Of them, the idle or busy workers of Qt's thread pools ("Thread (pooled)"): the
    // raster painter fills on them, each holds an eventfd, and a pool keeps at most its
    // maximum, each worker living while work comes at least every half minute.
    int pooledThreads = 0;
    std::uint64_t residentBytes = 0;
    // What malloc has handed out and not had back (glibc's mallinfo2): beside the
    // resident memory it tells a leak from memory the heap keeps for later.
    std::uint64_t heapInUse = 0;
};

ProcessFigures processFigures();

} // namespace soak
