#include "qt/qt_settings_store.h"

#include "qt_text/encoded_text.h"

#include <QStringList>
#include <QVariant>

namespace vesk {
namespace {

QString settingsKey(std::string_view section, std::string_view key) {
    return fromCp1252(section) + QLatin1Char('/') + fromCp1252(key);
}

} // namespace

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : m_settings(iniPath, QSettings::IniFormat) {}

std::optional<std::string> QtSettingsStore::read(std::string_view section,
                                                 std::string_view key) const {
    // Picks up what another instance of the program wrote meanwhile.
    m_settings.sync();
    const QVariant value = m_settings.value(settingsKey(section, key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    // A hand-edited value with an unquoted comma is read back by QSettings as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return toCp1252(value.toStringList().join(QLatin1Char(',')));
    }
    return toCp1252(value.toString());
}

void QtSettingsStore::write(std::string_view section, std::string_view key,
                            std::string_view value) {
    m_settings.setValue(settingsKey(section, key), fromCp1252(value));
    m_settings.sync();
}

} // namespace vesk
