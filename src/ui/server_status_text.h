#pragma once

#include "core/text/text_encoding.h"
#include "core/wire/server_status.h"

#include <QString>

namespace vesk {

// What a game said of itself through MSSP, for the player to read: one line a name,
// "NAME: value, value", in the order sent, decoded in the link's encoding. Control
// characters become spaces, so that a game cannot move or colour the text.
QString serverStatusText(const ServerStatus& status, TextEncoding encoding);

} // namespace vesk
