// One FEM model as loaded for one state: its geometry and the results read for that state,
// which the model keeps in lists identified by key (result ID, section ID) or by ID. Every
// result keeps its per-part entries in the order of the geometry's parts, so entry i of a
// result belongs to part i of the geometry. The model also converts between displacement
// and vector results, computes ranges and boxes, rescales displacements and fills item
// sets from element properties or value ranges.
//
// Six lists: scalar, vector and element results by key (result ID, section ID; exact
// match), displacements, visibility results and transformations by ID. Each list holds
// one reference per entry; slots may be empty; lookups give the first match in list
// order; adding does not check for an entry with the same key (callers remove first);
// removing a list of keys removes, for each, the first entry that has it.
#ifndef KXDATAFEMMODEL_H
#define KXDATAFEMMODEL_H

#include <vector>  // the elements found in a scalar range

#include "KxOTemplateArray.h"  // the result lists are counting pointer arrays
#include "KxObject.h"          // base class

class KxBoundingBox;
class KxDataDisplacements;
class KxDataElementResult;
class KxDataFEMGeometry;
class KxDataScalarResult;
class KxDataSet;
class KxDataTransformations;
class KxDataVectorResult;
class KxDataVisibilityResult;
class KxFloatRange;
class KxPartItem;
class KxFloatRangeID;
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

  // ---- scalar results, by key
  int GetNumScalarResults() const { return m_apScalarResults.GetSize(); }
  KxDataScalarResult* GetScalarResultAt(int index) const { return m_apScalarResults.GetAt(index); }
  void SetScalarResultAt(int index, KxDataScalarResult* result);
  bool SetNumScalarResults(int n);
  int FindScalarResultIndex(const KxIntCoord2D& key) const;
  KxDataScalarResult* GetScalarResult(const KxIntCoord2D& key) const;
  bool RemoveScalarResultAt(int index);
  bool RemoveScalarResult(const KxIntCoord2D& key);
  bool RemoveScalarResults(const KxIntPairArray& keys);
  int AddScalarResult(KxDataScalarResult* result);

  // ---- vector results, by key
  int GetNumVectorResults() const { return m_apVectorResults.GetSize(); }
  KxDataVectorResult* GetVectorResultAt(int index) const { return m_apVectorResults.GetAt(index); }
  void SetVectorResultAt(int index, KxDataVectorResult* result);
  bool SetNumVectorResults(int n);
  int FindVectorResultIndex(const KxIntCoord2D& key) const;
  KxDataVectorResult* GetVectorResult(const KxIntCoord2D& key) const;
  bool RemoveVectorResultAt(int index);
  bool RemoveVectorResult(const KxIntCoord2D& key);
  bool RemoveVectorResults(const KxIntPairArray& keys);
  int AddVectorResult(KxDataVectorResult* result);

  // ---- element results, by key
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

  // ---- displacements, by ID; the list forms with null remove every entry
  int GetNumDisplacements() const { return m_apDisplacements.GetSize(); }
  KxDataDisplacements* GetDisplacementsAt(int index) const
  {
    return m_apDisplacements.GetAt(index);
  }
  void SetDisplacementsAt(int index, KxDataDisplacements* displacements);
  bool SetNumDisplacements(int n);
  int FindDisplacementsIndex(int id) const;
  KxDataDisplacements* GetDisplacements(int id) const;
  bool RemoveDisplacementsAt(int index);
  bool RemoveDisplacements(int id);
  bool RemoveDisplacementsList(const KxIntArray* ids);
  int AddDisplacements(KxDataDisplacements* displacements);

  // ---- visibility results, by ID
  int GetNumVisibilityResults() const { return m_apVisibilityResults.GetSize(); }
  KxDataVisibilityResult* GetVisibilityResultAt(int index) const
  {
    return m_apVisibilityResults.GetAt(index);
  }
  void SetVisibilityResultAt(int index, KxDataVisibilityResult* result);
  bool SetNumVisibilityResults(int n);
  int FindVisibilityResultIndex(int id) const;
  KxDataVisibilityResult* GetVisibilityResult(int id) const;
  bool RemoveVisibilityResultAt(int index);
  bool RemoveVisibilityResult(int id);
  bool RemoveVisibilityResults(const KxIntArray* ids);
  int AddVisibilityResult(KxDataVisibilityResult* result);

  // ---- transformations, by ID
  int GetNumTransformations() const { return m_apTransformations.GetSize(); }
  KxDataTransformations* GetTransformationsAt(int index) const
  {
    return m_apTransformations.GetAt(index);
  }
  void SetTransformationsAt(int index, KxDataTransformations* transformations);
  bool SetNumTransformations(int n);
  int FindTransformationsIndex(int id) const;
  KxDataTransformations* GetTransformations(int id) const;
  bool RemoveTransformationsAt(int index);
  bool RemoveTransformations(int id);
  bool RemoveTransformationsList(const KxIntArray* ids);
  int AddTransformations(KxDataTransformations* transformations);

  // ---- ranges: reset the output, merge the chosen results' ranges (result ID -1 or ID
  // -1: all), and answer whether the output is valid. The mode is the mapping passed to
  // KxDataScalarResult::GetRange.
  bool GetScalarRange(const KxIntCoord2D& key, KxFloatRangeID& out, int mode) const;
  bool GetVectorRange(const KxIntCoord2D& key, KxFloatRangeID& out) const;
  bool GetDisplacementRange(int displacementID, KxFloatRangeID& out) const;

  // ---- boxes. A part's box comes from the displaced nodes of the displacement result
  // with that ID when there is one (false when it has none for the part), else from the
  // part's nodes; it is moved by the part's matrix of the transformation with that ID
  // when there is one. False without geometry or part. GetBoundingBox resets the output
  // and adds every part's box; false only without geometry.
  bool GetPartBoundingBox(KxBoundingBox& out, int partIndex, int displacementID,
                          int transformationID) const;
  bool GetBoundingBox(KxBoundingBox& out, int displacementID, int transformationID) const;

  // Recomputes the displaced positions of the displacement result for a new factor, from
  // the vector result with the key (result ID >= 0) or else from the displacement kept
  // per part. Nothing without that displacement result or geometry. False when a part
  // could not be rescaled (too few vectors); the other parts are done.
  bool SetDisplacementScaleFactor(float factor, int displacementID, const KxIntCoord2D& key);

  // Displacement -> vector result under key (ID, -1), and vector result -> displacement
  // with ID = the key's result ID. An existing target is kept as it is unless replace is
  // on; the source goes unless keep is on. False when the source or the geometry is
  // missing or on an allocation failure (results already converted stay).
  bool CreateVectorResult(int displacementID, bool keep, bool replace);
  bool CreateDisplacements(const KxIntCoord2D& key, bool keep, bool replace);

  // Drops the results nobody else uses and returns how many went. The key lists name the
  // scalar and vector results in use. An element or displacement result goes when it has
  // per-part entries and none of them is held by anyone but the result itself.
  // Visibility results and transformations stay.
  int DeleteUnusedResults(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);

  // Adds to an element set (item type 4) every element of the chosen parts (part ID -1:
  // all) whose user property k (0..2) has one of the values; items are (geometry ID, part
  // ID, element index). False for another set type, a property index outside 0..2 or
  // without geometry.
  bool AddElementsByPropertyToSet(KxDataSet& set, int property, int partID,
                                  const KxIntArray& values) const;
  // Adds to an element set (item type 4) the elements, to a node set (item type 1) the
  // nodes, of the chosen parts whose value of the scalar result with the key lies in the
  // range (element values as KxDataPartScalarResult::GetElementValue gives them). False
  // without that result or geometry.
  bool AddItemsInRangeToSet(KxDataSet& set, const KxIntCoord2D& key, int partID,
                            const KxFloatRange& range) const;
  // Appends those elements as set items (geometry ID, part ID, element index), part by
  // part in the geometry's order: each part's run is in set order.
  bool GetElementsInScalarRange(const KxIntCoord2D& key, int partID, const KxFloatRange& range,
                                std::vector<KxPartItem>& items) const;

 protected:
  // Releases every result of the six lists, then the geometry.
  ~KxDataFEMModel() override;

 private:
  int m_iID = -1;
  KxDataFEMGeometry* m_pGeometry = nullptr;
  KxDataFEMModelResultList<KxDataDisplacements> m_apDisplacements;
  KxDataFEMModelResultList<KxDataScalarResult> m_apScalarResults;
  KxDataFEMModelResultList<KxDataVectorResult> m_apVectorResults;
  KxDataFEMModelResultList<KxDataVisibilityResult> m_apVisibilityResults;
  KxDataFEMModelResultList<KxDataElementResult> m_apElementResults;
  KxDataFEMModelResultList<KxDataTransformations> m_apTransformations;
};

#endif
