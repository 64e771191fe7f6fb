#pragma once
// Keeps every value of a settings store and puts them back: tests that press OK in a
// dialog write many keys, and the next test (in any order) expects the store it found.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

namespace apptest {

class SettingsSnapshot {
 public:
  explicit SettingsSnapshot(QSettings* settings) : m_pSettings(settings)
  {
    for (const QString& key : settings->allKeys()) m_values[key] = settings->value(key);
  }
  ~SettingsSnapshot() { Restore(); }
  SettingsSnapshot(const SettingsSnapshot&) = delete;
  SettingsSnapshot& operator=(const SettingsSnapshot&) = delete;

  void Restore()
  {
    for (const QString& key : m_pSettings->allKeys())
      if (m_values.find(key) == m_values.end()) m_pSettings->remove(key);
    for (const auto& entry : m_values) m_pSettings->setValue(entry.first, entry.second);
    m_pSettings->sync();
  }

 private:
  QSettings* m_pSettings;
  std::map<QString, QVariant> m_values;
};

// The value of a key as the settings file holds it, read by a second reader of the file;
// "<absent>" when the file has no such key.
inline QString StoredText(QSettings* settings, const QString& group, const QString& key)
{
  settings->sync();
  QSettings file(settings->fileName(), QSettings::IniFormat);
  const QString full = group + QLatin1Char('/') + key;
  return file.contains(full) ? file.value(full).toString() : QStringLiteral("<absent>");
}

}  // namespace apptest
