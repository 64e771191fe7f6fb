#pragma once
// The list behaviour that the cut-plane, cut-surface and iso-surface managers share: the
// item the user works on (current), new items made from a template or from the current
// item, removal that hands the current item on, and the setters that act on one item or
// on all. Index rule of the one-or-all setters: -1 all items, an index in the list that
// item; any other index changes nothing, so that a stale index never edits another item.
#include "KxSceneItemManager.h"  // base class

// The result of an item that a search compares.
enum KxSceneItemResultKind : int {
  KX_ITEM_MAP_SCALAR_RESULT = 0,
  KX_ITEM_CONTOUR_RESULT = 1,
  KX_ITEM_MAP_VECTOR_RESULT = 2,
};

class KxSceneItemListManager : public KxSceneItemManagerBase {
 public:
  // addSite names the operation and sourceFile the file in allocation failures.
  KxSceneItemListManager(const char* addSite, const char* sourceFile);
  ~KxSceneItemListManager() override;

  // A new item with the ID (-1: the first free one from 0), a copy of the template or,
  // with copyCurrent and a current item, of the current item (definition and attribute
  // record); its part colour is the default colour for the number of items held before.
  // It becomes current. The index; -1 when the ID is in use or memory ran out (the
  // allocation error recorded; nothing added in either case).
  int Add(int id, bool copyCurrent = false);
  // -1 removes all and clears the current item. A removed current item hands over to the
  // item now at its index, or the last one when it was the last. An index outside the
  // list does nothing.
  void RemoveAt(int index);
  // False when no item has the ID.
  bool Remove(int id);
  void Reset() override;

  int GetCurrentID() const { return m_iCurrentID; }
  // -1 when the current ID names no item.
  int GetCurrentIndex() const { return m_iCurrentID < 0 ? -1 : FindIndex(m_iCurrentID); }
  // -1 clears; an ID not in the list returns false and keeps the current item.
  bool SetCurrentID(int id);
  // The item at the index becomes current; false, unchanged, outside the list.
  bool SetCurrentIndex(int index);

  // -1: 0 and the last index (last = -1 on an empty list); an index in the list: itself
  // twice; false for any other index.
  bool GetIndexRange(int index, int& first, int& last) const;

  // One-or-all setters (index rule above); each changed item counts a change.
  void SetMapScalarResultID(int index, const KxResultID& id);
  void SetContourResultID(int index, const KxResultID& id);
  void SetMapVectorResultID(int index, const KxResultID& id);
  // Counts a change, so every frame recomputes the item.
  void Touch(int index);
  // Copies the record into the attributes of the items (the attribute copy).
  void SetPartAttributes(int index, const KxFrameSetPartAttributes& attributes);

  // The first item with the result in the role of `kind` (KxSceneItemResultKind); -1 when
  // none or for another kind.
  int FindByResult(int kind, const KxResultID& id) const;

  // What new items start from.
  virtual KxSceneItemDefinition& GetTemplateDefinition() = 0;
  virtual KxFrameSetPartAttributes& GetTemplateAttributes() = 0;

 protected:
  // The items [first, last] the index rule selects; false when it selects none.
  bool ResolveIndex(int index, int* first, int* last) const;
  // Copies of the manager's own types (definition assignment, attribute copy).
  virtual void CopyDefinition(KxSceneItemDefinition& to,
                              const KxSceneItemDefinition& from) const = 0;
  virtual KxFrameSetPartAttributes* CreateAttributes() const;
  virtual void CopyAttributes(KxFrameSetPartAttributes& to,
                              const KxFrameSetPartAttributes& from) const;
  const char* GetAddSite() const { return m_addSite; }

 private:
  const char* m_addSite;
  const char* m_sourceFile;
  int m_iCurrentID = -1;
};
