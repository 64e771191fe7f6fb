// Element results as the FEM model keeps them: one record per element result over all
// parts of a geometry (key, value range, one counted per-part record per part), and the
// per-part record itself. Only what the model needs so far: the per-part record carries
// no values yet, and its reference count tells whether a display part still holds it.
#ifndef KXDATAELEMENTRESULT_H
#define KXDATAELEMENTRESULT_H

#include "KxIntPair.h"         // the result key is held by value
#include "KxOTemplateArray.h"  // the per-part records are a counting pointer array
#include "KxObject.h"          // base class
#include "KxRange.h"           // the value range is held by value

class KxDataPartElementResult : public KxRefCountClass {
 public:
  KxDataPartElementResult();

 protected:
  ~KxDataPartElementResult() override;
};

class KxDataPartElementResultRCArray
    : public KxAEX<KxDataPartElementResult*, KxARC<KxDataPartElementResult*>, KxADP*,
                   KxANP<KxDataPartElementResult*, KxADP*>> {};

class KxDataElementResult : public KxRefCountClass {
 public:
  KxDataElementResult();

  // (result ID, section ID); (-1, -1) until set.
  const KxIntCoord2D& GetKey() const { return m_key; }
  void SetKey(const KxIntCoord2D& key) { m_key = key; }
  KxFloatRangeID& GetRange() { return m_range; }
  const KxFloatRangeID& GetRange() const { return m_range; }

  int GetNumPartResults() const { return m_apPartResults.GetSize(); }
  // No range check; null for a part without a record.
  KxDataPartElementResult* GetPartResult(int i) const { return m_apPartResults.GetAt(i); }
  // Counted replacement.
  void SetPartResult(int i, KxDataPartElementResult* p) { m_apPartResults.SetAt(i, p, true); }
  // Takes a reference, then appends; false (the reference given back) when the array
  // cannot grow.
  bool AddPartResult(KxDataPartElementResult* p);
  // Releases the records at and beyond n; new slots are empty.
  bool SetNumPartResults(int n) { return m_apPartResults.SetSize(n, -1); }

 protected:
  ~KxDataElementResult() override;

 private:
  KxIntCoord2D m_key;
  KxFloatRangeID m_range;
  KxDataPartElementResultRCArray m_apPartResults;
};

#endif
