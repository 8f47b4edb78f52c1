#pragma once

#include <cstddef>
#include <string_view>

namespace vesk {

// The connection dialog's two fields, which the command line reads by the same rules.
inline constexpr std::string_view kDefaultPort = "8010";
inline constexpr std::size_t kHostMaxLength = 64;
inline constexpr std::size_t kPortMaxLength = 5;

// Connect is usable for a host that is not empty (blanks count) and a port text whose
// leading number is not 0.
bool connectFieldsUsable(std::string_view host, std::string_view port);

} // namespace vesk
