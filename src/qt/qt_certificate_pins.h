#pragma once

#include "core/ports/certificate_pins.h"

#include <QSettings>
#include <QString>

namespace vesk {

// The pins in an INI file of their own (certificati.ini), under [certificati].
class QtCertificatePins : public CertificatePins {
public:
    explicit QtCertificatePins(const QString& iniPath);

    std::optional<std::string> pinned(std::string_view hostPort) const override;
    bool pin(std::string_view hostPort, std::string_view fingerprint) override;
    void forget(std::string_view hostPort) override;

private:
    // A file that Qt cannot read is left as it is: writing would drop what it holds.
    bool writable() const;

    mutable QSettings m_settings;
};

} // namespace vesk
