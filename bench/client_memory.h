#pragma once

#include <cstdint>
#include <optional>

namespace vesk::bench {

// This process's resident memory now (VmRSS) and its peak so far (VmHWM), in bytes.
std::optional<std::uint64_t> residentBytes();
std::optional<std::uint64_t> peakResidentBytes();
// Starts the peak afresh from the resident memory now. False where the system cannot.
bool resetPeakResident();

} // namespace vesk::bench
