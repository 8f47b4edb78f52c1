/*
 * Declares a worlds store whose single QSettings member lives as long as the store, so reads and
 * changes go through the same settings and meet the file when they are synced.
 */
#pragma once

#include "ui/ports/worlds_store.h"

#include <QSettings>
#include <QString>

namespace vesk {

// mondi.ini through Qt's INI reader and writer.
class QtWorldsStore : public WorldsStore {
public:
    explicit QtWorldsStore(const QString& iniPath);

    WorldsFileContent read() override;
    bool write(std::string_view previous, std::string_view section,
               const std::vector<std::pair<std::string, std::string>>& keys) override;
    bool remove(std::string_view section) override;
    std::string location() const override;

private:
    bool syncWritten();

    QSettings m_settings;
};

} // namespace vesk
