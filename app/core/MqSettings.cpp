#include "MqSettings.h"

#include <QColor>
#include <QEvent>

#include "KxQString.h"

namespace {
// The maker, product and version group of a path "/maker/product/version/".
QStringList SearchPathParts(const KxString& path)
{
  return KxQToQString(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString PartOr(const QStringList& parts, int index, const char* fallback)
{
  return index < parts.size() ? parts[index] : QString::fromLatin1(fallback);
}

// A whole number of the text, base 10, blanks around it allowed.
bool ParseInt(const QString& text, int* value)
{
  bool ok = false;
  int v = text.trimmed().toInt(&ok, 10);
  if (ok) *value = v;
  return ok;
}
}  // namespace

MqSettings::MqSettings(const KxString& searchPath)
    : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                PartOr(SearchPathParts(searchPath), 0, "Tarvolk"),
                PartOr(SearchPathParts(searchPath), 1, "Pyxant Quarn")),
      m_sSearchPath(searchPath)
{
  beginGroup(PartOr(SearchPathParts(searchPath), 2, "10"));
}

MqSettings::~MqSettings() = default;

bool MqSettings::Written()
{
  // Whether the file can be written is asked once: each asking opens the file, and the
  // window alone writes a few dozen entries at its exit. The write at the end reports
  // through status() what happens to the file after that.
  if (m_iWritable < 0) m_iWritable = isWritable() ? 1 : 0;
  return status() == QSettings::NoError && m_iWritable == 1;
}

void MqSettings::HoldWritesUntilEnd(bool hold)
{
  m_bHoldWrites = hold;
  if (!hold && m_bWriteHeld) sync();
  if (!hold) m_bWriteHeld = false;
}

bool MqSettings::event(QEvent* event)
{
  // The store asks for its write with one posted event per batch of changes; the changes
  // stay pending after it is dropped, and sync() or the destructor writes them.
  if (m_bHoldWrites && event->type() == QEvent::UpdateRequest) {
    m_bWriteHeld = true;
    return true;
  }
  return QSettings::event(event);
}

bool MqSettings::ReadText(const KxString& key, QString& text)
{
  const QString k = KxQToQString(key);
  if (key.IsBlank() || !contains(k)) return false;
  text = value(k).toString();
  return true;
}

bool MqSettings::WriteBool(const KxString& key, bool value)
{
  setValue(KxQToQString(key), value);
  return Written();
}

bool MqSettings::ReadBool(const KxString& key, bool* value)
{
  QString text;
  if (!ReadText(key, text)) return false;
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1")) {
    *value = true;
  } else if (t == QLatin1String("false") || t == QLatin1String("0")) {
    *value = false;
  } else {
    return false;
  }
  return true;
}

bool MqSettings::WriteInt(const KxString& key, int value)
{
  setValue(KxQToQString(key), value);
  return Written();
}

bool MqSettings::ReadInt(const KxString& key, int* value)
{
  QString text;
  return ReadText(key, text) && ParseInt(text, value);
}

bool MqSettings::WriteFloat(const KxString& key, float value)
{
  setValue(KxQToQString(key), double(value));
  return Written();
}

bool MqSettings::ReadFloat(const KxString& key, float* value)
{
  QString text;
  if (!ReadText(key, text)) return false;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Beyond float's range the narrowing would be undefined.
  if (!ok || !(v >= -3.402823466e38 && v <= 3.402823466e38)) return false;
  *value = float(v);
  return true;
}

bool MqSettings::WriteString(const KxString& key, KxString value)
{
  setValue(KxQToQString(key), KxQToQString(value));
  return Written();
}

bool MqSettings::ReadString(const KxString& key, KxString& value)
{
  QString text;
  if (!ReadText(key, text)) return false;
  value = KxQToKxString(text);
  return true;
}

bool MqSettings::WriteColor(const KxString& key, const unsigned char rgb[3])
{
  setValue(KxQToQString(key), QString::asprintf("%d %d %d", rgb[0], rgb[1], rgb[2]));
  return Written();
}

bool MqSettings::ReadColor(const KxString& key, unsigned char rgb[3])
{
  QString text;
  if (!ReadText(key, text)) return false;
  const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() < 3) return false;
  int c[3];
  for (int i = 0; i < 3; i++)
    if (!ParseInt(parts[i], &c[i]) || c[i] < 0 || c[i] > 255) return false;
  for (int i = 0; i < 3; i++) rgb[i] = static_cast<unsigned char>(c[i]);
  return true;
}

bool MqSettings::WriteColorRGB(const KxString& key, unsigned int packed)
{
  const unsigned char rgb[3] = {static_cast<unsigned char>((packed >> 16) & 0xFF),
                                static_cast<unsigned char>((packed >> 8) & 0xFF),
                                static_cast<unsigned char>(packed & 0xFF)};
  return WriteColor(key, rgb);
}

bool MqSettings::ReadColorToQColor(const KxString& key, QColor& color)
{
  unsigned char rgb[3];
  if (!ReadColor(key, rgb)) return false;
  color.setRgb(rgb[0], rgb[1], rgb[2]);
  return true;
}

bool MqSettings::WriteTriState(const KxString& key, unsigned char value)
{
  return WriteInt(key, value == 0 || value == 1 ? value : 255);
}

bool MqSettings::ReadTriState(const KxString& key, unsigned char* value)
{
  *value = 255;
  QString text;
  if (!ReadText(key, text)) return false;
  int stored = 255;
  if (ParseInt(text, &stored) && (stored == 0 || stored == 1))
    *value = static_cast<unsigned char>(stored);
  return true;
}

bool MqSettings::RemoveEntry(const KxString& key)
{
  if (key.IsBlank()) return false;
  remove(KxQToQString(key));
  return Written();
}
