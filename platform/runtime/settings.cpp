#include "platform/runtime/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "platform/runtime/errors.h"

namespace platform {

std::string SystemSettingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::SystemScope, "Kvarel", "Kvarel").fileName().toStdString();
}

std::optional<std::vector<std::string>> ReadListSetting(const std::string& file, const std::string& key) {
  const QString path = QString::fromStdString(file);
  if (!QFileInfo(path).isReadable()) return std::nullopt;
  QSettings settings(path, QSettings::IniFormat);
  const QString name = QString::fromStdString(key);
  if (settings.status() != QSettings::NoError || !settings.contains(name)) return std::nullopt;
  std::vector<std::string> values;
  for (const QString& value : settings.value(name).toStringList()) values.push_back(value.toStdString());
  return values;
}

std::optional<std::string> ReadTextSetting(const std::string& file, const std::string& key) {
  const QString path = QString::fromStdString(file);
  if (!QFileInfo(path).isReadable()) return std::nullopt;
  QSettings settings(path, QSettings::IniFormat);
  const QString name = QString::fromStdString(key);
  if (settings.status() != QSettings::NoError || !settings.contains(name)) return std::nullopt;
  return settings.value(name).toString().toStdString();
}

void WriteListSetting(const std::string& file, const std::string& key, const std::vector<std::string>& values) {
  QStringList list;
  for (const std::string& value : values) list.append(QString::fromStdString(value));
  QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  settings.setValue(QString::fromStdString(key), list);
  settings.sync();
  if (settings.status() != QSettings::NoError) throw Exception("Cannot write " + file);
}

}  // namespace platform
