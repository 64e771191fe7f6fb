/*
 * Describes one picked or selected thing, keeps lists of such hits, and holds the pick ray with
 * its clip planes. A kind code decides which members of an item count: validity, index access,
 * matching, labels and part keys all switch on it, with -1 in the integers and 255 in the element
 * bytes standing for unset. The list owns heap copies of its items and can hold on to the nearest
 * hits by comparing distances with its first item. The ray tests points against its planes and can
 * move those planes into other coordinates.
 */
#include "KxSelection.h"

#include <climits>
#include <cstddef>
#include <new>

#include "KxMatrix4.h"
#include "KxTrace.h"

namespace {

const char kSelectionFile[] = "KxOSelection";

// A pattern value matches when it is unset or equal.
bool kxselection_Wild(int pattern, int stored)
{
  // The argument order matters: pattern -1 accepts a stored 7, but pattern 7 rejects a stored -1.
  return pattern == -1 || pattern == stored;
}

bool kxselection_WildByte(unsigned char pattern, unsigned char stored)
{
  return pattern == 255 || pattern == stored;
}

// The byte that qualifies an element for kinds 5, 6 and 7.
unsigned char kxselection_ElementByte(const KxSelectItem& item, int kind)
{
  if (kind == KX_SELECT_ELEMENT_NODE) return item.ubElementNode;
  if (kind == KX_SELECT_ELEMENT_FACE) return item.ubElementFace;
  if (kind == KX_SELECT_ELEMENT_FACE_NODE) return item.ubElementFaceNode;
  // Kinds without a byte read as unset, so callers need no separate test.
  return 255;
}

// The member holding the kind's index, or its ID; null for kinds without one.
template <class Item>
auto kxselection_Field(Item& item, int kind, bool id) -> decltype(&item.iEdgeIdx)
{
  // Item may be const or not and the returned pointer follows it, so one switch serves getters and
  // setters. Polygons and polygon edges have no ID. The element's node, face and face node kinds
  // share the element's own pair; their byte is read separately.
  switch (kind) {
    case KX_SELECT_NODE:
      return id ? &item.node.iID : &item.node.iIdx;
    case KX_SELECT_POLYGON:
      return id ? nullptr : &item.iPolygonIdx;
    case KX_SELECT_POLYGON_EDGE:
      return id ? nullptr : &item.iEdgeIdx;
    case KX_SELECT_ELEMENT:
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE:
      return id ? &item.element.iID : &item.element.iIdx;
    case KX_SELECT_PART:
      return id ? &item.part.iID : &item.part.iIdx;
    default:
      return nullptr;
  }
}

bool kxselection_IsElementSubKind(int kind)
{
  // Relies on the three kinds having consecutive values.
  return kind >= KX_SELECT_ELEMENT_NODE && kind <= KX_SELECT_ELEMENT_FACE_NODE;
}

}  // namespace

KxSelectItem::KxSelectItem()
{
  SetClassName("KxSelectItem");
  // Without a point, IsValid() refuses KX_SELECT_3D_COORDINATE until one is set.
  intersectPoint.SetUndefined();
}

// Runs the default constructor first because the assignment does not set the class name.
KxSelectItem::KxSelectItem(const KxSelectItem& other) : KxSelectItem()
{
  *this = other;
}

// Members are copied by name, so a new one has to be added here and in operator==, or copies would
// silently lose it. The target keeps its own class name, which lets KxPickItem build on this
// assignment without being renamed.
KxSelectItem& KxSelectItem::operator=(const KxSelectItem& other)
{
  ubPartType = other.ubPartType;
  partTypeItem = other.partTypeItem;
  iPartTypeVersion = other.iPartTypeVersion;
  iGeometryID = other.iGeometryID;
  iFEMModelID = other.iFEMModelID;
  part = other.part;
  frame = other.frame;
  element = other.element;
  node = other.node;
  iPolygonIdx = other.iPolygonIdx;
  iEdgeIdx = other.iEdgeIdx;
  ubElementNode = other.ubElementNode;
  ubElementFace = other.ubElementFace;
  ubElementFaceNode = other.ubElementFaceNode;
  intersectPoint = other.intersectPoint;
  return *this;
}

// The frame pair counts here, but Matches() leaves it out for kinds other than KX_SELECT_NONE.
bool KxSelectItem::operator==(const KxSelectItem& o) const
{
  return ubPartType == o.ubPartType && partTypeItem.iIdx == o.partTypeItem.iIdx &&
         partTypeItem.iID == o.partTypeItem.iID && iPartTypeVersion == o.iPartTypeVersion &&
         iGeometryID == o.iGeometryID && iFEMModelID == o.iFEMModelID && part.iIdx == o.part.iIdx &&
         part.iID == o.part.iID && frame.iIdx == o.frame.iIdx && frame.iID == o.frame.iID &&
         element.iIdx == o.element.iIdx && element.iID == o.element.iID &&
         node.iIdx == o.node.iIdx && node.iID == o.node.iID && iPolygonIdx == o.iPolygonIdx &&
         iEdgeIdx == o.iEdgeIdx && ubElementNode == o.ubElementNode &&
         ubElementFace == o.ubElementFace && ubElementFaceNode == o.ubElementFaceNode &&
         intersectPoint.IsEqual(o.intersectPoint);
}

// The index decides, not the ID: an item with element ID 12 and element index -1 is not valid.
// Kinds that are not listed, such as KX_SELECT_ELEMENT_EDGE, give false.
bool KxSelectItem::IsValid(int kind) const
{
  switch (kind) {
    case KX_SELECT_NODE:
      return node.iIdx != -1;
    case KX_SELECT_POLYGON:
      return iPolygonIdx != -1;
    case KX_SELECT_POLYGON_EDGE:
      return iEdgeIdx != -1;
    case KX_SELECT_ELEMENT:
      return element.iIdx != -1;
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE:
      return element.iIdx != -1 && kxselection_ElementByte(*this, kind) != 255;
    case KX_SELECT_PART:
      return part.iIdx != -1;
    case KX_SELECT_3D_COORDINATE:
      return !intersectPoint.IsUndefined();
    default:
      return false;
  }
}

// -1 means either that the index is unset or that the kind has none; the result of SetIndex()
// tells these cases apart.
int KxSelectItem::GetIndex(int kind) const
{
  const int* field = kxselection_Field(*this, kind, false);
  return field ? *field : -1;
}

int KxSelectItem::GetID(int kind) const
{
  const int* field = kxselection_Field(*this, kind, true);
  return field ? *field : -1;
}

// Two marks with different meanings: -1 for a kind that has no sub-index, 255 for a sub-index that
// is not set.
int KxSelectItem::GetSubIndex(int kind) const
{
  return kxselection_IsElementSubKind(kind) ? int(kxselection_ElementByte(*this, kind)) : -1;
}

// Writes the index alone: the ID beside it keeps its old value, and so does an element's node or
// face byte. False means that the kind has no index and nothing was written.
bool KxSelectItem::SetIndex(int value, int kind)
{
  int* field = kxselection_Field(*this, kind, false);
  if (!field) return false;
  *field = value;
  return true;
}

// Also fails for polygons and polygon edges, which have an index but no ID.
bool KxSelectItem::SetID(int value, int kind)
{
  int* field = kxselection_Field(*this, kind, true);
  if (!field) return false;
  *field = value;
  return true;
}

// Without exact, o is the pattern and this item the candidate, so swapping them can change the
// answer: a candidate with part ID 5 matches a pattern with part ID -1, but not the reverse.
bool KxSelectItem::Matches(const KxSelectItem& o, int kind, bool exact) const
{
  if (kind == KX_SELECT_NONE) return *this == o;
  // Both sides must carry the kind's own value. A pattern's node, polygon, edge or element index
  // is therefore set in the tolerant form too, and -1 works as a wildcard for the IDs and the
  // members that say where the item belongs.
  if (!IsValid(kind) || !o.IsValid(kind)) return false;
  if (exact) {
    // Unset values get no special treatment here: node ID -1 does not match node ID 100, even at
    // the same index.
    if (ubPartType != o.ubPartType || iPartTypeVersion != o.iPartTypeVersion ||
        partTypeItem.iIdx != o.partTypeItem.iIdx || partTypeItem.iID != o.partTypeItem.iID ||
        iGeometryID != o.iGeometryID || iFEMModelID != o.iFEMModelID || part.iID != o.part.iID ||
        part.iIdx != o.part.iIdx)
      return false;
    switch (kind) {
      case KX_SELECT_NODE:
        return node.iIdx == o.node.iIdx && node.iID == o.node.iID;
      case KX_SELECT_POLYGON:
        return iPolygonIdx == o.iPolygonIdx;
      case KX_SELECT_POLYGON_EDGE:
        return iEdgeIdx == o.iEdgeIdx;
      case KX_SELECT_ELEMENT:
        return element.iIdx == o.element.iIdx && element.iID == o.element.iID;
      case KX_SELECT_ELEMENT_NODE:
      case KX_SELECT_ELEMENT_FACE:
      case KX_SELECT_ELEMENT_FACE_NODE:
        return element.iIdx == o.element.iIdx && element.iID == o.element.iID &&
               kxselection_ElementByte(*this, kind) == kxselection_ElementByte(o, kind);
      case KX_SELECT_PART:
        // The part's index and ID were compared above, so nothing is left to test.
        return true;
      case KX_SELECT_3D_COORDINATE:
        return intersectPoint.IsEqual(o.intersectPoint);
      default:
        return false;
    }
  }
  // The part type has no wildcard and must be equal. iFEMModelID is compared in the exact form but
  // not in this one.
  if (ubPartType != o.ubPartType || !kxselection_Wild(o.partTypeItem.iID, partTypeItem.iID) ||
      !kxselection_Wild(o.partTypeItem.iIdx, partTypeItem.iIdx) ||
      !kxselection_Wild(o.iPartTypeVersion, iPartTypeVersion) ||
      !kxselection_Wild(o.iGeometryID, iGeometryID) || !kxselection_Wild(o.part.iID, part.iID) ||
      !kxselection_Wild(o.part.iIdx, part.iIdx))
    return false;
  switch (kind) {
    case KX_SELECT_NODE:
      return kxselection_Wild(o.node.iIdx, node.iIdx) && kxselection_Wild(o.node.iID, node.iID);
    case KX_SELECT_POLYGON:
      return kxselection_Wild(o.iPolygonIdx, iPolygonIdx);
    case KX_SELECT_POLYGON_EDGE:
      return kxselection_Wild(o.iEdgeIdx, iEdgeIdx);
    case KX_SELECT_ELEMENT:
      return kxselection_Wild(o.element.iIdx, element.iIdx) &&
             kxselection_Wild(o.element.iID, element.iID);
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE:
      return kxselection_Wild(o.element.iIdx, element.iIdx) &&
             kxselection_Wild(o.element.iID, element.iID) &&
             kxselection_WildByte(kxselection_ElementByte(o, kind),
                                  kxselection_ElementByte(*this, kind));
    case KX_SELECT_PART:
      return true;
    case KX_SELECT_3D_COORDINATE:
      // Points have no wildcard; IsValid() has already turned away undefined ones.
      return intersectPoint.IsEqual(o.intersectPoint);
    default:
      return false;
  }
}

// The same two values that go into key.a and key.b of a KxPartItem.
KxIntCoord2D KxSelectItem::GetPartKey() const
{
  return KxIntCoord2D(iGeometryID, part.iID);
}

// item and subItem are overwritten even when the call fails; the key is written on success alone.
bool KxSelectItem::GetPartItem(KxPartItem& out, int kind) const
{
  out.item = -1;
  out.subItem = 255;
  switch (kind) {
    case KX_SELECT_NODE:
      out.item = node.iIdx;
      break;
    case KX_SELECT_POLYGON:
      out.item = iPolygonIdx;
      break;
    case KX_SELECT_POLYGON_EDGE:
    // Element edges share the member of polygon edges. GetIndex() has no entry for them and
    // returns -1.
    case KX_SELECT_ELEMENT_EDGE:
      out.item = iEdgeIdx;
      break;
    case KX_SELECT_ELEMENT:
      out.item = element.iIdx;
      break;
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE:
      out.item = element.iIdx;
      out.subItem = kxselection_ElementByte(*this, kind);
      break;
    default:
      break;
  }
  // A part is a whole, so it succeeds with item -1. For other kinds a negative item means an unset
  // index or a kind not handled above.
  if (kind != KX_SELECT_PART && out.item < 0) return false;
  out.key.a = iGeometryID;
  out.key.b = part.iID;
  out.key.d = iFEMModelID;
  return true;
}

// Unlike GetPartItem() this cannot fail, and it leaves subItem and key.d as the caller had them.
// For KX_SELECT_PART, item becomes the part index, where GetPartItem() gives -1.
void KxSelectItem::FillPartItemIndex(KxPartItem& out, int kind) const
{
  out.key.a = iGeometryID;
  out.key.b = part.iID;
  switch (kind) {
    case KX_SELECT_NODE:
    case KX_SELECT_POLYGON:
    case KX_SELECT_POLYGON_EDGE:
    case KX_SELECT_ELEMENT:
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE:
    case KX_SELECT_PART:
      out.item = GetIndex(kind);
      break;
    default:
      out.item = -1;
      break;
  }
}

KxString KxSelectItem::GetItemTypeName(int kind)
{
  // Indexed by kind, so the order must follow the kind values. KX_SELECT_2D_COORDINATE has to stay
  // the last entry, because the test below uses it as the bound of the table.
  static const char* const names[] = {
      "None",         "Node",          "Polygon",           "Polygon Edge", "Element",
      "Element Node", "Element Face",  "Element Face Node", "Element Edge", "Part",
      "Intersection", "3D coordinate", "A 2D coordinate"};
  if (kind < 0 || kind > KX_SELECT_2D_COORDINATE) return KxString("Unknown");
  return KxString(names[kind]);
}

// 0 counts as an ID. Without an ID both numbers are shown from 1: index 4 in part 0 gives "1:#5".
KxString KxSelectItem::FormatNodeLabel(int id, int index, int partIndex)
{
  if (id >= 0) return KxString::Formatted("%d", id);
  return KxString::Formatted("%d:#%d", partIndex + 1, index + 1);
}

KxString KxSelectItem::FormatElementLabel(int id, int index, int partIndex)
{
  return FormatNodeLabel(id, index, partIndex);
}

KxString KxSelectItem::GetItemText(int kind) const
{
  // Used for polygons and edges: polygon 6 of part 0 reads "#1:7". Node and element labels add the
  // part themselves, and just when there is no ID.
  KxString prefix = KxString::Formatted("#%d:", part.iIdx + 1);
  switch (kind) {
    case KX_SELECT_NODE:
      return FormatNodeLabel(node.iID, node.iIdx, part.iIdx);
    case KX_SELECT_POLYGON:
      return KxString::Formatted("%s%d", ~prefix, iPolygonIdx + 1);
    case KX_SELECT_POLYGON_EDGE:
      return KxString::Formatted("%s%d", ~prefix, iEdgeIdx + 1);
    case KX_SELECT_ELEMENT:
      return FormatElementLabel(element.iID, element.iIdx, part.iIdx);
    case KX_SELECT_ELEMENT_NODE:
    case KX_SELECT_ELEMENT_FACE:
    case KX_SELECT_ELEMENT_FACE_NODE: {
      KxString label = FormatElementLabel(element.iID, element.iIdx, part.iIdx);
      // The byte is shown from 1 as well: element ID 12 with face 2 gives "12.3".
      return KxString::Formatted("%s.%d", ~label, int(kxselection_ElementByte(*this, kind)) + 1);
    }
    case KX_SELECT_PART:
      // The part's number counts from 1 while it has an ID; without one the ID (-1) is
      // shown so that the text does not pretend to name a part.
      return KxString::Formatted("%d", part.iID >= 0 ? part.iIdx + 1 : part.iID);
    default:
      return KxString("");
  }
}

KxString KxSelectItem::GetDescription(int kind) const
{
  // For a kind without text the separating space remains, so KX_SELECT_NONE gives "None ".
  return GetItemTypeName(kind) + " " + GetItemText(kind);
}

void KxSelectItem::Dump()
{
  KxDumpMessage(">>>>KxSelectItem");
  KxDumpMessage("  Part type:\t\t\t%d", int(ubPartType));
  KxDumpMessage("  partTypeItem:      %d,%d", partTypeItem.iIdx, partTypeItem.iID);
  KxDumpMessage("  part item version: %d", iPartTypeVersion);
  KxDumpMessage("  frame (idx,ID):    %d,%d", frame.iIdx, frame.iID);
  KxDumpMessage("  part (idx,ID):     %d,%d", part.iIdx, part.iID);
  KxDumpMessage("  geometry ID:       %d", iGeometryID);
  KxDumpMessage("  FEMModel ID:       %d", iFEMModelID);
  KxDumpMessage("  element (idx,ID):  %d,%d", element.iIdx, element.iID);
  KxDumpMessage("  element node:\t    %u", unsigned(ubElementNode));
  KxDumpMessage("  element face:\t    %u", unsigned(ubElementFace));
  KxDumpMessage("  element face node:\t%u", unsigned(ubElementFaceNode));
}

KxPickItem::KxPickItem()
{
  SetClassName("PickItem");
}

KxPickItem::KxPickItem(const KxPickItem& other) : KxPickItem()
{
  *this = other;
}

KxPickItem& KxPickItem::operator=(const KxPickItem& other)
{
  // The base part must be assigned explicitly; without this call a copied hit would keep its
  // distance but lose what it refers to.
  KxSelectItem::operator=(other);
  distance = other.distance;
  addToSelection = other.addToSelection;
  intValue = other.intValue;
  pointerValue = other.pointerValue;
  return *this;
}

KxPickResult::KxPickResult()
{
  SetClassName("KxPickResult");
}

KxPickResult::~KxPickResult()
{
  // Clear() reaches the items through the pointer array, so the array has to go last.
  Clear();
  delete[] m_ppItems;
}

// The list stores its own heap copy, so the caller's item may go away afterwards. Without
// m_bKeepAll an existing first item is overwritten in place, and a pointer to it then shows the
// new hit.
bool KxPickResult::Add(const KxPickItem& item)
{
  if (!m_bKeepAll && m_iNumItems > 0) {
    *m_ppItems[0] = item;
    return true;
  }
  if (m_iNumItems == m_iCapacity) {
    // The capacity runs 4, 8, 16 and so on. Pointers move to the new array but the items stay put,
    // so addresses from GetItem() survive growth. The old array is released after the new one
    // exists, so a failed allocation leaves the list intact.
    int capacity = m_iCapacity < 4 ? 4 : m_iCapacity * 2;
    KxPickItem** grown = new (std::nothrow) KxPickItem*[size_t(capacity)];
    if (!grown) return KxReportAllocError("KxPickResult::Add()", kSelectionFile, __LINE__);
    for (int i = 0; i < m_iNumItems; i++) grown[i] = m_ppItems[i];
    delete[] m_ppItems;
    m_ppItems = grown;
    m_iCapacity = capacity;
  }
  KxPickItem* copy = new (std::nothrow) KxPickItem(item);
  if (!copy) return KxReportAllocError("KxPickResult::Add()", kSelectionFile, __LINE__);
  // The count rises once the copy exists, so a failed copy leaves no empty slot inside the list.
  m_ppItems[m_iNumItems++] = copy;
  return true;
}

bool KxPickResult::AddAll(const KxPickResult& other)
{
  for (int i = 0; i < other.GetNumItems(); i++) {
    const KxPickItem* item = other.GetItem(i);
    if (!item) continue;
    if (!Add(*item)) return false;
    // In single-item mode further items would overwrite the one just taken, so the other list's
    // first hit is the one that stays.
    if (!m_bKeepAll) break;
  }
  return true;
}

bool KxPickResult::AddIfCloser(const KxPickItem& item)
{
  const KxPickItem* first = GetFirstItem();
  if (first) {
    if (first->distance < item.distance) return true;
    if (first->distance > item.distance) Clear();
  }
  return Add(item);
}

// The other list's first item speaks for the whole list, so its items should share one distance,
// as AddIfCloser() leaves them. An empty list changes nothing.
bool KxPickResult::MergeIfCloser(const KxPickResult& other)
{
  const KxPickItem* theirs = other.GetFirstItem();
  if (!theirs) return true;
  const KxPickItem* first = GetFirstItem();
  if (first) {
    if (first->distance < theirs->distance) return true;
    if (first->distance > theirs->distance) Clear();
  }
  return AddAll(other);
}

// first is the index and second the ID. Items added later are not affected, so this has to run
// after the hits are collected.
void KxPickResult::SetPartForAll(const KxIntPair& value)
{
  for (int i = 0; i < m_iNumItems; i++) {
    m_ppItems[i]->part.iIdx = value.first;
    m_ppItems[i]->part.iID = value.second;
  }
}

// Leaves the frame ID as it was; SetFrameIDForAll() sets that half.
void KxPickResult::SetFrameIndexForAll(int index)
{
  for (int i = 0; i < m_iNumItems; i++) m_ppItems[i]->frame.iIdx = index;
}

void KxPickResult::SetFrameIDForAll(int id)
{
  for (int i = 0; i < m_iNumItems; i++) m_ppItems[i]->frame.iID = id;
}

void KxPickResult::SetGeometryIDForAll(int id)
{
  for (int i = 0; i < m_iNumItems; i++) m_ppItems[i]->iGeometryID = id;
}

void KxPickResult::SetFEMModelIDForAll(int id)
{
  for (int i = 0; i < m_iNumItems; i++) m_ppItems[i]->iFEMModelID = id;
}

// Same order as SetPartForAll(): first is the index, second the ID.
void KxPickResult::SetPartTypeItemForAll(const KxIntPair& value)
{
  for (int i = 0; i < m_iNumItems; i++) {
    m_ppItems[i]->partTypeItem.iIdx = value.first;
    m_ppItems[i]->partTypeItem.iID = value.second;
  }
}

void KxPickResult::SetPartItemVersionForAll(int version)
{
  for (int i = 0; i < m_iNumItems; i++) m_ppItems[i]->iPartTypeVersion = version;
}

// The pointer array and its capacity stay for reuse. Addresses handed out by GetItem() are invalid
// from here on.
void KxPickResult::Clear()
{
  for (int i = 0; i < m_iNumItems; i++) delete m_ppItems[i];
  m_iNumItems = 0;
}

// The list keeps ownership of the item, so the caller must not delete it. An index out of range
// gives null.
KxPickItem* KxPickResult::GetItem(int i) const
{
  return i >= 0 && i < m_iNumItems ? m_ppItems[i] : nullptr;
}

KxRaySpecification::KxRaySpecification()
{
  windowPosition[0] = INT_MAX;
  windowPosition[1] = INT_MAX;
}

// Starts from a default ray, so the ray radius and the window position are not taken over.
KxRaySpecification KxRaySpecification::DerivedFrom(const KxRaySpecification& other)
{
  KxRaySpecification ray;
  ray.rayPoint = other.rayPoint;
  ray.rayVect = other.rayVect;
  ray.growthFactor = other.growthFactor;
  // What is clipped away stays clipped for the derived ray.
  ray.numClipPlanes = other.numClipPlanes;
  // numClipPlanes must not exceed kMaxClipPlanes, a limit that AddClipPlane() keeps.
  for (int i = 0; i < other.numClipPlanes; i++) ray.clipPlanes[i] = other.clipPlanes[i];
  return ray;
}

// When the array is full the plane is not stored and will not clip anything, so the caller has to
// look at the result.
bool KxRaySpecification::AddClipPlane(const KxPlane& plane)
{
  if (numClipPlanes < 0 || numClipPlanes >= kMaxClipPlanes) return false;
  clipPlanes[numClipPlanes++] = plane;
  return true;
}

// A point is clipped as soon as one plane has it on the negative side; a point on the plane stays.
// Just the sign counts, so planes need no unit normal. For the plane (0, 0, 1, -2), z = 1
// evaluates to -1 and is clipped, z = 2 gives 0 and is kept.
bool KxRaySpecification::IsClipped(const KxVector& p) const
{
  for (int i = 0; i < numClipPlanes && i < kMaxClipPlanes; i++) {
    if (clipPlanes[i].Evaluate(p) < 0.0f) return true;
  }
  return false;
}

void KxRaySpecification::TransformClipPlanes(const KxMatrix4& toRay)
{
  // A point x of the new coordinates lies at M x in the old ones, so the plane P
  // becomes P M (the plane as a row vector): exact for any affine M.
  float m[16];
  // toRay has to lead from the new coordinates to the old ones; no inverse is taken. The matrix
  // arrives column by column, so m[4 * c + r] is row r of column c.
  toRay.Get(m);
  for (int i = 0; i < numClipPlanes && i < kMaxClipPlanes; i++) {
    const KxPlane q = clipPlanes[i];
    const float w[4] = {q.a, q.b, q.c, q.d};
    float out[4];
    // Each new coefficient is the old plane times one column. If M shifts z by 5, the plane (0, 0,
    // 1, -2) gets d = 1 * 5 - 2 = 3, and the new z = -3 corresponds to the old z = 2.
    for (int c = 0; c < 4; c++)
      out[c] = w[0] * m[4 * c] + w[1] * m[4 * c + 1] + w[2] * m[4 * c + 2] + w[3] * m[4 * c + 3];
    // Scaling in M changes the length of the normal, which is left as it comes because IsClipped()
    // needs the sign alone.
    clipPlanes[i] = KxPlane(out[0], out[1], out[2], out[3]);
  }
}

void KxRaySpecification::Dump() const
{
  KxDumpMessage(">>>>KxRaySpecification");
  KxDumpMessage("  rayPoint:\t\t\t%f %f %f", double(rayPoint.x), double(rayPoint.y),
                double(rayPoint.z));
  KxDumpMessage("  rayVect:\t\t\t%f %f %f", double(rayVect.x), double(rayVect.y),
                double(rayVect.z));
  KxDumpMessage("  fRayRadius:\t\t%f", double(fRayRadius));
}
