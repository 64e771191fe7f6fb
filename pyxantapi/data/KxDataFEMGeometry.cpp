/*
 * Keeps the parts of a model in an array of counted references, sums and searches over them, moves
 * their nodes, and splits model-wide elements and nodes into parts. A part points back to the
 * geometry from when it is stored until it is let go, and a slot may be null. CreateParts groups
 * elements by part ID into new blocks that still use model-wide node indices; GivePartOwnNodes
 * then gives each part a compact node set and renumbers its connectivity, as it also does for
 * SplitPartNodes. The source indices stored on the way lead back to the model-wide numbering.
 */
#include "KxDataFEMGeometry.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxVector.h"

namespace {

const char kFEMGeometryFile[] = "KxODataFEMGeometry";

// Lets the geometry's reference go; a part that survives no longer points back.
void LetGo(KxDataFEMPart* part, const KxDataFEMGeometry* geometry)
{
  if (!part) return;
  // Cleared before the release, which may destroy the part. A part that meanwhile points to
  // another geometry keeps that pointer.
  if (part->GetGeometry() == geometry) part->SetGeometry(nullptr);
  KxRefCountClass::Release(part);
}

// The connectivity whose entries index the part's node set: the element block's, or the
// face set's for a polygon part; null for a part with neither.
KxIntArray* PartConnectivity(const KxDataFEMPart& part, int* length)
{
  // An element block takes precedence over a face set. The array is handed out for writing,
  // because GivePartOwnNodes renumbers it in place.
  if (KxDataFEMElements* elements = part.GetElements()) {
    *length = elements->GetNumElements() > 0 ? elements->GetNumElementNodes(-1) : 0;
    return &elements->GetConnectivity();
  }
  if (KxPartIFS* ifs = part.GetPartIFS()) {
    KxIntArray* connects = ifs->GetConnects();
    *length = connects ? connects->GetCount() : 0;
    return connects;
  }
  // The length is not written on this path, so the caller has to preset it.
  return nullptr;
}

}  // namespace

KxDataFEMGeometry::KxDataFEMGeometry()
{
  SetClassName("KxDataFEMGeometry");
}

KxDataFEMGeometry::~KxDataFEMGeometry()
{
  // Parts that others still hold must not keep a pointer to a geometry that is gone.
  RemoveParts(0);
}

KxDataFEMPart* KxDataFEMGeometry::FindPart(int partID) const
{
  int index = GetPartIndex(partID);
  return index >= 0 ? m_apParts.GetAt(index) : nullptr;
}

int KxDataFEMGeometry::GetPartIndex(int partID) const
{
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* part = m_apParts.GetAt(i);
    if (part && part->GetID() == partID) return i;
  }
  return -1;
}

bool KxDataFEMGeometry::HasPartID(int id) const
{
  return GetPartIndex(id) >= 0;
}

// Part IDs stay unique because a part whose ID is already present is refused, as is null; both
// give -1. The back pointer is set only once the array has taken the part.
int KxDataFEMGeometry::AddPart(KxDataFEMPart* part)
{
  if (!part || HasPartID(part->GetID())) return -1;
  int index = m_apParts.Add(part);
  if (index < 0) {
    // The array took its reference before growing; hand it back.
    KxRefCountClass::Release(part);
    return -1;
  }
  part->SetGeometry(this);
  return index;
}

bool KxDataFEMGeometry::SetPart(int index, KxDataFEMPart* part)
{
  if (index < 0 || index >= m_apParts.GetSize()) return false;
  // The check covers the slot being replaced too, so a part cannot take over the ID of the one it
  // displaces, nor be set again into its own slot. Null passes and empties the slot.
  if (part && HasPartID(part->GetID())) return false;
  KxDataFEMPart* old = m_apParts.GetAt(index);
  m_apParts.SetAt(index, part, false);  // takes the new reference
  if (part) part->SetGeometry(this);
  // Comes last, so the slot already holds its new content if releasing the old part destroys it.
  LetGo(old, this);
  return true;
}

bool KxDataFEMGeometry::SetNumParts(int n)
{
  if (n < 0) return false;
  if (n < m_apParts.GetSize()) {
    // Shrinking goes through RemoveParts so that the dropped parts lose their back pointers.
    RemoveParts(n);
    return true;
  }
  return m_apParts.SetSize(n, -1);
}

bool KxDataFEMGeometry::SetParts(KxDataFEMPart* const* parts, int n)
{
  const char* function = "KxDataFEMGeometry::SetParts()";
  // The old parts go first, even if the call then fails. A part passed in that is also stored here
  // needs a reference held elsewhere to outlive this line.
  RemoveParts(0);
  if (n < 0 || !m_apParts.SetSize(n, -1)) return false;
  try {
    // The first part of each ID is kept. The IDs are sorted with their places rather than
    // put in a hash set, which would make a heap block per part.
    std::vector<std::pair<int, int>> byID;
    // Reserving for all n entries up front means that the loop below never reallocates.
    byID.reserve(size_t(n));
    for (int i = 0; i < n; i++)
      if (parts[i]) byID.emplace_back(parts[i]->GetID(), i);
    // Parts usually come in rising IDs, which are already in order.
    if (!std::is_sorted(byID.begin(), byID.end())) std::sort(byID.begin(), byID.end());
    std::vector<unsigned char> keep(size_t(n), 0);
    // Pairs sort by ID and then by place, so the first of each run is the earliest part with that
    // ID. IDs 5, 7, 5 sort to (5,0), (5,2), (7,1): places 0 and 1 are kept, and slot 2 is left
    // unset so that slots still match the input.
    for (size_t k = 0; k < byID.size(); k++)
      if (k == 0 || byID[k].first != byID[k - 1].first) keep[size_t(byID[k].second)] = 1;
    for (int i = 0; i < n; i++) {
      if (!keep[size_t(i)]) continue;
      m_apParts.SetAt(i, parts[i], false);
      parts[i]->SetGeometry(this);
    }
  } catch (const std::bad_alloc&) {
    RemoveParts(0);
    return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  }
  return true;
}

bool KxDataFEMGeometry::RemovePart(int index)
{
  // A null slot is refused here, not taken out; RemoveParts does take such slots out.
  if (index < 0 || index >= m_apParts.GetSize() || !m_apParts.GetAt(index)) return false;
  KxDataFEMPart* part = m_apParts.GetAt(index);
  m_apParts.RemoveAt(index, 1, false);
  LetGo(part, this);
  return true;
}

void KxDataFEMGeometry::RemoveParts(int first)
{
  if (first < 0) first = 0;
  // Walking from the end keeps the remaining indices valid. Each slot leaves the array before its
  // reference is dropped, so a part being destroyed is no longer listed.
  for (int i = m_apParts.GetSize() - 1; i >= first; i--) {
    KxDataFEMPart* part = m_apParts.GetAt(i);
    m_apParts.RemoveAt(i, 1, false);
    LetGo(part, this);
  }
}

// ---------------------------------------------------------------- totals

namespace {

template <class Count>
int SumOverParts(const KxDataFEMPartRCArray& parts, Count count)
{
  int sum = 0;
  for (int i = 0; i < parts.GetSize(); i++)
    if (const KxDataFEMPart* part = parts.GetAt(i)) sum += count(*part);
  return sum;
}

}  // namespace

int KxDataFEMGeometry::GetNumNodes() const
{
  return SumOverParts(m_apParts, [](const KxDataFEMPart& p) { return p.GetNumNodes(); });
}

int KxDataFEMGeometry::GetNumElements() const
{
  return SumOverParts(m_apParts, [](const KxDataFEMPart& p) { return p.GetNumElements(); });
}

int KxDataFEMGeometry::GetConnectivityLength() const
{
  return SumOverParts(m_apParts, [](const KxDataFEMPart& p) {
    // The count is tested before the block is used, which relies on a part without a block
    // reporting no elements.
    return p.GetNumElements() > 0 ? p.GetElements()->GetNumElementNodes(-1) : 0;
  });
}

int KxDataFEMGeometry::GetNumPolygons() const
{
  return SumOverParts(m_apParts, [](const KxDataFEMPart& p) { return p.GetNumPolygons(); });
}

int KxDataFEMGeometry::GetNumPolygonNodes() const
{
  return SumOverParts(m_apParts, [](const KxDataFEMPart& p) {
    return p.GetPartIFS() ? p.GetPartIFS()->GetNumPolygonNodes() : 0;
  });
}

// ---------------------------------------------------------------- searches

bool KxDataFEMGeometry::FindNodeByID(int id, int* node, int* part) const
{
  // The lowest part index wins. After a split one node ID can occur in several parts, as each gets
  // its own copy of a shared node. The index given is local to the part, and both outputs stay
  // untouched when nothing is found.
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* p = m_apParts.GetAt(i);
    if (!p || !p->GetNodes()) continue;
    int index = p->GetNodes()->FindNodeByID(id);
    if (index < 0) continue;
    if (node) *node = index;
    if (part) *part = i;
    return true;
  }
  return false;
}

// Leads from a part's local node back to the model-wide index that GivePartOwnNodes recorded. A
// bad index, a null part or a set without source indices gives -1.
int KxDataFEMGeometry::GetNodeSourceIndex(int partIndex, int nodeIndex) const
{
  if (partIndex < 0 || partIndex >= GetNumParts()) return -1;
  const KxDataFEMPart* part = GetPart(partIndex);
  const KxIntArray* sources =
      part && part->GetNodes() ? part->GetNodes()->GetSourceIndexArray() : nullptr;
  if (!sources || nodeIndex < 0 || nodeIndex >= sources->GetCount()) return -1;
  return (*sources)[nodeIndex];
}

int KxDataFEMGeometry::GetElementNodeStart(int partIndex, int elementIndex) const
{
  if (partIndex < 0 || partIndex >= GetNumParts()) return -1;
  const KxDataFEMPart* part = GetPart(partIndex);
  const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
  if (!elements || elementIndex < 0 || elementIndex >= elements->GetNumElements()) return -1;
  // The offset counts within the part's own connectivity, not across the parts.
  return elements->GetElementStart(elementIndex);
}

bool KxDataFEMGeometry::FindElementByUserID(int userID, int* element, int* part) const
{
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* p = m_apParts.GetAt(i);
    // Blocks without user IDs are passed over, so an element's plain index is never mistaken for
    // its ID.
    if (!p || !p->GetElements() || !p->GetElements()->GetUserIDs()) continue;
    int index = p->GetElements()->FindElementByUserID(userID);
    if (index < 0) continue;
    if (element) *element = index;
    if (part) *part = i;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- coordinates

bool KxDataFEMGeometry::ComputeBoundingBox(KxBoundingBox& box) const
{
  box.Reset();
  bool any = false;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* part = m_apParts.GetAt(i);
    if (!part || !part->GetNodes()) continue;
    KxBoundingBox partBox;
    if (!part->GetNodes()->GetBoundingBox(&partBox)) continue;
    // The transformation applies to the local box only, before it joins the total. If no part
    // contributes, the result is false and the box stays as Reset left it.
    if (part->GetTransformation()) partBox.Transform(*part->GetTransformation());
    box.Add(partBox);
    any = true;
  }
  return any;
}

namespace {

// Applies a change to the nodes of every part and of its levels of detail.
template <class Change>
void ChangeAllNodes(const KxDataFEMPartRCArray& parts, bool countAlways, Change change)
{
  for (int i = 0; i < parts.GetSize(); i++) {
    KxDataFEMPart* part = parts.GetAt(i);
    if (!part) continue;
    if (part->GetNodes()) change(*part->GetNodes());
    // The part's counter also stands for its levels of detail, for which nothing is counted below.
    // With countAlways, as in both Scale methods, a part without nodes counts as changed too;
    // Translate counts only parts that have nodes.
    if (part->GetNodes() || countAlways) part->IncrementNodeChangeCount();
    for (int k = 0; k < part->GetNumLODs(); k++) {
      KxDataFEMPartLOD* lod = part->GetLOD(k);
      if (lod && lod->GetNodes()) change(*lod->GetNodes());
    }
  }
}

}  // namespace

void KxDataFEMGeometry::Translate(const KxVector& d)
{
  ChangeAllNodes(m_apParts, false, [&d](KxNodes& nodes) { nodes.Translate(d); });
}

void KxDataFEMGeometry::Scale(float s)
{
  ChangeAllNodes(m_apParts, true, [s](KxNodes& nodes) { nodes.Scale(s); });
}

void KxDataFEMGeometry::Scale(float sx, float sy, float sz)
{
  ChangeAllNodes(m_apParts, true, [=](KxNodes& nodes) { nodes.Scale(sx, sy, sz); });
}

bool KxDataFEMGeometry::AddElementsCutByPartitioner(const KxPartitioner& partitioner,
                                                    KxDataSet& set) const
{
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* part = m_apParts.GetAt(i);
    // A null slot ends the walk with false, unlike in the sums above. Whatever earlier parts added
    // to the set is not taken back.
    if (!part || !part->AddElementsCutByPartitioner(partitioner, set, nullptr, 0, 0)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- splitting

bool KxDataFEMGeometry::GivePartOwnNodes(KxDataFEMPart& part, const KxNodes& nodes, int* marks,
                                         const char* function)
{
  // The connectivity must still hold indices into the given model-wide set, and marks must be -1
  // throughout. It is -1 again on every return, so one map can serve many parts in turn.
  int length = 0;
  KxIntArray* connects = PartConnectivity(part, &length);
  if (!connects) return true;
  const int total = nodes.GetNumNodes();
  if (length > connects->GetCount())
    return KxReportDebugError(function, kFEMGeometryFile, __LINE__,
                              "Connectivity shorter than its elements.");
  // Entries come from model files: one outside the model-wide set would index past the
  // work map, so the part is refused before anything is marked.
  for (int c = 0; c < length; c++)
    if ((*connects)[c] < 0 || (*connects)[c] >= total)
      return KxReportDebugError(function, kFEMGeometryFile, __LINE__,
                                "Node index out of range: %d.", (*connects)[c]);

  // The bounds limit the later passes to the part's own index range instead of the whole model.
  // With no entries they stay at total and -1, those loops do not run, and the part gets an empty
  // set.
  int lowest = total, highest = -1;
  for (int c = 0; c < length; c++) {
    const int n = (*connects)[c];
    marks[n] = 1;
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  // Numbering by rising index keeps the model-wide node order. Connectivity 7, 3, 7, 9 marks 3, 7
  // and 9, which become 0, 1 and 2; the entries then read 1, 0, 1, 2 and the source indices 3, 7,
  // 9.
  int used = 0;
  for (int n = lowest; n <= highest; n++)
    if (marks[n] >= 0) marks[n] = used++;

  const KxIntArray* ids = nodes.GetIDArray();
  KxRefPtr<KxNodes> own(new (std::nothrow) KxNodes(ids != nullptr, true));
  if (!own || !own->GetCoordinates() || (ids && !own->GetIDArray()) ||
      !own->GetSourceIndexArray() || (used > 0 && !own->SetNumNodes(used))) {
    // The connectivity has not been touched yet, so after this reset the part is just as it was
    // before the call.
    for (int n = lowest; n <= highest; n++) marks[n] = -1;
    return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  }
  // Done only after the last step that can fail. From here on the entries are local, so a second
  // run against the model-wide set would pick the wrong nodes.
  for (int c = 0; c < length; c++) (*connects)[c] = marks[(*connects)[c]];

  const KxVectorArray& from = *nodes.GetCoordinates();
  KxVectorArray& to = *own->GetCoordinates();
  for (int n = lowest; n <= highest; n++) {
    const int k = marks[n];
    if (k < 0) continue;
    to[k] = from[n];
    if (ids) (*own->GetIDArray())[k] = (*ids)[n];
    (*own->GetSourceIndexArray())[k] = n;
    // Resetting while copying spares a further pass over the map for the next part.
    marks[n] = -1;
  }
  // Neighbour information made before the renumbering is dropped along with the old node indices.
  if (part.GetElements()) part.GetElements()->DeleteNeighbourInformation();
  part.SetNodes(own.get());
  return true;
}

namespace {

// A work map of one entry per model-wide node, all -1.
bool AllocMarks(KxIntArray& marks, int total)
{
  // A model without nodes still gets one entry, so Alloc is never asked for an empty array.
  if (!marks.Alloc(total > 0 ? total : 1, -1, true)) return false;
  marks.SetAll(-1);
  return true;
}

// Statistics of the run of equal part IDs starting at order[first]: its end, its
// connectivity length and its common type (-1 when mixed).
int ScanRun(const KxDataFEMElements& elements, const KxIntArray& partIDs, const int* order, int n,
            int first, int* connectivity, int* type)
{
  const int id = partIDs[order[first]];
  int end = first;
  *connectivity = 0;
  *type = elements.GetElementType(order[first]);
  for (; end < n && partIDs[order[end]] == id; end++) {
    *connectivity += elements.GetNumElementNodes(order[end]);
    // Once set to -1 the type stays so for the rest of the run, as no table type equals it.
    if (elements.GetElementType(order[end]) != *type) *type = -1;
  }
  return end;
}

}  // namespace

bool KxDataFEMGeometry::SplitPartNodes(const KxNodes& nodes)
{
  const char* function = "KxDataFEMGeometry::SplitPartNodes()";
  // A single part already has the node set to itself, so it stays unchanged, unused nodes
  // included.
  if (m_apParts.GetSize() < 2) return true;
  KxIntArray marks;
  if (!AllocMarks(marks, nodes.GetNumNodes()))
    return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxDataFEMPart* part = m_apParts.GetAt(i);
    // Parts converted before a failing one keep their new sets; only the failing part and those
    // after it still use the shared one.
    if (part && !GivePartOwnNodes(*part, nodes, marks.GetData(), function)) return false;
  }
  return true;
}

// Splits only while every part with elements or faces uses the first part's node set. One part
// with a different set is taken as already split, which gives true without a change. A first slot
// that is null or has no nodes gives false.
bool KxDataFEMGeometry::SplitSharedNodes()
{
  if (m_apParts.GetSize() <= 1) return true;
  const KxDataFEMPart* first = m_apParts.GetAt(0);
  if (!first || !first->GetNodes()) return false;
  KxNodes* shared = first->GetNodes();
  for (int i = 1; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* part = m_apParts.GetAt(i);
    if (!part || (!part->GetElements() && !part->GetPartIFS())) continue;
    if (part->GetNodes() != shared) return true;
  }
  // The parts are about to drop their references to the shared set.
  KxRefPtr<KxNodes> keep(shared);
  return SplitPartNodes(*shared);
}

bool KxDataFEMGeometry::CreateParts(const KxDataFEMElements& elements, const KxNodes& nodes,
                                    const KxIntArray& partIDs)
{
  const char* function = "KxDataFEMGeometry::CreateParts()";
  const int n = elements.GetNumElements();
  if (partIDs.GetCount() != n)
    return KxReportDebugError(function, kFEMGeometryFile, __LINE__, "%d part IDs for %d elements.",
                              partIDs.GetCount(), n);
  if (n == 0) return true;

  // Puts elements with equal part IDs side by side: IDs 4, 2, 4, 2 give the runs 1, 3 for ID 2 and
  // 0, 2 for ID 4. The array belongs to this method, so every way out from here must pass
  // KxArrayRelease.
  int* order = partIDs.GetSortIndices(true);
  if (!order) return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  // Within a run the model-wide order is restored, so that a part's elements come in
  // source order whatever the sort did with equal keys. No part ID may exist already:
  // checked before anything is added.
  int connectivity = 0, type = 0;
  for (int r = 0; r < n;) {
    const int end = ScanRun(elements, partIDs, order, n, r, &connectivity, &type);
    // Reorders within the run only, so the second pass finds the same runs again.
    std::sort(order + r, order + end);
    const int id = partIDs[order[r]];
    if (HasPartID(id)) {
      KxArrayRelease(order);
      return KxReportDebugError(function, kFEMGeometryFile, __LINE__, "Part ID %d exists already.",
                                id);
    }
    r = end;
  }

  const KxIntArray* userIDs = elements.GetUserIDs();
  const KxIntArray* sources = elements.GetSourceIndices();
  const int numProperties = elements.GetNumUserProperties();
  KxIntArray created;
  bool ok = true;
  for (int r = 0; ok && r < n;) {
    const int end = ScanRun(elements, partIDs, order, n, r, &connectivity, &type);
    const int count = end - r;
    KxRefPtr<KxDataFEMPart> part(new (std::nothrow) KxDataFEMPart);
    KxRefPtr<KxDataFEMElements> block(new (std::nothrow) KxDataFEMElements);
    // Stands in until GivePartOwnNodes builds the real set; up to then the block's entries refer
    // to the model-wide nodes.
    KxRefPtr<KxNodes> empty(new (std::nothrow) KxNodes);
    ok = part && block && empty &&
         block->Allocate(count, connectivity, type < 0, userIDs != nullptr, true, numProperties,
                         true);
    if (!ok) break;
    // A run of one type stores it once for the block. Only a mixed run, with type -1, was
    // allocated with a type per element, which the loop below fills.
    if (type >= 0) block->SetCommonElementType(type);
    int start = 0;
    for (int j = 0; j < count; j++) {
      const int e = order[r + j];
      if (type < 0) block->GetElementTypes()[j] = elements.GetElementType(e);
      block->SetElementStart(j, start);
      block->SetElementNodes(j, elements.GetElementNodes(e));
      // Starts are running sums of node counts: elements with 4, 3 and 4 nodes start at 0, 4 and
      // 7, which adds up to the 11 entries allocated.
      start += elements.GetNumElementNodes(e);
      if (userIDs) (*block->GetUserIDs())[j] = (*userIDs)[e];
      for (int k = 0; k < numProperties; k++)
        block->SetUserProperty(k, j, elements.GetUserProperty(k, e));
      // Source indices of the given block are passed on, so they keep naming the original elements
      // even after a second split. Without them the position in this block is the source.
      block->SetSourceIndex(j, sources ? (*sources)[e] : e);
    }
    part->SetID(partIDs[order[r]]);
    part->SetElements(block.get());
    part->SetNodes(empty.get());
    // The IDs were checked in the first pass and differ between runs, so a failure here means that
    // the array could not grow, which is why it is reported as an allocation error.
    const int index = AddPart(part.get());
    ok = index >= 0 && created.Add(index);
    r = end;
  }
  KxArrayRelease(order);
  if (!ok) return KxReportAllocError(function, kFEMGeometryFile, __LINE__);

  KxIntArray marks;
  if (!AllocMarks(marks, nodes.GetNumNodes()))
    return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  // Only the new parts are converted. Parts that were here before may already use local indices,
  // which this would misread as model-wide ones.
  for (int k = 0; k < created.GetCount(); k++)
    if (!GivePartOwnNodes(*m_apParts.GetAt(created[k]), nodes, marks.GetData(), function))
      return false;
  return true;
}

// Inverts the source indices of the parts. With sources 2, 0 in part 0 and 1 in part 1,
// partOfElement becomes 0, 1, 0 and localIndex 1, 0, 0. Elements that no part names stay -1, and
// if two parts name the same one, the later part wins.
bool KxDataFEMGeometry::GetGlobalToLocalElementMapping(KxIntArray& partOfElement,
                                                       KxIntArray& localIndex) const
{
  const char* function = "KxDataFEMGeometry::GetGlobalToLocalElementMapping()";
  const int total = GetNumElements();
  // Freed first, so a geometry without elements gives two empty arrays and not the content of an
  // earlier call.
  partOfElement.Free();
  localIndex.Free();
  if (total > 0 && (!partOfElement.Alloc(total, -1, true) || !localIndex.Alloc(total, -1, true)))
    return KxReportAllocError(function, kFEMGeometryFile, __LINE__);
  partOfElement.SetAll(-1);
  localIndex.SetAll(-1);
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxDataFEMPart* part = m_apParts.GetAt(i);
    if (!part || !part->GetElements() || !part->GetElements()->GetSourceIndices()) continue;
    const KxIntArray& sources = *part->GetElements()->GetSourceIndices();
    for (int j = 0; j < part->GetNumElements(); j++) {
      const int g = sources[j];
      // An element without source index (-1) maps nowhere; one beyond the total would
      // write past both arrays.
      if (g < 0) continue;
      if (g >= total)
        return KxReportDebugError(function, kFEMGeometryFile, __LINE__,
                                  "Source index out of range: %d.", g);
      partOfElement[g] = i;
      localIndex[g] = j;
    }
  }
  return true;
}
