#pragma once
// The common shape of the frame set's scene-item managers (cut planes, cut surfaces,
// iso-surfaces, iso-volumes, particle traces): a list of definitions, each with an ID, a
// change counter that frames compare with the copy they computed from, the element set
// filter of the case and the results it shows, and parallel to it one part-attribute
// record per item. The named managers derive from it and add their own members.
#include "KxFrameSetPartAttributes.h"  // the per-item attribute records
#include "KxSceneItemDefinition.h"     // the definitions it lists
#include "KxIntPairArray.h"            // result lists
#include "KxObject.h"                  // base class
#include "KxOTemplateArray.h"          // the owning lists

class KxFrameSet;

// The shared list logic; D derives from KxSceneItemDefinition.
class KxSceneItemManagerBase : public KxObject {
 public:
  KxSceneItemManagerBase();
  ~KxSceneItemManagerBase() override;
  KxSceneItemManagerBase(const KxSceneItemManagerBase&) = delete;
  KxSceneItemManagerBase& operator=(const KxSceneItemManagerBase&) = delete;

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }

  int GetNumItems() const { return m_pDefinitions->GetSize(); }
  // No index checks.
  KxSceneItemDefinition* GetDefinition(int index) const { return m_pDefinitions->GetAt(index); }
  KxFrameSetPartAttributes* GetPartAttributes(int index) const
  {
    return m_apAttributes.GetAt(index);
  }
  int GetItemID(int index) const { return m_pDefinitions->GetAt(index)->GetID(); }
  // -1 when absent.
  int FindIndex(int id) const;
  // The smallest ID at or above start that no item uses.
  int GetFreeID(int start) const;
  // A new item with the ID (-1: the first free one from 0); its index, -1 when the ID
  // exists or memory ran out (nothing added).
  int Add(int id);
  // Deletes every definition and attribute record.
  void RemoveAll();
  // Deletes the definition and attribute record at the index and closes the gap.
  void RemoveItemAt(int index);
  // Back to no items.
  virtual void Reset();
  // Every item whose filter differs takes the new one and counts a change.
  void SetSetFilter(unsigned char mask, unsigned char value);
  // Counts a change on every item (the next generation recomputes them all).
  void TouchAll();
  // Empties the list, then adds each defined (first value >= 0) mapped scalar, contour and
  // item-specific scalar result once, in list order; the count.
  int GetScalarResultIDs(KxIntPairArray& ids) const;
  int GetVectorResultIDs(KxIntPairArray& ids) const;

 protected:
  // A new definition of the manager's kind; null when memory ran out.
  virtual KxSceneItemDefinition* CreateDefinition() const = 0;
  // Appends a made definition and its record, owned from then on; the index, or -1
  // (nothing taken) when the lists cannot grow.
  int AppendItem(KxSceneItemDefinition* item, KxFrameSetPartAttributes* attributes);
  // The list that holds the definitions: a member of the named manager, of its own
  // kind, set in its constructor before any other use. It deletes the definitions when
  // the manager goes.
  void SetDefinitionArray(KxSceneItemDefinitionArray* definitions) { m_pDefinitions = definitions; }

 private:
  class AttributeArray : public KxAEX<KxFrameSetPartAttributes*, KxANRC<KxFrameSetPartAttributes*>,
                                      KxADP*, KxANP<KxFrameSetPartAttributes*, KxADP*>> {};

  KxSceneItemDefinitionArray* m_pDefinitions = nullptr;
  AttributeArray m_apAttributes;
  KxFrameSet* m_pFrameSet = nullptr;
};
