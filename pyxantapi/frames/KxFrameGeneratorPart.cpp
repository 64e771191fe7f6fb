// The update of one display part: reuse or create the part, share or build its nodes and
// surface, attach the results, the transformation, the per-state visibility and the
// levels of detail. Runs on TBB workers for different part indices of one frame at once:
// a call touches only the part slot of its own index, objects that part holds, the parts
// of the same index in earlier frames, and records its errors where it is told to.
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartLOD.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace {

// The part item through which a data state hands out a part's results.
KxPartItem kxfgp_Item(const KxPart& part)
{
  // The item is built from the part's current ID, so UpdatePart sets the ID for the present state
  // before it asks for results.
  return KxPartItem(part.GetPartID(), -1, 255);
}

// A scalar holder (fringe or contour lines) of another result, or any when forced, goes;
// a missing one is made for the data result (created tells). No data: no holder. False
// when a holder cannot be allocated.
template <class Holder>
bool kxfgp_KeepScalarHolder(KxPart& part, Holder* (KxPart::*get)() const,
                            void (KxPart::*set)(Holder*), KxDataPartScalarResult* data,
                            const KxResultID& id, bool force, bool* created)
{
  *created = false;
  // Without data a holder goes even when it is not forced, so switching the fringe or contour
  // result off clears it from the part.
  if (!data) {
    (part.*set)(nullptr);
    return true;
  }
  const Holder* held = (part.*get)();
  // The stale holder is removed before its successor is allocated. If that allocation fails, the
  // part is left with no holder, not with one of the wrong result.
  if (held && (held->GetResultID() != id || force)) (part.*set)(nullptr);
  // Whatever is still held here belongs to the same result and was not forced. It keeps its old
  // data object, because SetDataResult is called for new holders only; a caller whose data changed
  // must pass force.
  if ((part.*get)()) return true;
  Holder* holder = KxFramesNew<Holder>("KxFrameGenerator::UpdatePartResults()");
  if (!holder) return false;
  holder->SetResultID(id);
  (part.*set)(holder);
  holder->SetDataResult(data);
  *created = true;
  return true;
}

}  // namespace

// Only the slot with the same part index is looked at in each earlier frame, and the first match
// wins. The frames searched must be finished before this one is worked on, since the part returned
// lends its nodes and face set.
KxPart* KxFrameGenerator::FindPartInEarlierFrames(const KxIntQuad& key, int partIndex,
                                                  int frameCount) const
{
  if (!m_pFrameSet || partIndex < 0) return nullptr;
  // UpdatePart passes its state index as the frame count: index 3 searches frames 0, 1 and 2, and
  // index 0 searches none, so the first frame builds its parts itself. The count is also limited
  // to the frames that exist.
  const int n = frameCount < m_pFrameSet->GetNumFrames() ? frameCount : m_pFrameSet->GetNumFrames();
  for (int f = 0; f < n; f++) {
    const KxFrame* frame = m_pFrameSet->GetFrame(f);
    if (!frame || partIndex >= frame->GetNumParts()) continue;
    KxPart* part = frame->GetPart(partIndex);
    if (!part) continue;
    const KxIntQuad other = part->GetPartID();
    if (other.a == key.a && other.b == key.b && other.d == key.d) return part;
  }
  return nullptr;
}

// False means that flags holds nothing usable: no elements, no set manager, no answer from it, or
// no memory. UpdatePart does not treat that as an error but goes on as having no flags.
bool KxFrameGenerator::MarkVisibleSetElements(KxUbyteArray& flags, const KxIntPair& part,
                                              const KxDataFEMElements* elements) const
{
  const int n = elements ? elements->GetNumElements() : 0;
  KxDatabase* database = GetDatabase();
  const KxDataSetManager* sets = database ? database->GetDataSetManager() : nullptr;
  if (n < 1 || !sets) return false;
  KxIntArray indices;
  if (!sets->GetElementIndices(part, m_aiVisibleSetIDs, indices)) return false;
  if (!flags.Alloc(n, -1, true)) return false;
  // Everything is cleared first, so elements outside the visible sets end up with the bit unset.
  // With 4 elements and indices 1, 3, 9 the bit is set for 1 and 3, and 9 is ignored as out of
  // range.
  flags.SetAll(0);
  for (int k = 0; k < indices.GetCount(); k++)
    if (indices[k] >= 0 && indices[k] < n) flags[indices[k]] |= KX_FG_VISIBLE_SET_BIT;
  return true;
}

// Brings one part slot up to date in a fixed order: identify the data part, decide what changed,
// get nodes and surface, then LODs, results, boxes and change counts. The three output flags are
// only ever raised here, never cleared, so the caller must initialise them. They are written
// without a null check and need valid pointers.
bool KxFrameGenerator::UpdatePart(KxFrame* frame, KxDataState* dataState, int stateIndex,
                                  int partIndex, bool changed, bool removeInner, bool stateChanged,
                                  float edgeThreshold, bool* partChanged, bool* newGeometry,
                                  bool* newDisplacements, KxErrorBase* errors)
{
  KxErrorBase& sink = Sink(errors);
  KxDataFEMModel* model = nullptr;
  int localIndex = -1;
  // The index counts over the selected models, so it has to be translated into a model and a part
  // index within that model's geometry.
  if (!dataState->FindPart(partIndex, &m_aiFEMModelIDs, &model, &localIndex)) return false;
  KxDataFEMPart* femPart =
      model->GetGeometry() ? model->GetGeometry()->GetPart(localIndex) : nullptr;
  KxPart* part = frame->GetPart(partIndex);
  if (!femPart) {
    // An empty geometry slot shows nothing; an application's part stays where it is.
    if (part && part->GetOwnerType() != KX_PART_OWNER_APPLICATION)
      frame->SetPart(partIndex, nullptr);
    return true;
  }
  const KxIntQuad key(dataState->GetID(), model->GetID(), femPart->GetGeometryID(),
                      femPart->GetID());
  // Both flags start as changed and are lowered only on proof, so a new part always takes the full
  // path.
  bool elementsChanged = true, nodesChanged = true;
  if (part) {
    if (part->GetOwnerType() == KX_PART_OWNER_APPLICATION) return true;
    // The order is nodes, elements, polygons, as stored by SetFEMPartChangeCounts at the end of
    // this method.
    const int* counts = part->GetFEMPartChangeCounts();
    if (counts[1] == femPart->GetElementChangeCount()) elementsChanged = false;
    if (counts[0] == femPart->GetNodeChangeCount()) nodesChanged = false;
    // Equal counts prove something only for the same data part; another object may have reached
    // the same numbers by chance.
    if (part->GetFEMPart() != femPart) elementsChanged = nodesChanged = true;
    const KxIntQuad old = part->GetPartID();
    // Another model or part ID means that this slot now shows something else, so the old part is
    // not reused and a new one replaces it. A different state or geometry ID alone does not cause
    // this.
    if (old.b != key.b || old.d != key.d) {
      elementsChanged = nodesChanged = true;
      part = nullptr;
    }
  }
  if (!part) {
    part = m_pFrameSet->CreatePart();
    if (!part) return false;
    frame->SetPart(partIndex, part);
    part->SetPartID(key);
    DetailMessage(u"Part %4d: Created", femPart->GetID());
  }
  // This is the data part's own matrix. UpdatePartResults sets the matrix again later and
  // multiplies the listed transformation results onto it.
  part->SetTransformationMatrix(femPart->GetTransformation());
  // The record of built normals is dropped up front and set again only after ComputeNormals
  // succeeded below, so it cannot outlive a surface that is replaced.
  part->ClearBuiltNormals();

  KxDisplayNodes* nodes = nullptr;
  KxPart* shared = FindPartInEarlierFrames(key, partIndex, stateIndex);
  // A part found in an earlier frame has done the work already: nodes and face set are taken over,
  // no normals are computed and newGeometry is left alone.
  if (shared) {
    part->SetDisplayNodes(shared->GetDisplayNodes());
    DetailMessage(u"Copying nodes from part ID: %d", shared->GetPartID().b);
    if (IsFringeFilterOn() && shared->GetPartIFS()) {
      // Filtering writes per-polygon data, so each frame gets its own polygon data over
      // the one shared face set.
      KxPartIFS* own = KxFramesNew<KxPartIFS>("KxFrameGenerator::UpdatePart()");
      if (!own) return false;
      // The extra reference keeps the object alive during Copy and frees it if the copy fails. On
      // success the part is handed it before the reference is released.
      KxRefCountClass::AddRef(own);
      const bool copied = own->Copy(*shared->GetPartIFS(), true);
      if (copied) part->SetPartIFS(own);
      KxRefCountClass::Release(own);
      if (!copied) return false;
      DetailMessage(u"New PartIFS, reuse IFS from part ID: %d", shared->GetPartID().b);
    } else {
      part->SetPartIFS(shared->GetPartIFS());
      DetailMessage(u"Reusing PartIFS from part ID: %d", shared->GetPartID().b);
    }
  } else {
    KxNodes* femNodes = femPart->GetNodes();
    if (femNodes) {
      // An existing display-node object is kept and only pointed at the current data nodes.
      nodes = part->GetDisplayNodes();
      if (!nodes) {
        nodes = KxFramesNew<KxDisplayNodes>("KxFrameGenerator::UpdatePart()");
        if (!nodes) return false;
        part->SetDisplayNodes(nodes);
        DetailMessage(u"Creating new nodes.");
      }
      KxBoundingBox box;
      femNodes->GetBoundingBox(&box);
      nodes->SetNodes(femNodes);
    }
    KxDataFEMElements* elements = femPart->GetElements();
    bool surfaceBuilt = true;
    // Without elements there is nothing to extract a surface from, so the ready-made face set of
    // the data part is used directly. This test comes before the unchanged test, so the face set
    // is attached on every call.
    if (!elements && femPart->GetPartIFS()) {
      part->SetPartIFS(femPart->GetPartIFS());
      DetailMessage(u"Using Data-model IFS");
    } else if (!elementsChanged && !changed) {
      // Nothing that shapes the surface has changed, so the part keeps its face set, and its
      // highlight items stay valid.
      surfaceBuilt = false;
    } else if (elements) {
      KxPartIFS* ifs = KxFramesNew<KxPartIFS>("KxFrameGenerator::UpdatePart()");
      if (!ifs) return false;
      // This reference frees the new face set on each early return below; the part gets it only
      // after extraction has worked.
      KxRefPtr<KxPartIFS> hold(ifs);
      KxUbyteArray visibility, flags;
      bool haveVisibility = false, haveFlags = false;
      // The whole list of state IDs is passed, because the face set can be shared by several
      // frames. What one state alone hides is handled per polygon at the end of UpdatePartResults.
      // An empty answer means extraction without a visibility filter.
      if (m_iVisibilityResultID >= 0) {
        if (!GetDatabase() || !GetDatabase()->GetCombinedElementVisibility(
                                  m_iVisibilityResultID, &m_aiStateIDs, femPart->GetGeometryID(),
                                  femPart->GetModelPartIndex(), visibility))
          return sink.SetError(KX_LOC("KxFrameGenerator::UpdatePart()"), KX_ERR_INCONSISTENT_DATA,
                               u"Error getting element visibility information.");
        haveVisibility = visibility.GetCount() > 0;
        DetailMessage(u"Getting element visibility from database.");
      }
      if (m_aiVisibleSetIDs.GetCount() > 0)
        haveFlags = MarkVisibleSetElements(flags, femPart->GetGeometryPartID(), elements);
      // An element is selected when its flags, masked, equal the set value. If the visible-set bit
      // is the only one asked for and no flags exist, no element can pass, so CreateIFS is skipped
      // and the part gets the new face set unfilled.
      const bool emptySurface = !haveFlags && m_ucSetMask == KX_FG_VISIBLE_SET_BIT &&
                                m_ucSetValue == KX_FG_VISIBLE_SET_BIT;
      if (!emptySurface) {
        if (!elements->CreateIFS(ifs, haveFlags ? flags.GetData() : nullptr, m_ucSetMask,
                                 m_ucSetValue, haveVisibility ? &visibility : nullptr, removeInner,
                                 false))
          return false;
        if ((m_ucSetMask & KX_FG_VISIBLE_SET_BIT) &&
            m_pFrameSet->GetAttributes().m_bComplementMesh) {
          KxPartIFS* complement = KxFramesNew<KxPartIFS>("KxFrameGenerator::UpdatePart()");
          KxRefPtr<KxPartIFS> holdComplement(complement);
          // The nodes are allocated only if the face set was, so the single test of
          // complementNodes covers both allocations. The complement gets its own display nodes
          // over the same data nodes, which keeps its normal computation off those of the main
          // surface.
          KxDisplayNodes* complementNodes =
              complement ? KxFramesNew<KxDisplayNodes>("KxFrameGenerator::UpdatePart()") : nullptr;
          KxRefPtr<KxDisplayNodes> holdNodes(complementNodes);
          if (!complementNodes) return false;
          complementNodes->SetNodes(femNodes);
          // The exclusive or flips the visible-set bit alone. If the main surface requires the bit
          // set, the complement requires it clear and so takes the elements outside the visible
          // sets, while the other masked bits are required as before.
          if (!elements->CreateIFS(complement, haveFlags ? flags.GetData() : nullptr, m_ucSetMask,
                                   (unsigned char)(m_ucSetValue ^ KX_FG_VISIBLE_SET_BIT),
                                   haveVisibility ? &visibility : nullptr, removeInner, false))
            return false;
          part->SetComplementIFS(complement);
          part->SetComplementNodes(complementNodes);
          complement->ComputeNormals(complementNodes, m_bSameNormalPerFace, elements,
                                     edgeThreshold);
          DetailMessage(u"Complement mesh generated.");
        } else {
          // When the option or the mask no longer asks for a complement, the one from an earlier
          // build is removed.
          part->SetComplementIFS(nullptr);
          part->SetComplementNodes(nullptr);
        }
      }
      part->SetPartIFS(ifs);
      DetailMessage(u"Part %4d: New IFS generated. #elt: %6d, #polys: %6d", femPart->GetID(),
                    elements->GetNumElements(), ifs->GetNumPolygons());
    } else {
      part->SetPartIFS(nullptr);
      DetailMessage(u"Data part had no elements.");
    }
    // Highlight items belong to the previous surface and are cleared with it. Attaching the data
    // part's own face set again without any change does not count as new geometry.
    if (surfaceBuilt && (elementsChanged || changed)) {
      part->ClearHighlightItems();
      *newGeometry = true;
    }
    // Read again from the part, because the local pointer is still null when the data part has no
    // nodes.
    nodes = part->GetDisplayNodes();
    // The normals also depend on node positions: if only the nodes changed, the face set stays but
    // its normals are computed anew. They are recorded as built only if ComputeNormals reports
    // success, with the same settings it was given.
    if (part->GetPartIFS() && nodes && (nodesChanged || elementsChanged || changed) &&
        part->GetPartIFS()->ComputeNormals(nodes, m_bSameNormalPerFace, elements, edgeThreshold))
      part->SetBuiltNormals(nodes, m_bSameNormalPerFace, elements, edgeThreshold);
  }

  // Must come after the comparison with the previous data part above, and before the next two
  // calls: UpdateLODParts and UpdatePartResults read the data part from the display part, and the
  // results are looked up by its ID.
  part->SetFEMPart(femPart);
  part->SetPartID(key);
  UpdateLODParts(part, edgeThreshold, errors);
  // Any change in elements, nodes, state or settings forces the result holders to be rebuilt,
  // because a kept holder would still refer to its earlier data.
  UpdatePartResults(part, dataState, elementsChanged || nodesChanged || stateChanged || changed,
                    newDisplacements, errors);
  part->UpdateBoundingBoxes(true, true, true);
  // Compared before the new counts are stored, as they would match afterwards. The polygon count
  // is tested only here, so a change in polygons alone raises partChanged without a rebuild of the
  // surface.
  const int* counts = part->GetFEMPartChangeCounts();
  if (counts[0] != femPart->GetNodeChangeCount() || counts[1] != femPart->GetElementChangeCount() ||
      counts[2] != femPart->GetPolygonChangeCount() || nodesChanged || elementsChanged)
    *partChanged = true;
  // The next call decides by these counts what to rebuild. A failed build returns earlier and
  // leaves the old counts, so the difference is still seen next time.
  part->SetFEMPartChangeCounts(femPart->GetNodeChangeCount(), femPart->GetElementChangeCount(),
                               femPart->GetPolygonChangeCount());
  return true;
}

// Matches what the part holds against the generator's result lists: missing holders are made,
// unlisted ones removed, and kept ones replaced on force where a step honours it. Part ID, data
// part and face set must already be set, since lookups, normals and visibility read them from the
// part.
bool KxFrameGenerator::UpdatePartResults(KxPart* part, KxDataState* dataState, bool force,
                                         bool* newDisplacements, KxErrorBase* errors)
{
  KxErrorBase& sink = Sink(errors);
  if (!GetDatabase()) return false;
  const KxPartItem item = kxfgp_Item(*part);
  const int id = part->GetPartID().b;

  // Fringe colours, and contour lines by the same rule (the lines themselves are computed
  // when the frame set asks for them).
  bool created = false;
  // A negative result ID means that no fringe is chosen. The null data then makes the helper
  // remove an old holder.
  KxDataPartScalarResult* fringe = m_fringeResultID.first >= 0
                                       ? dataState->GetPartScalarResult(item, m_fringeResultID)
                                       : nullptr;
  if (!kxfgp_KeepScalarHolder(*part, &KxPart::GetScalarResult, &KxPart::SetScalarResult, fringe,
                              m_fringeResultID, force, &created))
    return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
  if (created) DetailMessage(u"Part %4d: KxPartScalarResult created.", id);
  KxDataPartScalarResult* contour = m_contourResultID.first >= 0
                                        ? dataState->GetPartScalarResult(item, m_contourResultID)
                                        : nullptr;
  if (!kxfgp_KeepScalarHolder(*part, &KxPart::GetContourLines, &KxPart::SetContourLines, contour,
                              m_contourResultID, force, &created))
    return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
  if (created) DetailMessage(u"Part %4d: KxPartContourLines created.", id);

  // Vector results in list order; those no longer listed go.
  for (int k = 0; k < m_aVectorResultIDs.GetCount(); k++) {
    const KxResultID rid = m_aVectorResultIDs.Get(k);
    KxDataPartVectorResult* data = dataState->GetPartVectorResult(item, rid);
    if (!data) continue;
    const int at = part->FindVectorResult(rid);
    // A result already held is left alone unless forced; when forced, it is removed first so that
    // it is never held twice.
    if (at >= 0 && !force) continue;
    if (at >= 0) part->RemoveVectorResult(at);
    KxPartVectorResult* result =
        KxFramesNew<KxPartVectorResult>("KxFrameGenerator::UpdatePartResults()");
    if (!result) return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
    // The local reference frees the new object if adding it fails.
    KxRefPtr<KxPartVectorResult> hold(result);
    result->SetResultID(rid);
    result->SetDataResult(data);
    if (part->AddVectorResult(result) < 0)
      return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
    DetailMessage(u"Part %4d: KxPartVectorResult created. ID: %d", id, rid.first);
  }
  // Runs backwards so that a removal does not shift the entries still to be visited. Empty entries
  // are removed too and logged with ID -1.
  for (int k = part->GetNumVectorResults() - 1; k >= 0; k--) {
    const KxPartVectorResult* result = part->GetVectorResult(k);
    if (result && m_aVectorResultIDs.Find(result->GetResultID()) >= 0) continue;
    // Taken before the removal, after which the result object may be gone.
    const int rid = result ? result->GetResultID().first : -1;
    part->RemoveVectorResult(k);
    DetailMessage(u"Part %4d: KxPartVectorResult deleted. ID: %d", id, rid);
  }

  // Displacements.
  if (m_iDisplacementResultID < 0) {
    // Tested before the displacements are cleared, so the change is reported only if there was
    // something to remove.
    if (part->GetDisplacements()) *newDisplacements = true;
    part->SetDisplacements(nullptr);
  } else {
    KxDataPartDisplacements* data = dataState->GetPartDisplacements(item, m_iDisplacementResultID);
    KxNodes* displaced = KxDataPartDisplacements::GetDisplacementsOf(data);
    // Without displaced nodes for this state, the part is treated as if no displacement result
    // were chosen.
    if (displaced) {
      KxPartDisplacements* displacements = part->GetDisplacements();
      if (!displacements) {
        displacements = KxFramesNew<KxPartDisplacements>("KxFrameGenerator::UpdatePartResults()");
        if (!displacements)
          return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
        part->SetDisplacements(displacements);
      }
      displacements->SetDataDisplacements(data);
      displacements->m_iDisplacementResultID = m_iDisplacementResultID;
      KxDisplayNodes* nodes = displacements->GetDisplayNodes();
      if (!nodes) {
        nodes = KxFramesNew<KxDisplayNodes>("KxFrameGenerator::UpdatePartResults()");
        if (!nodes) return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
        displacements->SetDisplayNodes(nodes);
      }
      // The same node set without force means that the normals and the range still hold, so the
      // costly part is skipped and newDisplacements is not raised.
      if (nodes->GetNodes() != displaced || force) {
        nodes->SetNodes(displaced);
        const KxDataFEMPart* femPart = part->GetFEMPart();
        // The displaced shape needs normals of its own, computed over the part's face set but with
        // the displaced nodes.
        if (part->GetPartIFS())
          part->GetPartIFS()->ComputeNormals(nodes, m_bSameNormalPerFace,
                                             femPart ? femPart->GetElements() : nullptr,
                                             m_pFrameSet->GetAttributes().GetNormalEdgeThreshold());
        // The range is taken relative to the data part's undisplaced nodes.
        data->UpdateRange(femPart ? femPart->GetNodes() : nullptr);
        *newDisplacements = true;
        DetailMessage(u"Part %4d: Displacements updated.", id);
      }
      part->UpdateBoundingBoxes(true, true, true);
    } else {
      if (part->GetDisplacements()) *newDisplacements = true;
      part->SetDisplacements(nullptr);
    }
  }

  // Element results: existing ones stay whatever the force flag.
  for (int k = 0; k < m_aElementResultIDs.GetCount(); k++) {
    const KxResultID rid = m_aElementResultIDs.Get(k);
    KxDataPartElementResult* data = dataState->GetPartElementResult(item, rid);
    if (!data || part->FindElementResult(rid) >= 0) continue;
    KxPartElementResult* result =
        KxFramesNew<KxPartElementResult>("KxFrameGenerator::UpdatePartResults()");
    if (!result) return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
    KxRefPtr<KxPartElementResult> hold(result);
    result->SetResultID(rid);
    result->SetDataResult(data);
    if (part->AddElementResult(result) < 0)
      return sink.SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartResults()"));
    DetailMessage(u"Part %4d: KxPartElementResult created. ID: %d", id, rid.first);
  }
  // Removal runs backwards here for the same reason as for the vector results.
  for (int k = part->GetNumElementResults() - 1; k >= 0; k--) {
    const KxPartElementResult* result = part->GetElementResult(k);
    if (result && m_aElementResultIDs.Find(result->GetResultID()) >= 0) continue;
    const int rid = result ? result->GetResultID().first : -1;
    part->RemoveElementResult(k);
    DetailMessage(u"Part %4d: KxPartElementResult deleted. ID: %d", id, rid);
  }

  // Transformation: the FEM part's own matrix, then each listed result in list order.
  const KxDataFEMPart* femPart = part->GetFEMPart();
  const KxMatrix4* own = femPart ? femPart->GetTransformation() : nullptr;
  if (m_aiTransformationResultIDs.GetCount() == 0) {
    part->SetTransformationMatrix(own);
  } else {
    KxMatrix4 matrix;
    // The identity stands in for a part without a matrix of its own.
    matrix.SetIdentity();
    if (own) matrix = *own;
    for (int k = 0; k < m_aiTransformationResultIDs.GetCount(); k++) {
      const KxMatrix4* step =
          dataState->GetPartTransformation(item, m_aiTransformationResultIDs[k]);
      // Each step is multiplied on from the right, so the list order matters: results 4 and 9 give
      // own * M4 * M9. A result without a matrix in this state is skipped and has the effect of an
      // identity.
      if (step) matrix = matrix * *step;
    }
    part->SetTransformationMatrix(&matrix);
  }

  // Per-state visibility of the polygons.
  if (m_iVisibilityResultID < 0) return true;
  KxDataPartVisibilityResult* visibility =
      dataState->GetPartVisibilityResult(item, m_iVisibilityResultID);
  const KxUbyteArray* bytes = KxDataPartVisibilityResult::GetVisibilityOf(visibility);
  KxPartIFS* ifs = part->GetPartIFS();
  const KxIntArray* polygonElements = ifs ? ifs->GetPolygonToElementArray() : nullptr;
  // With no visibility data or no map from polygons to elements the polygon flags stay as they
  // are, and this is not an error.
  if (!bytes || !polygonElements) return true;
  KxUbyteArray& flags = part->GetPolygonFlags();
  const int numPolygons = ifs->GetNumPolygons();
  // A flag array that is too short is reset and then measured again. If it is still too short, the
  // step is given up, as the loop below writes one flag per polygon.
  if (flags.GetCount() < numPolygons) part->ResetPolygonFlags();
  if (flags.GetCount() < numPolygons) return true;
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  // These are the element flags kept with the face set. They let the loop test neighbours by the
  // same mask and value that selected the surface.
  const unsigned char* setFlags = ifs->GetElementFlagData();
  const int numSetFlags = ifs->GetNumElementFlags();
  bool anyHidden = false;
  for (int j = 0; j < numPolygons && j < polygonElements->GetCount(); j++) {
    const int e = (*polygonElements)[j];
    unsigned char flag = flags[j];
    // Polygons without a valid element, or whose element lies beyond the visibility data, keep
    // their flag.
    if (e >= 0 && e < bytes->GetCount()) {
      // Bit 0 of the element's byte decides: 1 and 3 mean visible, 0 and 2 hidden. The other bits
      // of the polygon flag are preserved.
      if ((*bytes)[e] & 1)
        flag &= (unsigned char)~KX_POLYGON_INVISIBLE;
      else
        flag |= KX_POLYGON_INVISIBLE;
      const int face = ifs->GetPolygonFace(j);
      if (face != 255 && elements) {
        int neighbour = -1;
        // A face is also hidden when the element behind it is visible and selected. If elements 3
        // and 4 touch and both are visible, both polygons between them are hidden; if 4 is hidden,
        // the face of 3 stays and closes the surface. A neighbour outside the selection does not
        // hide a face, and without set flags every neighbour counts as selected.
        if (elements->GetNeighbour(e, face, &neighbour, nullptr) && neighbour >= 0 &&
            neighbour < bytes->GetCount() &&
            (!setFlags || neighbour >= numSetFlags ||
             (setFlags[neighbour] & m_ucSetMask) == m_ucSetValue) &&
            ((*bytes)[neighbour] & 1))
          flag |= KX_POLYGON_INVISIBLE;  // the face lies inside the visible model
        flags[j] = flag;
      } else if (face != 255) {
        flags[j] = flag;
      }
    }
    // Reads the stored flag, so polygons that the tests above passed over are counted with the
    // flag they already had.
    if (flags[j] & KX_POLYGON_INVISIBLE) anyHidden = true;
  }
  // Tells the part whether any polygon at all carries the invisible bit, to match the flags just
  // written.
  part->SetPolygonFlagsUnionBits(KX_POLYGON_INVISIBLE, anyHidden);
  DetailMessage(u"Part %4d: Visibility result updated.", id);
  return true;
}

// Compares the part's levels of detail with those of the data part and rebuilds all of them on the
// first difference. It reads the data part from the display part, so SetFEMPart must have run.
bool KxFrameGenerator::UpdateLODParts(KxPart* part, float edgeThreshold, KxErrorBase* errors)
{
  const KxDataFEMPart* femPart = part->GetFEMPart();
  if (!femPart) return true;
  const int n = femPart->GetNumLODs();
  if (n == 0) {
    part->DeleteLODs();
    return true;
  }
  bool same = part->GetNumLODParts() == n;
  for (int k = 0; same && k < n; k++) {
    const KxDataFEMPartLOD* fem = femPart->GetLOD(k);
    const KxPartLOD* lod = part->GetLODPart(k);
    if (!fem && !lod) continue;
    // Nodes and face set are compared by identity, not by content, which keeps the check cheap
    // when nothing was replaced.
    same = fem && lod && lod->GetDisplayNodes() &&
           lod->GetDisplayNodes()->GetNodes() == fem->GetNodes() &&
           lod->GetPartIFS() == fem->GetPartIFS();
  }
  if (same) return true;
  // Everything goes before the rebuild, so that level k of the part again corresponds to level k
  // of the data part.
  part->DeleteLODs();
  for (int k = 0; k < n; k++) {
    const KxDataFEMPartLOD* fem = femPart->GetLOD(k);
    KxPartLOD* lod = KxFramesNew<KxPartLOD>("KxFrameGenerator::UpdateLODParts()");
    // The nodes are requested only when the LOD exists, so one null test covers both allocations;
    // deleting a null LOD has no effect.
    KxDisplayNodes* nodes =
        lod ? KxFramesNew<KxDisplayNodes>("KxFrameGenerator::UpdateLODParts()") : nullptr;
    if (!nodes) {
      delete lod;
      return Sink(errors).SetAllocError(KX_LOC("KxFrameGenerator::UpdateLODParts()"));
    }
    KxRefPtr<KxDisplayNodes> hold(nodes);
    // An empty level in the data part still adds an LOD without nodes or faces, which keeps the
    // numbering of later levels. The nodes allocated for it are released by the local reference.
    if (fem) {
      nodes->SetNodes(fem->GetNodes());
      // No elements are passed, as the level brings a ready-made face set and is not extracted
      // from the part's elements.
      if (fem->GetPartIFS())
        fem->GetPartIFS()->ComputeNormals(nodes, m_bSameNormalPerFace, nullptr, edgeThreshold);
      lod->SetPartIFS(fem->GetPartIFS());
      lod->SetDisplayNodes(nodes);
      lod->SetSwitchDistance(fem->GetLimit());
    }
    // The LOD belongs to this function until AddLOD accepts it, so a refusal must delete it here.
    if (!part->AddLOD(lod)) {
      delete lod;
      return Sink(errors).SetAllocError(KX_LOC("KxFrameGenerator::UpdateLODParts()"));
    }
  }
  DetailMessage(u"Part %4d: %d LOD Parts updated.", part->GetPartID().b, part->GetNumLODParts());
  return true;
}
