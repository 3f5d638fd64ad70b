#include "platform/runtime/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/runtime/errors.h"

namespace platform {
namespace {

std::optional<QVariant> ReadSetting(const std::string& file, const std::string& key) {
  const QString path = QString::fromStdString(file);
  if (!QFileInfo(path).isReadable()) return std::nullopt;
  QSettings settings(path, QSettings::IniFormat);
  const QString name = QString::fromStdString(key);
  if (settings.status() != QSettings::NoError || !settings.contains(name)) return std::nullopt;
  return settings.value(name);
}

}  // namespace

std::string SystemSettingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::SystemScope, "Kvarel", "Kvarel").fileName().toStdString();
}

std::optional<std::vector<std::string>> ReadListSetting(const std::string& file, const std::string& key) {
  const auto setting = ReadSetting(file, key);
  if (!setting) return std::nullopt;
  std::vector<std::string> values;
  for (const QString& value : setting->toStringList()) values.push_back(value.toStdString());
  return values;
}

// An unquoted comma splits an INI value into a list; a text takes it back.
std::optional<std::string> ReadTextSetting(const std::string& file, const std::string& key) {
  const auto setting = ReadSetting(file, key);
  if (!setting) return std::nullopt;
  return setting->toStringList().join(QStringLiteral(", ")).toStdString();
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
