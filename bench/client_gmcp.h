#pragma once

#include <QtGlobal>

#include <filesystem>

namespace vesk::bench {

// The client with "Protocollo telnet" on, reading the flood with a GMCP vitals message
// every 100 lines against the same flood without, the order turned every run: times and
// processor times as ratios within each run.
int measureGmcp(int runs, quint16 plainPort, quint16 gmcpPort, const std::filesystem::path& folder);

} // namespace vesk::bench
