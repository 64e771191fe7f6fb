// Element results: values attached to the elements of a part and drawn as labels
// (scalars at points) or as line symbols (vectors at points), independent of fringes.
//
//   KxDataElementResult1D    scalar values at points of one element
//   KxDataElementResult3D    vectors at points of one element, with a kind and colour each
//   KxDataPartElementResult  the records of all elements of one geometry part, one slot
//                            per element (null: the element has none), plus the part's
//                            drawing settings
//   KxDataElementResult      one element result over all geometry parts (counted
//                            per-part records, shared with the display parts)
//
// Positions are element parametric coordinates while the positions-parametric flag is
// set, model coordinates otherwise. A value (or a vector component) above 2.99e38 is
// undefined. Failed growth is reported through KxReportAllocError and the operation
// returns false, keeping what it held before.
#ifndef KXDATAELEMENTRESULT_H
#define KXDATAELEMENTRESULT_H

#include "KxArray.h"           // positions, values, vectors and kinds are typed arrays
#include "KxColor.h"           // item colours are RGB byte records
#include "KxIntPair.h"         // the result key is held by value
#include "KxOTemplateArray.h"  // the per-element and per-part slots are pointer arrays
#include "KxObject.h"          // base class
#include "KxRange.h"           // the value range is held by value

class KxDataElementResult1D : public KxObject {
 public:
  KxDataElementResult1D();
  ~KxDataElementResult1D() override;
  KxDataElementResult1D(const KxDataElementResult1D&) = delete;
  KxDataElementResult1D& operator=(const KxDataElementResult1D&) = delete;

  // Plain access, no bounds check.
  int GetNumValues() const { return m_afValues.GetCount(); }
  float GetValue(int i) const { return m_afValues[i]; }
  void SetValue(int i, float v) { m_afValues[i] = v; }
  const KxVector& GetPosition(int i) const { return m_avPositions[i]; }
  void SetPosition(int i, const KxVector& p) { m_avPositions[i] = p; }
  const KxVectorArray& GetPositions() const { return m_avPositions; }
  const KxFloatArray& GetValues() const { return m_afValues; }

  bool GetParametricPositions() const { return m_ubParametricPositions != 0; }
  void SetParametricPositions(bool on) { m_ubParametricPositions = on ? 1 : 0; }

  // n below 1 frees both arrays; otherwise both hold exactly n entries (contents
  // dropped). False when either cannot be allocated.
  bool SetNumValues(int n);
  // Appends to both arrays; false when either cannot grow.
  bool AddValue(const KxVector& position, float value);
  // Every defined value times factor.
  void ScaleValues(float factor);
  // Positions, values and the positions-parametric flag; the range-filter flag stays.
  bool Copy(const KxDataElementResult1D& from);

  // Set: the drawing skips points outside the part record's coordinate ranges.
  unsigned char m_ubRangeFilter = 0;

 private:
  KxVectorArray m_avPositions;
  KxFloatArray m_afValues;
  unsigned char m_ubParametricPositions = 1;
};

class KxDataElementResult3D : public KxObject {
 public:
  KxDataElementResult3D();
  ~KxDataElementResult3D() override;
  KxDataElementResult3D(const KxDataElementResult3D&) = delete;
  KxDataElementResult3D& operator=(const KxDataElementResult3D&) = delete;

  // Plain access, no bounds check.
  int GetNumItems() const { return m_avVectors.GetCount(); }
  const KxVector& GetPosition(int i) const { return m_avPositions[i]; }
  void SetPosition(int i, const KxVector& p) { m_avPositions[i] = p; }
  const KxVector& GetVector(int i) const { return m_avVectors[i]; }
  void SetVector(int i, const KxVector& v) { m_avVectors[i] = v; }
  // The drawing reads the kind as the item's segment type.
  int GetItemKind(int i) const { return m_aiItemKinds[i]; }
  void SetItemKind(int i, int kind) { m_aiItemKinds[i] = kind; }
  const KxColor3ub& GetItemColor(int i) const { return m_aItemColors[i]; }
  void SetItemColor(int i, const KxColor3ub& rgb) { m_aItemColors[i] = rgb; }
  int GetNumItemKinds() const { return m_aiItemKinds.GetCount(); }
  int GetNumItemColors() const { return m_aItemColors.GetSize(); }

  bool GetParametricPositions() const { return m_ubParametricPositions != 0; }
  void SetParametricPositions(bool on) { m_ubParametricPositions = on ? 1 : 0; }
  // Set: the drawing maps the vectors through the element.
  bool GetParametricVectors() const { return m_ubParametricVectors != 0; }
  void SetParametricVectors(bool on) { m_ubParametricVectors = on ? 1 : 0; }

  // n below 1 empties all four arrays (true); otherwise positions and vectors hold
  // exactly n entries, every kind 1 and every colour white. False when a step fails.
  bool SetNumItems(int n);
  // Appends position, vector and kind (and the colour); false when a step fails.
  bool AddItem(const KxVector& position, const KxVector& vector, int kind);
  bool AddItem(const KxVector& position, const KxVector& vector, int kind, const KxColor3ub& rgb);
  // Every vector whose three components are defined, times factor.
  void ScaleVectors(float factor);
  // Both vector arrays, the three flags, the kinds and the colours.
  bool Copy(const KxDataElementResult3D& from);

  // Set: the drawing skips points outside the part record's coordinate ranges.
  unsigned char m_ubRangeFilter = 0;

 private:
  // Positions, vectors and the kind slot of one more item; false when one cannot grow.
  bool AppendItem(const KxVector& position, const KxVector& vector, int kind);

  KxVectorArray m_avPositions;
  KxVectorArray m_avVectors;
  unsigned char m_ubParametricPositions = 1;
  unsigned char m_ubParametricVectors = 0;
  KxIntArray m_aiItemKinds;
  KxOArray<KxColor3ub, const KxColor3ub&> m_aItemColors;
};

class KxDataElementResult1DPtrArray
    : public KxAEX<KxDataElementResult1D*, KxANRC<KxDataElementResult1D*>, KxADP*,
                   KxANP<KxDataElementResult1D*, KxADP*>> {};
class KxDataElementResult3DPtrArray
    : public KxAEX<KxDataElementResult3D*, KxANRC<KxDataElementResult3D*>, KxADP*,
                   KxANP<KxDataElementResult3D*, KxADP*>> {};

class KxDataPartElementResult : public KxRefCountClass {
 public:
  KxDataPartElementResult();

  // Slot counts (one slot per element of the part once a reader sized them).
  int GetNum1DResults() const { return m_ap1D.GetSize(); }
  int GetNum3DResults() const { return m_ap3D.GetSize(); }
  // Null for an element without a record and for e outside the slots.
  KxDataElementResult1D* Get1DResult(int e) const
  {
    return e >= 0 && e < m_ap1D.GetSize() ? m_ap1D.GetAt(e) : nullptr;
  }
  KxDataElementResult3D* Get3DResult(int e) const
  {
    return e >= 0 && e < m_ap3D.GetSize() ? m_ap3D.GetAt(e) : nullptr;
  }
  // Takes ownership of r and deletes the record held before (nothing for the same
  // record). e must lie below the slot count.
  void Set1DResult(int e, KxDataElementResult1D* r) { m_ap1D.SetAt(e, r, true); }
  void Set3DResult(int e, KxDataElementResult3D* r) { m_ap3D.SetAt(e, r, true); }
  // Append a slot holding r (owned); false when the slots cannot grow (r stays the
  // caller's).
  bool Add1DResult(KxDataElementResult1D* r) { return m_ap1D.Add(r) >= 0; }
  bool Add3DResult(KxDataElementResult3D* r) { return m_ap3D.Add(r) >= 0; }
  // Deletes the records in slots n and beyond; new slots are null.
  bool SetNum1DResults(int n) { return m_ap1D.SetSize(n < 0 ? 0 : n, -1); }
  bool SetNum3DResults(int n) { return m_ap3D.SetSize(n < 0 ? 0 : n, -1); }

  // Sums over the records present.
  int GetTotalNum1DValues() const;
  int GetTotalNum3DItems() const;
  // Widen range by every 1D value (undefined ones ignored) / by the length of every 3D
  // vector; the result is range.IsValid(). The range is not reset first.
  bool ComputeValueRange(KxFloatRange& range) const;
  bool ComputeVectorLengthRange(KxFloatRange& range) const;

  const KxColor3ub& GetColor() const { return m_color; }
  void SetColor(const KxColor3ub& rgb) { m_color = rgb; }
  bool GetUseItemColors() const { return m_ubUseItemColors != 0; }
  void SetUseItemColors(bool on) { m_ubUseItemColors = on ? 1 : 0; }

  // indices: element indices in ascending order. Each slot array that has slots loses
  // those slots (their records deleted); later slots move down.
  void RemoveElements(const KxIntArray& indices);
  // Each slot array that has slots gains n null slots at index (at or beyond the count:
  // the array is extended to index + n). False when a slot array cannot grow.
  bool InsertElements(int index, int n);
  // Replaces the records by copies of the other's (null slots stay null). The settings
  // (flag, ranges, colour, scale factor) are not copied. False after an allocation
  // failure, with the slots copied so far.
  bool Copy(const KxDataPartElementResult& from);

  // Fields in the record's order; the flag, the ranges and the scale factor are read
  // and written directly by readers and drawing.
 private:
  KxDataElementResult1DPtrArray m_ap1D;
  KxDataElementResult3DPtrArray m_ap3D;

 public:
  // Set: records of elements whose face-set element flag has its lowest bit set are
  // skipped; clear: records with parametric positions are skipped.
  unsigned char m_ubElementMapped = 1;
  // The boxes of the range filters, per axis.
  KxFloatRange m_ranges[3] = {{-1e30f, 1e30f}, {-1e30f, 1e30f}, {-1e30f, 1e30f}};

 private:
  KxColor3ub m_color{255, 255, 255};
  unsigned char m_ubUseItemColors = 0;

 public:
  // Copied by the frame generator into the display part's element-result holder.
  float m_fScaleFactor = 1.0f;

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
