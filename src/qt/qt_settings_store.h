#pragma once

#include "ui/ports/settings_store.h"

#include <QSettings>
#include <QString>

namespace vesk {

// The settings in one INI file; each section of the store is a group of the file.
class QtSettingsStore : public SettingsStore {
public:
    explicit QtSettingsStore(const QString& iniPath);

    std::optional<std::string> read(std::string_view section, std::string_view key) const override;
    // Reaches the file before it returns, so that a later kill loses nothing written.
    void write(std::string_view section, std::string_view key, std::string_view value) override;

private:
    mutable QSettings m_settings;
};

} // namespace vesk
