#pragma once
// The answers of a result query: one record per queried item, result and state, with
// the keys that identify it and the values found (one for a scalar query, three for a
// vector query). The consumer (typically a curve of a result over the states) pulls the
// values that match a key pattern in which one key may be a wildcard, optionally sorted
// by that key. The collection owns its records.
#include "KxArray.h"           // the values of a record
#include "KxError.h"           // base class
#include "KxOTemplateArray.h"  // the records
#include "KxObject.h"          // base class

class KxDataValueRecord {
 public:
  int m_iQueryKind = -1;
  int m_iResultID = -1;
  int m_iReserved = -1;
  int m_iStateID = -1;
  int m_iPartID = -1;
  int m_iItemID = -1;  // the item's ID, or its index + 1 when it has none
  unsigned char m_ucItemType = 255;
  KxFloatArray m_afValues;

  KxDataValueRecord() = default;
  // Keys, item type and a copy of the values (none when the copy cannot be allocated).
  KxDataValueRecord(const KxDataValueRecord& other);
  KxDataValueRecord& operator=(const KxDataValueRecord& other);

  void AddValue(float v) { m_afValues.Add(v); }
  // The values become exactly these three.
  void SetValues(float x, float y, float z);
  // The values become a copy of the array; false when it cannot be allocated (the
  // record then holds none).
  bool SetValues(const KxFloatArray& values);
  // A copy of the values into `values`; false when it cannot be allocated.
  bool GetValues(KxFloatArray& values) const;
  // The first value, 3.4028235e38 (undefined) when there is none.
  float GetFirstValue() const;
  // The first three values; false when there are fewer.
  bool GetVectorValue(KxVector& vector) const;
};
typedef KxDataValueRecord KxDataValue;

class KxDataValueRecordPtrArray : public KxAEX<KxDataValueRecord*, KxANRC<KxDataValueRecord*>,
                                               KxADP*, KxANP<KxDataValueRecord*, KxADP*>> {};

class KxDataValueCollection : public KxObject, public KxErrorBase {
 public:
  KxDataValueCollection();
  ~KxDataValueCollection() override;
  KxDataValueCollection(const KxDataValueCollection&) = delete;
  KxDataValueCollection& operator=(const KxDataValueCollection&) = delete;

  // Appends a copy; its index, or -1 (1002 recorded when the copy cannot be made).
  int AddValue(const KxDataValueRecord& record);
  int GetNumValues() const { return m_apRecords.GetSize(); }
  const KxDataValueRecord* GetValue(int index) const { return m_apRecords.GetAt(index); }
  // Appends the values of every record matching key1 (result ID), key2 (state ID), key3
  // (part ID) and key4 (item ID), a negative key matching any value, and the item type
  // (255: any). At most one key may be negative (1007 otherwise). ids receives per match
  // the state ID, result ID, item ID or part ID for a wildcard key 1, 2, 3 or 4 (the
  // result ID without a wildcard). With sort the records are first ordered by the
  // wildcard key.
  bool GetValues(int key1, int key2, int key3, int key4, unsigned char itemType,
                 KxFloatArray& values, KxIntArray* ids, bool sort);
  // Orders the records by result ID, state ID, part ID or item ID (kind 0 to 3).
  bool SortValues(int kind, bool ascending);
  // Deletes every record.
  void Clear() { m_apRecords.RemoveAll(); }

 private:
  KxDataValueRecordPtrArray m_apRecords;
};
