/*
 * Packs an id and a name into a byte record, carries it as Qt mime data and reads it back on a
 * drop. SetData writes the record under the format given to the constructor, and the static Decode
 * methods look it up under the same string. The drag kinds share one record layout and differ in
 * their format, which is how a drop target tells them apart.
 */
#include "MqDragObjects.h"

#include <QDropEvent>
#include <QString>

#include <cstdint>
#include <string>

MqDragObject::MqDragObject(const char* format, QWidget* dragSource, const char* objectName)
    : m_pFormat(format)
{
  (void)dragSource;
  if (objectName) setObjectName(QString::fromLatin1(objectName));
}

MqDragObject::~MqDragObject() = default;

void MqDragObject::SetData(int id, const KxString& name)
{
  setData(QString::fromLatin1(m_pFormat), Encode(id, name));
}

bool MqDragObject::IsFromThisProgram(const QDropEvent& event)
{
  // Qt reports a null source when the drag began in another application.
  return event.source() != nullptr;
}

QByteArray MqDragObject::Encode(int id, const KxString& name)
{
  const int n = name.GetLength();
  // Four bytes of id, two per UTF-16 code unit and two for the closing zero, low byte first
  // throughout. Id 258 with the name "A" gives 02 01 00 00 41 00 00 00.
  QByteArray record(4 + 2 * n + 2, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(record.data());
  const uint32_t value = uint32_t(id);
  // Shifting, unlike a plain memory copy, gives the same byte order on every machine.
  for (int b = 0; b < 4; b++) bytes[b] = (unsigned char)(value >> (8 * b));
  const char16_t* text = ~name;
  for (int i = 0; i < n; i++) {
    bytes[4 + 2 * i] = (unsigned char)(text[i] & 0xFF);
    bytes[5 + 2 * i] = (unsigned char)(text[i] >> 8);
  }
  return record;
}

bool MqDragObject::DecodeRecord(const QByteArray& record, int* id, KxString* name)
{
  // Both outputs get their defaults before any check, so an early return never leaves old values
  // in them.
  if (name) *name = KxString(u"");
  if (id) *id = -1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.constData());
  const int size = record.size();
  if (size < 4) return false;
  const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
  if (id) *id = int(int32_t(value));
  // Four bytes alone deliver the id but still return false. Five bytes return true with an empty
  // name, since (5 - 4) / 2 is 0 units.
  if (size < 5) return false;
  // Any client may offer bytes under these formats: the name ends at its zero or at the
  // end of the record, whichever comes first, and a last odd byte is no code unit.
  const int units = (size - 4) / 2;
  std::u16string text;
  for (int i = 0; i < units; i++) {
    const char16_t unit = char16_t(bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  if (name) *name = KxString(text.c_str());
  return true;
}

bool MqDragObject::DecodeFormat(const QMimeData* source, const char* format, int* id,
                                KxString* name)
{
  if (name) *name = KxString(u"");
  if (id) *id = -1;
  if (!source) return false;
  // For a format that is absent, Qt returns an empty array, which fails the size check in
  // DecodeRecord.
  return DecodeRecord(source->data(QString::fromLatin1(format)), id, name);
}

const char* const MqDragView::kFormat = "application/quarn.view";
const char* const MqDragCase::kFormat = "application/quarn.case";
const char* const MqDragDatabase::kFormat = "application/quarn.database";

MqDragView::MqDragView(QWidget* dragSource, const char* objectName)
    : MqDragObject(kFormat, dragSource, objectName)
{}

MqDragView::~MqDragView() = default;

// Looks at the offered formats and not at the bytes, so Decode can still return false after this
// returned true.
bool MqDragView::CanDecode(const QMimeData* source)
{
  return source && source->hasFormat(QString::fromLatin1(kFormat));
}

bool MqDragView::Decode(const QMimeData* source, int* id, KxString* name)
{
  return DecodeFormat(source, kFormat, id, name);
}

// Within each class kFormat means that class's own constant, so the bodies look alike but use
// different formats.
MqDragCase::MqDragCase(QWidget* dragSource, const char* objectName)
    : MqDragObject(kFormat, dragSource, objectName)
{}

MqDragCase::~MqDragCase() = default;

bool MqDragCase::CanDecode(const QMimeData* source)
{
  return source && source->hasFormat(QString::fromLatin1(kFormat));
}

bool MqDragCase::Decode(const QMimeData* source, int* id, KxString* name)
{
  return DecodeFormat(source, kFormat, id, name);
}

MqDragDatabase::MqDragDatabase(QWidget* dragSource, const char* objectName)
    : MqDragObject(kFormat, dragSource, objectName)
{}

MqDragDatabase::~MqDragDatabase() = default;

bool MqDragDatabase::CanDecode(const QMimeData* source)
{
  return source && source->hasFormat(QString::fromLatin1(kFormat));
}

// Either output may be null if the caller needs just the other one.
bool MqDragDatabase::Decode(const QMimeData* source, int* id, KxString* name)
{
  return DecodeFormat(source, kFormat, id, name);
}
