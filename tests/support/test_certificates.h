#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace vesk::test {

// A certificate for 127.0.0.1 and its key, as files.
struct CertificateFiles {
    QString certificate;
    QString key;
    // As `openssl x509 -fingerprint -sha256` prints it.
    std::string fingerprint;

    // A server configuration that shows this certificate.
    QSslConfiguration serverConfiguration() const;
};

// Certificates made with the openssl command in a temporary folder: two self-signed ones
// and one signed by a test authority. Check ready() first: false without openssl.
class TestCertificates {
public:
    TestCertificates();

    bool ready() const { return m_ready; }
    const QString& failure() const { return m_failure; }

    const CertificateFiles& selfSigned() const { return m_selfSigned; }
    // Another self-signed certificate for the same address: the changed certificate.
    const CertificateFiles& otherSelfSigned() const { return m_otherSelfSigned; }
    // Signed by authority(); trusted by a socket that adds the authority.
    const CertificateFiles& authoritySigned() const { return m_authoritySigned; }
    QSslCertificate authority() const;

private:
    bool openssl(const QStringList& arguments);
    bool makeSelfSigned(const QString& name, CertificateFiles& files);
    bool fingerprintOf(CertificateFiles& files);

    QTemporaryDir m_folder;
    bool m_ready = false;
    QString m_failure;
    QByteArray m_lastOutput;
    QString m_authorityFile;
    CertificateFiles m_selfSigned;
    CertificateFiles m_otherSelfSigned;
    CertificateFiles m_authoritySigned;
};

} // namespace vesk::test
