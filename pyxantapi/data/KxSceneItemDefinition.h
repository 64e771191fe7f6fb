#pragma once
// What every scene-item definition (cut plane, cut surface, iso-surface, iso-volume,
// particle trace) has: an ID, a change counter that the computed items compare with the
// copy they were made from, the element set filter and the results it shows. The
// definitions sit below the frames because the FEM parts and display parts that compute
// the items read them.
#include "KxIntPair.h"       // result IDs are held by value
#include "KxIntPairArray.h"  // result lists

// Fields every scene-item definition has.
class KxSceneItemDefinition {
 public:
  virtual ~KxSceneItemDefinition();

  int GetID() const { return m_iID; }
  void SetID(int id);
  int GetChangeCounter() const { return m_iChangeCounter; }
  // Counts one change: frames recompute the item from it.
  void Touch() { m_iChangeCounter++; }
  // An element takes part when (its flags & mask) == value; a change counts.
  bool SetSetFilter(unsigned char mask, unsigned char value);
  unsigned char GetSetFilterMask() const { return m_ucSetFilterMask; }
  unsigned char GetSetFilterValue() const { return m_ucSetFilterValue; }
  // Results shown on the item; (-1, -1) for none. A change counts.
  bool SetMapScalarResultID(const KxResultID& id);
  const KxResultID& GetMapScalarResultID() const { return m_mapScalarResultID; }
  bool SetContourResultID(const KxResultID& id);
  const KxResultID& GetContourResultID() const { return m_contourResultID; }
  bool SetMapVectorResultID(const KxResultID& id);
  const KxResultID& GetMapVectorResultID() const { return m_mapVectorResultID; }
  // Only visible parts contribute to the item; a change counts.
  bool SetVisiblePartsOnly(bool on);
  bool GetVisiblePartsOnly() const { return m_bVisiblePartsOnly; }
  // The scalar results the item needs beyond the mapped and contour ones (an iso value,
  // a trace's method); appended each once.
  virtual void AddOwnScalarResultIDs(KxIntPairArray& ids) const;
  virtual void AddOwnVectorResultIDs(KxIntPairArray& ids) const;

 private:
  int m_iID = -1;
  int m_iChangeCounter = 0;
  unsigned char m_ucSetFilterMask = 0;
  unsigned char m_ucSetFilterValue = 0;
  KxResultID m_mapScalarResultID;
  KxResultID m_contourResultID;
  KxResultID m_mapVectorResultID;
  bool m_bVisiblePartsOnly = false;
};
