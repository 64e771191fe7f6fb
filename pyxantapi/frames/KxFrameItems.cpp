// A frame's cut planes, cut surfaces, iso-surfaces and iso-volumes: kept in line with the
// managers' definitions, read ready-made from the data interface when the file offers
// them, or computed part by part from the frame's own parts (in parallel when the
// library's TBB switch is on; the sequential path gives the same items).
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxTimer.h"

namespace kxfitems {

const char kFile[] = "KxOFrame";

// The item kinds differ in how they are cleared, given their definition and renumbered.
void Clear(KxDisplayPartsItem& item)
{
  item.DeleteParts();
}
// Iso-volumes match this overload exactly, so the templates below can call Clear, Renumber and
// Take on any item kind without knowing which it is.
void Clear(KxDisplayIsoVolume& item)
{
  item.RemoveAllParts();
}
void Renumber(KxDisplayPartsItem& item, int index)
{
  item.SetIndex(index);
}
void Renumber(KxDisplayIsoVolume& item, int index)
{
  item.SetPartIndex(index);
}
void Take(KxDisplayCutPlane& item, const KxCutPlane& d)
{
  item.SetDefinition(d);
}
void Take(KxDisplayCutSurface& item, const KxCutSurface& d)
{
  item.SetDefinition(d);
}
void Take(KxDisplayIsoSurface& item, const KxIsoSurface& d)
{
  item.SetDefinition(d);
}
void Take(KxDisplayIsoVolume& item, const KxIsoVolume& d)
{
  item.SetIsoVolume(d);
}

// Sync by ID, then recompute what changed and renumber the rest.
template <class Item, class Def, class Manager>
bool Update(KxFrame& frame, KxDisplayItemArray<Item>* items, const Manager& definitions, bool force,
            KxProgress* progress, const char* site,
            bool (KxFrame::*compute)(const Def&, int, Item*, KxProgress*))
{
  // True means that at least one item went through compute. A missing list gives false, just as a
  // list with nothing to recompute does.
  if (!items) return false;
  const int n = definitions.GetNumItems();
  // Matching by ID lets an item stay with its definition when definitions are added, removed or
  // reordered; the second lambda makes the items that are still lacking.
  if (!KxSyncDisplayItems(
          *items, n, [&](int i) { return definitions.GetItemID(i); },
          [site]() { return KxFramesNew<Item>(site); }))
    return KxReportAllocError(site, kFile, __LINE__);
  bool recomputed = false;
  for (int i = 0; i < n && i < items->GetSize(); i++) {
    Item* item = items->GetAt(i);
    if (!item) continue;
    const Def& definition = static_cast<const Def&>(*definitions.GetDefinition(i));
    // Differing counters show that the definition was changed after the item received it: a
    // definition at 5 and an item at 4 lead to a new computation. force skips the comparison.
    if (force || definition.GetChangeCounter() != item->GetDefinitionChangeCounter()) {
      (frame.*compute)(definition, i, item, progress);
      recomputed = true;
    } else {
      // An unchanged definition can still have moved. When definition 0 is deleted, the item of
      // definition 1 becomes item 0 and needs its new index, but not a new computation.
      Renumber(*item, i);
    }
  }
  return recomputed;
}

// Passes on the answer of SetSize; a frame without the list gives false.
template <class Item>
bool ClearAll(KxDisplayItemArray<Item>* items)
{
  return items ? items->SetSize(0) : false;
}

// The data interface of the frame set's database when the file offers ready-made items.
KxDataInterface* PrecomputedSource(const KxFrameSet* frameSet)
{
  const KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  const KxDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
  if (!metaData || !database->GetInterface()) return nullptr;
  // The metadata field holds more than yes or no, despite its name: 1 and 2 select the data
  // interface, and any other value leaves the items to be computed from the parts.
  const int kind = metaData->m_bPreComputedFeatures;
  return kind == 1 || kind == 2 ? database->GetInterface() : nullptr;
}

// The common start: clear the item, give it the definition, and try the data interface.
// True when the item came ready-made.
template <class Item, class Def>
bool Begin(KxFrame& frame, const Def& definition, int index, Item* item, KxProgress* progress,
           bool (KxDataInterface::*read)(KxFrame*, const Def*, int, int, Item*, KxProgress*),
           const char* message)
{
  // The item is emptied and given the new definition before the read is tried, so that when there
  // is no source or the read fails, the caller can go on computing into the same item.
  Clear(*item);
  Take(*item, definition);
  KxDataInterface* source = PrecomputedSource(frame.GetFrameSet());
  if (!source || !(source->*read)(&frame, &definition, frame.GetStateID(), index, item, progress))
    return false;
  // The frame set cannot be null here, since PrecomputedSource finds a source only through one.
  frame.GetFrameSet()->InfoMessage(message);
  return true;
}

// What every iteration of a part loop shares: read only while the loop runs.
struct PieceSetup {
  KxFrame* frame = nullptr;
  // Index of the item, not of the part: every piece of one item gets the same number.
  int index = -1;
  // Allows contour lines; a piece gets them only if its definition names a contour result as well.
  bool contours = false;
  // Mode-shape frames scale the new values by the generator's factor for the frame.
  bool scale = false;
  // Used only when scale is set, and negative in the signed mode for frames whose factor is
  // negative.
  float factor = 1.0f;
  // Parts the definition leaves out (invisible ones under visible-parts-only).
  std::vector<char> skip;
};

void ScaleValues(KxFloatArray* values, float factor)
{
  if (!values) return;
  for (int i = 0; i < values->GetCount(); i++) {
    // Without the bounds a marker of 3e38 scaled by 0.5 would become 1.5e38 and pass for a real
    // value. An ordinary 3.0 scaled by -0.5 becomes -1.5.
    float& v = (*values)[i];
    // An undefined value stays undefined.
    if (v < 2.99e38f && v > -2.99e38f) v *= factor;
  }
}

// Part i's piece of the item: made by the part, keyed like it, coloured and boxed.
template <class Def>
void BuildPiece(const PieceSetup& setup, const Def& definition,
                KxPart* (KxPart::*create)(const Def&), int i, KxPart** out)
{
  // A missing part, a skipped one and one that yields no piece all leave the slot null, which the
  // collecting loop takes as no contribution and not as an error.
  KxPart* source = setup.frame->GetPart(i);
  if (!source || setup.skip[size_t(i)]) return;
  KxPart* piece = (source->*create)(definition);
  if (!piece) return;
  piece->SetFEMPart(source->GetFEMPart());
  piece->SetFrame(setup.frame);
  piece->SetPartID(source->GetPartID());
  piece->SetIndex(setup.index);
  KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(piece->GetScalarResult());
  // Scaling has to come before the colours are updated, and the ranges are recomputed because the
  // old ones describe the unscaled values. Nodal averages are stored separately and need the same
  // factor.
  if (setup.scale && data && data->GetNumResults() > 0) {
    ScaleValues(data->GetValues(), setup.factor);
    ScaleValues(data->GetNodeAverageValues(), setup.factor);
    data->RecomputeRanges();
  }
  piece->UpdateScalarColors(false);
  // The face set is marked out of date once the piece has its final values and colours, so that it
  // is not taken for current in its earlier state.
  if (piece->GetPartIFS()) piece->GetPartIFS()->SetUpToDate(false);
  piece->UpdateNormals();
  piece->UpdateBoundingBoxes(true, true, true);
  // A negative first part means that the definition names no contour result.
  if (setup.contours && definition.GetContourResultID().first >= 0) piece->UpdateContourLines();
  // The slot is filled last, so it only ever holds a finished piece, and from then on the slots
  // own it.
  out[i] = piece;
}

// The loop body over part indices; each iteration writes only its own slot.
template <class Def>
class PieceBody {
 public:
  PieceBody(const PieceSetup* setup, const Def* definition, KxPart* (KxPart::*create)(const Def&),
            KxPart** out)
      : m_setup(setup), m_definition(definition), m_create(create), m_out(out)
  {}
  void operator()(const tbb::blocked_range<int>& range) const
  {
    // The range is half open. In the sequential path a single call gets 0 to n and does all the
    // parts in order.
    for (int i = range.begin(); i != range.end(); ++i)
      BuildPiece(*m_setup, *m_definition, m_create, i, m_out);
  }

 private:
  // TBB copies the body for its tasks, so it holds only pointers and all copies work on the same
  // slots. The setup, the definition and the slots must outlive the loop.
  const PieceSetup* m_setup;
  const Def* m_definition;
  KxPart* (KxPart::*m_create)(const Def&);
  KxPart** m_out;
};

// Parts that share one FEM part would take references to it from two tasks at once;
// such frames are built sequentially.
bool SharesFEMParts(const KxFrame& frame)
{
  // Sorting puts equal pointers next to each other, so one pass finds a repeat: A, B, A becomes A,
  // A, B. Parts without a FEM part are left out, as several nulls would otherwise count as
  // sharing.
  std::vector<const KxDataFEMPart*> parts;
  for (int i = 0; i < frame.GetNumParts(); i++)
    if (const KxPart* part = frame.GetPart(i))
      if (part->GetFEMPart()) parts.push_back(part->GetFEMPart());
  std::sort(parts.begin(), parts.end());
  return std::adjacent_find(parts.begin(), parts.end()) != parts.end();
}

// The part pointers of one computation, one slot per frame part; deletes what was not
// handed on.
class PieceSlots {
 public:
  explicit PieceSlots(const char* site, int n)
  {
    // On a failure, real or signalled by the two checks, the count stays 0, which the caller
    // notices by comparing it with n.
    if (n <= 0 || KxFramesAllocationFailsNow(site) || KxAllocationFailsNow()) return;
    // The trailing parentheses set every slot to null; the destructor and the collecting loop rely
    // on that for slots that no iteration filled.
    m_slots.reset(new (std::nothrow) KxPart*[size_t(n)]());
    if (m_slots) m_count = n;
  }
  ~PieceSlots()
  {
    // Released slots are null and deleting null does nothing, so only pieces still owned here are
    // destroyed.
    for (int i = 0; i < m_count; i++) delete m_slots[i];
  }
  PieceSlots(const PieceSlots&) = delete;
  PieceSlots& operator=(const PieceSlots&) = delete;
  int GetCount() const { return m_count; }
  KxPart** Get() { return m_slots.get(); }
  // Ownership moves to the caller, and the slot is nulled so that the destructor does not delete
  // the part a second time.
  KxPart* Release(int i)
  {
    KxPart* part = m_slots[i];
    m_slots[i] = nullptr;
    return part;
  }

 private:
  std::unique_ptr<KxPart*[]> m_slots;
  int m_count = 0;
};

}  // namespace kxfitems

// The parallel bodies of the three part-by-part computations.
class KxTBBCutPlane : public kxfitems::PieceBody<KxCutPlane> {
 public:
  using PieceBody::PieceBody;
};
class KxTBBIsoSurface : public kxfitems::PieceBody<KxIsoSurface> {
 public:
  using PieceBody::PieceBody;
};
class KxTBBIsoVolume : public kxfitems::PieceBody<KxIsoVolume> {
 public:
  using PieceBody::PieceBody;
};

namespace kxfitems {

// Runs the body over every part of the frame and hands the pieces to the item in part
// order. False, reported, when the slots cannot be allocated: the item stays cleared.
template <class Body, class Def, class Item>
bool ComputeFromParts(KxFrame& frame, const Def& definition, int index, Item* item,
                      KxPart* (KxPart::*create)(const Def&), bool contours, const char* site)
{
  const int n = frame.GetNumParts();
  // A frame without parts is a success with an empty item. It has to be caught here, because
  // PieceSlots allocates nothing for 0.
  if (n == 0) return true;
  PieceSlots slots(site, n);
  if (slots.GetCount() != n) return KxReportAllocError(site, kFile, __LINE__);
  PieceSetup setup;
  setup.frame = &frame;
  setup.index = index;
  setup.contours = contours;
  // The skip list is complete before the loop starts, so the tasks only read it and need no lock.
  setup.skip.assign(size_t(n), 0);
  KxFrameSet* frameSet = frame.GetFrameSet();
  // Parts beyond the attribute list, or without attributes, count as visible: with 5 parts and
  // attributes for 3, parts 3 and 4 are always included.
  if (definition.GetVisiblePartsOnly() && frameSet)
    for (int i = 0; i < n && i < frameSet->GetNumPartAttributes(); i++) {
      const KxFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
      setup.skip[size_t(i)] = attributes && !attributes->IsVisible();
    }
  const KxFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
  const int frameIndex = frame.GetFrameIndex();
  // Values are scaled only in mode-shape frames with scalar interpolation switched on and a valid
  // frame index; otherwise the pieces keep the values they were created with.
  if (frame.GetFrameType() == KX_FRAME_MODE_SHAPE && generator &&
      generator->GetModeShapeInterpolateScalars() != 0 && frameIndex >= 0) {
    const float factor = generator->GetModeShapeFactor(frameIndex);
    setup.scale = true;
    // Setting 1 keeps the sign of the factor, any other non-zero setting drops it. With a factor
    // of -0.5, a value of 4 becomes -2 under the first and 2 under the others.
    setup.factor = generator->GetModeShapeInterpolateScalars() == 1 ? factor : std::fabs(factor);
  }
  const Body body(&setup, &definition, create, slots.Get());
  // Both paths run the same body into the same slots, so they differ only in the number of
  // threads. The grain size of 1 lets a single large part be a task of its own.
  if (KxAPIGetUseTBB() && !SharesFEMParts(frame)) {
    tbb::task_group_context context;
    tbb::parallel_for(tbb::blocked_range<int>(0, n, 1), body, tbb::auto_partitioner(), context);
  } else {
    body(tbb::blocked_range<int>(0, n, 1));
  }
  // Pieces are added after the loop, on the calling thread: AddPart changes the shared item, and
  // going through the slots by index keeps the part order whatever order the tasks finished in.
  for (int i = 0; i < n; i++) {
    KxPart* piece = slots.Release(i);
    // A negative result means that the item did not take the piece, so it is deleted here. The
    // item is then cleared of the pieces added before, and the slots delete those still waiting,
    // so no half-built item remains.
    if (piece && item->AddPart(piece) < 0) {
      delete piece;
      Clear(*item);
      return KxReportAllocError(site, kFile, __LINE__);
    }
  }
  return true;
}

}  // namespace kxfitems

// ---------------------------------------------------------------- updates

bool KxFrame::UpdateCutPlanes(const KxCutPlaneManager& definitions, bool force,
                              KxProgress* progress)
{
  // The compute function passed here tells the template which definition type to use; the three
  // updates below work in the same way for their own lists and managers.
  return kxfitems::Update(*this, m_pDisplayCutPlanes, definitions, force, progress,
                          "KxFrame::UpdateCutPlanes()", &KxFrame::ComputeCutPlane);
}

bool KxFrame::UpdateCutSurfaces(const KxCutSurfaceManager& definitions, bool force,
                                KxProgress* progress)
{
  return kxfitems::Update(*this, m_pDisplayCutSurfaces, definitions, force, progress,
                          "KxFrame::UpdateCutSurfaces()", &KxFrame::ComputeCutSurface);
}

bool KxFrame::UpdateIsoSurfaces(const KxIsoSurfaceManager& definitions, bool force,
                                KxProgress* progress)
{
  return kxfitems::Update(*this, m_pDisplayIsoSurfaces, definitions, force, progress,
                          "KxFrame::UpdateIsoSurfaces()", &KxFrame::ComputeIsoSurface);
}

bool KxFrame::UpdateIsoVolumes(const KxIsoVolumeManager& definitions, bool force,
                               KxProgress* progress)
{
  return kxfitems::Update(*this, m_pDisplayIsoVolumes, definitions, force, progress,
                          "KxFrame::UpdateIsoVolumes()", &KxFrame::ComputeIsoVolume);
}

// The clearing functions drop the items themselves and leave the managers' definitions alone, so a
// later update can make the items again.
bool KxFrame::ClearDisplayCutPlanes()
{
  return kxfitems::ClearAll(m_pDisplayCutPlanes);
}

bool KxFrame::ClearDisplayCutSurfaces()
{
  return kxfitems::ClearAll(m_pDisplayCutSurfaces);
}

bool KxFrame::ClearDisplayIsoSurfaces()
{
  return kxfitems::ClearAll(m_pDisplayIsoSurfaces);
}

bool KxFrame::ClearDisplayIsoVolumes()
{
  return kxfitems::ClearAll(m_pDisplayIsoVolumes);
}

// ---------------------------------------------------------------- computations

bool KxFrame::ComputeCutPlane(const KxCutPlane& definition, int index, KxDisplayCutPlane* item,
                              KxProgress* progress)
{
  if (!item) return false;
  KxTimer timer(true, true);
  if (kxfitems::Begin(*this, definition, index, item, progress, &KxDataInterface::GetCutPlane,
                      "Pre-computed cutplane read from interface."))
    return true;
  // The plane may be moved along with a part, so the work is done on a copy; the item was given
  // the unmoved definition in Begin.
  KxCutPlane plane(definition);
  PlaceCutPlane(plane);
  if (!kxfitems::ComputeFromParts<KxTBBCutPlane>(*this, plane, index, item,
                                                 &KxPart::CreateCutPlanePart, true,
                                                 "KxFrame::ComputeCutPlane()"))
    return false;
  // The grid is fitted to the frame's bounding box. Without a box it is left out, and the cut
  // plane still counts as computed.
  if (plane.GetComputeGrid()) {
    KxBoundingBox box;
    if (GetBoundingBox(&box, 0, false, true, false))
      item->ComputeGrid(plane.GetGridSpacing(), plane.GetRelativeGridSpacing(),
                        plane.GetGridOffsetI(), plane.GetGridOffsetJ(), plane.GetGridRotation(),
                        box);
  }
  // The resultant is summed over the item's parts and so has to wait until they are added. An ID
  // with both parts -1 names no vector result, and nothing is summed.
  const KxResultID& vectors = plane.GetMapVectorResultID();
  if (plane.GetShowResultant() && !(vectors.first == -1 && vectors.second == -1)) {
    item->ComputeCenter();
    item->ComputeVectorSum(vectors);
  }
  // Messages count items from 1, so index 0 is reported as 1. The time covers the grid and the
  // resultant as well.
  if (m_pFrameSet)
    m_pFrameSet->InfoMessage("Cut plane (%d) computed. Time: %s", index + 1,
                             ~timer.GetElapsedText());
  return true;
}

void KxFrame::PlaceCutPlane(KxCutPlane& plane) const
{
  // The plane follows the part it is attached to. It stays where it is defined when the index is
  // negative or too large, when the part is missing, or when the part has no total transformation.
  const int attached = plane.GetAttachToPartIndex();
  KxMatrix4 matrix;
  if (attached >= 0 && attached < GetNumParts() && GetPart(attached) &&
      GetPart(attached)->GetTotalTransformation(matrix))
    plane.Transform(matrix);
}

bool KxFrame::ComputeIsoSurface(const KxIsoSurface& definition, int index,
                                KxDisplayIsoSurface* item, KxProgress* progress)
{
  if (!item) return false;
  KxTimer timer(true, true);
  if (kxfitems::Begin(*this, definition, index, item, progress, &KxDataInterface::GetIsoSurface,
                      "Pre-computed iso surface read from interface."))
    return true;
  // No copy of the definition is needed as for cut planes, since nothing here changes it.
  if (!kxfitems::ComputeFromParts<KxTBBIsoSurface>(*this, definition, index, item,
                                                   &KxPart::CreateIsoSurfacePart, true,
                                                   "KxFrame::ComputeIsoSurface()"))
    return false;
  if (m_pFrameSet)
    m_pFrameSet->InfoMessage("Iso surface (%d) computed. Time: %s", index + 1,
                             ~timer.GetElapsedText());
  return true;
}

bool KxFrame::ComputeIsoVolume(const KxIsoVolume& definition, int index, KxDisplayIsoVolume* item,
                               KxProgress* progress)
{
  if (!item) return false;
  KxTimer timer(true, true);
  if (kxfitems::Begin(*this, definition, index, item, progress, &KxDataInterface::GetIsoVolume,
                      "Pre-computed iso volume read from interface."))
    return true;
  // Iso-volumes carry no contour lines, whatever their definition says.
  if (!kxfitems::ComputeFromParts<KxTBBIsoVolume>(*this, definition, index, item,
                                                  &KxPart::CreateIsoVolumePart, false,
                                                  "KxFrame::ComputeIsoVolume()"))
    return false;
  if (m_pFrameSet)
    m_pFrameSet->InfoMessage("Iso Volume (%d) computed. Time: %s", index + 1,
                             ~timer.GetElapsedText());
  return true;
}

// Every source part writes its results into the same target, so the parts are taken one after
// another and not through the parallel loop.
void KxFrame::ResampleCutSurface(const KxCutSurface& definition, KxPart* target)
{
  const bool visibleOnly = definition.GetVisiblePartsOnly();
  for (int i = 0; i < GetNumParts(); i++) {
    KxPart* source = GetPart(i);
    if (!source) continue;
    // Null attributes mean that the part is used: all parts count, there is no frame set, or the
    // attribute list ends before this part. This matches the rule in ComputeFromParts.
    const KxFrameSetPartAttributes* attributes =
        visibleOnly && m_pFrameSet && i < m_pFrameSet->GetNumPartAttributes()
            ? m_pFrameSet->GetPartAttributes(i)
            : nullptr;
    if (attributes && !attributes->IsVisible()) continue;
    bool displaced = false;
    source->GetCurrentDisplayNodes(&displaced);
    // The search tree belongs to the FEM part and fits its undisplaced nodes, so it is prepared
    // only when the part currently shows those.
    if (source->GetFEMPart() && !displaced) source->GetFEMPart()->CreateSearchTree(false);
    source->ResampleResultsTo(definition, target);
  }
}

bool KxFrame::ComputeCutSurface(const KxCutSurface& definition, int index,
                                KxDisplayCutSurface* item, KxProgress* progress)
{
  static const char site[] = "KxFrame::ComputeCutSurface()";
  if (!item) return false;
  KxTimer timer(true, true);
  if (kxfitems::Begin(*this, definition, index, item, progress, &KxDataInterface::GetCutSurface,
                      "Pre-computed cut surface read from interface."))
    return true;
  // Unlike the other kinds, a cut surface is one part carrying the definition's own geometry, onto
  // which the results are resampled. The unique_ptr deletes it on each early return below.
  std::unique_ptr<KxPart> part(KxFramesNew<KxPart>(site, KX_PART_OWNER_CUT_SURFACE));
  if (!part) return KxReportAllocError(site, kxfitems::kFile, __LINE__);
  KxRefPtr<KxDisplayNodes> nodes(KxFramesNew<KxDisplayNodes>(site));
  if (!nodes.get()) return KxReportAllocError(site, kxfitems::kFile, __LINE__);
  nodes.get()->SetNodes(definition.GetNodes());
  part->SetPartIFS(definition.GetIFS());
  part->SetDisplayNodes(nodes.get());
  // Normals are computed for the definition's nodes before the results are resampled; a definition
  // without a face set skips this step.
  if (definition.GetIFS())
    definition.GetIFS()->ComputeNormals(nodes.get(), false, nullptr, FLT_MAX);
  ResampleCutSurface(definition, part.get());
  part->SetFrame(this);
  part->SetIndex(index);
  // Colours depend on the scalar values, so they have to follow the resampling, and the contour
  // lines come after them for the same reason.
  part->UpdateScalarColors(false);
  if (part->GetPartIFS()) part->GetPartIFS()->SetUpToDate(false);
  part->UpdateNormals();
  if (definition.GetContourResultID().first >= 0) part->UpdateContourLines();
  // An identity matrix would change nothing, so the part is then left without one.
  if (!definition.GetTransformationMatrix().IsIdentity())
    part->SetTransformationMatrix(&definition.GetTransformationMatrix());
  // The part is released only once the item has accepted it. Releasing it earlier would leak it
  // when AddPart fails; this way the unique_ptr still deletes it.
  if (item->AddPart(part.get()) < 0) return KxReportAllocError(site, kxfitems::kFile, __LINE__);
  part.release();
  if (m_pFrameSet)
    m_pFrameSet->InfoMessage("cut surface (%d) computed. Time: %s", index + 1,
                             ~timer.GetElapsedText());
  return true;
}
