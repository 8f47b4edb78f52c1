/*
 * Stores one certificate fingerprint per host and port in an INI file through QSettings. Reads
 * sync first to see what the file holds now, and both changes go ahead only if writable() agrees.
 */
#include "qt/qt_certificate_pins.h"

#include "qt_text/encoded_text.h"

#include <QVariant>

namespace vesk {
namespace {

QString pinKey(std::string_view hostPort) {
    // The part before the slash becomes the INI group.
    return QStringLiteral("certificati/") + fromCp1252(hostPort);
}

} // namespace

QtCertificatePins::QtCertificatePins(const QString& iniPath)
    : m_settings(iniPath, QSettings::IniFormat) {}

std::optional<std::string> QtCertificatePins::pinned(std::string_view hostPort) const {
    m_settings.sync();
    const QVariant value = m_settings.value(pinKey(hostPort));
    if (!value.isValid()) {
        return std::nullopt;
    }
    // Evens out stray spaces and letter case, so a stored " ab:cd " is returned as "AB:CD".
    return value.toString().trimmed().toUpper().toStdString();
}

bool QtCertificatePins::pin(std::string_view hostPort, std::string_view fingerprint) {
    if (!writable()) {
        return false;
    }
    m_settings.setValue(
        pinKey(hostPort),
        QString::fromLatin1(fingerprint.data(), static_cast<qsizetype>(fingerprint.size())));
    // setValue() only changes QSettings' memory; the status after the sync tells whether the write
    // succeeded.
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

void QtCertificatePins::forget(std::string_view hostPort) {
    if (!writable()) {
        return;
    }
    m_settings.remove(pinKey(hostPort));
    m_settings.sync();
}

bool QtCertificatePins::writable() const {
    m_settings.sync();
    return m_settings.status() == QSettings::NoError && m_settings.isWritable();
}

} // namespace vesk
