/*
 * Turns Qt's TLS objects into plain values. describeCertificate gathers a certificate's names,
 * dates and fingerprint and reduces Qt's verification errors to a list of distinct problems.
 * classifyTlsFailure works apart from it, on the text of a failure alone, by looking for known
 * phrases.
 */
#include "qt/qt_server_certificate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace vesk {
namespace {

// Several Qt errors share one problem, so the same value can come up more than once for a
// certificate; describeCertificate drops the repeats. An error without a case becomes Other, so it
// still shows up in the list.
CertificateProblem problemOf(QSslError::SslError error) {
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return CertificateProblem::SelfSigned;
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::InvalidCaCertificate:
        return CertificateProblem::UnknownIssuer;
    case QSslError::CertificateExpired:
        return CertificateProblem::Expired;
    case QSslError::CertificateNotYetValid:
        return CertificateProblem::NotYetValid;
    case QSslError::HostNameMismatch:
        return CertificateProblem::OtherHost;
    case QSslError::CertificateRevoked:
        return CertificateProblem::Revoked;
    default:
        return CertificateProblem::Other;
    }
}

std::string utc(const QDateTime& moment) {
    // Converting to UTC first makes the ISO text end in Z and keeps it independent of the local
    // time zone.
    return moment.toUTC().toString(Qt::ISODate).toStdString();
}

std::string name(const QString& displayName) {
    return displayName.toStdString();
}

} // namespace

std::string certificateFingerprint(const QSslCertificate& certificate) {
    return certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
}

ServerCertificate describeCertificate(const QSslCertificate& certificate,
                                      const QList<QSslError>& errors) {
    ServerCertificate described;
    described.fingerprint = certificateFingerprint(certificate);
    described.subject = name(certificate.subjectDisplayName());
    described.issuer = name(certificate.issuerDisplayName());
    described.validFrom = utc(certificate.effectiveDate());
    described.validUntil = utc(certificate.expiryDate());
    for (const QSslError& error : errors) {
        const CertificateProblem problem = problemOf(error.error());
        // UnableToGetLocalIssuerCertificate and UnableToVerifyFirstCertificate both map to
        // UnknownIssuer, which is then listed once, where the first of them stood. No errors leave
        // the list empty.
        if (std::find(described.problems.begin(), described.problems.end(), problem) ==
            described.problems.end()) {
            described.problems.push_back(problem);
        }
    }
    return described;
}

TlsFailure classifyTlsFailure(const QString& errorText) {
    // True when the text contains at least one of the phrases, in any letter case.
    const auto names = [&](std::initializer_list<const char*> reasons) {
        return std::any_of(reasons.begin(), reasons.end(), [&](const char* reason) {
            return errorText.contains(QLatin1String(reason), Qt::CaseInsensitive);
        });
    };
    // The lists are tried in order, so a text that matches both counts as NotTls. "tlsv1 alert
    // protocol version" matches only the second and gives NothingInCommon.
    if (names({"wrong version number", "packet length too long", "record layer failure",
               "http request", "unknown protocol"})) {
        return TlsFailure::NotTls;
    }
    if (names({"no shared cipher", "handshake failure", "no protocols available",
               "unsupported protocol", "protocol version", "no ciphers available",
               "version too low", "insufficient security"})) {
        return TlsFailure::NothingInCommon;
    }
    return TlsFailure::Failed;
}

} // namespace vesk
