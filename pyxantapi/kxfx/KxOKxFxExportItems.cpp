// The scene items of a frame set with their computed geometry (polygon model only): one
// PrecomputedItem block per cut plane, cut surface, iso-surface, iso-volume and particle
// trace, with one state per frame that names the node, face-set and values blocks of the
// item's pieces, so that a viewer shows them without the FEM data.
#include <functional>
#include <memory>
#include <new>

#include "KxColorLegend.h"
#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataResults.h"
#include "KxDisplayItem.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMatrix4.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxExport.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxParticleTraceManager.h"
#include "KxProgress.h"
#include "KxSceneItemDefinition.h"

namespace {

// Parts of a cut plane drawn with this style are left out.
const int kItemsLeftOutStyle = 7;

}  // namespace

// One kind of part-holding scene item.
struct KxFxExport::ItemKind {
  // Type number stored in the block: 0 for cut planes, 1 for iso-surfaces, 2 for iso-volumes, 3
  // for cut surfaces. ExportParticleTraces uses 4 without going through this struct.
  int itemType = 0;
  const char* progressText = "";
  // Method name that ExportPartsItems puts into its errors, so that a failure in the shared code
  // still tells which kind of item was being written.
  const char* location = "";
  // Borrowed from the frame set. The update callbacks capture the same pointer, so both have to
  // refer to one manager.
  KxSceneItemManagerBase* manager = nullptr;
  // Brings the frame's display items of the kind up to date.
  std::function<bool(KxFrame* frame, KxProgress* progress)> update;
  // Returns 0 when the frame has no display item at that index. ExportPartsItems relies on this,
  // because the part callback does no check of its own.
  std::function<int(KxFrame* frame, int item)> numParts;
  // May be called just for an item and part index that numParts has covered for the same frame.
  // The result can be null, and the caller then skips the part.
  std::function<KxPart*(KxFrame* frame, int item, int part)> part;
  // Cut planes: their grid in the frame (may be null).
  std::function<KxCutPlaneGrid*(KxFrame* frame, int item)> grid;
  // When false, the nodes are written as they stand, without the part's total transformation.
  bool transform = true;
  // When false, a contour line result on the part is ignored and gets no values block.
  bool contours = true;
  bool fringeMapping = false;
  // Cut planes: parts left out when their attributes are hidden or drawn with style 7.
  bool partAttributes = false;
};

// The order matters for numbering: each step starts from the block ID members that the step before
// it stored back. The first failure ends the chain, so later kinds are not attempted.
bool KxFxExport::ExportPrecomputedItems(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                        KxProgress* progress)
{
  return ExportCutplanes(database, frameSet, caseID, progress) &&
         ExportCutSurfaces(database, frameSet, caseID, progress) &&
         ExportIsoSurfaces(database, frameSet, caseID, progress) &&
         ExportIsoVolumes(database, frameSet, caseID, progress) &&
         ExportParticleTraces(database, frameSet, caseID, progress);
}

// A frame set without a cut plane manager, or no frame set, counts as success with nothing
// written. The other four exports of this group follow the same rule, so the chain in
// ExportPrecomputedItems goes on.
bool KxFxExport::ExportCutplanes(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                 KxProgress* progress)
{
  KxCutPlaneManager* manager = frameSet ? frameSet->GetCutPlaneManager() : nullptr;
  if (!manager) return true;
  ItemKind kind;
  kind.itemType = 0;
  kind.progressText = "Exporting cutting planes...";
  kind.location = "KxFExport::ExportCutplanes()";
  kind.manager = manager;
  // The manager pointer is captured by value. The callbacks live no longer than the local kind,
  // which outlasts the ExportPartsItems call that uses them.
  kind.update = [manager](KxFrame* frame, KxProgress* p) {
    return frame->UpdateCutPlanes(*manager, false, p);
  };
  // The index counts the manager's items, while a frame may hold fewer display items. The range
  // test turns a missing one into zero parts instead of reading past the end.
  kind.numParts = [](KxFrame* frame, int i) {
    const KxDisplayCutPlane* item =
        i < frame->GetNumDisplayCutPlanes() ? frame->GetDisplayCutPlane(i) : nullptr;
    return item ? item->GetNumParts() : 0;
  };
  kind.part = [](KxFrame* frame, int i, int j) { return frame->GetDisplayCutPlane(i)->GetPart(j); };
  // Same range test as for the parts, since the grid is asked for even when the item has no parts
  // in the frame.
  kind.grid = [](KxFrame* frame, int i) {
    const KxDisplayCutPlane* item =
        i < frame->GetNumDisplayCutPlanes() ? frame->GetDisplayCutPlane(i) : nullptr;
    return item ? item->GetGrid() : nullptr;
  };
  kind.fringeMapping = true;
  // Makes ExportPartsItems ask the manager for the item's part attributes. With the flag off, the
  // other kinds export their parts whatever those attributes say.
  kind.partAttributes = true;
  return ExportPartsItems(database, frameSet, caseID, progress, kind);
}

// Differs from the cut planes in three ways: no grid, no check of part attributes, and nodes
// written without the part transformation. Contour lines stay on by default.
bool KxFxExport::ExportCutSurfaces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                   KxProgress* progress)
{
  KxCutSurfaceManager* manager = frameSet ? frameSet->GetCutSurfaceManager() : nullptr;
  if (!manager) return true;
  ItemKind kind;
  kind.itemType = 3;
  kind.progressText = "Exporting cut surfaces...";
  kind.location = "KxFExport::ExportCutSurfaces()";
  kind.manager = manager;
  kind.update = [manager](KxFrame* frame, KxProgress* p) {
    return frame->UpdateCutSurfaces(*manager, false, p);
  };
  kind.numParts = [](KxFrame* frame, int i) {
    const KxDisplayCutSurface* item =
        i < frame->GetNumDisplayCutSurfaces() ? frame->GetDisplayCutSurface(i) : nullptr;
    return item ? item->GetNumParts() : 0;
  };
  kind.part = [](KxFrame* frame, int i, int j) {
    return frame->GetDisplayCutSurface(i)->GetPart(j);
  };
  kind.transform = false;
  return ExportPartsItems(database, frameSet, caseID, progress, kind);
}

// Uses the defaults of ItemKind throughout: transformed nodes and contour lines, but no grid, no
// fringe mapping and no part attributes.
bool KxFxExport::ExportIsoSurfaces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                   KxProgress* progress)
{
  KxIsoSurfaceManager* manager = frameSet ? frameSet->GetIsoSurfaceManager() : nullptr;
  if (!manager) return true;
  ItemKind kind;
  kind.itemType = 1;
  kind.progressText = "Exporting iso surfaces...";
  kind.location = "KxFExport::ExportIsoSurfaces()";
  kind.manager = manager;
  kind.update = [manager](KxFrame* frame, KxProgress* p) {
    return frame->UpdateIsoSurfaces(*manager, false, p);
  };
  kind.numParts = [](KxFrame* frame, int i) {
    const KxDisplayIsoSurface* item =
        i < frame->GetNumDisplayIsoSurfaces() ? frame->GetDisplayIsoSurface(i) : nullptr;
    return item ? item->GetNumParts() : 0;
  };
  kind.part = [](KxFrame* frame, int i, int j) {
    return frame->GetDisplayIsoSurface(i)->GetPart(j);
  };
  return ExportPartsItems(database, frameSet, caseID, progress, kind);
}

// Like the iso-surfaces, but contour lines are switched off. Fringe and vector results of the
// parts are still written.
bool KxFxExport::ExportIsoVolumes(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                  KxProgress* progress)
{
  KxIsoVolumeManager* manager = frameSet ? frameSet->GetIsoVolumeManager() : nullptr;
  if (!manager) return true;
  ItemKind kind;
  kind.itemType = 2;
  kind.progressText = "Exporting iso volumes...";
  kind.location = "KxFExport::ExportIsoVolumes()";
  kind.manager = manager;
  kind.update = [manager](KxFrame* frame, KxProgress* p) {
    return frame->UpdateIsoVolumes(*manager, false, p);
  };
  kind.numParts = [](KxFrame* frame, int i) {
    const KxDisplayIsoVolume* item =
        i < frame->GetNumDisplayIsoVolumes() ? frame->GetDisplayIsoVolume(i) : nullptr;
    return item ? item->GetNumParts() : 0;
  };
  kind.part = [](KxFrame* frame, int i, int j) {
    return frame->GetDisplayIsoVolume(i)->GetPart(j);
  };
  kind.contours = false;
  return ExportPartsItems(database, frameSet, caseID, progress, kind);
}

// Shared writer for the kinds described by ItemKind. For each item it walks the frames, writes the
// pieces of every part first and collects their block IDs in a state, then writes the item block
// that refers to them. The callbacks in kind hide which display item class is being read. The
// frame set and the manager must not be null, which the four callers check beforehand.
bool KxFxExport::ExportPartsItems(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                  KxProgress* progress, const ItemKind& kind)
{
  const KxString loc = KX_LOC(kind.location);
  // Local running numbers: b for geometry blocks and c for result values blocks. They go back to
  // the members only after the last item has been written.
  int b = m_iNextGeometryBlockID;
  int c = m_iNextResultValuesBlockID;
  if (progress) progress->SetMessage(KxString(kind.progressText));
  const int frames = frameSet->GetNumFrames();
  // The same index i selects the definition in the manager and the display item in each frame, so
  // the two lists must be in the same order.
  for (int i = 0; i < kind.manager->GetNumItems(); ++i) {
    const KxSceneItemDefinition* definition = kind.manager->GetDefinition(i);
    // Skipped before a block is created, so an item without a definition uses up no precomputed
    // item ID.
    if (!definition) continue;
    KxRefPtr<KxFxPrecomputedItemBlock> block(
        new (std::nothrow) KxFxPrecomputedItemBlock(database, m_iNextPrecomputedItemID));
    if (!block) return SetAllocError(loc);
    // Unlike b and c, the item ID is advanced in the member directly, as soon as a block has taken
    // it.
    if (!NextID(&m_iNextPrecomputedItemID, loc)) return false;
    block->SetItemType(kind.itemType);
    block->SetItemID(definition->GetID());
    block->SetCaseID(caseID);
    bool leaveOut = false;
    if (kind.partAttributes) {
      const KxFrameSetPartAttributes* attributes = kind.manager->GetPartAttributes(i);
      // Missing attributes count as hidden. Leaving out affects the parts alone: the item block,
      // its states and the cut plane's grid are still written.
      leaveOut = !attributes || !attributes->IsVisible() ||
                 attributes->GetDrawStyle() == kItemsLeftOutStyle;
    }
    const KxResultID scalar = definition->GetMapScalarResultID();
    const KxResultID contour = definition->GetContourResultID();
    const KxResultID vector = definition->GetMapVectorResultID();
    for (int k = 0; k < frames; ++k) {
      KxFrame* frame = frameSet->GetFrame(k);
      if (!frame) continue;
      kind.update(frame, progress);
      std::unique_ptr<KxFxPrecomputedState> owned(new (std::nothrow) KxFxPrecomputedState);
      if (!owned) return SetAllocError(loc);
      // A frame without a state ID of its own, marked by a negative value, gets its position
      // counted from 1. The third frame (k = 2) with ID -1 becomes state 3, while a frame with ID
      // 0 keeps 0.
      owned->m_iStateID = frame->GetStateID() >= 0 ? frame->GetStateID() : k + 1;
      // Taken before the move, since owned is empty afterwards. The block then owns the state, and
      // this pointer is used to go on filling it.
      KxFxPrecomputedState* state = owned.get();
      if (!block->AddState(std::move(owned))) return SetAllocError(loc);
      // The state has been added already, so a frame with no parts still appears in the block,
      // with an empty part list.
      const int parts = leaveOut ? 0 : kind.numParts(frame, i);
      for (int j = 0; j < parts; ++j) {
        const KxPart* part = kind.part(frame, i, j);
        if (!part) continue;
        std::unique_ptr<KxFxPrecomputedPart> record(new (std::nothrow) KxFxPrecomputedPart);
        if (!record) return SetAllocError(loc);
        // One number serves both the node block and the face-set block of the part, and the values
        // blocks below are mapped to it. If b is 10, c is 4, NextID steps by one and the part has
        // fringes and vectors but no contour lines, then nodes and faces get 10, fringes 4 and
        // vectors 5. The next part starts with b = 11 and c = 6.
        record->m_iIFSBlockID = record->m_iNodeBlockID = b;
        KxMatrix4 matrix;
        // The matrix is passed on only if the part reports a transformation; otherwise WriteNodes
        // gets null in its place.
        const bool transformed = kind.transform && part->GetTotalTransformation(matrix);
        const KxDisplayNodes* nodes = part->GetDisplayNodes();
        if (!WriteNodes(database, nodes ? nodes->GetNodes() : nullptr, b, nullptr,
                        transformed ? &matrix : nullptr) ||
            !WriteIndexedFaceSet(database, part->GetPartIFS(), b, nullptr))
          return false;
        // A values block that failed is neither listed nor passed over: the item fails.
        const KxPartScalarResult* fringe = part->GetScalarResult();
        const KxDataPartScalarResult* fringeData = KxPartScalarResult::GetDataResult(fringe);
        // Two conditions: the part carries a fringe result, and the item's definition maps a
        // scalar at all, a negative first ID meaning none. The legend is looked up by the part's
        // own result ID, not the one in the definition.
        if (fringe && scalar.first >= 0) {
          const KxColorLegend* legend = frameSet->GetColorLegend(0, fringe->GetResultID());
          // Checked ahead of the data, so a fringe result without a legend ends the export even if
          // there would be no values to write.
          if (!legend)
            return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                            "No color legend found for scalar result");
          if (fringeData) {
            const KxFloatRange& range = legend->GetRange();
            if (!Write1DResults(database, fringeData, c, b, range.min, range.max, nullptr, 99))
              return PushError(loc, KX_ERR_FILE_WRITE, KxString(u""));
            // The ID is recorded after the write has succeeded, and c moves on only then. The
            // record therefore names no values block that was not written.
            record->m_iFringesResultBlockID = c;
            if (!NextID(&c, loc)) return false;
          }
          // Stands outside the data test: the mapping is stored for a cut plane's fringe result
          // even when it brings no values block.
          if (kind.fringeMapping) record->m_iFringesResultMapping = fringe->GetResultMapping();
        }
        const KxPartContourLines* lines = part->GetContourLines();
        const KxDataPartScalarResult* linesData = KxPartContourLines::GetDataResult(lines);
        // Contour lines may show a different result from the fringes, so they get their own
        // legend, range and values block, mapped to the same nodes.
        if (kind.contours && lines && contour.first >= 0) {
          const KxColorLegend* legend = frameSet->GetColorLegend(0, lines->GetResultID());
          if (!legend)
            return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                            "No color legend found for scalar result");
          if (linesData) {
            const KxFloatRange& range = legend->GetRange();
            if (!Write1DResults(database, linesData, c, b, range.min, range.max, nullptr, 99))
              return PushError(loc, KX_ERR_FILE_WRITE, KxString(u""));
            record->m_iContourLinesResultBlockID = c;
            if (!NextID(&c, loc)) return false;
          }
        }
        // Only the part's first vector result is written, as the record has room for one vector
        // block ID.
        if (part->GetNumVectorResults() > 0 && vector.first >= 0) {
          const KxPartVectorResult* first = part->GetVectorResult(0);
          const KxDataPartVectorResult* data = KxPartVectorResult::GetDataResult(first);
          // A result that has no vectors for its own mapping is passed over without an error, and
          // uses up no ID.
          if (data && data->GetVectorsForMapping(data->GetResultMapping())) {
            // Asked for the whole frame set rather than this part, so that the blocks of different
            // parts and frames are given the same reference length.
            const float length = LargestVectorLength(frameSet, first->GetResultID());
            if (!Write3DResults(database, data, c, b, length, nullptr, 99))
              return PushError(loc, KX_ERR_FILE_WRITE, KxString(u""));
            record->m_iVectorResultBlockID = c;
            if (!NextID(&c, loc)) return false;
          }
        }
        // Handed over once all of the part's blocks are written. After the move record is empty,
        // so nothing may be set through it below this point.
        state->m_apParts.push_back(std::move(record));
        if (!NextID(&b, loc)) return false;
      }
      // The grid callback is set for cut planes alone. Calling an empty std::function throws,
      // hence the test before the call.
      const KxCutPlaneGrid* grid = kind.grid ? kind.grid(frame, i) : nullptr;
      if (grid && grid->GetNumPoints() > 0) {
        // The grid takes the next geometry number after the parts. It has a node block but no face
        // set, so the point counts in both directions are stored beside the ID.
        state->m_iGridNodeBlockID = b;
        state->m_iGridNumI = grid->GetNI();
        state->m_iGridNumJ = grid->GetNJ();
        KxRefPtr<KxFxNodeBlock> points(new (std::nothrow) KxFxNodeBlock(database, b));
        if (!points) return SetAllocError(loc);
        if (!points->SetNodes(*grid, nullptr)) return SetAllocError(loc);
        if (!points->WriteBlock())
          return SetErrorFrom(loc, *points, KX_ERR_FILE_WRITE, KxString(u""));
        const KxUbyteArray& flags = grid->GetFlags();
        // Numbers the grid's values blocks, of which there can be up to three, while c stays put
        // until they are done. With c = 8, flags and vectors present, no scalars and steps of one,
        // the flags get 8, the vectors 9, and c ends as 10.
        int d = c;
        if (flags.GetCount() > 0) {
          KxRefPtr<KxFxResultValuesBlock> computed(new (std::nothrow)
                                                       KxFxResultValuesBlock(database, c));
          if (!computed) return SetAllocError(loc);
          computed->SetMapToBlockID(b);
          computed->SetNumDimensions(1);
          if (!computed->Allocate(flags.GetCount(), false, true)) return SetAllocError(loc);
          // The flags are bytes but a values block holds floats, so they are converted one by one
          // into a result with a single dimension.
          for (int m = 0; m < flags.GetCount(); ++m) computed->SetResult(m, float(flags[m]), -1);
          if (!computed->WriteBlock())
            return SetErrorFrom(loc, *computed, KX_ERR_FILE_WRITE, KxString(u""));
          state->m_iGridComputedResultBlockID = c;
          // Moves d, not c. From here on the scalars and vectors must take their ID from d, or
          // they would reuse the number of the flags block.
          if (!NextID(&d, loc)) return false;
        }
        const KxFloatArray* scalars = grid->GetScalars();
        if (scalars && scalars->GetCount() > 0) {
          KxRefPtr<KxFxResultValuesBlock> values(new (std::nothrow)
                                                     KxFxResultValuesBlock(database, d));
          if (!values) return SetAllocError(loc);
          values->SetMapToBlockID(b);
          values->SetNumDimensions(1);
          if (!values->SetResults(*scalars, nullptr)) return SetAllocError(loc);
          if (!values->WriteBlock())
            return SetErrorFrom(loc, *values, KX_ERR_FILE_WRITE, KxString(u""));
          state->m_iGridScalarResultBlockID = d;
          if (!NextID(&d, loc)) return false;
        }
        const KxVectorArray* vectors = grid->GetVectors();
        if (vectors && vectors->GetCount() > 0) {
          KxRefPtr<KxFxResultValuesBlock> values(new (std::nothrow)
                                                     KxFxResultValuesBlock(database, d));
          if (!values) return SetAllocError(loc);
          values->SetMapToBlockID(b);
          values->SetNumDimensions(3);
          if (!values->SetResults(*vectors, nullptr)) return SetAllocError(loc);
          if (!values->WriteBlock())
            return SetErrorFrom(loc, *values, KX_ERR_FILE_WRITE, KxString(u""));
          state->m_iGridVectorResultBlockID = d;
          if (!NextID(&d, loc)) return false;
        }
        if (!NextID(&b, loc)) return false;
        // Brings c past the blocks just written. Without this the next part's results would get
        // the same IDs as the grid's.
        c = d;
      }
    }
    // Written after the loop over the frames, because the block is complete only when every state
    // has its block IDs.
    if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  }
  // The next kind of item continues from these numbers, so they have to be stored before returning
  // success.
  m_iNextGeometryBlockID = b;
  m_iNextResultValuesBlockID = c;
  return true;
}

// Traces have no parts, so they do not pass through ExportPartsItems. Each state instead names one
// node block with the trace's positions and up to three values blocks for time, scalar and vector.
bool KxFxExport::ExportParticleTraces(KxFxDatabase* database, KxFrameSet* frameSet, int caseID,
                                      KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFExport::ExportParticleTraces()");
  KxParticleTraceManager* manager = frameSet ? frameSet->GetParticleTraceManager() : nullptr;
  if (!manager) return true;
  int b = m_iNextGeometryBlockID;
  int c = m_iNextResultValuesBlockID;
  if (progress) progress->SetMessage(KxString("Exporting particle traces..."));
  // The traces are computed for the whole frame set at once, before the loops read them from the
  // frames, whereas the other kinds are updated frame by frame.
  if (manager->GetNumParticleTraces() > 0)
    frameSet->ComputeParticleTraces(nullptr, false, progress);
  const int frames = frameSet->GetNumFrames();
  for (int i = 0; i < manager->GetNumParticleTraces(); ++i) {
    KxRefPtr<KxFxPrecomputedItemBlock> block(
        new (std::nothrow) KxFxPrecomputedItemBlock(database, m_iNextPrecomputedItemID));
    if (!block) return SetAllocError(loc);
    if (!NextID(&m_iNextPrecomputedItemID, loc)) return false;
    block->SetItemType(4);
    block->SetItemID(manager->GetParticleTraceID(i));
    block->SetCaseID(caseID);
    const KxSceneItemDefinition* definition = manager->GetDefinition(i);
    // Stays null if there is no definition, if it maps no scalar or if that scalar has no legend.
    // This is no error here: the scalars are then written without being normalised.
    const KxColorLegend* legend =
        definition && definition->GetMapScalarResultID().first >= 0
            ? frameSet->GetColorLegend(0, definition->GetMapScalarResultID())
            : nullptr;
    for (int k = 0; k < frames; ++k) {
      KxFrame* frame = frameSet->GetFrame(k);
      if (!frame) continue;
      std::unique_ptr<KxFxPrecomputedState> owned(new (std::nothrow) KxFxPrecomputedState);
      if (!owned) return SetAllocError(loc);
      owned->m_iStateID = frame->GetStateID() >= 0 ? frame->GetStateID() : k + 1;
      KxFxPrecomputedState* state = owned.get();
      if (!block->AddState(std::move(owned))) return SetAllocError(loc);
      const KxDisplayParticleTrace* trace =
          i < frame->GetNumDisplayParticleTraces() ? frame->GetDisplayParticleTrace(i) : nullptr;
      const KxVectorArray* positions = trace ? trace->GetPositions() : nullptr;
      // Written even when the frame has no trace or no positions, so each state added here names a
      // position block, which may be empty.
      KxRefPtr<KxFxNodeBlock> nodes(new (std::nothrow) KxFxNodeBlock(database, b));
      if (!nodes) return SetAllocError(loc);
      if (positions && positions->GetCount() > 0 && !nodes->SetNodes(*positions, nullptr))
        return SetAllocError(loc);
      if (!nodes->WriteBlock()) return SetErrorFrom(loc, *nodes, KX_ERR_FILE_WRITE, KxString(u""));
      state->m_iTracePositionNodeBlockID = b;
      if (!NextID(&b, loc)) return false;
      // Writes one values block and stores its ID in the given state field. Callers pass either
      // floats or vectors and null for the other; the vectors pointer decides between three
      // dimensions and one. It captures c by reference, so successive calls get successive IDs. If
      // normalise is true, legend must not be null.
      auto writeValues = [&](const KxFloatArray* floats, const KxVectorArray* vectors,
                             bool normalise, int* blockID) {
        KxRefPtr<KxFxResultValuesBlock> values(new (std::nothrow)
                                                   KxFxResultValuesBlock(database, c));
        if (!values) return SetAllocError(loc);
        values->SetNumDimensions(vectors ? 3 : 1);
        if (floats && floats->GetCount() > 0 && !values->SetResults(*floats, nullptr))
          return SetAllocError(loc);
        if (vectors && vectors->GetCount() > 0 && !values->SetResults(*vectors, nullptr))
          return SetAllocError(loc);
        // Fits the colour legend range of 0 to 1 that ModifyProperiesForExport sets under the same
        // relative values option.
        if (normalise) values->NormalizeToRange(legend->GetRange().min, legend->GetRange().max);
        if (!values->WriteBlock())
          return SetErrorFrom(loc, *values, KX_ERR_FILE_WRITE, KxString(u""));
        *blockID = c;
        return NextID(&c, loc);
      };
      // A missing array is no failure: no block is written, c does not move and the state's field
      // keeps its initial value.
      if (trace && trace->GetTimeArray() &&
          !writeValues(trace->GetTimeArray(), nullptr, false, &state->m_iTraceTimeResultBlockID))
        return false;
      // Scalars are the one trace result that may be normalised. The legend test here is what
      // allows the lambda to use the legend unchecked.
      if (trace && trace->GetMapScalarArray() &&
          !writeValues(trace->GetMapScalarArray(), nullptr,
                       m_options.m_bRelativeValues && legend != nullptr,
                       &state->m_iTraceScalarResultBlockID))
        return false;
      if (trace && trace->GetMapVectorArray() &&
          !writeValues(nullptr, trace->GetMapVectorArray(), false,
                       &state->m_iTraceVectorResultBlockID))
        return false;
    }
    if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  }
  m_iNextGeometryBlockID = b;
  m_iNextResultValuesBlockID = c;
  return true;
}
