/*
 * Takes a snapshot of the running process from Linux's /proc and from glibc's malloc, reading the
 * sources one after another, so the thread total and the pooled count may differ by a thread that
 * starts or ends meanwhile.
 */
#include "process_figures.h"

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace soak {

ProcessFigures processFigures() {
    ProcessFigures figures;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; it != end;
         it.increment(error)) {
        ++figures.descriptors;
    }
    // The iterator's own descriptor on the folder.
    --figures.descriptors;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream value(line.substr(line.find(':') + 1));
        if (line.starts_with("Threads:")) {
            value >> figures.threads;
        } else if (line.starts_with("VmRSS:")) {
            // The kernel counts here in units of 1024 bytes: "VmRSS: 2048 kB" becomes 2097152.
            std::uint64_t kib = 0;
            value >> kib;
            figures.residentBytes = kib * 1024;
        }
    }
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; it != end;
         it.increment(error)) {
        std::ifstream comm(it->path() / "comm");
        std::string name;
        std::getline(comm, name);
        figures.pooledThreads += name == "Thread (pooled)" ? 1 : 0;
    }
    const struct mallinfo2 heap = mallinfo2();
    // mallinfo2 counts the blocks inside the arenas and those mapped on their own apart, so both
    // are added.
    figures.heapInUse = heap.uordblks + heap.hblkhd;
    return figures;
}

} // namespace soak
