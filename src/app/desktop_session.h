#pragma once

#include <optional>
#include <string>

namespace vesk {

// Without a display Qt aborts with a message about platform plugins that does not say
// what is missing. These say it in plain words instead.

// What to tell the user when no display can be reached: no X11 or Wayland display is
// named and no other platform is chosen through QT_QPA_PLATFORM. nullopt otherwise.
std::optional<std::string> missingDesktopMessage();
// Until the application object exists, a fatal error of the platform (a display named
// but unreachable) ends the program with exit code 1 and a hint instead of a crash.
void explainPlatformFailures();
void stopExplainingPlatformFailures();

} // namespace vesk
