#include "rules/vectorscan_build.h"

#include <string_view>

// The SSE4.2 build's entry point in a fat runtime; absent from other builds of the library.
extern "C" hs_error_t corei7_hs_scan(const hs_database_t*, const char*, unsigned, unsigned,
                                     hs_scratch_t*, match_event_handler, void*)
    __attribute__((weak));

namespace vesk {
namespace {

int onAnyMatch(unsigned id, unsigned long long, unsigned long long, unsigned, void* context) {
    *static_cast<unsigned*>(context) |= 1U << id;
    return 0;
}

// Whether the build the library picks by itself finds both literals of a case it once
// missed: "è" at the end of a 27-byte line, beside a second literal.
bool dispatchedScanFindsLiterals() {
    const char* const expressions[] = {"9pha:]]]", "\xc3\xa8"};
    const unsigned flags[] = {HS_FLAG_SINGLEMATCH, HS_FLAG_SINGLEMATCH};
    const unsigned ids[] = {0, 1};
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile_multi(expressions, flags, ids, 2, HS_MODE_BLOCK, nullptr, &database, &error) !=
        HS_SUCCESS) {
        hs_free_compile_error(error);
        return false;
    }
    hs_scratch_t* scratch = nullptr;
    unsigned found = 0;
    constexpr std::string_view kLine = "xxxxxxxxxxxxxxxxxxxxxxxxx\xc3\xa8";
    const bool scanned = hs_alloc_scratch(database, &scratch) == HS_SUCCESS &&
                         hs_scan(database, kLine.data(), static_cast<unsigned>(kLine.size()), 0,
                                 scratch, &onAnyMatch, &found) == HS_SUCCESS;
    hs_free_scratch(scratch);
    hs_free_database(database);
    return scanned && found == 2U;
}

VectorscanBuild chooseBuild() {
#if defined(__x86_64__) || defined(__i386__)
    static hs_platform_info_t sse42{};
    if (corei7_hs_scan != nullptr && __builtin_cpu_supports("sse4.2") &&
        hs_populate_platform(&sse42) == HS_SUCCESS && !dispatchedScanFindsLiterals()) {
        sse42.cpu_features = 0; // no AVX2 or AVX-512 engines in the database
        return {&corei7_hs_scan, &sse42};
    }
#endif
    return {};
}

} // namespace

const VectorscanBuild& vectorscanBuild() {
    static const VectorscanBuild build = chooseBuild();
    return build;
}

} // namespace vesk
