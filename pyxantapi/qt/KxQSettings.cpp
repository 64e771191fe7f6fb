/*
 * Stores and reads single settings under one absolute key, which SplitKey cuts into the two names
 * that select the per-user QSettings store and the entry path inside it. Each access opens its own
 * QSettings object, so no state is kept between calls. The typed functions only convert values
 * around WriteValue and ReadValue.
 */
#include "KxQSettings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {
bool WriteValue(const QString& key, const QVariant& value)
{
  QString maker, product, entry;
  if (!KxQSettings::SplitKey(key, &maker, &product, &entry)) {
    qWarning("QSettings::writeEntry: Invalid key: '%s'", key.toLocal8Bit().constData());
    return false;
  }
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, maker, product);
  settings.setValue(entry, value);
  // Writes out now, so that status() reports a failed store to this caller.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

// `text` is left untouched when the result is false.
bool ReadValue(const QString& key, QString* text)
{
  QString maker, product, entry;
  if (!KxQSettings::SplitKey(key, &maker, &product, &entry)) return false;
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, maker, product);
  if (!settings.contains(entry)) return false;
  *text = settings.value(entry).toString();
  return true;
}
}  // namespace

bool KxQSettings::IsValidKey(const QString& key)
{
  return SplitKey(key, nullptr, nullptr, nullptr);
}

bool KxQSettings::SplitKey(const QString& key, QString* maker, QString* product, QString* entry)
{
  if (!key.startsWith(QLatin1Char('/')) || key.contains(QLatin1Char('=')) ||
      key.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('\n')))
    return false;
  // Empty parts are dropped, so "//A/B//c/" means the same as "/A/B/c": maker "A", product "B",
  // entry "c". The outputs are set only for a valid key.
  QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.size() < 3) return false;
  if (maker) *maker = parts[0];
  if (product) *product = parts[1];
  parts.erase(parts.begin(), parts.begin() + 2);
  if (entry) *entry = parts.join(QLatin1Char('/'));
  return true;
}

bool KxQSettings::WriteEntry(const QString& key, int value)
{
  return WriteValue(key, value);
}

bool KxQSettings::WriteEntry(const QString& key, bool value)
{
  // A QVariant holding a bool would be stored as the text "true" or "false".
  return WriteValue(key, value ? 1 : 0);
}

bool KxQSettings::WriteEntry(const QString& key, const QString& value)
{
  return WriteValue(key, value);
}

int KxQSettings::ReadNumEntry(const QString& key, int defaultValue, bool* found)
{
  QString text;
  bool ok = ReadValue(key, &text);
  int value = defaultValue;
  if (ok) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      value = 1;
    else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      value = 0;
    else
      value = t.toInt(&ok);
    if (!ok) value = defaultValue;
  }
  if (found) *found = ok;
  return value;
}

QString KxQSettings::ReadEntry(const QString& key, const QString& defaultValue, bool* found)
{
  QString text;
  const bool ok = ReadValue(key, &text);
  if (found) *found = ok;
  return ok ? text : defaultValue;
}

// QSettings also removes what lies below the entry: removing "10" takes "10/Foo" with it. An
// absent entry still counts as success.
bool KxQSettings::RemoveEntry(const QString& key)
{
  QString maker, product, entry;
  if (!SplitKey(key, &maker, &product, &entry)) return false;
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, maker, product);
  settings.remove(entry);
  settings.sync();
  return settings.status() == QSettings::NoError;
}
