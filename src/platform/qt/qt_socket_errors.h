#pragma once

#include <QAbstractSocket>
#include <QString>

namespace vesk {

// The number reported for a failure no row of the error table describes.
inline constexpr int kUnknownSocketError = -1;
// A port outside 1 to 65535.
inline constexpr int kPortNotSupportedError = 10043;

// The Winsock number for a Qt socket failure. errorString tells apart the causes Qt
// folds into NetworkError (network or host unreachable, timed out).
int winsockErrorNumber(QAbstractSocket::SocketError error, const QString& errorString);

} // namespace vesk
