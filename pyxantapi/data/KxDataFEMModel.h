// One FEM model as loaded for one state: its geometry and the results read for that state,
// which the model keeps in lists identified by key (result ID, section ID) or by ID. Every
// result keeps its per-part entries in the order of the geometry's parts, so entry i of a
// result belongs to part i of the geometry. The model also fills item sets from element
// properties.
//
// So far the model keeps its element results; the per-part scalar, vector, displacement,
// visibility and transformation results join it with their classes.
#ifndef KXDATAFEMMODEL_H
#define KXDATAFEMMODEL_H

#include "KxOTemplateArray.h"  // the result lists are counting pointer arrays
#include "KxObject.h"          // base class

class KxDataElementResult;
class KxDataFEMGeometry;
class KxDataSet;
class KxIntArray;
class KxIntCoord2D;
class KxIntPairArray;

// A result list: one reference per entry, slots may be empty, lookups give the first
// match in list order.
template <class T>
class KxDataFEMModelResultList : public KxAEX<T*, KxARC<T*>, KxADP*, KxANP<T*, KxADP*>> {
 public:
  template <class Match>
  int FindIndex(Match match) const
  {
    for (int i = 0; i < this->GetSize(); i++)
      if (this->GetAt(i) && match(*this->GetAt(i))) return i;
    return -1;
  }
  // Releases the entry and closes the gap; false for an empty slot or outside the list.
  bool RemoveEntry(int index)
  {
    if (index < 0 || index >= this->GetSize() || !this->GetAt(index)) return false;
    this->RemoveAt(index, 1, true);
    return true;
  }
  // Takes a reference and appends; -1 (the reference given back) when the list cannot
  // grow.
  int AddEntry(T* entry)
  {
    const int index = this->Add(entry);
    if (index < 0) KxRefCountClass::Release(entry);
    return index;
  }
};

class KxDataFEMModel : public KxRefCountClass {
 public:
  KxDataFEMModel();

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  KxDataFEMGeometry* GetGeometry() const { return m_pGeometry; }
  // Counted replace; the same geometry changes nothing.
  void SetGeometry(KxDataFEMGeometry* geometry);
  // The index of the first part with the ID; -1 without geometry or such a part.
  int GetPartIndex(int partID) const;

  // ---- element results, by key (result ID, section ID; exact match)
  int GetNumElementResults() const { return m_apElementResults.GetSize(); }
  KxDataElementResult* GetElementResultAt(int index) const
  {
    return m_apElementResults.GetAt(index);
  }
  void SetElementResultAt(int index, KxDataElementResult* result);
  // Releases the entries from n on; new slots are empty.
  bool SetNumElementResults(int n);
  int FindElementResultIndex(const KxIntCoord2D& key) const;
  KxDataElementResult* GetElementResult(const KxIntCoord2D& key) const;
  bool RemoveElementResultAt(int index);
  bool RemoveElementResult(const KxIntCoord2D& key);
  // For each key the first entry that has it; keys without an entry are skipped.
  bool RemoveElementResults(const KxIntPairArray& keys);
  // No check for an entry with the same key: callers remove first.
  int AddElementResult(KxDataElementResult* result);

  // Drops the results nobody else uses and returns how many went. The key lists name the
  // scalar and vector results in use. An element result goes when it has per-part
  // entries and none of them is held by anyone but the result itself.
  int DeleteUnusedResults(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);

  // Adds to an element set (item type 4) every element of the chosen parts (part ID -1:
  // all) whose user property k (0..2) has one of the values; items are (geometry ID, part
  // ID, element index). False for another set type, a property index outside 0..2 or
  // without geometry.
  bool AddElementsByPropertyToSet(KxDataSet& set, int property, int partID,
                                  const KxIntArray& values) const;

 protected:
  // Releases every result, then the geometry.
  ~KxDataFEMModel() override;

 private:
  int m_iID = -1;
  KxDataFEMGeometry* m_pGeometry = nullptr;
  KxDataFEMModelResultList<KxDataElementResult> m_apElementResults;
};

#endif
