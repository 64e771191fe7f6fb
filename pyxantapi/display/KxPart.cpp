/*
 * Manages what a part holds and answers questions about its owner's settings, flag bytes, boxes
 * and levels of detail. Setters swap counted references and the destructor gives them back, while
 * the matrix, highlight record and levels belong to the part alone. Display choices go through
 * GetAttributes, which asks the registered owner link anew on each call, so a part without frame
 * or link falls back to defaults. UpdateBoundingBoxes fills the stored boxes that GetBoundingBox
 * and ChooseLODForEye read, so it has to run first for them to be current.
 */
#include "KxPart.h"

#include <atomic>
#include <new>

#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataState.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPartContourLines.h"
#include "KxPartHighlightItems.h"
#include "KxPartIFS.h"
#include "KxPartItemColors.h"
#include "KxPartLOD.h"
#include "KxPartRefs_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace {

const char* const kxpart_File = "KxOPart";

// Set by every frame set as it is made (the same value each time), read by parts on any
// thread: atomic, so that a registration during a parallel generation is no data race.
std::atomic<KxPartOwnerLink*> g_kxpart_ownerLink{nullptr};

// Takes a reference on a shared member of a fresh copy (nothing is held there yet).
template <class T>
void kxpart_Share(T*& to, T* from)
{
  // Overwrites the pointer without releasing what was there, which is why the target must not hold
  // anything yet.
  to = from;
  KxRefCountClass::AddRef(to);
}

// Takes a reference and appends; the list took its reference before it tried to grow,
// so a failed growth gives it back.
template <class A, class T>
int kxpart_AddResult(A& results, T* result)
{
  const int index = results.Add(result);
  if (index < 0) KxRefCountClass::Release(result);
  return index;
}

template <class A>
void kxpart_RemoveResult(A& results, int index)
{
  // An index outside the list is ignored, so the -1 of an unsuccessful find can be passed straight
  // in.
  if (index >= 0 && index < results.GetSize()) results.RemoveAt(index, 1, true);
}

template <class A>
int kxpart_FindResult(const A& results, const KxResultID& id)
{
  // Null entries are passed over, and with duplicate IDs the lowest index wins.
  for (int i = 0; i < results.GetSize(); i++)
    if (results.GetAt(i) && results.GetAt(i)->GetResultID() == id) return i;
  return -1;
}

// Grows the list of a fresh copy to the source's and shares every entry.
template <class A>
bool kxpart_ShareAll(A& to, const A& from)
{
  // The size is set before any entry is shared, so a failure here leaves no reference taken.
  if (!to.SetSize(from.GetSize())) return false;
  for (int i = 0; i < from.GetSize(); i++) to.SetAt(i, from.GetAt(i), true);
  return true;
}

}  // namespace

KxPartOwnerLink::~KxPartOwnerLink() = default;

void KxSetPartOwnerLink(KxPartOwnerLink* link)
{
  // Relaxed order makes the pointer itself atomic but orders nothing else, so the link object must
  // be complete before other threads can look it up.
  g_kxpart_ownerLink.store(link, std::memory_order_relaxed);
}

KxPartOwnerLink* KxGetPartOwnerLink()
{
  return g_kxpart_ownerLink.load(std::memory_order_relaxed);
}

KxPart::KxPart(unsigned char ownerType) : m_ubOwnerType(ownerType)
{
  SetClassName("KxPart");
  // Flag 1 marks a box as out of date, so the first UpdateBoundingBoxes computes it even without
  // force; the zero corners are only placeholders until then.
  m_boundingBox.flag = 1;
  m_boundingBoxDeformed.flag = 1;
  m_boundingBox.min = m_boundingBox.max = KxVector(0, 0, 0);
  m_boundingBoxDeformed.min = m_boundingBoxDeformed.max = KxVector(0, 0, 0);
}

KxPart::~KxPart()
{
  // The matrix and the highlight record have no reference count and are deleted outright; the
  // shared members below only lose this part's reference and may live on in a clone. The frame
  // pointer is not counted, so nothing is done for it.
  delete m_pTransformation;
  delete m_pHighlightItems;
  KxRefCountClass::Release(m_pPartIFS);
  KxRefCountClass::Release(m_pDisplayNodes);
  KxRefCountClass::Release(m_pDisplacements);
  KxRefCountClass::Release(m_pScalarResult);
  KxRefCountClass::Release(m_pContourLines);
  KxRefCountClass::Release(m_pItemColors);
  m_apVectorResults.RemoveAll();
  m_apElementResults.RemoveAll();
  m_apLODParts.RemoveAll();
  KxRefCountClass::Release(m_pComplementIFS);
  KxRefCountClass::Release(m_pComplementNodes);
  KxRefCountClass::Release(m_pFEMPart);
}

// ============================================================================ virtual slots

bool KxPart::GetItemPositionEx(int itemType, const KxPartItemID& item, const void*,
                               const KxVector* offset, KxVector* out)
{
  // Works on a local position so that out may be null and stays untouched on failure.
  KxVector position;
  if (!GetItemPosition(itemType, item, offset, &position)) return false;
  if (out) *out = position;
  return true;
}

int KxPart::GetDrawStyle(int viewDrawStyle)
{
  // Only frame parts follow the view's style. With view style 2 a frame part returns 2, while a
  // cut-plane part returns its own attributes' style; with 7 both ask their attributes.
  if (viewDrawStyle != 7 && m_ubOwnerType == KX_PART_OWNER_FRAME) return viewDrawStyle;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  return attributes ? attributes->GetDrawStyle() : 0;
}

void KxPart::DrawElementExpansions(KxDrawContext&, const KxViewSettings*) {}

// ============================================================================ owner

KxFrameSet* KxPart::GetFrameSet() const
{
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  return m_pFrame && link ? link->GetFrameSet(m_pFrame) : nullptr;
}

KxDataFEMModel* KxPart::GetDataFEMModel() const
{
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  KxDataState* state = m_pFrame && link ? link->GetDataState(m_pFrame) : nullptr;
  // Member d of the key is the model ID, so the key must be set before the model can be found.
  return state ? state->GetModel(m_partID.d) : nullptr;
}

bool KxPart::KeysMatch(const KxIntQuad& x, const KxIntQuad& y)
{
  // A negative ID acts as a wildcard, and c, the state ID, is left out: (3, -1, 7, 0) matches (3,
  // 5, 2, 0). Matching is therefore not transitive, since (3, -1, 7, 0) also matches (3, 6, 2, 0)
  // while 5 and 6 do not match each other. Do not use it as an equality for sorting or grouping.
  auto same = [](int p, int q) { return p < 0 || q < 0 || p == q; };
  return same(x.a, y.a) && same(x.b, y.b) && same(x.d, y.d);
}

KxFrameSetPartAttributes* KxPart::GetAttributes() const
{
  KxFrameSet* frameSet = GetFrameSet();
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  // The index selects the record together with the owner type, so both must be right before any
  // display setting is asked for.
  return frameSet && link ? link->GetPartAttributes(frameSet, m_ubOwnerType, m_iIndex) : nullptr;
}

bool KxPart::ShowsDisplacements() const
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  return attributes && attributes->Display().displacements;
}

bool KxPart::UsesTransformations() const
{
  // The fallback is the opposite of the one for displacements: without attributes transformations
  // count as on, so the part's own matrix still applies.
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  return !attributes || attributes->Display().transformations;
}

// ============================================================================ FEM part

void KxPart::SetFEMPart(KxDataFEMPart* femPart)
{
  KxPartReplaceRef(m_pFEMPart, femPart);
}

int KxPart::GetFEMPartID() const
{
  return m_pFEMPart ? m_pFEMPart->GetID() : -1;
}

int KxPart::GetFEMGeometryID() const
{
  return m_pFEMPart ? m_pFEMPart->GetGeometryID() : -1;
}

bool KxPart::IsSameFEMPart(const KxPart& other) const
{
  const int id = GetFEMPartID(), geometry = GetFEMGeometryID();
  // Requiring defined IDs keeps two parts without FEM part from counting as the same, as both
  // would report -1.
  return id >= 0 && geometry >= 0 && id == other.GetFEMPartID() &&
         geometry == other.GetFEMGeometryID();
}

void KxPart::SetFEMPartChangeCounts(int nodes, int elements, int polygons)
{
  m_aiFEMPartChangeCounts[0] = nodes;
  m_aiFEMPartChangeCounts[1] = elements;
  m_aiFEMPartChangeCounts[2] = polygons;
}

int KxPart::GetNumElements() const
{
  // The counts come from different members: elements from the FEM part, nodes from the undeformed
  // display nodes even while displaced ones are drawn, polygons from the face set. Any of them can
  // be 0 while the others are not.
  return m_pFEMPart ? m_pFEMPart->GetNumElements() : 0;
}

int KxPart::GetNumNodes() const
{
  return m_pDisplayNodes ? m_pDisplayNodes->GetNumNodes() : 0;
}

int KxPart::GetNumPolygons() const
{
  return m_pPartIFS ? m_pPartIFS->GetNumPolygons() : 0;
}

int KxPart::GetNumPolygonNodes() const
{
  return m_pPartIFS ? m_pPartIFS->GetNumPolygonNodes() : 0;
}

// ============================================================================ transformation

void KxPart::SetTransformationMatrix(const KxMatrix4* matrix)
{
  // The caller keeps its matrix, since the values are copied into one the part owns. An existing
  // matrix is reused, so only the first assignment, or the first after a null, allocates.
  if (!matrix) {
    delete m_pTransformation;
    m_pTransformation = nullptr;
    return;
  }
  if (!m_pTransformation) {
    m_pTransformation = KxPartNew<KxMatrix4>();
    if (!m_pTransformation) {
      KxReportAllocError("KxPart::SetTransformationMatrix()", kxpart_File, __LINE__);
      return;
    }
  }
  *m_pTransformation = *matrix;
}

bool KxPart::GetTotalTransformation(KxMatrix4& out) const
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  // This switch turns off the part's own matrix as well as the owner's. Returning false leaves out
  // unset, so callers must test the result before using it.
  if (attributes && !attributes->Display().transformations) return false;
  const KxMatrix4* owner = attributes ? attributes->GetTransformationMatrixPtr() : nullptr;
  if (!owner && !m_pTransformation) return false;
  if (owner && m_pTransformation)
    KxMatrix4::Multiply(*owner, *m_pTransformation, out);
  else
    out = owner ? *owner : *m_pTransformation;
  return true;
}

bool KxPart::GetInverseTotalTransformation(KxMatrix4& out) const
{
  KxMatrix4 total;
  // Fails when there is no transformation at all as well as when Invert reports failure; false
  // alone does not tell which.
  return GetTotalTransformation(total) && total.Invert(out);
}

// ============================================================================ members

void KxPart::SetPartIFS(KxPartIFS* partIFS)
{
  // Setting the same face set again keeps the flag bytes, so hidden and highlighted polygons stay
  // marked.
  if (partIFS == m_pPartIFS) return;
  KxPartReplaceRef(m_pPartIFS, partIFS);
  // Must follow the replacement, because the number of bytes is taken from the face set now held.
  ResetPolygonFlags();
}

void KxPart::SetDisplayNodes(KxDisplayNodes* nodes)
{
  KxPartReplaceRef(m_pDisplayNodes, nodes);
}

void KxPart::SetDisplacements(KxPartDisplacements* displacements)
{
  KxPartReplaceRef(m_pDisplacements, displacements);
}

void KxPart::SetScalarResult(KxPartScalarResult* result)
{
  KxPartReplaceRef(m_pScalarResult, result);
}

void KxPart::SetContourLines(KxPartContourLines* lines)
{
  KxPartReplaceRef(m_pContourLines, lines);
}

void KxPart::SetItemColors(KxPartItemColors* colors)
{
  KxPartReplaceRef(m_pItemColors, colors);
}

void KxPart::SetComplementIFS(KxPartIFS* partIFS)
{
  KxPartReplaceRef(m_pComplementIFS, partIFS);
}

void KxPart::SetComplementNodes(KxDisplayNodes* nodes)
{
  KxPartReplaceRef(m_pComplementNodes, nodes);
}

int KxPart::AddVectorResult(KxPartVectorResult* result)
{
  return kxpart_AddResult(m_apVectorResults, result);
}

int KxPart::FindVectorResult(const KxResultID& id) const
{
  return kxpart_FindResult(m_apVectorResults, id);
}

void KxPart::RemoveVectorResult(int index)
{
  kxpart_RemoveResult(m_apVectorResults, index);
}

int KxPart::AddElementResult(KxPartElementResult* result)
{
  return kxpart_AddResult(m_apElementResults, result);
}

int KxPart::FindElementResult(const KxResultID& id) const
{
  return kxpart_FindResult(m_apElementResults, id);
}

void KxPart::RemoveElementResult(int index)
{
  kxpart_RemoveResult(m_apElementResults, index);
}

KxDisplayNodes* KxPart::GetCurrentDisplayNodes(bool* displaced) const
{
  // Both conditions are needed: a part may hold displacements that its attributes do not show.
  // Once they hold there is no fallback to the undeformed nodes, even if the displaced set is
  // null.
  const bool useDisplaced = m_pDisplacements && ShowsDisplacements();
  if (displaced) *displaced = useDisplaced;
  return useDisplaced ? m_pDisplacements->GetDisplayNodes() : m_pDisplayNodes;
}

KxVectorArray* KxPart::GetCurrentNodeCoordinates() const
{
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  return nodes ? nodes->GetCoordinates() : nullptr;
}

KxNormals* KxPart::GetCurrentNormals(bool nodeNormals) const
{
  KxDisplayNodes* nodes = GetCurrentDisplayNodes(nullptr);
  if (!nodes) return nullptr;
  return nodeNormals ? nodes->GetNodeNormals() : nodes->GetPolygonNormals();
}

// ============================================================================ polygon flags

void KxPart::ResetPolygonFlags()
{
  const int n = GetNumPolygons();
  // Cleared before the early returns, so the union never reports bits for bytes that are gone.
  m_ubPolygonFlagsUnion = 0;
  if (n < 1) {
    m_aubPolygonFlags.Free();
    return;
  }
  // Without its bytes the part would index past an empty array in every pass, so a
  // failed allocation leaves no array, which the passes read as "all shown".
  if (!m_aubPolygonFlags.Alloc(n, -1, true)) {
    KxReportAllocError("KxPart::ResetPolygonFlags()", kxpart_File, __LINE__);
    return;
  }
  for (int i = 0; i < n; i++) m_aubPolygonFlags[i] = 0;
}

void KxPart::SetPolygonFlagsUnionBits(int bits, bool on)
{
  if (on)
    m_ubPolygonFlagsUnion = static_cast<unsigned char>(m_ubPolygonFlagsUnion | bits);
  else
    m_ubPolygonFlagsUnion = static_cast<unsigned char>(m_ubPolygonFlagsUnion & ~bits);
}

// The mask decides what bit 2 means: a byte of 2 gives 2 & 13 = 0, shown here, but 2 & 15 = 2,
// hidden in the variant with fringes. An index without a byte, which includes the case of no array
// at all, counts as shown.
bool KxPart::IsPolygonShown(int polygon) const
{
  return polygon < 0 || polygon >= m_aubPolygonFlags.GetCount() ||
         (m_aubPolygonFlags[polygon] & KX_POLYGON_HIDE_MASK) == 0;
}

bool KxPart::IsPolygonShownWithFringes(int polygon) const
{
  return polygon < 0 || polygon >= m_aubPolygonFlags.GetCount() ||
         (m_aubPolygonFlags[polygon] & KX_POLYGON_HIDE_MASK_FRINGES) == 0;
}

void KxPart::ClearHighlightItems()
{
  delete m_pHighlightItems;
  m_pHighlightItems = nullptr;
  // Only the highlight bit goes: a byte of 12 becomes 8, so a polygon hidden by the state's
  // element visibility stays hidden. The separate highlighted switch of the whole part is not
  // touched.
  for (int i = 0; i < m_aubPolygonFlags.GetCount(); i++)
    m_aubPolygonFlags[i] =
        static_cast<unsigned char>(m_aubPolygonFlags[i] & ~KX_POLYGON_HIGHLIGHTED);
  SetPolygonFlagsUnionBits(KX_POLYGON_HIGHLIGHTED, false);
}

// ============================================================================ levels of detail

bool KxPart::AddLOD(KxPartLOD* lod)
{
  return m_apLODParts.Add(lod) >= 0;
}

void KxPart::DeleteLODs()
{
  m_apLODParts.RemoveAll();
}

int KxPart::ChooseLOD(float eyeDistance) const
{
  // The levels need not be sorted by distance: the last qualifying one wins.
  int level = 0;
  // The comparison is strict and a level without face set is skipped but keeps its number. With
  // switch distances 10, 50 and 30, an eye distance of 40 gives level 3, and a distance of exactly
  // 10 gives 0.
  for (int k = 0; k < m_apLODParts.GetSize(); k++) {
    const KxPartLOD* lod = m_apLODParts.GetAt(k);
    if (lod && lod->GetPartIFS() && eyeDistance > lod->GetSwitchDistance()) level = k + 1;
  }
  return level;
}

int KxPart::ChooseLODForEye(const KxVector& eye) const
{
  // Most of the work below is looking up attributes and transforming a box, which a part without
  // levels does not need.
  if (m_apLODParts.GetSize() == 0) return 0;
  KxBoundingBox box;
  // Takes the stored box as drawn, in transformed coordinates like the eye. A stored box can still
  // be reset when no nodes were found, hence the validity test.
  if (!GetBoundingBox(box, 0, false, true) || !box.IsValid()) return 0;
  return ChooseLOD(box.GetDistance(eye));
}

// ============================================================================ boxes

namespace {

// The box of the nodes a face set references, plus those of the complement surface.
// Without nodes the box stays reset and out of date.
void kxpart_GrowBox(KxBoundingBox& box, KxDisplayNodes* nodes, const KxPartIFS& ifs,
                    const KxPartIFS* complementIFS, KxDisplayNodes* complementNodes)
{
  box.Reset();
  // Set before the early return, so a box that could not be computed is tried again at the next
  // update.
  box.flag = 1;
  KxNodes* n = KxGetDisplayNodes(nodes);
  if (!n || n->GetNumNodes() < 1) return;
  KxBoundingBox own;
  n->GetBoundingBox(&own);  // brings the node set's own box up to date
  if (ifs.GetIFS()) {
    KxBoundingBox used;
    // Only nodes that faces refer to count here, so stray nodes do not enlarge the box.
    ifs.GetIFS()->ComputeBoundingBox(*n, used);
    box.Add(used);
  }
  KxNodes* c = KxGetDisplayNodes(complementNodes);
  if (complementIFS && complementIFS->GetIFS() && c) {
    KxBoundingBox extra;
    complementIFS->GetIFS()->ComputeBoundingBox(*c, extra);
    box.Add(extra);
  }
  box.flag = 0;
}

}  // namespace

bool KxPart::UpdateBoundingBoxes(bool force, bool undeformed, bool deformed)
{
  if (!m_pPartIFS) return false;
  // Dirty edge types are taken as a sign that the surface changed, which makes a box out of date
  // even when its own flag is 0. Read once, so both boxes decide on the same answer.
  const bool changed = m_pPartIFS->IsEdgeTypesDirty();
  if (undeformed && (force || m_boundingBox.flag || changed))
    kxpart_GrowBox(m_boundingBox, m_pDisplayNodes, *m_pPartIFS, m_pComplementIFS,
                   m_pComplementNodes);
  // Without displacements the deformed box is left as it is and the call still returns true. The
  // complement surface adds the same nodes to both boxes.
  if (deformed && m_pDisplacements && (force || m_boundingBoxDeformed.flag || changed))
    kxpart_GrowBox(m_boundingBoxDeformed, m_pDisplacements->GetDisplayNodes(), *m_pPartIFS,
                   m_pComplementIFS, m_pComplementNodes);
  return true;
}

bool KxPart::GetLocalBoundingBox(KxBoundingBox& out, int mode, bool cached) const
{
  if (!m_pPartIFS) return false;
  KxDisplayNodes* displaced = m_pDisplacements ? m_pDisplacements->GetDisplayNodes() : nullptr;
  bool useDisplaced = mode == 2;
  if (mode == 0) {
    // Mode 0 uses the displaced nodes only when they have coordinates and are shown; otherwise it
    // falls back to the undeformed ones. Mode 2 has no such fallback.
    const KxNodes* n = KxGetDisplayNodes(displaced);
    useDisplaced = n && n->GetCoordinates() && ShowsDisplacements();
  }
  if (useDisplaced && !m_pDisplacements) return false;
  // The stored box is returned without checking whether it is current; its flag is copied along,
  // so the caller can tell.
  if (cached) {
    out = useDisplaced ? m_boundingBoxDeformed : m_boundingBox;
    return true;
  }
  KxNodes* nodes = KxGetDisplayNodes(useDisplaced ? displaced : m_pDisplayNodes);
  if (!nodes || nodes->GetNumNodes() < 1) return false;
  // This box covers all nodes of the set and can be larger than the stored one, which covers only
  // nodes used by faces.
  const KxBoundingBox* box = nodes->GetBoundingBox(&out);
  return box != nullptr;
}

bool KxPart::GetBoundingBox(KxBoundingBox& out, int mode, bool untransformed, bool cached) const
{
  if (!GetLocalBoundingBox(out, mode, cached)) return false;
  KxMatrix4 total;
  if (!untransformed && GetTotalTransformation(total)) {
    // The flag says whether the box is out of date, which moving it does not change, so it is
    // carried across the transformation.
    const unsigned char flag = out.flag;
    out.Transform(total);
    out.flag = flag;
  }
  return true;
}

// ============================================================================ copying

bool KxPart::CopyMembers(const KxPart& source)
{
  static const char* const kFunction = "KxPart::CopyMembers()";
  // The target must be freshly constructed: the matrix and the shared pointers are overwritten
  // without being freed or released. After a failure the target is only partly filled, but each
  // pointer is either null or properly held, so deleting it is enough.
  m_iIndex = source.m_iIndex;
  m_partID = source.m_partID;
  m_ubOwnerType = source.m_ubOwnerType;
  m_boundingBox = source.m_boundingBox;
  m_boundingBoxDeformed = source.m_boundingBoxDeformed;
  if (source.m_pTransformation) {
    m_pTransformation = KxPartNew<KxMatrix4>();
    if (!m_pTransformation) return KxReportAllocError(kFunction, kxpart_File, __LINE__);
    *m_pTransformation = *source.m_pTransformation;
  }
  // The bytes are copied directly and the face set is shared below without SetPartIFS, which would
  // reset them to zero.
  m_aubPolygonFlags.Free();
  if (source.m_aubPolygonFlags.GetCount() > 0 &&
      !m_aubPolygonFlags.Set(source.m_aubPolygonFlags.GetData(),
                             source.m_aubPolygonFlags.GetCount(), 0))
    return KxReportAllocError(kFunction, kxpart_File, __LINE__);
  m_ubPolygonFlagsUnion = source.m_ubPolygonFlagsUnion;
  kxpart_Share(m_pPartIFS, source.m_pPartIFS);
  kxpart_Share(m_pDisplayNodes, source.m_pDisplayNodes);
  kxpart_Share(m_pDisplacements, source.m_pDisplacements);
  kxpart_Share(m_pScalarResult, source.m_pScalarResult);
  kxpart_Share(m_pContourLines, source.m_pContourLines);
  kxpart_Share(m_pItemColors, source.m_pItemColors);
  kxpart_Share(m_pFEMPart, source.m_pFEMPart);
  // The lists are separate but their entries are the same objects, so a change inside a result
  // shows in both parts, while adding or removing one does not.
  if (!kxpart_ShareAll(m_apVectorResults, source.m_apVectorResults) ||
      !kxpart_ShareAll(m_apElementResults, source.m_apElementResults))
    return KxReportAllocError(kFunction, kxpart_File, __LINE__);
  // A plain pointer: the copy refers to the source's frame without being entered in that frame's
  // list of parts.
  m_pFrame = source.m_pFrame;
  for (int i = 0; i < 3; i++) m_aiFEMPartChangeCounts[i] = source.m_aiFEMPartChangeCounts[i];
  return true;
}

KxPart* KxPart::Clone() const
{
  // The owner type given here is provisional, as CopyMembers replaces it with the source's.
  KxPart* part = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPart(KX_PART_OWNER_FRAME);
  if (!part) {
    KxReportAllocError("KxPart::Clone()", kxpart_File, __LINE__);
    return nullptr;
  }
  if (!part->CopyMembers(*this)) {
    // The destructor gives back the references that the incomplete copy had already taken.
    delete part;
    return nullptr;
  }
  return part;
}
