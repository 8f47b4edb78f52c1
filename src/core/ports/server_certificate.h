#pragma once

#include <string>
#include <vector>

namespace vesk {

// Why the system's authorities refused a server's certificate.
enum class CertificateProblem {
    SelfSigned,
    UnknownIssuer,
    Expired,
    NotYetValid,
    OtherHost,
    Revoked,
    Other,
};

// A server's certificate as the player is shown it. Texts are UTF-8.
struct ServerCertificate {
    // SHA-256 of the certificate, as `openssl x509 -fingerprint -sha256` prints it: pairs of
    // upper-case hex digits joined by colons.
    std::string fingerprint;
    std::string subject;
    std::string issuer;
    // ISO 8601 dates in UTC.
    std::string validFrom;
    std::string validUntil;
    std::vector<CertificateProblem> problems;
};

// TLS failures that are not about trust.
enum class TlsFailure {
    // The server answered with something that is not TLS (a plain game on that port).
    NotTls,
    // Client and server share no protocol version or cipher.
    NothingInCommon,
    // Any other failure of the handshake or of the encrypted link.
    Failed,
};

} // namespace vesk
