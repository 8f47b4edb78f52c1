/*
 * Makes short-lived certificates for TLS tests by running the openssl command line tool in a
 * temporary folder: two self-signed ones, and an authority with a server certificate it signs. The
 * constructor does all of it as one chain in which the first failing step stops the rest and
 * leaves m_ready false. Each run goes through openssl(), which keeps the tool's output for
 * fingerprintOf() and a description of a failure in m_failure. serverConfiguration() later loads a
 * certificate and its key from their files.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>

namespace vesk::test {
namespace {

constexpr int kOpensslTimeoutMs = 60000;
// Clients that check the address they connected to look for it here. The self-signed certificates
// get this text as an argument, the signed one through the extension file.
const QString kAddress = QStringLiteral("subjectAltName=IP:127.0.0.1");

// A file that cannot be opened reads as empty, which gives a null certificate or key and not an
// error.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QSslConfiguration CertificateFiles::serverConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(readAll(certificate)));
    // QSslKey has to be told the algorithm; Ec matches the "-newkey ec" used for the keys made
    // here.
    configuration.setPrivateKey(QSslKey(readAll(key), QSsl::Ec));
    // The server asks its clients for no certificate; checking the server is the client's side of
    // the test.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

TestCertificates::TestCertificates() {
    const QString ca = m_folder.filePath(QStringLiteral("ca"));
    m_authorityFile = ca + QStringLiteral(".crt");
    // The fingerprint stays empty until the last step of the chain below fills it in.
    m_authoritySigned = {m_folder.filePath(QStringLiteral("signed.crt")),
                         m_folder.filePath(QStringLiteral("signed.key")),
                         {}};
    const QString request = m_folder.filePath(QStringLiteral("signed.csr"));
    const QString extensions = m_folder.filePath(QStringLiteral("signed.ext"));
    QFile extensionFile(extensions);
    const bool wroteExtensions =
        extensionFile.open(QIODevice::WriteOnly) && extensionFile.write(kAddress.toLatin1()) > 0;
    // Closing flushes the text to disk before the openssl process reads the file.
    extensionFile.close();
    // The order matters: signing needs the authority's certificate and key as well as the request,
    // so it comes after both. The address is passed again through -extfile when signing, since the
    // request carries only a subject. -nodes leaves the keys without a passphrase, so they load
    // with no prompt.
    m_ready =
        m_folder.isValid() && wroteExtensions &&
        makeSelfSigned(QStringLiteral("uno"), m_selfSigned) &&
        makeSelfSigned(QStringLiteral("due"), m_otherSelfSigned) &&
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                 m_authorityFile, QStringLiteral("-days"), QStringLiteral("30"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=Autorita di prova")}) &&
        openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), m_authoritySigned.key, QStringLiteral("-out"), request,
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                 QStringLiteral("-CA"), m_authorityFile, QStringLiteral("-CAkey"),
                 ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                 QStringLiteral("-out"), m_authoritySigned.certificate, QStringLiteral("-days"),
                 QStringLiteral("30"), QStringLiteral("-extfile"), extensions}) &&
        fingerprintOf(m_authoritySigned);
}

QSslCertificate TestCertificates::authority() const {
    return QSslCertificate(readAll(m_authorityFile));
}

bool TestCertificates::openssl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(kOpensslTimeoutMs)) {
        m_failure = QStringLiteral("openssl cannot be started: ") + process.errorString();
        return false;
    }
    process.waitForFinished(kOpensslTimeoutMs);
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_failure = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) +
                    QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    // The next successful run replaces this, so a caller must use it before starting another.
    m_lastOutput = process.readAllStandardOutput();
    return true;
}

bool TestCertificates::makeSelfSigned(const QString& name, CertificateFiles& files) {
    files.certificate = m_folder.filePath(name + QStringLiteral(".crt"));
    files.key = m_folder.filePath(name + QStringLiteral(".key"));
    return openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), files.key, QStringLiteral("-out"), files.certificate,
                    QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1 ") + name, QStringLiteral("-addext"),
                    kAddress}) &&
           fingerprintOf(files);
}

bool TestCertificates::fingerprintOf(CertificateFiles& files) {
    // openssl's own words, so that the client's form is checked against the tool's.
    if (!openssl({QStringLiteral("x509"), QStringLiteral("-in"), files.certificate,
                  QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                  QStringLiteral("-sha256")})) {
        return false;
    }
    // The tool prints a label, an equals sign and the digest, as in "sha256
    // Fingerprint=AB:CD:...", and only the part after the sign is kept. Without a sign indexOf()
    // gives -1, and the step counts as failed.
    const QByteArray line = m_lastOutput.trimmed();
    const qsizetype equals = line.indexOf('=');
    files.fingerprint = line.mid(equals + 1).toStdString();
    return equals > 0;
}

} // namespace vesk::test
