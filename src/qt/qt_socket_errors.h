#pragma once

#include "core/ports/socket_error_numbers.h"

#include <QAbstractSocket>

namespace vesk {

// The number reported for a failure no row of the error table describes.
inline constexpr int kUnknownSocketError = socket_error::kUnknown;

// The Winsock number for a socket failure of this kind. `systemError`, the errno of the
// failure where the caller knows it (0 otherwise), tells apart the causes Qt folds into
// NetworkError (network or host unreachable, timed out).
int winsockErrorNumber(QAbstractSocket::SocketError error, int systemError = 0);

// When a connect() failed: at once, or once the attempt was under way (SO_ERROR).
enum class ConnectStage { AtOnce, UnderWay };

// The kind Qt's own socket gives a failed socket() or connect() with this errno, so that
// a connection made on our own descriptor reports what Qt's would.
QAbstractSocket::SocketError socketCreateErrorKind(int systemError);
QAbstractSocket::SocketError connectErrorKind(int systemError, ConnectStage stage);

} // namespace vesk
