// The answer of a reader that evaluates result queries itself: one value record per
// (state, result, item) asked about, looked up again by key. A lookup may leave one key
// open (a wildcard); the records are then sorted by that key first, so the values come
// back in key order, and the sort stays in effect for later lookups.
#ifndef KXFRDATAVALUECOLLECTION_H
#define KXFRDATAVALUECOLLECTION_H

#include "KxArray.h"           // the values of a record
#include "KxError.h"           // base class
#include "KxOTemplateArray.h"  // the owning record list
#include "KxObject.h"          // base class

struct KxFRDataValue {
  int m_iStateID = -1;
  int m_iResultID = -1;  // the reader's result ID
  int m_iKey3 = -1;      // two keys free for the reader, never used for lookups
  int m_iKey4 = -1;
  int m_iGroupIndex = -1;            // the element or node group holding the item
  int m_iItemValue = -1;             // node or element ID, or position in the group
  unsigned char m_ucSubIndex = 255;  // local node or face number; 255 for none
  KxFloatArray m_afValues;

  void SetValues(const KxFloatArray& values) { m_afValues = values; }
};

// Key positions for SortValues and the wildcard rule.
const int KX_FR_KEY_RESULT = 0;
const int KX_FR_KEY_STATE = 1;
const int KX_FR_KEY_GROUP = 2;
const int KX_FR_KEY_ITEM = 3;

class KxFRDataValueCollection : public KxObject, public KxErrorBase {
 public:
  KxFRDataValueCollection();
  ~KxFRDataValueCollection() override;
  KxFRDataValueCollection(const KxFRDataValueCollection&) = delete;
  KxFRDataValueCollection& operator=(const KxFRDataValueCollection&) = delete;

  // Stores a copy at the end; its position, or -1 (1002 recorded when the copy cannot
  // be made, nothing when the list cannot grow).
  int AddValue(const KxFRDataValue& value);
  // Reorders the records by the key at that position (KX_FR_KEY_...); false with 1002
  // when the sort arrays cannot be made. The order of equal keys is not kept.
  bool SortValues(int keyPosition, bool ascending);
  // Appends the values of every matching record, records in list order. A negative
  // result, state, group or item key is a wildcard (the records get sorted by it);
  // sub-index 255 matches every sub-index. Two or more wildcards: false with 1007 and
  // the output untouched.
  bool GetValues(int resultID, int stateID, int groupIndex, int itemValue, unsigned char subIndex,
                 KxFloatArray& values);

  int GetNumValues() const { return m_apValues.GetSize(); }
  const KxFRDataValue* GetValue(int i) const { return m_apValues[i]; }

 private:
  KxAEX<KxFRDataValue*, KxANRC<KxFRDataValue*>, KxADP*, KxANP<KxFRDataValue*, KxADP*>> m_apValues;
};

#endif
