/*
 * Reads this process's memory figures from Linux's /proc and resets the peak there. Each reading
 * opens the status file anew, so it is current, and comes back empty when the file or the field
 * cannot be read.
 */
#include "client_memory.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vesk::bench {
namespace {

// A line of /proc/self/status such as "VmHWM:    123456 kB".
std::optional<std::uint64_t> statusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow the field at once, so a longer name with the same beginning does
        // not match.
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

} // namespace

std::optional<std::uint64_t> residentBytes() {
    return statusBytes("VmRSS");
}

std::optional<std::uint64_t> peakResidentBytes() {
    return statusBytes("VmHWM");
}

bool resetPeakResident() {
    // Linux resets VmHWM to VmRSS on "5".
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Pushes the buffered byte out now, so that a refused write shows in good().
    clear.flush();
    return clear.good();
}

} // namespace vesk::bench
