// Turning the element and node groups of a reader into parts: node IDs to node
// indices, grouped element groups split by an element property, one element block and
// one compacted node set per part.
#include <algorithm>
#include <new>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxElementType.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxGeometryMath.h"
#include "KxNodes.h"
#include "KxOUtils.h"
#include "KxPartitioner.h"
#include "KxProgress.h"

namespace kxfemgeometry {

// Owns the per-part element lists of one element group.
struct PartLists {
  // Runs on each way out of the group loop body once the lists are handed to an owner, so the
  // error returns there need no delete of their own. Deleting null is fine, which covers a group
  // that is one whole part. A copy of this struct would delete the same lists twice.
  ~PartLists() { delete[] lists; }
  KxIntArray* lists = nullptr;
};

// A type outside the table counts as zero nodes instead of reading past the table, so callers may
// ask before the type has been checked.
inline int NodeCountOfType(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numNodes : 0;
}

}  // namespace kxfemgeometry

// Fills the request from the caller's spec. Part IDs are turned into reader group numbers, so the
// filter selects whole groups: asking for one part of a grouped element group brings in the other
// parts of that group as well. A false return means that memory ran out, and GetGeometry reports
// it that way.
bool KxDataFEMInterface::CreateReaderGeometrySpec(const KxFEMGeometrySpec& spec,
                                                  KxFRGeometrySpec& request)
{
  request.m_iStateID = spec.GetStateID();
  request.m_iGeometryID = spec.GetModelID();
  const int geometryID = spec.GetGeometryID();
  // A geometry ID outside the pair table gives variant -1 instead of an out-of-range read.
  request.m_iVariant = geometryID >= 0 && geometryID < m_aiGeometryVariantIDs.GetCount()
                           ? m_aiGeometryVariantIDs[geometryID]
                           : -1;
  request.SetSelection(spec.GetPartitioner());
  request.SetFilter(nullptr);
  // No part list leaves the filter null, and GetGeometry then converts each group. Several parts
  // of one group enter that group once, and part IDs that belong to no group are dropped.
  if (const KxIntArray* parts = spec.GetPartIDs()) {
    KxIntArray groups;
    for (int i = 0; i < parts->GetCount(); i++) {
      const int group = GetPartIndexOfElementIndex(geometryID, (*parts)[i]);
      if (group >= 0 && !groups.AddUnique(group)) return false;
    }
    groups.Sort();
    request.SetFilter(&groups);
  }
  return true;
}

// Expects connectivity that already holds node indices, so GetGeometry calls it after the ID
// conversion. BuildPartElements and CreatePart index the connectivity, the coordinates and the
// markers without tests of their own and rely on this check having passed. An empty group passes
// if its uniform type is valid or it has a type array.
bool KxDataFEMInterface::CheckElementGroup(const KxFRElementGroup& group, int index, int numNodes,
                                           const int* connectivity)
{
  const KxString where = KX_LOC("KxDataFEMInterface::GetGeometry()");
  const int n = group.m_iNumElements;
  const int length = group.m_iConnectivityLength;
  if (n < 0 || length < 0 || (n > 0 && !group.GetStartIndices()) || (length > 0 && !connectivity))
    return SetError(where, KX_ERR_INCONSISTENT_DATA,
                    "Element group at index %d has no connectivity for its elements", index);
  const int* types = group.GetTypes();
  if (!types && (group.m_iUniformType < 0 || group.m_iUniformType >= KX_ELEMENT_TYPE_COUNT))
    return SetError(where, KX_ERR_INCONSISTENT_DATA,
                    "Element group at index %d has element type %d", index, group.m_iUniformType);
  for (int c = 0; c < group.m_iNumColumns && c < KxFRElementGroup::kMaxColumns; c++)
    if (!group.GetColumn(c) || group.GetColumn(c)->GetCount() < n)
      return SetError(where, KX_ERR_INCONSISTENT_DATA,
                      "Property column %d of element group %d is shorter than the group", c, index);
  const int* starts = group.GetStartIndices();
  // With a type per element this stays 0 and is replaced inside the loop; with one type for the
  // group the table is consulted once.
  const int uniformCount = types ? 0 : kxfemgeometry::NodeCountOfType(group.m_iUniformType);
  for (int e = 0; e < n; e++) {
    int count = uniformCount;
    if (types) {
      const int type = types[e];
      if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT)
        return SetError(where, KX_ERR_INCONSISTENT_DATA,
                        "Element %d of element group %d has element type %d", e, index, type);
      count = kxfemgeometry::NodeCountOfType(type);
    }
    const int start = starts[e];
    // The count is compared with the room left, not start + count with the length, because that
    // sum could overflow. With length 20, start 16 and 8 nodes, 8 > 4 rejects the element. An
    // element may list more nodes than its type needs, so no upper limit is set on its span here.
    if (start < 0 || start > length || count > length - start)
      return SetError(where, KX_ERR_INCONSISTENT_DATA,
                      "Element %d of element group %d lies outside the connectivity", e, index);
  }
  // The entries in blocks tested without a branch each, in eight lanes that the compiler
  // turns into vector compares; only a block holding a stray entry is walked again to
  // name it.
  const unsigned limit = numNodes > 0 ? unsigned(numNodes) : 0u;
  constexpr int kCheckBlock = 2048;
  for (int first = 0; first < length; first += kCheckBlock) {
    const int end = std::min(length, first + kCheckBlock);
    unsigned stray[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int k = first;
    for (; k + 8 <= end; k += 8) {
#pragma GCC unroll 8
      // The cast turns a negative entry into a very large number, so one compare covers both ends
      // of the range: -1 becomes 4294967295, which is at or above any limit. With no nodes the
      // limit is 0 and each entry counts as stray.
      for (int j = 0; j < 8; j++) stray[j] |= unsigned(unsigned(connectivity[k + j]) >= limit);
    }
    // Takes what is left after the steps of eight. The block size is a multiple of eight, so only
    // the last block can have such a rest: with length 2053 the second block holds 5 entries, and
    // all of them are tested here.
    for (; k < end; k++) stray[0] |= unsigned(unsigned(connectivity[k]) >= limit);
    unsigned any = 0;
    for (int j = 0; j < 8; j++) any |= stray[j];
    if (any == 0) continue;
    for (k = first; k < end; k++)
      if (connectivity[k] < 0 || connectivity[k] >= numNodes)
        return SetError(where, KX_ERR_INCONSISTENT_DATA,
                        "Connectivity entry %d of element group %d refers to node %d of %d", k,
                        index, connectivity[k], numNodes);
  }
  return true;
}

// Splits a group by the property that its reader group names. On success, null lists with numParts
// 1 mean that the part is the whole group in order; otherwise the caller owns numParts lists and
// must delete them as an array. positions[p] is the name position of part p, from which the part
// ID is made. On failure lists is null and numParts is 0.
bool KxDataFEMInterface::GetPartElements(const KxFRElementGroup& group,
                                         const KxFRGeometryGroup& readerGroup, int readerGeometryID,
                                         KxIntArray*& lists, int& numParts, KxIntArray& positions)
{
  const KxString where = KX_LOC("KxDataFEMInterface::GetPartElements()");
  lists = nullptr;
  numParts = 0;
  positions.Free();
  const int by = readerGroup.m_iGroupByIndex;
  // An ungrouped group is one part at position 0, so its part ID is just the group's running
  // start.
  if (by < 0) {
    numParts = 1;
    positions.Add(0);
    return true;
  }
  const KxFRList<KxFRElementProperty>& properties = m_pReaderMetaData->m_apElementProperties;
  const KxFRElementProperty* property = by < properties.GetSize() ? properties.GetAt(by) : nullptr;
  if (!property || property->m_apNames.GetSize() == 0 || by >= group.m_iNumColumns ||
      !group.GetColumn(by) || group.GetColumn(by)->GetCount() < group.m_iNumElements)
    return SetError(where, KX_ERR_INCONSISTENT_DATA,
                    "Group by index %d has no property column in the element group. GeoID: %d, "
                    "GroupID: %d",
                    by, readerGeometryID, readerGroup.m_iID);
  const int m = property->m_apNames.GetSize();
  // A missing name record still takes a place, as -1, so that an index into this array stays equal
  // to the name position.
  KxIntArray nameIDs;
  for (int k = 0; k < m; k++)
    nameIDs.Add(property->m_apNames.GetAt(k) ? property->m_apNames.GetAt(k)->m_iID : -1);
  int* order = nameIDs.GetSortIndices(false);
  if (!order) return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  KxIntArray sortedIDs;
  if (!sortedIDs.Alloc(m, -1, true)) {
    KxArrayRelease(order);
    return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  }
  // Names may come in any order of IDs. The sorted copy serves the search, and order[] leads from
  // a place in it back to the name position, which the part numbering is built on.
  for (int k = 0; k < m; k++) sortedIDs[k] = nameIDs[order[k]];
  // Two passes over the column: the first counts each name's elements, the second writes
  // them into lists sized once. Models hold long runs of one part, so the name found last
  // is tried before the search.
  const KxIntArray& column = *group.GetColumn(by);
  const int n = group.m_iNumElements;
  // Both counts and known are indexed by name position, not by sorted place. For names with IDs 5,
  // 3, 9 and the column 5, 5, 9, 5 the counts become 3, 0, 1.
  KxIntArray counts;
  if (!counts.Alloc(m, -1, true)) {
    KxArrayRelease(order);
    return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  }
  counts.SetAll(0);
  KxIntArray known;
  if (!known.Alloc(m, -1, true)) {
    KxArrayRelease(order);
    return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  }
  known.SetAll(0);
  int lastValue = 0, lastName = -1;
  // A negative lastName forces a search, so the starting value of lastValue can't be taken for a
  // hit. The result is a name position, or -1 for a value without a name.
  auto nameOf = [&](int value) {
    if (lastName < 0 || value != lastValue) {
      const int at = sortedIDs.FindSorted(value);
      lastName = at < 0 ? -1 : order[at];
      lastValue = value;
    }
    return lastName;
  };
  for (int e = 0; e < n; e++) {
    const int k = nameOf(column[e]);
    // This is the only place where a nameless value is caught. The second pass uses the result of
    // nameOf as an index without testing it, which works because it reads the same column again.
    if (k < 0) {
      KxArrayRelease(order);
      return SetError(where, KX_ERR_INCONSISTENT_DATA,
                      "Element %d has the value %d of element property %d, which has no name. "
                      "GeoID: %d, GroupID: %d",
                      e, column[e], by, readerGeometryID, readerGroup.m_iID);
    }
    counts[k]++;
    if (!known[k] && group.GetType(e) != KX_ELEMENT_TYPE_UNKNOWN) known[k] = 1;
  }
  // An element of unknown type keeps no nodes: a part of such elements alone (a boundary
  // surface standing on another element's face, a rigid element over many grids) would be
  // drawn with no nodes, so it is not made, unless no part would be left. The other parts
  // keep their IDs, which follow the names.
  bool drawable = false;
  // True as soon as one name has an element of known type. If none has, the counts are left alone
  // and the parts of unknown elements are made after all.
  for (int k = 0; k < m && !drawable; k++) drawable = counts[k] > 0 && known[k];
  for (int k = 0; k < m && drawable; k++)
    if (!known[k]) counts[k] = 0;
  // Dropped names count as empty here. With 10 known elements under one name and 4 unknown ones
  // under another, one part remains, but 10 differs from the group's 14 elements, so it still gets
  // a list and doesn't pass for the whole group.
  for (int k = 0; k < m; k++)
    if (counts[k] > 0) numParts++;
  if (numParts == 0) {
    KxArrayRelease(order);
    return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  }
  // One name holding every element: the part is the whole group, in order, as an
  // ungrouped group's is, and needs no list.
  for (int k = 0; k < m && numParts == 1; k++)
    if (counts[k] == n) {
      // The name position is still recorded, because the part ID depends on it even when no list
      // is needed.
      KxArrayRelease(order);
      if (!positions.Add(k)) {
        numParts = 0;
        return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
      }
      return true;
    }
  lists = new (std::nothrow) KxIntArray[size_t(numParts)];
  // Each name's list by name position (a name without elements has none); the counts then
  // become the next place in each list.
  KxIntArray listOf;
  bool ok = lists && listOf.Alloc(m, -1, true) && positions.Alloc(numParts, -1, true);
  for (int k = 0, p = 0; ok && k < m; k++) {
    // Names without elements get -1 and take no list. Counts 3, 0, 1 give listOf 0, -1, 1 and
    // positions 0, 2, so the second part is numbered by name position 2, not by its list index 1.
    listOf[k] = counts[k] > 0 ? p : -1;
    if (counts[k] == 0) continue;
    positions[p] = k;
    ok = lists[p++].Alloc(counts[k], -1, true);
    counts[k] = 0;
  }
  if (!ok) {
    KxArrayRelease(order);
    delete[] lists;
    lists = nullptr;
    numParts = 0;
    positions.Free();
    return SetError(where, KX_ERR_ALLOC, "Error allocating part element array");
  }
  lastName = -1;
  for (int e = 0; e < n; e++) {
    const int k = nameOf(column[e]);
    // Elements of a dropped name are passed over. As e only grows, each list comes out in
    // ascending order, which the index walk in BuildPartElements depends on. In the example the
    // lists are 0, 1, 3 and 2.
    if (listOf[k] >= 0) lists[listOf[k]][counts[k]++] = e;
  }
  KxArrayRelease(order);
  return true;
}

// Copies the given elements, or the first count of the group when elements is null, into a new
// block. The connectivity still holds indices into the whole node group; CreatePart rewrites it to
// the part's own nodes. The block is returned with one reference that the caller must release, or
// null when memory runs out.
KxDataFEMInterfaceElements* KxDataFEMInterface::BuildPartElements(const KxFRElementGroup& group,
                                                                  const int* connectivity,
                                                                  const int* elements, int count)
{
  using kxfemgeometry::NodeCountOfType;
  const int* types = group.GetTypes();
  int uniformType = group.m_iUniformType;
  // A part whose elements all have one type keeps that type for the block instead of a
  // type per element, as a group of one type does: the face matching and the surface
  // building then take their one-type paths.
  if (types && count > 0) {
    // A mixed group split by property often yields parts of one type: types 3, 7, 3, 7 with the
    // list 0, 2 give a part of type 3 alone. Clearing types then sends the code below down its
    // one-type branches.
    const int first = types[elements ? elements[0] : 0];
    bool same = true;
    for (int i = 1; i < count && same; i++) same = types[elements ? elements[i] : i] == first;
    if (same) {
      types = nullptr;
      uniformType = first;
    }
  }
  // Entries the block needs: an element of type 21 keeps no nodes in the block.
  int entries = 0;
  if (!types)
    entries = count * NodeCountOfType(uniformType);
  else
    for (int i = 0; i < count; i++) entries += NodeCountOfType(types[elements ? elements[i] : i]);

  KxDataFEMInterfaceElements* block =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMInterfaceElements;
  if (!block) return nullptr;
  KxRefCountClass::AddRef(block);
  // The local pointer arrays for the property columns have three places, so further columns of the
  // group are left out.
  const int columns = group.m_iNumColumns < 3 ? group.m_iNumColumns : 3;
  // Every array of the block is written below, entry by entry: nothing is filled first.
  if (!block->AllocateToFill(count, entries, types != nullptr, group.GetIDs() != nullptr, true,
                             columns)) {
    KxRefCountClass::Release(block);
    return nullptr;
  }
  if (!types) block->SetCommonElementType(uniformType);
  int* blockTypes = block->GetElementTypes();
  int* blockStarts = block->GetStartIndices().GetData();
  int* target = block->GetConnectivity().GetData();
  int* ids = block->GetUserIDs() ? block->GetUserIDs()->GetData() : nullptr;
  // Keeps, for each element of the part, its index in the element group. GetSet matches set items
  // against these when the reader delivers indices instead of IDs.
  int* sources = block->GetSourceIndices()->GetData();
  const int* groupIDs = group.GetIDs();
  // The property columns of the group and of the block, looked up once for every element.
  int* properties[3] = {nullptr, nullptr, nullptr};
  const int* values[3] = {nullptr, nullptr, nullptr};
  for (int c = 0; c < columns; c++) {
    properties[c] = block->GetUserPropertyArray(c)->GetData();
    values[c] = group.GetColumn(c)->GetData();
  }
  const int* groupStarts = group.GetStartIndices();
  int start = 0;
  bool unknown = false;
  if (!types) {
    // One type for the group: its node count once, and the starts a fixed step apart.
    const int u = NodeCountOfType(uniformType);
    unknown = uniformType == KX_ELEMENT_TYPE_UNKNOWN;
    for (int i = 0; i < count; i++, start += u) {
      const int e = elements ? elements[i] : i;
      blockStarts[i] = start;
      // Only the first u entries are copied, although the element may list more in the group. That
      // is why each read begins at the group's own start index and not at a running sum of node
      // counts.
      const int* from = connectivity + groupStarts[e];
      for (int k = 0; k < u; k++) target[start + k] = from[k];
    }
  } else {
    for (int i = 0; i < count; i++) {
      const int e = elements ? elements[i] : i;
      const int type = types[e];
      const int u = NodeCountOfType(type);
      unknown = unknown || type == KX_ELEMENT_TYPE_UNKNOWN;
      blockTypes[i] = type;
      blockStarts[i] = start;
      const int* from = connectivity + groupStarts[e];
      for (int k = 0; k < u; k++) target[start + k] = from[k];
      start += u;
    }
  }
  // The per-element arrays one after the other: each pass reads and writes two streams.
  if (elements) {
    if (ids)
      for (int i = 0; i < count; i++) ids[i] = groupIDs[elements[i]];
    for (int c = 0; c < columns; c++)
      for (int i = 0; i < count; i++) properties[c][i] = values[c][elements[i]];
    std::copy(elements, elements + count, sources);
  } else {
    if (ids) std::copy(groupIDs, groupIDs + count, ids);
    for (int c = 0; c < columns; c++) std::copy(values[c], values[c] + count, properties[c]);
    for (int i = 0; i < count; i++) sources[i] = i;
  }

  if (!m_bElementNodeMapping && !m_bElementFaceMapping && !m_bElementFaceNodeMapping) return block;
  // A part that is its whole group, in order and without elements of unknown type, finds
  // its element nodes, faces and face nodes at the same positions in the group: no list
  // is kept, and the items are taken in order (GetPartItems), as a list 0, 1, 2 ... would
  // give them.
  if (count == group.m_iNumElements && !unknown) return block;
  // Where the part's element nodes, faces and face nodes sit in the group's numbering.
  int faces = 0, faceNodes = 0;
  if (m_bElementFaceMapping || m_bElementFaceNodeMapping)
    for (int i = 0; i < count; i++) {
      const int type = group.GetType(elements ? elements[i] : i);
      if (type == KX_ELEMENT_TYPE_UNKNOWN) continue;
      faces += KxElementTypeTable[type].numSurfaces;
      faceNodes += KxElementTypeGetNumSurfaceNodes(type);
    }
  KxIntArray* nodeIndices = nullptr;
  KxIntArray* faceIndices = nullptr;
  KxIntArray* faceNodeIndices = nullptr;
  bool ok = true;
  // Once one allocation has failed, ok stays false and the later arrays are not tried. A failed
  // array may still be non-null here, and it is not freed at this point.
  auto make = [&ok](KxIntArray*& array, int size) {
    array = new (std::nothrow) KxIntArray;
    ok = ok && array && array->Alloc(size, -1, true);
  };
  if (m_bElementNodeMapping && entries > 0) make(nodeIndices, entries);
  if (ok && m_bElementFaceMapping && faces > 0) make(faceIndices, faces);
  if (ok && m_bElementFaceNodeMapping && faceNodes > 0) make(faceNodeIndices, faceNodes);
  // The arrays are handed over before ok is tested, so that releasing the block on failure also
  // deletes those that were made.
  block->SetElementNodeIndices(nodeIndices);
  block->SetElementFaceIndices(faceIndices);
  block->SetElementFaceNodeIndices(faceNodeIndices);
  if (!ok) {
    KxRefCountClass::Release(block);
    return nullptr;
  }
  if (!nodeIndices && !faceIndices && !faceNodeIndices) return block;

  // Nothing after the part's last element affects its positions, so the walk ends there. The lists
  // are ascending, which makes the last entry the highest index.
  const int last = count > 0 ? (elements ? elements[count - 1] : count - 1) : -1;
  const int* faceCounts = group.GetFaceCounts();
  const int* faceNodeCounts = group.GetFaceNodeCounts();
  int nodeCounter = 0, faceCounter = 0, faceNodeCounter = 0;
  // These advance only at elements of unknown type, so the two count arrays must hold entries for
  // those elements alone, in group order. The surfaces of the other elements come from the type
  // table.
  int unknownFaces = 0, unknownFaceNodes = 0;  // positions in the two count arrays
  int listed = 0, nodeOut = 0, faceOut = 0, faceNodeOut = 0;
  // Walks all elements from the start of the group, listed or not, because a position is the sum
  // of what the elements before it take up. If element 0 is not in the part and its type has 6
  // surfaces, the first face of element 1 is at position 6.
  for (int e = 0; e <= last; e++) {
    const bool isListed = listed < count && (elements ? elements[listed] : listed) == e;
    const int type = group.GetType(e);
    if (type == KX_ELEMENT_TYPE_UNKNOWN) {
      // The type table can't tell how many nodes such an element has, so its share is the distance
      // to the next start, or to the end of the connectivity for the last element.
      const int end =
          e + 1 < group.m_iNumElements ? group.GetStartIndex(e + 1) : group.m_iConnectivityLength;
      nodeCounter += end - group.GetStartIndex(e);
      const int numFaces = faceCounts ? faceCounts[unknownFaces++] : 0;
      faceCounter += numFaces;
      for (int f = 0; f < numFaces; f++)
        faceNodeCounter += faceNodeCounts ? faceNodeCounts[unknownFaceNodes++] : 0;
    } else {
      const KxElementTypeInfo& info = KxElementTypeTable[type];
      for (int k = 0; k < info.numNodes; k++)
        if (isListed && nodeIndices) (*nodeIndices)[nodeOut++] = nodeCounter + k;
      // An element drawn by its corners (its midside nodes partly missing) lists more
      // nodes than its type: its element-node values follow all it lists, the corners first.
      const int end =
          e + 1 < group.m_iNumElements ? group.GetStartIndex(e + 1) : group.m_iConnectivityLength;
      // An element whose type has 4 nodes but which lists 10 moves the counter by 10: its own
      // entries point to positions 0 to 3, and the next element begins at 10.
      nodeCounter += std::max(int(info.numNodes), end - group.GetStartIndex(e));
      for (int f = 0; f < info.numSurfaces; f++, faceCounter++) {
        if (isListed && faceIndices) (*faceIndices)[faceOut++] = faceCounter;
        for (int k = 0; k < info.surfaces[f].numNodes; k++, faceNodeCounter++)
          if (isListed && faceNodeIndices) (*faceNodeIndices)[faceNodeOut++] = faceNodeCounter;
      }
    }
    if (isListed) listed++;
  }
  return block;
}

// Builds one part with its own compacted nodes. The markers have one place per node of the node
// group and are shared by the parts of an element group without being cleared in between, so
// partNumber must be zero or more and differ for each of them. The part is returned with one
// reference, or null when memory runs out.
KxDataFEMPart* KxDataFEMInterface::CreatePart(const KxFRNodeGroup& nodeGroup,
                                              const KxFRElementGroup& group,
                                              const int* connectivity, const int* elements,
                                              int count, int* markers, int partNumber)
{
  KxDataFEMPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMPart;
  if (!part) return nullptr;
  KxRefCountClass::AddRef(part);
  const bool withIDs = nodeGroup.GetIDs() != nullptr;
  // A part without elements still gets an empty block and an empty node set, so that it has both
  // objects like any other part.
  if (count == 0) {
    KxDataFEMInterfaceElements* block = new (std::nothrow) KxDataFEMInterfaceElements;
    KxNodes* nodes = new (std::nothrow) KxNodes(withIDs, true);
    if (!block || !nodes) {
      KxRefCountClass::Release(block);
      KxRefCountClass::Release(nodes);
      KxRefCountClass::Release(part);
      return nullptr;
    }
    part->SetElements(block);
    part->SetNodes(nodes);
    return part;
  }
  KxDataFEMInterfaceElements* block = BuildPartElements(group, connectivity, elements, count);
  if (!block) {
    KxRefCountClass::Release(part);
    return nullptr;
  }
  // One pass marks the nodes of this part with ~partNumber (never a local index) and
  // counts them; the second numbers them in connectivity order and rewrites the block.
  int* entries = block->GetConnectivity().GetData();
  const int numEntries = block->GetConnectivity().GetCount();
  // The complement of a number from 0 up is negative: part 0 marks with -1, part 1 with -2. It
  // can't be confused with the initial 0, with a local index written by this pass, or with what an
  // earlier part left behind.
  const int mark = ~partNumber;
  int used = 0;
  for (int k = 0; k < numEntries; k++)
    if (markers[entries[k]] != mark) {
      markers[entries[k]] = mark;
      used++;
    }
  // At least one place is requested even when no node is used, so that a null pointer here can
  // only mean a failed allocation.
  float* coordinates = KxArrayAllocate<float>(used > 0 ? used * 3 : 1);
  int* ids = withIDs ? KxArrayAllocate<int>(used > 0 ? used : 1) : nullptr;
  int* sources = KxArrayAllocate<int>(used > 0 ? used : 1);
  if (!coordinates || !sources || (withIDs && !ids)) {
    KxArrayRelease(coordinates);
    KxArrayRelease(ids);
    KxArrayRelease(sources);
    KxRefCountClass::Release(block);
    KxRefCountClass::Release(part);
    return nullptr;
  }
  const float* from = nodeGroup.GetCoordinates();
  const int* nodeIDs = nodeGroup.GetIDs();
  int next = 0;
  for (int k = 0; k < numEntries; k++) {
    const int node = entries[k];
    // The first visit to a node copies it and replaces its mark by the new local index; later
    // visits find the index. Entries 7, 9, 7 become 0, 1, 0, and nodes 7 and 9 are stored as 0 and
    // 1.
    if (markers[node] == mark) {
      coordinates[3 * next] = from[3 * node];
      coordinates[3 * next + 1] = from[3 * node + 1];
      coordinates[3 * next + 2] = from[3 * node + 2];
      if (ids) ids[next] = nodeIDs[node];
      // Remembers where the node sits in the reader's node group. GetSet looks up node items
      // through this when they come as indices.
      sources[next] = node;
      markers[node] = next++;
    }
    entries[k] = markers[node];
  }
  KxNodes* nodes = new (std::nothrow) KxNodes(coordinates, used, ids, sources);
  // If the node set can't be made, nothing else holds the three arrays, so they are freed here
  // along with the block and the part.
  if (!nodes) {
    KxArrayRelease(coordinates);
    KxArrayRelease(ids);
    KxArrayRelease(sources);
    KxRefCountClass::Release(block);
    KxRefCountClass::Release(part);
    return nullptr;
  }
  part->SetElements(block);
  part->SetNodes(nodes);
  // Gives back the reference that came with the block from BuildPartElements. The part must hold
  // one of its own by now.
  KxRefCountClass::Release(block);
  return part;
}

// Reads the groups from the reader, then for each one converts node IDs, checks the data, merges
// nodes if asked, splits the elements and adds the parts. The order matters, since each step
// trusts the result of the one before. A failure in a later group returns false but leaves the
// parts already added in the geometry.
bool KxDataFEMInterface::GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                                     KxProgress* progress)
{
  const KxString where = KX_LOC("KxDataFEMInterface::GetGeometry()");
  if (!geometry || !m_pFEMReader || !m_pReaderMetaData)
    return SetError(where, KX_ERR_FEM_INTERFACE, "Cannot get geometry, interface not initialized");
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 0, 30);
  KxFRGeometrySpec request;
  if (!CreateReaderGeometrySpec(spec, request)) {
    KxProgressEndSubRange(progress, saved);
    return SetAllocError(where);
  }
  KxFRGeometryData answer;
  if (!m_pFEMReader->GetGeometry(request, answer, progress)) {
    KxProgressEndSubRange(progress, saved);
    return SetErrorFrom(where, *m_pFEMReader, "Error getting geometry from FEM reader");
  }
  // May be null at this point. That becomes an error only if the reader delivered groups, so an
  // empty answer succeeds with a geometry that has an ID and no parts.
  const KxFRGeometry* readerGeometry = FindReaderGeometry(request.m_iGeometryID);
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 30);
  const int n = answer.m_apElementGroups.GetSize();
  if (n == 0) {
    geometry->SetID(spec.GetGeometryID());
    KxProgressMessage(progress, KxString(u"Geometry conversion complete"));
    KxProgressSetPercent(progress, 100);
    return true;
  }
  if (!readerGeometry)
    return SetError(where, KX_ERR_INCONSISTENT_DATA, "Reader geometry %d does not exist",
                    request.m_iGeometryID);
  // Groups are paired with the reader geometry by position, so a surplus group would have no
  // grouping rule and no part numbers. Fewer groups than the geometry has are accepted.
  if (n > readerGeometry->m_apGroups.GetSize())
    return SetError(where, KX_ERR_INCONSISTENT_DATA,
                    "The reader delivered %d element groups for a geometry of %d groups", n,
                    readerGeometry->m_apGroups.GetSize());
  const int base = GetGeometryInfoBase(readerGeometry->m_iID);
  KxIntArray starts;
  GetGroupPartStarts(readerGeometry->m_iID, starts);
  const KxIntArray* filter = request.GetFilter();

  // Reading takes the first 30 percent and the groups share the rest evenly. With 7 groups a slice
  // is 10, and the group at index 2 reports from 50 to 60.
  const float slice = 70.0f / float(n);
  int cachedNodeGroup = -1;
  int* sortIndex = nullptr;  // of the cached node group's IDs
  auto releaseIndex = [&sortIndex]() {
    KxArrayRelease(sortIndex);
    sortIndex = nullptr;
  };
  for (int g = 0; g < n; g++) {
    const KxFRElementGroup* group = answer.GetElementGroup(g);
    if (!group)
      return releaseIndex(), SetError(where, KX_ERR_INCONSISTENT_DATA,
                                      "Element group at index %d does not exist", g);
    // Skipped before its node group is looked at, so a group outside the filter may lack one. The
    // group object itself must exist even then, as the test above shows.
    if (filter && filter->Find(g) < 0) continue;
    const KxFRGeometryGroup* readerGroup = readerGeometry->m_apGroups.GetAt(g);
    const int nodeIndex = group->m_iNodeGroupIndex;
    const KxFRNodeGroup* nodeGroup = nodeIndex >= 0 && nodeIndex < answer.m_apNodeGroups.GetSize()
                                         ? answer.GetNodeGroup(nodeIndex)
                                         : nullptr;
    if (!readerGroup || !nodeGroup)
      return releaseIndex(), SetError(where, KX_ERR_INCONSISTENT_DATA,
                                      "Node group at index %d does not exist", nodeIndex);
    const int numNodes = nodeGroup->GetNumNodes();
    if (numNodes > 0 && !nodeGroup->GetCoordinates())
      return releaseIndex(), SetError(where, KX_ERR_INCONSISTENT_DATA,
                                      "Node group at index %d has no coordinates", nodeIndex);

    // Node IDs to node indices, through one sorted index per node group.
    if (nodeIndex != cachedNodeGroup) releaseIndex();
    // The index is kept as long as consecutive groups use the same node group. If groups that need
    // conversion use node groups 0, 0, 1, 0, the IDs are sorted three times.
    cachedNodeGroup = nodeIndex;
    const int length = group->m_iConnectivityLength;
    int* converted = nullptr;
    const int* connectivity = group->GetConnectivity();
    if (group->m_bNodeIDs && length > 0) {
      if (!nodeGroup->GetIDs() || numNodes < 1)
        return releaseIndex(),
               SetError(where, KX_ERR_FEM_INTERFACE, "Unable to convert node IDs to indices");
      // The sorted index and, behind it, the IDs in that order: the search runs over
      // contiguous values.
      if (!sortIndex) {
        sortIndex = KxArrayAllocate<int>(2 * numNodes);
        if (!sortIndex)
          return SetError(where, KX_ERR_ALLOC, "Unable to allocate %d ints for sorted node indices",
                          numNodes);
        KxCreateSortIndex(nodeGroup->GetIDs(), sortIndex, numNodes);
        for (int i = 0; i < numNodes; i++)
          sortIndex[numNodes + i] = nodeGroup->GetIDs()[sortIndex[i]];
      }
      if (!connectivity)
        return releaseIndex(), SetError(where, KX_ERR_INCONSISTENT_DATA,
                                        "Element group at index %d has no connectivity for its "
                                        "elements",
                                        g);
      converted = KxArrayAllocate<int>(length);
      if (!converted)
        return releaseIndex(),
               SetError(where, KX_ERR_ALLOC, "Unable to allocate %d ints for element node indices",
                        length);
      const int* sortedIDs = sortIndex + numNodes;
      for (int k = 0; k < length; k++) {
        // Node IDs 30, 10, 20 give the index 1, 2, 0 and behind it the values 10, 20, 30. ID 20 is
        // found at place 1, which leads to node index 2. An ID that is not in the node group fails
        // the whole request.
        const int* at = std::lower_bound(sortedIDs, sortedIDs + numNodes, connectivity[k]);
        if (at == sortedIDs + numNodes || *at != connectivity[k]) {
          KxArrayRelease(converted);
          return releaseIndex(),
                 SetError(where, KX_ERR_FEM_INTERFACE, "Unable to convert node IDs to indices");
        }
        converted[k] = sortIndex[at - sortedIDs];
      }
      connectivity = converted;
    }
    // The argument is there for its side effect: the error is recorded while the argument is
    // evaluated, before the buffers are released. Its value is ignored, and the result is false in
    // each case.
    auto fail = [&](bool) {
      KxArrayRelease(converted);
      releaseIndex();
      return false;
    };
    if (!CheckElementGroup(*group, g, numNodes, connectivity)) return fail(false);
    if (group->m_bMergeNodes && length > 0) {
      if (!converted) {
        // Merging writes into the connectivity, and the reader's array is const, so a group that
        // needed no ID conversion gets its own copy first.
        converted = KxArrayAllocate<int>(length);
        if (!converted)
          return fail(SetError(where, KX_ERR_ALLOC,
                               "Unable to allocate %d ints for element node indices", length));
        for (int k = 0; k < length; k++) converted[k] = connectivity[k];
        connectivity = converted;
      }
      // Works on the buffer that connectivity points to as well, so the parts built below see the
      // merged entries. The cast relies on KxVector being three packed floats, the layout
      // CreatePart reads.
      KxRemoveDuplicatedNodes(converted, length,
                              reinterpret_cast<const KxVector*>(nodeGroup->GetCoordinates()),
                              numNodes);
    }

    KxIntArray* lists = nullptr;
    int numParts = 0;
    KxIntArray positions;
    if (!GetPartElements(*group, *readerGroup, readerGeometry->m_iID, lists, numParts, positions))
      return fail(PushError(where, "Error creating elements to parts arrays"));
    kxfemgeometry::PartLists owner;
    owner.lists = lists;
    // Sized by the node group and made anew for each element group. One place is requested when
    // there are no nodes, so that null means failure.
    int* markers = KxArrayAllocate<int>(numNodes > 0 ? numNodes : 1);
    if (!markers) return fail(PushError(where, "Error allocating used nodes buffer array"));
    for (int k = 0; k < numNodes; k++) markers[k] = 0;
    KxProgressRange groupSaved;
    KxProgressBeginSubRange(progress, groupSaved, int(float(g) * slice + 30.0f),
                            int(float(g) * slice + 30.0f + slice));
    bool ok = true;
    for (int i = 0; i < numParts && ok; i++) {
      KxProgressMessageF(progress, u"Processing part %d (of %d) in group %d (of %d)", i + 1,
                         numParts, g + 1, n);
      // Null lists stand for the one part that takes the whole group, and the element count then
      // comes from the group itself.
      const int* list = lists ? lists[i].GetData() : nullptr;
      const int count = lists ? lists[i].GetCount() : group->m_iNumElements;
      KxDataFEMPart* part = CreatePart(*nodeGroup, *group, connectivity, list, count, markers, i);
      if (!part) {
        ok = SetError(where, KX_ERR_FEM_INTERFACE, "Error creating part %d in group %d", i, g);
        break;
      }
      // The metadata numbering: the group's running start plus the name position.
      const int partID = base + (g < starts.GetCount() ? starts[g] : 0) + positions[i];
      part->SetID(partID);
      KxDataFEMPartSource& source = part->GetSource();
      // These two numbers tie the part to the reader's answer. GetSet uses them to decide which
      // parts a group's set items may belong to.
      source.elementGroup = g;
      source.nodeGroup = nodeIndex;
      if (geometry->AddPart(part) < 0)
        ok = SetError(where, KX_ERR_FEM_INTERFACE,
                      "Error adding part. There are two parts within one geometry with the same "
                      "ID: %d. GeoID: %d",
                      partID, readerGeometry->m_iID);
      // Drops the reference from CreatePart whether or not the part was added, so a part that was
      // refused is not kept alive by this method.
      KxRefCountClass::Release(part);
      KxProgressSetStep(progress, i + 1, numParts);
    }
    KxProgressSetPercent(progress, 100);
    KxProgressEndSubRange(progress, groupSaved);
    KxArrayRelease(markers);
    KxArrayRelease(converted);
    if (!ok) return releaseIndex(), false;
  }
  releaseIndex();
  geometry->SetID(spec.GetGeometryID());
  KxProgressMessage(progress, KxString(u"Geometry conversion complete"));
  KxProgressSetPercent(progress, 100);
  return true;
}

// Reads the set's items, then matches them group by group with the parts of the geometry that the
// set refers to. That geometry must already be loaded, because items are stored by part ID and
// position within the part.
bool KxDataFEMInterface::GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress)
{
  const KxString where = KX_LOC("KxDataFEMInterface::GetSet()");
  if (!set || !m_pFEMReader || !m_pReaderMetaData)
    return SetError(where, KX_ERR_FEM_INTERFACE, "Cannot get set, interface not initialized");
  const KxFRSetInfo* info = nullptr;
  const KxFRList<KxFRSetInfo>& infos = m_pReaderMetaData->m_apSetInfos;
  for (int i = 0; i < infos.GetSize() && !info; i++)
    if (infos.GetAt(i) && infos.GetAt(i)->m_iID == spec.GetSetID()) info = infos.GetAt(i);
  // A set ID from a command or a stale selection must not reach the reader.
  if (!info) return SetError(where, KX_ERR_INCONSISTENT_DATA, "No set with ID %d", spec.GetSetID());
  const KxDataFEMGeometry* geometry =
      spec.FindGeometry(FindGeometryID(info->m_iGeometryID, info->m_iVariant));
  if (!geometry)
    return SetError(where, KX_ERR_INCONSISTENT_DATA, "The geometry of set %d is not loaded",
                    spec.GetSetID());
  KxProgressSetPercent(progress, 5);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 5, 70);
  KxFRSet items;
  const bool read = m_pFEMReader->GetSet(spec.GetSetID(), items, progress);
  KxProgressEndSubRange(progress, saved);
  if (!read) return SetErrorFrom(where, *m_pFEMReader, "");
  KxProgressSetPercent(progress, 70);
  set->SetID(spec.GetSetID());
  set->SetItemType(info->m_iItemType);
  // Type 1 items are matched through node groups and type 4 items through element groups. For any
  // other type the list of keys stays empty, and the set gets its ID and type but no items, which
  // still counts as success.
  const bool nodes = info->m_iItemType == 1;
  KxIntArray keys;
  if (nodes || info->m_iItemType == 4)
    for (int j = 0; j < geometry->GetNumParts(); j++)
      if (const KxDataFEMPart* part = geometry->GetPart(j)) {
        const int key = nodes ? part->GetSource().nodeGroup : part->GetSource().elementGroup;
        // Several parts can come from one group; its key is kept once, so that its items are
        // fetched and sorted a single time.
        if (key >= 0) keys.AddUnique(key);
      }
  keys.Sort();
  KxProgressBeginSubRange(progress, saved, 70, 100);
  int itemsRead = 0;
  for (int k = 0; k < keys.GetCount(); k++) {
    const int h = keys[k];
    KxIntArray values;
    KxUbyteArray subIndices;
    if (!items.FindItems(info->m_iGeometryID, info->m_iVariant, h, values, subIndices)) {
      KxProgressEndSubRange(progress, saved);
      return SetAllocError(where);
    }
    itemsRead += values.GetCount();
    if (values.GetCount() > 0) {
      int* order = values.GetSortIndices(false);
      if (!order) {
        KxProgressEndSubRange(progress, saved);
        return SetAllocError(where);
      }
      const int numValues = values.GetCount();
      KxIntArray sorted;
      KxUbyteArray sortedSub;
      if (!sorted.Alloc(numValues, -1, true) || !sortedSub.Alloc(numValues, -1, true)) {
        KxArrayRelease(order);
        KxProgressEndSubRange(progress, saved);
        return SetAllocError(where);
      }
      for (int i = 0; i < numValues; i++) {
        // Both arrays are reordered together, since a sub-index belongs to the value at the same
        // place. Values 8, 3, 5 with sub-indices 1, 2, 0 become 3, 5, 8 with 2, 0, 1.
        sorted[i] = values[order[i]];
        sortedSub[i] = subIndices[order[i]];
      }
      KxArrayRelease(order);
      for (int j = 0; j < geometry->GetNumParts(); j++) {
        const KxDataFEMPart* part = geometry->GetPart(j);
        if (!part) continue;
        const int key = nodes ? part->GetSource().nodeGroup : part->GetSource().elementGroup;
        if (key != h) continue;
        // Either the user IDs or the indices in the reader's group, depending on what the reader
        // delivered. It stays null if the part lacks that array, and the part then adds nothing.
        const KxIntArray* partItems = nullptr;
        if (nodes && part->GetNodes())
          partItems = items.m_bIDs ? part->GetNodes()->GetIDArray()
                                   : part->GetNodes()->GetSourceIndexArray();
        else if (!nodes && part->GetElements())
          partItems = items.m_bIDs ? part->GetElements()->GetUserIDs()
                                   : part->GetElements()->GetSourceIndices();
        for (int i = 0; partItems && i < partItems->GetCount(); i++) {
          // The search goes from the part's items to the set, not the other way round, so a node
          // shared by two parts is added once for each, with its own local index i in each.
          const int at = sorted.FindSorted((*partItems)[i]);
          if (at < 0) continue;
          set->Add(KxPartItem(-1, -1, geometry->GetID(), part->GetID(), i, sortedSub[at]));
        }
      }
    }
    // Progress follows the items fetched, measured against the total that the metadata gives for
    // the set.
    KxProgressSetStep(progress, itemsRead, info->m_iNumItems);
  }
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 100);
  return true;
}
