#pragma once
// One typed property value: a property ID, a value-type code and the value's bytes in
// the in-memory layout of its type. Values are what property groups hold and what the
// XML "Property" elements, KxF blocks and the Qt layer carry byte for byte.
#include "KxArray.h"   // the byte buffer member
#include "KxString.h"  // text forms

class KxVector;
class KxMatrix4;
class KxColor3ub;
class KxColorA;
class KxIntCoord2D;
class KxPartItem;
class KxRefCountClass;

// Value-type codes. The second token of a property identifier selects one (KX_PB_… is
// a bool); stored files carry the numbers, so they never change.
enum {
  KX_PT_UNDEFINED = 0,
  KX_PT_INT = 1,
  KX_PT_FLOAT = 2,
  KX_PT_BOOL = 3,
  KX_PT_VECTOR = 4,
  KX_PT_MATRIX = 5,
  KX_PT_STRING = 6,
  KX_PT_COLOR = 7,
  KX_PT_RESULT_ID = 8,
  KX_PT_OBJECT = 9,
  KX_PT_RAW = 10,
  KX_PT_COLOR_ALPHA = 11,
  KX_PT_PART_ITEM = 12
};

class KxPropertyValue {
 public:
  explicit KxPropertyValue(int id);
  KxPropertyValue(const KxPropertyValue& other);
  // Releases a held object.
  virtual ~KxPropertyValue();

  // Copies ID, type and bytes (count included); an object value takes a reference of
  // its own and the target's former object is released.
  KxPropertyValue& operator=(const KxPropertyValue& other);
  // ID, type, byte count and every byte equal. Bytes left behind by an earlier, longer
  // value take part (see the setters).
  bool operator==(const KxPropertyValue& other) const;
  bool operator!=(const KxPropertyValue& other) const { return !(*this == other); }

  void SetID(int id) { m_id = id; }
  int GetID() const { return m_id; }
  bool HasID(int id) const { return m_id == id; }
  int GetType() const { return m_type; }
  int GetNumBytes() const;

  // Typed stores: release a held object, write the bytes at the start of the buffer,
  // set the type. The buffer grows but never shrinks, so bytes of an earlier, longer
  // value stay behind the new one. False (type 0) when the bytes cannot be stored.
  bool SetInt(int value);
  bool SetFloat(float value);
  bool SetBool(bool value);
  bool SetVector(const KxVector& value);
  bool SetMatrix(const KxMatrix4& value);
  // The UTF-16 units with their terminating zero; an empty or null text leaves exactly
  // two zero bytes.
  bool SetString(const KxString& value);
  bool SetColor3ub(const KxColor3ub& value);
  bool SetIntCoord2D(const KxIntCoord2D& value);
  // Holds one reference; the same object again changes nothing. Null is stored as such.
  bool SetObject(KxRefCountClass* object);
  bool SetColorA(const KxColorA& value);
  bool SetPartItem(const KxPartItem& value);

  // Byte-for-byte transport. SetRaw takes and releases no reference: never use it for
  // type 9 or on a value holding an object.
  bool SetRaw(const void* data, int numBytes, int type);
  const unsigned char* GetRaw(int* numBytes) const;

  // Typed reads of the leading bytes, whatever the type code says. Too few bytes give
  // the type's zero value (an empty string, a null object, an undefined key).
  int GetInt() const;
  float GetFloat() const;
  unsigned char GetBool() const;  // the stored byte; 255 marks a blank text read
  KxVector GetVector() const;
  KxMatrix4 GetMatrix() const;
  KxString GetString() const;
  KxColor3ub GetColor3ub() const;
  KxIntCoord2D GetIntCoord2D() const;
  KxColorA GetColorA() const;
  KxRefCountClass* GetObject() const;  // no new reference; null unless an object value
  KxPartItem GetPartItem() const;

  // Text forms of the XML files. An object value is written as the fixed word
  // "Object": a memory address has no meaning outside the process, and nothing reads
  // it back.
  KxString ToString() const;
  // Stores the value a text gives for a type code, whatever the current type. Type 0
  // stores nothing; type 10 is traced and stores nothing; both give true. False only
  // for a code outside 0..12. Text for type 9 becomes an integer (numeric text) or a
  // string: objects never come back from text.
  bool FromString(KxString text, int type);

 private:
  bool Store(const void* data, int numBytes, int type);
  void ReleaseObject();

  int m_id;
  int m_type = KX_PT_UNDEFINED;
  KxUbyteArray m_bytes;
};
