/*
 * Holds the user's selection as a list of items of one kind and mirrors it as highlights on the
 * parts of the frame set. Picks and selections by number both end in Add, which applies the
 * single, multiple and toggle modes. Highlights are found again from the stored item's part index
 * or key, so an item must still be in the list when its highlight is taken away. Changes that
 * affect the display touch the frame set, if there is one.
 */
#include "KxSelectionManager.h"

#include <new>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "KxTrace.h"

namespace {

// Given as the source name when Add reports an allocation failure.
const char kSelectionManagerFile[] = "KxOSelection";

// The parts a selection item can lie in: over every frame of the frame set, the part at
// the index when it is not negative, else every part when the key has no part ID, else
// the first part whose key matches. An index outside a frame's list gathers nothing from
// that frame. The visitor gets the part and its position in its frame.
template <class Visit>
int kxselmgr_ForPartsInFrames(const KxFrameSet* frameSet, int partIndex, const KxIntQuad& key,
                              Visit visit)
{
  // The part index is checked against the frame set's attribute count first; the loop below also
  // copes with frames that hold fewer parts.
  if (!frameSet || partIndex >= frameSet->GetNumPartAttributes()) return 0;
  int gathered = 0;
  for (int f = 0; f < frameSet->GetNumFrames(); f++) {
    const KxFrame* frame = frameSet->GetFrame(f);
    if (!frame) continue;
    const int n = frame->GetNumParts();
    for (int p = 0; p < n; p++) {
      KxPart* part = frame->GetPart(p);
      if (!part) continue;
      bool take;
      // A non-negative index decides alone and the key is ignored: index 2 takes the part at
      // position 2 of each frame that has one.
      if (partIndex >= 0)
        take = p == partIndex;
      else if (key.b < 0)
        take = true;
      else
        take = part == frame->FindPartByID(key);
      if (!take) continue;
      gathered++;
      // A visitor that returns false ends the walk over all frames, not just this one; the part it
      // refused is already counted.
      if (!visit(part, p)) return gathered;
    }
  }
  return gathered;
}

// Item counts and ID lookups of a part for the node and element kinds.
int kxselmgr_Count(const KxPart* part, int kind)
{
  // Every kind other than node is counted as elements.
  return kind == KX_SELECT_NODE ? part->GetNumNodes() : part->GetNumElements();
}

// Null when the part has no node or element data to take IDs from, so callers must test the
// result.
const KxIntArray* kxselmgr_IDs(const KxPart* part, int kind)
{
  if (kind == KX_SELECT_NODE) {
    const KxNodes* nodes = KxGetDisplayNodes(part->GetDisplayNodes());
    return nodes ? nodes->GetIDArray() : nullptr;
  }
  const KxDataFEMPart* femPart = part->GetFEMPart();
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  return elements ? elements->GetUserIDs() : nullptr;
}

// The index of an ID; -1 when the part has no such item.
int kxselmgr_IndexOfID(const KxPart* part, int kind, int id)
{
  const KxIntArray* ids = kxselmgr_IDs(part, kind);
  const int n = kxselmgr_Count(part, kind);
  // The search stops at the shorter of the ID list and the item count, so the index returned is
  // valid for both. The first of duplicate IDs wins.
  for (int i = 0; ids && i < ids->GetCount() && i < n; i++)
    if ((*ids)[i] == id) return i;
  return -1;
}

// -1 stands for an ID that is not available, whether the list is missing or the index is outside
// it.
int kxselmgr_IDAt(const KxPart* part, int kind, int index)
{
  const KxIntArray* ids = kxselmgr_IDs(part, kind);
  return ids && index >= 0 && index < ids->GetCount() ? (*ids)[index] : -1;
}

bool kxselmgr_IsElementNode(const KxPart* part, int element, int localNode)
{
  const KxDataFEMPart* femPart = part->GetFEMPart();
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  // The element is range-checked before its node count is asked for.
  return elements && element >= 0 && element < elements->GetNumElements() && localNode >= 0 &&
         localNode < elements->GetNumElementNodes(element);
}

}  // namespace

KxSelectionManager::KxSelectionManager()
{
  SetClassName("KxSelectionManager");
}

// The part's own index is preferred to the position the caller saw: index 4 at position 2 stores
// 4, and index -1 stores 2. Geometry, part and model IDs come from the part's key, so the item can
// also be matched by ID.
KxSelectItem KxSelectionManager::MakePartItem(const KxPart* part, int position, int kind, int index,
                                              int id)
{
  KxSelectItem item;
  const KxIntQuad key = part->GetPartID();
  item.iFEMModelID = key.d;
  item.iGeometryID = key.a;
  item.part.iIdx = part->GetIndex() >= 0 ? part->GetIndex() : position;
  item.part.iID = key.b;
  item.SetIndex(index, kind);
  item.SetID(id, kind);
  return item;
}

KxSelectionManager::~KxSelectionManager()
{
  // Clearing highlights goes through the frame set, so when highlighting is on the frame set must
  // still exist here or have been set to null.
  if (m_bHighlightSelection) ClearHighlights();
  m_apItems.RemoveAll();
}

// Null detaches the manager; the selection stays, but highlighting calls then return false.
void KxSelectionManager::SetFrameSet(KxFrameSet* frameSet)
{
  m_pFrameSet = frameSet;
  TouchFrameSet();
}

void KxSelectionManager::TouchFrameSet()
{
  if (m_pFrameSet) m_pFrameSet->Touch();
}

// Stored items are read with the current kind throughout, so a change of kind must empty the list.
// Setting the same kind again keeps the selection.
bool KxSelectionManager::SetSelectionType(int kind)
{
  if (kind != m_iSelectionType) {
    m_iSelectionType = kind;
    Clear();
  }
  return true;
}

KxSelectItem* KxSelectionManager::GetItem(int index) const
{
  return index >= 0 && index < m_apItems.GetSize() ? m_apItems.GetAt(index) : nullptr;
}

// A negative start searches from 0. To go on after a hit, pass the returned index plus one.
int KxSelectionManager::Find(const KxSelectItem& item, int kind, int start) const
{
  if (!item.IsValid(kind)) return -1;
  for (int i = start < 0 ? 0 : start; i < m_apItems.GetSize(); i++) {
    const KxSelectItem* stored = m_apItems.GetAt(i);
    if (stored && stored->Matches(item, kind, false)) return i;
  }
  return -1;
}

// Builds an otherwise default item as a search pattern, so the comparison is the same one Add uses
// to detect duplicates.
int KxSelectionManager::FindElement(const KxIntPair& element, int partIndex, int partID,
                                    int geometryID, int start) const
{
  if ((element.first < 0 && element.second < 0) || element.first == -1) return -1;
  KxSelectItem pattern;
  pattern.iGeometryID = geometryID;
  pattern.part.iIdx = partIndex;
  pattern.part.iID = partID;
  pattern.element.iIdx = element.first;
  pattern.element.iID = element.second;
  return Find(pattern, KX_SELECT_ELEMENT, start);
}

// An item not yet selected is copied and appended. One already selected is removed in toggle mode
// and otherwise overwritten in place, which keeps its position in the list.
bool KxSelectionManager::Add(const KxSelectItem& item)
{
  const int kind = m_iSelectionType;
  if (!item.IsValid(kind)) return false;
  const int found = Find(item, kind, 0);
  if (found == -1) {
    // The copy is made before the list is cleared, so a failed allocation keeps the old selection,
    // and the argument may itself be an item of this list.
    KxSelectItem* copy = new (std::nothrow) KxSelectItem(item);
    if (!copy)
      return KxReportAllocError("KxSelectionManager::Add()", kSelectionManagerFile, __LINE__);
    if (!m_bMultipleSelection) Clear();
    const int index = m_apItems.Add(copy);
    // The copy has not gone into the list, so it is still owned here.
    if (index < 0) {
      delete copy;
      return false;
    }
    // HighlightItem works by list index, so the item has to be stored first.
    if (m_bHighlightSelection) HighlightItem(index, true);
    TouchFrameSet();
    return true;
  }
  if (m_bToggleSelection) return Remove(found);
  *m_apItems.GetAt(found) = item;
  if (m_bHighlightSelection) HighlightItem(found, true);
  TouchFrameSet();
  return true;
}

bool KxSelectionManager::AddPickResult(const KxPickResult& result)
{
  if (result.GetNumItems() == 0) {
    // A pick that hit nothing deselects in single mode; in multiple mode the selection is kept.
    if (!m_bMultipleSelection) Clear();
    return true;
  }
  for (int i = 0; i < result.GetNumItems(); i++) {
    const KxPickItem* item = result.GetItem(i);
    // Results not marked for selection are skipped. A failed Add ends the loop, and items added
    // before it stay selected.
    if (item && item->addToSelection && !Add(*item)) return false;
  }
  TouchFrameSet();
  return true;
}

bool KxSelectionManager::Remove(int index)
{
  if (index < 0 || index >= m_apItems.GetSize()) return false;
  // The highlight goes first, because HighlightItem reads the item from the list to find its
  // parts.
  if (m_bHighlightSelection) HighlightItem(index, false);
  m_apItems.RemoveAt(index);
  TouchFrameSet();
  return true;
}

void KxSelectionManager::Clear()
{
  if (m_bHighlightSelection) ClearHighlights();
  m_apItems.RemoveAll();
  TouchFrameSet();
}

// Turning multiple selection off keeps just the last item in the list: of three items, the one at
// index 2 survives. Turning it on changes nothing in the list.
void KxSelectionManager::SetMultipleSelection(bool on)
{
  if (on == m_bMultipleSelection) return;
  m_bMultipleSelection = on;
  const int n = m_apItems.GetSize();
  if (on || n == 0 || !m_apItems.GetAt(n - 1)) return;
  // A copy by value, since Clear empties the list that holds the original.
  KxSelectItem last(*m_apItems.GetAt(n - 1));
  Clear();
  // Going through Add gives the item its highlight back after Clear took all of them away.
  Add(last);
}

// Items selected while this was off carry no highlight, so turning it on has to catch up on the
// whole list.
void KxSelectionManager::SetHighlightSelection(bool on)
{
  if (on == m_bHighlightSelection) return;
  m_bHighlightSelection = on;
  if (on)
    HighlightAll();
  else
    ClearHighlights();
}

// Changes only how highlights are shown; the marks on the parts stay, unlike with
// SetHighlightSelection.
void KxSelectionManager::SetShowHighlight(bool show)
{
  m_bShowHighlight = show;
  TouchFrameSet();
}

void KxSelectionManager::SetHighlightColor(const unsigned char* rgb)
{
  // Null keeps the present colour.
  if (rgb)
    for (int i = 0; i < 3; i++) m_aubHighlightColor[i] = rgb[i];
  TouchFrameSet();
}

void KxSelectionManager::SetHighlightLineWidth(int width)
{
  m_iHighlightLineWidth = width;
  TouchFrameSet();
}

void KxSelectionManager::SetLabelMode(int mode)
{
  m_iLabelMode = mode;
  TouchFrameSet();
}

void KxSelectionManager::SetLabelParameter(int parameter)
{
  m_iLabelParameter = parameter;
  TouchFrameSet();
}

void KxSelectionManager::SetLabelText(const KxString& text)
{
  m_labelText = text;
  TouchFrameSet();
}

// Turns one stored item's highlight on or off in every frame that has its part. True means the
// item could be handled, not that a part was found.
bool KxSelectionManager::HighlightItem(int index, bool on)
{
  const KxSelectItem* item = GetItem(index);
  if (!m_pFrameSet || !item) return false;
  // Parts of cut planes, iso-surfaces and the like are highlighted by their owners.
  if (item->ubPartType != 0) return true;
  const int kind = m_iSelectionType;
  const int itemIndex = item->GetIndex(kind);
  // A 3D coordinate is identified by its point and has no item index; every other kind needs one.
  if (kind != KX_SELECT_3D_COORDINATE && itemIndex == -1) return false;
  // Relies on the order of the kind values: those from element node to element face node carry a
  // second, local index.
  const bool sub = kind >= KX_SELECT_ELEMENT_NODE && kind <= KX_SELECT_ELEMENT_FACE_NODE;
  KxIntArray items, subItems;
  KxVectorArray points;
  if (kind == KX_SELECT_3D_COORDINATE) {
    // Coordinates are passed as points, whole parts need no list, and other kinds use two parallel
    // lists, with -1 as the sub-index where the kind has none.
    if (!points.SetGrow(0, item->intersectPoint)) return false;
  } else if (kind != KX_SELECT_PART) {
    if (!items.Add(itemIndex) || !subItems.Add(sub ? item->GetSubIndex(kind) : -1)) return false;
  }
  // The key matters only when the item has no part index; it then finds the part by geometry and
  // part ID.
  const KxIntQuad key(-1, -1, item->iGeometryID, item->part.iID);
  kxselmgr_ForPartsInFrames(m_pFrameSet, item->part.iIdx, key, [&](KxPart* part, int) {
    if (kind == KX_SELECT_PART)
      part->SetHighlighted(on);
    else if (kind == KX_SELECT_3D_COORDINATE) {
      if (on)
        part->AddHighlight3DCoordinates(points);
      else
        part->RemoveHighlight3DCoordinates(points);
    } else if (on) {
      // A local node number from a stored item must name a node of that element.
      if (kind == KX_SELECT_ELEMENT_NODE && !kxselmgr_IsElementNode(part, itemIndex, subItems[0]))
        return true;
      part->AddHighlightItems(kind, items, subItems);
    } else
      part->RemoveHighlightItems(kind, items, subItems);
    return true;
  });
  TouchFrameSet();
  return true;
}

// Goes on when one item cannot be highlighted; false only means that there is no frame set.
bool KxSelectionManager::HighlightAll()
{
  if (!m_pFrameSet) return false;
  for (int i = 0; i < m_apItems.GetSize(); i++) {
    const KxSelectItem* item = m_apItems.GetAt(i);
    if (!item || item->ubPartType != 0) continue;
    HighlightItem(i, true);
    TouchFrameSet();
  }
  return true;
}

// Wipes the marks on the visited parts instead of undoing item by item, so it does not depend on
// what the list still holds.
bool KxSelectionManager::ClearHighlights()
{
  if (!m_pFrameSet) return false;
  kxselmgr_ForPartsInFrames(m_pFrameSet, -1, KxIntQuad(), [](KxPart* part, int) {
    part->ClearHighlightItems();
    part->SetHighlighted(false);
    return true;
  });
  TouchFrameSet();
  return true;
}

bool KxSelectionManager::SelectElementByIndex(int index, int partIndex, int partID, int geometryID,
                                              bool allParts)
{
  return SelectByNumber(KX_SELECT_ELEMENT, index, false, KxIntPair(partIndex, partID), geometryID,
                        allParts);
}

bool KxSelectionManager::SelectElementByID(int id, int partIndex, int partID, int geometryID,
                                           bool allParts)
{
  return SelectByNumber(KX_SELECT_ELEMENT, id, true, KxIntPair(partIndex, partID), geometryID,
                        allParts);
}

bool KxSelectionManager::SelectNodeByIndex(int index, int partIndex, int partID, int geometryID,
                                           bool allParts)
{
  return SelectByNumber(KX_SELECT_NODE, index, false, KxIntPair(partIndex, partID), geometryID,
                        allParts);
}

bool KxSelectionManager::SelectNodeByID(int id, int partIndex, int partID, int geometryID,
                                        bool allParts)
{
  return SelectByNumber(KX_SELECT_NODE, id, true, KxIntPair(partIndex, partID), geometryID,
                        allParts);
}

// Turns a plain number into an (index, ID) pair with the unused half at -1: index 7 becomes (7,
// -1), ID 1042 becomes (-1, 1042). The kind must be the current selection type.
bool KxSelectionManager::SelectByNumber(int kind, int number, bool byID, const KxIntPair& part,
                                        int geometryID, bool allParts)
{
  if (m_iSelectionType != kind || (byID && number < 0)) return false;
  const KxIntPair item = byID ? KxIntPair(-1, number) : KxIntPair(number, -1);
  return SelectInAllFrames(kind, item, part, geometryID, allParts);
}

bool KxSelectionManager::SelectElementInAllFrames(const KxIntPair& element, const KxIntPair& part,
                                                  int geometryID, bool allParts)
{
  return SelectInAllFrames(KX_SELECT_ELEMENT, element, part, geometryID, allParts);
}

bool KxSelectionManager::SelectNodeInAllFrames(const KxIntPair& node, const KxIntPair& part,
                                               int geometryID, bool allParts)
{
  return SelectInAllFrames(KX_SELECT_NODE, node, part, geometryID, allParts);
}

bool KxSelectionManager::SelectInAllFrames(int kind, const KxIntPair& number, const KxIntPair& part,
                                           int geometryID, bool allParts)
{
  const KxIntQuad key(-1, -1, geometryID, part.second);
  int added = 0;
  kxselmgr_ForPartsInFrames(m_pFrameSet, part.first, key, [&](KxPart* p, int position) {
    // An index, when given, is used as it is and the ID is not looked up; otherwise the ID is
    // searched anew in each part, where it may have another index.
    const int index = number.first >= 0 ? number.first : kxselmgr_IndexOfID(p, kind, number.second);
    // A part without the item is passed over and the walk goes on.
    if (index < 0 || index >= kxselmgr_Count(p, kind)) return true;
    if (Add(MakePartItem(p, position, kind, index, number.second))) added++;
    // Without allParts the walk ends at the first item Add accepts; until then further parts are
    // tried.
    return allParts || added == 0;
  });
  if (added == 0) return false;
  TouchFrameSet();
  return true;
}

bool KxSelectionManager::SelectElementInFrame(const KxFrame* frame, KxIntPair& element,
                                              const KxIntPair& part, int geometryID)
{
  return SelectInFrame(KX_SELECT_ELEMENT, frame, element, part, geometryID);
}

bool KxSelectionManager::SelectNodeInFrame(const KxFrame* frame, KxIntPair& node,
                                           const KxIntPair& part, int geometryID)
{
  return SelectInFrame(KX_SELECT_NODE, frame, node, part, geometryID);
}

// Takes the first part of this one frame that meets all given criteria and has the item; negative
// criteria are ignored. With part (-1, 5) and geometry -1, just the part ID has to be 5.
bool KxSelectionManager::SelectInFrame(int kind, const KxFrame* frame, KxIntPair& number,
                                       const KxIntPair& part, int geometryID)
{
  if (m_iSelectionType != kind) return false;
  for (int p = 0; frame && p < frame->GetNumParts(); p++) {
    const KxPart* candidate = frame->GetPart(p);
    if (!candidate) continue;
    const KxIntQuad key = candidate->GetPartID();
    if ((part.first >= 0 && part.first != p) || (part.second >= 0 && part.second != key.b) ||
        (geometryID >= 0 && geometryID != key.a))
      continue;
    const int index =
        number.first >= 0 ? number.first : kxselmgr_IndexOfID(candidate, kind, number.second);
    if (index < 0 || index >= kxselmgr_Count(candidate, kind)) continue;
    // The caller's pair is changed here: an element or node given by index gets its ID filled in,
    // or -1 when the part has none.
    if (number.second < 0) number.second = kxselmgr_IDAt(candidate, kind, index);
    KxSelectItem item = MakePartItem(candidate, p, kind, index, number.second);
    // The frame is recorded by its position in the frame set, looked up through its state ID.
    if (m_pFrameSet) item.frame.iIdx = m_pFrameSet->FindFrameByStateID(frame->GetStateID());
    return Add(item);
  }
  TouchFrameSet();
  return false;
}

int KxSelectionManager::AddToDataSet(KxDataSet* set)
{
  return TransferToDataSet(set, true);
}

int KxSelectionManager::RemoveFromDataSet(KxDataSet* set)
{
  return TransferToDataSet(set, false);
}

int KxSelectionManager::TransferToDataSet(KxDataSet* set, bool insert)
{
  // A set of another item type is refused as a whole, since the indices would mean something else
  // there.
  if (!set || set->GetItemType() != m_iSelectionType) return 0;
  int done = 0;
  for (int i = 0; i < m_apItems.GetSize(); i++) {
    const KxSelectItem* item = m_apItems.GetAt(i);
    if (!item) continue;
    KxPartItem partItem(-1, -1, item->iGeometryID, item->part.iID, -1, 255);
    item->FillPartItemIndex(partItem, m_iSelectionType);
    // Counts the items for which the set reported success, so the result can be smaller than the
    // selection.
    if (insert ? set->Add(partItem) : set->Remove(partItem)) done++;
  }
  TouchFrameSet();
  return done;
}

// Prints the kind and count first, then lets each stored item print itself; empty slots are
// counted but not printed.
void KxSelectionManager::Dump()
{
  KxDumpMessage(">>>>KxSelectionManager-------------------------------------------");
  KxDumpMessage("item type: %d", m_iSelectionType);
  KxDumpMessage("#items:    %d", m_apItems.GetSize());
  for (int i = 0; i < m_apItems.GetSize(); i++)
    if (KxSelectItem* item = m_apItems.GetAt(i)) item->Dump();
}
