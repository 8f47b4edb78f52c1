#pragma once

#include "core/ports/server_certificate.h"

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <string>

namespace vesk {

// A certificate and the reasons it was refused, as plain data for the core.
ServerCertificate describeCertificate(const QSslCertificate& certificate,
                                      const QList<QSslError>& errors);

// The SHA-256 fingerprint as `openssl x509 -fingerprint -sha256` prints it.
std::string certificateFingerprint(const QSslCertificate& certificate);

// Which kind of failure a TLS error's text names (OpenSSL's reason strings).
TlsFailure classifyTlsFailure(const QString& errorText);

} // namespace vesk
