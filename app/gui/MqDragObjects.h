#pragma once
// What the browsers drag to the view widgets and to each other: a view, a view case or a
// database, as its ID and name. The receiver looks the object up again.
//
// Record of each format: the ID as a 32-bit little-endian integer, then the name in UTF-16
// code units (little-endian) ending in a zero unit; an empty name gives 6 bytes.
// Receivers take these formats only from drags that started in this program
// (MqDragObject::IsFromThisProgram): any other client may offer bytes under the same name.
#include <QMimeData>

#include "KxString.h"  // the names travel as KxString

class QDropEvent;
class QWidget;

class MqDragObject : public QMimeData {
  Q_OBJECT
 public:
  ~MqDragObject() override;

  // Stores the record as the drag's data of its format.
  void SetData(int id, const KxString& name);
  const char* GetFormat() const { return m_pFormat; }

  // The drop event's drag began in a widget of this program.
  static bool IsFromThisProgram(const QDropEvent& event);
  static QByteArray Encode(int id, const KxString& name);
  // Sets id -1 and an empty name first. False with fewer than 5 bytes (the ID is taken
  // from 4); else the name is read up to its zero or the end, at most (size - 4) / 2 units
  // (a last odd byte is ignored), and the result is true.
  static bool DecodeRecord(const QByteArray& record, int* id, KxString* name);
  static bool DecodeFormat(const QMimeData* source, const char* format, int* id, KxString* name);

 protected:
  // The drag source travels with the QDrag that carries the data, not with the data:
  // QDrag owns its data and the receiver asks the drop event for the source.
  MqDragObject(const char* format, QWidget* dragSource, const char* objectName);

 private:
  const char* m_pFormat;
};

class MqDragView : public MqDragObject {
  Q_OBJECT
 public:
  static const char* const kFormat;  // "application/quarn.view"
  MqDragView(QWidget* dragSource, const char* objectName = nullptr);
  ~MqDragView() override;
  static bool CanDecode(const QMimeData* source);
  static bool Decode(const QMimeData* source, int* id, KxString* name);
};

class MqDragCase : public MqDragObject {
  Q_OBJECT
 public:
  static const char* const kFormat;  // "application/quarn.case"
  MqDragCase(QWidget* dragSource, const char* objectName = nullptr);
  ~MqDragCase() override;
  static bool CanDecode(const QMimeData* source);
  static bool Decode(const QMimeData* source, int* id, KxString* name);
};

class MqDragDatabase : public MqDragObject {
  Q_OBJECT
 public:
  static const char* const kFormat;  // "application/quarn.database"
  MqDragDatabase(QWidget* dragSource, const char* objectName = nullptr);
  ~MqDragDatabase() override;
  static bool CanDecode(const QMimeData* source);
  static bool Decode(const QMimeData* source, int* id, KxString* name);
};
