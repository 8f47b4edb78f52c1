#pragma once

#include <QtGlobal>

#include <filesystem>

namespace vesk::bench {

// The client with "Protocollo telnet" on, reading the flood plain and the same flood
// compressed (MCCP2), the order turned every run: times and processor times as ratios
// within each run, the bytes on the wire of both, and the peak of memory.
int measureCompression(int runs, quint16 plainPort, quint16 compressedPort,
                       const std::filesystem::path& folder);

} // namespace vesk::bench
