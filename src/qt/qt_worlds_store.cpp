/*
 * Keeps worlds as sections of an INI file behind one QSettings object, converting between UTF-8
 * strings and QString at the border. read() syncs first and flattens the file into section, key
 * and value entries; write() and remove() change the settings, then let syncWritten() bring them
 * to the file and judge the result.
 */
#include "qt/qt_worlds_store.h"

#include <QStringList>
#include <QVariant>

namespace vesk {
namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string valueText(const QVariant& value) {
    // An unquoted comma makes Qt read a list.
    if (value.typeId() == QMetaType::QStringList) {
        // QVariant::toString() gives nothing for a list of several items, so the parts are joined
        // again: "a" and "b" become "a,b".
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    return value.toString().toStdString();
}

} // namespace

QtWorldsStore::QtWorldsStore(const QString& iniPath) : m_settings(iniPath, QSettings::IniFormat) {}

WorldsFileContent QtWorldsStore::read() {
    m_settings.sync();
    WorldsFileContent content;
    content.readable = m_settings.status() == QSettings::NoError;
    for (const QString& group : m_settings.childGroups()) {
        m_settings.beginGroup(group);
        for (const QString& key : m_settings.childKeys()) {
            content.entries.push_back(
                {group.toStdString(), key.toStdString(), valueText(m_settings.value(key))});
        }
        m_settings.endGroup();
    }
    return content;
}

bool QtWorldsStore::write(std::string_view previous, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& keys) {
    // A renamed world leaves its old section behind unless that goes too. The check matters
    // because QSettings::remove() with an empty name clears everything.
    if (!previous.empty()) {
        m_settings.remove(text(previous));
    }
    // Without this, keys missing from the new set would survive: a section holding a and b,
    // rewritten with a alone, would keep b.
    m_settings.remove(text(section));
    m_settings.beginGroup(text(section));
    for (const auto& [key, value] : keys) {
        m_settings.setValue(text(key), text(value));
    }
    m_settings.endGroup();
    return syncWritten();
}

bool QtWorldsStore::remove(std::string_view section) {
    m_settings.remove(text(section));
    return syncWritten();
}

bool QtWorldsStore::syncWritten() {
    m_settings.sync();
    // A file that was broken is read again before it is written, and reports that; the
    // write itself failed only when access did.
    return m_settings.status() != QSettings::AccessError;
}

std::string QtWorldsStore::location() const {
    return m_settings.fileName().toStdString();
}

} // namespace vesk
