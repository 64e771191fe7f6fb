#pragma once
// What every scene-item definition (cut plane, cut surface, iso-surface, iso-volume,
// particle trace) has: an ID, a name, a change counter that the computed items compare
// with the copy they were made from, the element set filter and the results it shows. The
// definitions sit below the frames because the FEM parts and display parts that compute
// the items read them.
#include "KxIntPair.h"         // result IDs are held by value
#include "KxIntPairArray.h"    // result lists
#include "KxOTemplateArray.h"  // the owning definition lists
#include "KxString.h"          // the name is held by value

// Fields every scene-item definition has. Every setter compares with the stored value
// and, only when it differs, stores it and counts one change; it returns whether it did.
// Copies take the change counter along, so a frame's copy tells whether it is stale.
class KxSceneItemDefinition {
 public:
  virtual ~KxSceneItemDefinition();

  int GetID() const { return m_iID; }
  bool SetID(int id);
  // Compared as text.
  const KxString& GetName() const { return m_name; }
  bool SetName(const KxString& name);
  int GetChangeCounter() const { return m_iChangeCounter; }
  // Counts one change: frames recompute the item from it.
  void Touch() { m_iChangeCounter++; }
  // An element takes part when (its flags & mask) == value; a change of either counts once.
  bool SetSetFilter(unsigned char mask, unsigned char value);
  unsigned char GetSetFilterMask() const { return m_ucSetFilterMask; }
  unsigned char GetSetFilterValue() const { return m_ucSetFilterValue; }
  void GetSetFilter(unsigned char* mask, unsigned char* value) const;
  // Results shown on the item; (-1, -1) for none.
  bool SetMapScalarResultID(const KxResultID& id);
  const KxResultID& GetMapScalarResultID() const { return m_mapScalarResultID; }
  // The result drawn as contour lines.
  bool SetContourResultID(const KxResultID& id);
  const KxResultID& GetContourResultID() const { return m_contourResultID; }
  bool SetMapVectorResultID(const KxResultID& id);
  const KxResultID& GetMapVectorResultID() const { return m_mapVectorResultID; }
  // Only visible parts contribute to the item.
  bool SetVisiblePartsOnly(bool on);
  bool GetVisiblePartsOnly() const { return m_bVisiblePartsOnly; }
  // The scalar results the item needs beyond the mapped and contour ones (an iso value,
  // a trace's method); appended each once.
  virtual void AddOwnScalarResultIDs(KxIntPairArray& ids) const;
  virtual void AddOwnVectorResultIDs(KxIntPairArray& ids) const;

 protected:
  // Stores the value and counts a change when it differs (floats exactly: a NaN on either
  // side always differs).
  template <class T>
  bool ChangeField(T& field, const T& value)
  {
    if (field == value) return false;
    field = value;
    Touch();
    return true;
  }

 private:
  int m_iID = -1;
  KxString m_name;
  int m_iChangeCounter = 0;
  unsigned char m_ucSetFilterMask = 0;
  unsigned char m_ucSetFilterValue = 0;
  KxResultID m_mapScalarResultID;
  KxResultID m_contourResultID;
  KxResultID m_mapVectorResultID;
  bool m_bVisiblePartsOnly = false;
};

// An owning list of definitions: removing an entry, or the list, deletes it.
class KxSceneItemDefinitionArray
    : public KxAEX<KxSceneItemDefinition*, KxANRC<KxSceneItemDefinition*>, KxADP*,
                   KxANP<KxSceneItemDefinition*, KxADP*>> {
 public:
  // The first definition with the ID; -1 when none.
  int FindIndex(int id) const;
};

// The list of a manager whose definitions are all of one kind, handed out as that kind.
template <class D>
class KxSceneItemArrayOf : public KxSceneItemDefinitionArray {
 public:
  // No index check.
  D* GetAt(int index) const { return static_cast<D*>(KxSceneItemDefinitionArray::GetAt(index)); }
};
