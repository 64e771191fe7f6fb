#pragma once
// The selected items of a frame set: the item kind selection works at, the switches that
// decide how a new item joins, and the settings with which the parts show selected
// items. The manager keeps the parts' highlight lists in step with the selection, so the
// part drawing needs no knowledge of it. The frame set creates it, tells it its frame set
// and clears it when the case is reset; every change touches the frame set.
#include "KxIntPair.h"         // (index, ID) pairs of the select-by-number calls
#include "KxOTemplateArray.h"  // the owning item list
#include "KxObject.h"          // base class
#include "KxString.h"          // the label text

class KxDataSet;
class KxFrame;
class KxFrameSet;
class KxPart;
class KxPickResult;
class KxSelectItem;

class KxSelectionManager : public KxObject {
 public:
  KxSelectionManager();
  ~KxSelectionManager() override;
  KxSelectionManager(const KxSelectionManager&) = delete;
  KxSelectionManager& operator=(const KxSelectionManager&) = delete;

  // Stores the owner and touches it when there is one.
  void SetFrameSet(KxFrameSet* frameSet);
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  void TouchFrameSet();

  // A change of kind empties the selection; the value is not checked.
  int GetSelectionType() const { return m_iSelectionType; }
  bool SetSelectionType(int kind);

  int GetNumItems() const { return m_apItems.GetSize(); }
  // Null outside 0..count-1: commands pass user numbers.
  KxSelectItem* GetItem(int index) const;
  // The first stored item from start on that the given item matches as a wildcard
  // pattern at the kind; -1 when none or when the item is not valid for the kind.
  int Find(const KxSelectItem& item, int kind, int start) const;
  // The same with a pattern of kind element; -1 at once without an element index.
  int FindElement(const KxIntPair& element, int partIndex, int partID, int geometryID,
                  int start) const;

  // Refuses items not valid for the selection kind. A new item replaces the selection
  // unless multiple selection is on; an item already selected is removed while toggle
  // selection is on and otherwise refreshed in place.
  bool Add(const KxSelectItem& item);
  // An item for the node or element (by `kind`) with the index and ID in the part, which
  // stands at `position` among its frame's parts; the frame stays unset.
  static KxSelectItem MakePartItem(const KxPart* part, int position, int kind, int index, int id);
  // Adds the items flagged for the selection, in order; an empty result clears the
  // selection unless multiple selection is on.
  bool AddPickResult(const KxPickResult& result);
  // False, nothing changed, for an index outside the list.
  bool Remove(int index);
  void Clear();

  // Switching multiple selection off keeps only the last item.
  void SetMultipleSelection(bool on);
  bool GetMultipleSelection() const { return m_bMultipleSelection; }
  void SetToggleSelection(bool on) { m_bToggleSelection = on; }
  bool GetToggleSelection() const { return m_bToggleSelection; }
  // On highlights every item, off clears the parts' highlights.
  void SetHighlightSelection(bool on);
  bool GetHighlightSelection() const { return m_bHighlightSelection; }

  // Read by the part drawing; each setter touches the frame set.
  void SetShowHighlight(bool show);
  bool GetShowHighlight() const { return m_bShowHighlight; }
  void SetHighlightColor(const unsigned char* rgb);
  const unsigned char* GetHighlightColor() const { return m_aubHighlightColor; }
  void SetHighlightLineWidth(int width);
  int GetHighlightLineWidth() const { return m_iHighlightLineWidth; }
  void SetLabelMode(int mode);
  int GetLabelMode() const { return m_iLabelMode; }
  void SetLabelParameter(int parameter);
  int GetLabelParameter() const { return m_iLabelParameter; }
  void SetLabelText(const KxString& text);
  const KxString& GetLabelText() const { return m_labelText; }

  // The parts' highlight lists. False without a frame set, for an index outside the list
  // or an item without an index for the kind.
  bool HighlightItem(int index, bool on);
  bool HighlightAll();
  bool ClearHighlights();

  // Selection by number: (number, part index, part ID, geometry ID, all parts). Element
  // calls need the element kind, node calls the node kind; by ID a negative ID fails.
  bool SelectElementByIndex(int index, int partIndex, int partID, int geometryID, bool allParts);
  bool SelectElementByID(int id, int partIndex, int partID, int geometryID, bool allParts);
  bool SelectNodeByIndex(int index, int partIndex, int partID, int geometryID, bool allParts);
  bool SelectNodeByID(int id, int partIndex, int partID, int geometryID, bool allParts);
  // (element or node (index, ID), part (index, ID), geometry ID, all parts) over the parts
  // of every frame; without allParts the first part that has the item ends the search.
  bool SelectElementInAllFrames(const KxIntPair& element, const KxIntPair& part, int geometryID,
                                bool allParts);
  bool SelectNodeInAllFrames(const KxIntPair& node, const KxIntPair& part, int geometryID,
                             bool allParts);
  // In one frame; a negative ID in the pair is completed from the part found.
  bool SelectElementInFrame(const KxFrame* frame, KxIntPair& element, const KxIntPair& part,
                            int geometryID);
  bool SelectNodeInFrame(const KxFrame* frame, KxIntPair& node, const KxIntPair& part,
                         int geometryID);

  // Item sets of the selection kind: the number of items inserted or removed; 0 for a set
  // of another kind.
  int AddToDataSet(KxDataSet* set);
  int RemoveFromDataSet(KxDataSet* set);

  void Dump() override;

 private:
  bool SelectByNumber(int kind, int number, bool byID, const KxIntPair& part, int geometryID,
                      bool allParts);
  bool SelectInAllFrames(int kind, const KxIntPair& item, const KxIntPair& part, int geometryID,
                         bool allParts);
  bool SelectInFrame(int kind, const KxFrame* frame, KxIntPair& item, const KxIntPair& part,
                     int geometryID);
  int TransferToDataSet(KxDataSet* set, bool insert);

  class ItemArray
      : public KxAEX<KxSelectItem*, KxANRC<KxSelectItem*>, KxADP*, KxANP<KxSelectItem*, KxADP*>> {};

  int m_iSelectionType = 4;
  ItemArray m_apItems;
  KxFrameSet* m_pFrameSet = nullptr;
  bool m_bMultipleSelection = false;
  bool m_bToggleSelection = false;
  bool m_bHighlightSelection = true;
  bool m_bShowHighlight = true;
  unsigned char m_aubHighlightColor[3] = {255, 255, 255};
  int m_iHighlightLineWidth = 2;
  int m_iLabelMode = 0;
  int m_iLabelParameter = 0;
  KxString m_labelText;
};

// A selection request: where the pick result goes (null: a local one).
class KxSelectionSpec {
 public:
  KxPickResult* pickResult = nullptr;
};
