#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace vesk::bench {

// The argument that makes the benchmark program a client that starts and reports.
inline constexpr const char* kStartupChild = "--startup-child";

// In the child, inside its QApplication: builds the whole client with its settings in
// `folder`, shows the main window, and once it is exposed and painted prints "shown".
int showClientAndReport(const std::filesystem::path& folder);

// Starts `program` as such a child: the seconds from starting the process to its
// "shown", which covers loading the program and its libraries, Qt's start, the wiring
// and the first paint of the window.
std::optional<double> measureStartup(const QString& program, const QString& folder);

} // namespace vesk::bench
