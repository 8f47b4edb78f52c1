#pragma once

// What a benchmark costs besides time: page faults and memory of this process, read from
// getrusage and /proc/self/status (Linux).

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace vesk::bench {

struct PageFaults {
    std::uint64_t minor = 0;
    std::uint64_t major = 0;
};

inline PageFaults pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<std::uint64_t>(usage.ru_minflt),
            static_cast<std::uint64_t>(usage.ru_majflt)};
}

// This process's processor time so far, user and system, in seconds.
inline double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A line of /proc/self/status such as "VmHWM:    123456 kB", in bytes.
inline std::optional<std::uint64_t> statusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            std::istringstream value(line.substr(field.size() + 1));
            std::uint64_t kib = 0;
            if (value >> kib) {
                return kib * 1024;
            }
        }
    }
    return std::nullopt;
}

// Resident memory now (VmRSS) and its peak since the last reset (VmHWM).
inline std::optional<std::uint64_t> residentBytes() {
    return statusBytes("VmRSS");
}
inline std::optional<std::uint64_t> peakResidentBytes() {
    return statusBytes("VmHWM");
}

// Starts the peak afresh from the resident memory now ("5" to clear_refs). False where
// the system cannot.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// The system's transparent huge page mode ("always", "madvise" or "never"), which decides
// how many faults a fresh block of memory costs.
inline std::string transparentHugePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(file, modes);
    const auto open = modes.find('[');
    const auto close = modes.find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        return "unknown";
    }
    return modes.substr(open + 1, close - open - 1);
}

} // namespace vesk::bench
