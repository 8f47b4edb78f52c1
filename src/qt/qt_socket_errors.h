#pragma once

#include "core/ports/socket_error_numbers.h"

#include <QAbstractSocket>
#include <QString>

namespace vesk {

// The number reported for a failure no row of the error table describes.
inline constexpr int kUnknownSocketError = socket_error::kUnknown;

// The Winsock number for a Qt socket failure. errorString tells apart the causes Qt
// folds into NetworkError (network or host unreachable, timed out).
int winsockErrorNumber(QAbstractSocket::SocketError error, const QString& errorString);

} // namespace vesk
