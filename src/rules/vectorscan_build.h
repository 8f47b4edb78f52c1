#pragma once

#include <hs.h>

namespace vesk {

// Which of the library's builds the rules scan in, and the platform their database is
// compiled for.
struct VectorscanBuild {
    using Scan = hs_error_t (*)(const hs_database_t*, const char*, unsigned, unsigned,
                                hs_scratch_t*, match_event_handler, void*);
    Scan scan = &hs_scan;
    // nullptr: the processor this runs on.
    const hs_platform_info_t* platform = nullptr;
};

// Debian's Vectorscan (5.4.9) misses a literal that ends a buffer of about 18 to 34
// bytes in its AVX2 and AVX-512 builds, so that a rule would not fire on such a line; its
// SSE4.2 build, in the same library, finds it. That build is taken wherever the library
// carries it (a "fat" runtime, one build for each processor family) and the processor
// runs it, unless the library at hand is found without the fault.
const VectorscanBuild& vectorscanBuild();

} // namespace vesk
