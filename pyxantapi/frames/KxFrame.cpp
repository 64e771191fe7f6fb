/*
 * Builds, copies and tears down one animation step and answers questions about it from its parts.
 * SetPart and AddPart tie a part to its frame and slot; item queries then validate a reference,
 * find the part by key and let that part answer. A slot may be empty, so loops over the parts test
 * for null. The parts feed a cached box whose flag is 0 while it is valid: UpdateBoundingBox fills
 * it, GetBoundingBox reads it. The data state is shared by reference counting, while parts and
 * item lists are owned.
 */
#include "KxFrame.h"

#include <limits>

#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPart.h"
#include "KxRange.h"

namespace {

// Source name in the frame's allocation reports.
const char* const kxframe_File = "KxOFrame";

// Takes the pointer by reference so that the member itself ends up null. The items are removed
// first, then the list object goes; a null list passes through unharmed.
template <class A>
void kxframe_DeleteItems(A*& list)
{
  if (list) list->RemoveAll();
  delete list;
  list = nullptr;
}

// Linear search that skips empty entries. A null list gives -1, the same answer as an unknown ID.
template <class A>
int kxframe_FindItem(const A* list, int id)
{
  if (!list) return -1;
  for (int i = 0; i < list->GetSize(); i++) {
    const KxDisplayItem* item = list->GetAt(i);
    if (item && item->GetDefinitionID() == id) return i;
  }
  return -1;
}

}  // namespace

// A list may stay null after this; the counts and kxframe_FindItem treat that as an empty list,
// but the element getters dereference it, so check the count first.
KxFrame::KxFrame(int id) : m_id(id)
{
  SetClassName("KxFrame");
  m_pDisplayCutPlanes = KxFramesNew<KxDisplayCutPlaneArray>("KxFrame::KxFrame()");
  m_pDisplayCutSurfaces = KxFramesNew<KxDisplayCutSurfaceArray>("KxFrame::KxFrame()");
  m_pDisplayIsoSurfaces = KxFramesNew<KxDisplayIsoSurfaceArray>("KxFrame::KxFrame()");
  m_pDisplayIsoVolumes = KxFramesNew<KxDisplayIsoVolumeArray>("KxFrame::KxFrame()");
  m_pDisplayParticleTraces = KxFramesNew<KxDisplayParticleTraceArray>("KxFrame::KxFrame()");
}

KxFrame::~KxFrame()
{
  // The parts go while the data state they were built from is still referenced.
  m_apParts.RemoveAll();
  KxRefCountClass::Release(m_pDataState);
  m_pDataState = nullptr;
  kxframe_DeleteItems(m_pDisplayCutPlanes);
  kxframe_DeleteItems(m_pDisplayCutSurfaces);
  kxframe_DeleteItems(m_pDisplayIsoSurfaces);
  kxframe_DeleteItems(m_pDisplayIsoVolumes);
  kxframe_DeleteItems(m_pDisplayParticleTraces);
}

KxFrame* KxFrame::Clone() const
{
  KxFrame* copy = KxFramesNew<KxFrame>("KxFrame::Clone()", m_id);
  if (!copy) {
    KxReportAllocError("KxFrame::Clone()", kxframe_File, __LINE__);
    return nullptr;
  }
  if (!copy->CopyMembers(*this)) {
    // The destructor also frees the parts cloned so far and gives back the data state reference,
    // so a half-made copy leaves nothing behind.
    delete copy;
    return nullptr;
  }
  return copy;
}

bool KxFrame::CopyMembers(const KxFrame& source)
{
  m_iStateID = source.m_iStateID;
  m_iFrameType = source.m_iFrameType;
  m_boundingBox = source.m_boundingBox;
  m_pFrameSet = source.m_pFrameSet;
  m_id = source.m_id;
  // Counted replace: a data state the target held before is released, not leaked.
  SetDataState(source.m_pDataState);
  int n = source.GetNumParts();
  if (n == 0) return true;
  // The slots must exist before the loop, because SetPart stores into a slot and does not grow the
  // list.
  if (!SetNumParts(n)) return KxReportAllocError("KxFrame::CopyMembers()", kxframe_File, __LINE__);
  for (int i = 0; i < n; i++) {
    KxPart* part = source.GetPart(i);
    // An empty slot is skipped, not closed up: part i must keep index i to match the frame set's
    // part attributes.
    if (!part) continue;
    KxPart* clone = part->Clone();
    if (!clone) return KxReportAllocError("KxFrame::CopyMembers()", kxframe_File, __LINE__);
    // SetPart points the clone at this frame instead of the source's.
    SetPart(i, clone);
  }
  return true;
}

// ---------------------------------------------------------------- item queries

bool KxIsPartItemValid(int kind, const KxPartItemID& item)
{
  // Only elements a and b are tested here; GetItemPosition adds the test of d. A key with a = 2, b
  // = 5, d = -1 therefore passes for GetItemValue but not for GetItemPosition.
  bool partNamed = item.key.a >= 0 && item.key.b >= 0;
  switch (kind) {
    case 0:
      return false;
    case 5:
    case 6:
    case 7:
    case 8:
      // Sub-item 255 means none: for kind 5, item 12 with sub-item 3 is valid, with 255 it is not.
      return item.subItem != 255 && item.item >= 0 && partNamed;
    case 1:
    case 2:
    case 3:
    case 4:
      return item.item >= 0 && partNamed;
    case 9:
      return partNamed;
    default:
      return true;
  }
}

bool KxFrame::GetItemCoordinates(int kind, const KxPartItemID& item, const KxVector* offset,
                                 KxVector* out)
{
  // Validity is tested before the search because negative key elements match anything: an unnamed
  // part would otherwise find the first one in the list.
  KxPart* part = KxIsPartItemValid(kind, item) ? FindPart(item) : nullptr;
  return part && part->GetItemPosition(kind, item, offset, out);
}

bool KxFrame::GetItemPosition(int kind, const KxPartItemID& item, const KxVector* point,
                              KxVector* out)
{
  // Elements a and b are tested again because unknown kinds pass the validity test with any key.
  if (!KxIsPartItemValid(kind, item) || item.key.a < 0 || item.key.b < 0 || item.key.d < 0)
    return false;
  KxPart* part = FindPart(item);
  return part && part->GetLocalPosition(kind, item, point, out);
}

bool KxFrame::GetItemValue(int kind, const KxPartItemID& item, float* value, bool* averaged)
{
  KxPart* part = KxIsPartItemValid(kind, item) ? FindPart(item) : nullptr;
  return part && part->GetScalarValue(kind, item, value, averaged);
}

int KxFrame::GetStateID() const
{
  // With a stored ID of 7, the third mode-shape frame (index 2) answers 9. Outside a frame set the
  // stored ID is returned. Each call for such a frame searches the frame set.
  if (m_iFrameType != KX_FRAME_MODE_SHAPE) return m_iStateID;
  int index = GetFrameIndex();
  return index < 0 ? m_iStateID : m_iStateID + index;
}

int KxFrame::GetFrameIndex() const
{
  if (!m_pFrameSet) return -1;
  for (int i = 0; i < m_pFrameSet->GetNumFrames(); i++)
    if (m_pFrameSet->GetFrame(i) == this) return i;
  return -1;
}

// The limit test is written as a negated "less than" so that a NaN reference value also counts as
// undefined.
float KxFrame::GetStateValue() const
{
  const float undefined = std::numeric_limits<float>::max();
  const KxDataStateInfo* info = m_pDataState ? m_pDataState->GetStateInfo() : nullptr;
  // Reference values from 2.99e38 up stand for "not given".
  if (!info || !(info->m_fReferenceValue < 2.99e38f)) return undefined;
  return info->m_fReferenceValue;
}

KxDataPartScalarResult* KxFrame::GetDataPartScalarResult(const KxIntQuad& key,
                                                         const KxResultID& result) const
{
  if (!m_pDataState) return nullptr;
  // Item -1 and sub-item 255 address the part as a whole.
  return m_pDataState->GetPartScalarResult(KxPartItemID(key, -1, 255), result);
}

KxDataPartVectorResult* KxFrame::GetDataPartVectorResult(const KxIntQuad& key,
                                                         const KxResultID& result) const
{
  if (!m_pDataState) return nullptr;
  return m_pDataState->GetPartVectorResult(KxPartItemID(key, -1, 255), result);
}

void KxFrame::SetDataState(KxDataState* state)
{
  // This test also protects the order below: releasing the held state before referencing it again
  // could destroy it if this frame had the last reference.
  if (state == m_pDataState) return;
  KxRefCountClass::Release(m_pDataState);
  m_pDataState = state;
  KxRefCountClass::AddRef(m_pDataState);
}

// ---------------------------------------------------------------- parts

bool KxFrame::SetNumParts(int n)
{
  if (n < 0) return false;
  return m_apParts.SetSize(n);
}

void KxFrame::SetPart(int index, KxPart* part)
{
  m_apParts.SetAt(index, part);
  if (part) {
    part->SetFrame(this);
    part->SetIndex(index);
  }
}

KxPart* KxFrame::DetachPart(int index)
{
  KxPart* part = m_apParts.GetAt(index);
  // The false keeps the list from deleting the part, which now belongs to the caller. Its frame
  // pointer and index are not reset here.
  m_apParts.SetAt(index, nullptr, false);
  return part;
}

// A part refused for its key is not stored and stays the caller's, although its frame is already
// set. A null part skips the key test and appends an empty slot.
int KxFrame::AddPart(KxPart* part)
{
  if (part) {
    part->SetFrame(this);
    if (FindPartByID(part->GetPartID())) return -1;
  }
  int index = m_apParts.Add(part);
  if (part) part->SetIndex(index);
  return index;
}

void KxFrame::RemoveParts(int from)
{
  if (from >= 0 && from < m_apParts.GetSize()) m_apParts.SetSize(from);
}

KxPart* KxFrame::FindPartByID(const KxIntQuad& key) const
{
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxPart* part = m_apParts.GetAt(i);
    if (part && KxPart::KeysMatch(part->GetPartID(), key)) return part;
  }
  return nullptr;
}

KxPart* KxFrame::FindPart(const KxPartItemID& item) const
{
  return FindPartByID(item.key);
}

// With five parts, (-1, -1) gives keys 0 to 4, (3, -1) gives 3 and 4, and (2, 7) fails.
bool KxFrame::GetPartKeys(int first, int last, KxIntQuadArray* keys) const
{
  int n = m_apParts.GetSize();
  if (!keys || n == 0) return false;
  if (first < 0) first = 0;
  if (last < 0) last = n - 1;
  if (first > last || last >= n) return false;
  // Freed only after the range checks, so a refused range leaves the caller's array as it was.
  keys->Free();
  if (!keys->Alloc(last - first + 1)) return false;
  for (int i = first; i <= last; i++) {
    KxPart* part = m_apParts.GetAt(i);
    if (!keys->Add(part ? part->GetPartID() : KxIntQuad())) return false;
  }
  return true;
}

int KxFrame::FindDisplayCutPlaneIndex(int id) const
{
  return kxframe_FindItem(m_pDisplayCutPlanes, id);
}

int KxFrame::FindDisplayCutSurfaceIndex(int id) const
{
  return kxframe_FindItem(m_pDisplayCutSurfaces, id);
}

int KxFrame::FindDisplayIsoSurfaceIndex(int id) const
{
  return kxframe_FindItem(m_pDisplayIsoSurfaces, id);
}

int KxFrame::FindDisplayIsoVolumeIndex(int id) const
{
  return kxframe_FindItem(m_pDisplayIsoVolumes, id);
}

int KxFrame::FindDisplayParticleTraceIndex(int id) const
{
  return kxframe_FindItem(m_pDisplayParticleTraces, id);
}

int KxFrame::GetNumDisplayNodes() const
{
  int sum = 0;
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) sum += p->GetNumNodes();
  return sum;
}

int KxFrame::GetNumElements() const
{
  int sum = 0;
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) sum += p->GetNumElements();
  return sum;
}

int KxFrame::GetNumPolygons() const
{
  int sum = 0;
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) sum += p->GetNumPolygons();
  return sum;
}

int KxFrame::GetNumPolygonNodeIndices() const
{
  int sum = 0;
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) sum += p->GetNumPolygonNodes();
  return sum;
}

void KxFrame::SetPartsUpToDate(bool upToDate)
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) p->SetUpToDate(upToDate);
}

// The parts come first because the frame's box is built from their stored boxes. It is forced
// since the cache may still be flagged valid.
bool KxFrame::UpdateParts()
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* p = m_apParts.GetAt(i)) p->UpdateBoundingBoxes(false, true, true);
  UpdateBoundingBox(true);
  return true;
}

// ---------------------------------------------------------------- box

bool KxFrame::GetBoundingBox(KxBoundingBox* box, int mode, bool untransformed, bool stored,
                             bool mirrored)
{
  if (!box) return false;
  // Just the plain request can use the cache. Other results are computed on each call and not
  // written back to it.
  if (!mirrored && mode == 0 && !untransformed && stored && IsBoundingBoxValid()) {
    *box = m_boundingBox;
    return true;
  }
  bool found = false;
  KxBoundingBox plain;
  plain.Reset();
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxPart* part = m_apParts.GetAt(i);
    KxBoundingBox partBox;
    if (part && part->GetBoundingBox(partBox, mode, untransformed, stored)) {
      plain.Add(partBox);
      found = true;
    }
  }
  // The caller's box is still untouched at this point.
  if (!found) return false;
  *box = plain;
  box->flag = 0;
  if (!mirrored || !m_pFrameSet) return true;
  // Every copy the frame draws, the model's box carried by the copy's matrix.
  KxMirrorHandler* mirror = m_pFrameSet->GetMirrorHandler();
  if (!mirror) return true;
  std::vector<KxMirrorCopy> copies;
  mirror->GetDrawnCopies(copies);
  for (const KxMirrorCopy& c : copies) {
    // An unmoved copy coincides with the plain box, which is already included.
    if (!c.IsMoved()) continue;
    // Each copy starts from the plain box, not from the growing union, or the matrices would
    // compound. A model from x = 0 to 1 mirrored at x = 0 adds -1 to 0, giving -1 to 1.
    KxBoundingBox copy = plain;
    copy.Transform(c.matrix);
    box->Add(copy);
  }
  box->flag = 0;
  return true;
}

void KxFrame::UpdateBoundingBox(bool force)
{
  if (!force && IsBoundingBoxValid()) return;
  // Marked out of date first, so that when no part gives a box the cache stays invalid and the
  // next unforced call tries again.
  m_boundingBox.flag = 1;
  KxBoundingBox box;
  box.Reset();
  bool found = false;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxPart* part = m_apParts.GetAt(i);
    KxBoundingBox partBox;
    if (part && part->GetBoundingBox(partBox, 0, false, true)) {
      box.Add(partBox);
      found = true;
    }
  }
  if (!found) return;
  m_boundingBox = box;
  // Cleared after the assignment, which overwrites the flag along with the box.
  m_boundingBox.flag = 0;
}
