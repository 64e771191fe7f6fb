// The generation of a frame set's frames: the state loop, the per-frame part loop (in
// parallel with TBB on) and the two failure paths.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxAPISwitches.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataInterface.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameGeneratorLoad_p.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetTestHooks.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxSelectionManager.h"
#include "KxScalarSettings.h"
#include "KxPart.h"
#include "KxProgress.h"
#include "KxString.h"
#include "KxTimer.h"
#include "KxTrace.h"

// The body of the parallel part loop: one UpdatePart per index. Every task writes only
// the part slot of its own index, its own error record and result byte, and sets the
// shared flags only to true. The generator is silent while the loop runs.
class KxTBBFGPartUpdater {
 public:
  // Stores the pointers only. The errors and failed arrays need one entry for every part index of
  // the range, and like the three flags they must outlive the loop.
  KxTBBFGPartUpdater(KxFrameGenerator* generator, KxFrame* frame, KxDataState* dataState,
                     int stateIndex, bool changed, bool removeInner, bool stateChanged,
                     float edgeThreshold, bool* anyPartChanged, bool* newGeometry,
                     bool* newDisplacements, KxErrorBase* errors, unsigned char* failed)
      : m_generator(generator),
        m_frame(frame),
        m_dataState(dataState),
        m_stateIndex(stateIndex),
        m_changed(changed),
        m_removeInner(removeInner),
        m_stateChanged(stateChanged),
        m_edgeThreshold(edgeThreshold),
        m_anyPartChanged(anyPartChanged),
        m_newGeometry(newGeometry),
        m_newDisplacements(newDisplacements),
        m_errors(errors),
        m_failed(failed)
  {}

  // Const because TBB copies the body and calls the copies through const; results therefore leave
  // through the pointers and not through members. A range may cover several indices.
  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int i = range.begin(); i != range.end(); ++i) {
      // Collected locally and passed on only when true, so an unchanged part cannot wipe out the
      // change reported by another one.
      bool partChanged = false;
      if (!m_generator->UpdatePart(m_frame, m_dataState, m_stateIndex, i, m_changed, m_removeInner,
                                   m_stateChanged, m_edgeThreshold, &partChanged, m_newGeometry,
                                   m_newDisplacements, &m_errors[i]))
        m_failed[i] = 1;
      if (partChanged) *m_anyPartChanged = true;
    }
  }

 private:
  KxFrameGenerator* m_generator;
  KxFrame* m_frame;
  KxDataState* m_dataState;
  int m_stateIndex;
  bool m_changed;
  bool m_removeInner;
  bool m_stateChanged;
  float m_edgeThreshold;
  bool* m_anyPartChanged;
  bool* m_newGeometry;
  bool* m_newDisplacements;
  // Indexed by part, as is m_failed; both arrays belong to UpdateFrame, which reads them after the
  // loop.
  KxErrorBase* m_errors;
  unsigned char* m_failed;
};

namespace {

// Drawing stays blocked for the whole run, whichever way it ends.
class KxFGDrawingBlock {
 public:
  explicit KxFGDrawingBlock(KxFrameSet* frameSet) : m_frameSet(frameSet)
  {
    m_frameSet->SetDrawingBlocked(true);
  }
  ~KxFGDrawingBlock() { m_frameSet->SetDrawingBlocked(false); }
  KxFGDrawingBlock(const KxFGDrawingBlock&) = delete;
  KxFGDrawingBlock& operator=(const KxFGDrawingBlock&) = delete;

 private:
  // Borrowed and used without a null test, so the block may only be made after the frame set has
  // been checked.
  KxFrameSet* m_frameSet;
};

// The part count of a frame for the model list: each listed model of the state adds its
// geometry's parts.
int kxfgg_NumParts(const KxDataState* state, const KxIntArray& modelIDs)
{
  // An empty model list means no parts, not the parts of every model, and it is answered here
  // without asking the state.
  if (!state || modelIDs.GetCount() == 0) return 0;
  return state->GetNumParts(&modelIDs);
}

// The normals the part build left for the preparation are let go once it is over (or the
// generation stopped before it): nothing else may take them for current.
void kxfgg_ClearBuiltNormals(KxFrameSet& frameSet)
{
  // Runs at the end of PrepareFrames and on the read failure path, which keeps a frame but never
  // gets as far as the preparation. Empty frame and part slots are skipped.
  for (int i = 0; i < frameSet.GetNumFrames(); i++) {
    KxFrame* frame = frameSet.GetFrame(i);
    for (int k = 0; frame && k < frame->GetNumParts(); k++)
      if (KxPart* part = frame->GetPart(k)) part->ClearBuiltNormals();
  }
}

// Whether two part indices show one FEM part (models sharing a geometry). Their updates
// would take references on the same objects, and reference counts are not atomic, so such
// a frame is updated sequentially.
bool kxfgg_SharesFEMParts(KxDataState* state, const KxIntArray& modelIDs, int n)
{
  // Sorting the pointers brings equal ones next to each other, so one pass finds a repeat: P, Q, P
  // becomes P, P, Q or Q, P, P. Empty slots are left out, so two of them do not count as sharing.
  std::vector<const KxDataFEMPart*> parts;
  parts.reserve(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; i++) {
    const KxDataFEMPart* part = state->GetPart(i, &modelIDs);
    if (part) parts.push_back(part);
  }
  std::sort(parts.begin(), parts.end());
  return std::adjacent_find(parts.begin(), parts.end()) != parts.end();
}

}  // namespace

bool KxFrameGenerator::GenerateDisplayModelSilent(KxProgress* progress, int stateID,
                                                  bool clearFrames, bool forceReload)
{
  // The earlier value is restored instead of false, so a generator that was silent before stays
  // silent.
  const bool wasSilent = m_bSilent;
  m_bSilent = true;
  const bool ok = GenerateDisplayModel(progress, stateID, clearFrames, forceReload);
  m_bSilent = wasSilent;
  return ok;
}

// Refuses impossible requests before it touches the frame set, so after those errors the old
// frames are still there. The work is done by RunGeneration; when that fails, its cause is already
// recorded and the general message is put on top.
bool KxFrameGenerator::GenerateDisplayModel(KxProgress* progress, int stateID, bool clearFrames,
                                            bool forceReload)
{
  DetailMessage(u"KxFrameGenerator::GenerateDisplayModel() called");
  KxDatabase* database = GetDatabase();
  if (!database || !m_pFrameSet)
    return SetError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), KX_ERR_DISPLAY_GENERATOR,
                    u"Database not found: ID: %d", m_iDatabaseID);
  // The phases are all cloned from frame 0, so exactly one state makes sense, and interstate
  // frames would claim the same slots.
  if (m_iNumModeShapeFrames > 0) {
    if (m_aiStateIDs.GetCount() != 1)
      return SetError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), KX_ERR_ILLEGAL_PARAMS,
                      u"Mode shape animation requires only one state specified.");
    if (m_iNumInterstateFrames > 0)
      return SetError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), KX_ERR_ILLEGAL_PARAMS,
                      u"Interstate frames is not possible when doing mode shape animation");
  }
  // Has to follow the null test of the frame set, and covers each return from here on.
  KxFGDrawingBlock block(m_pFrameSet);
  m_pFrameSet->Touch();
  return RunGeneration(progress, stateID, clearFrames, forceReload) ||
         PushError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"),
                   u"Error creating display model");
}

// Compares the selection with the values RememberRun stored at the end of the last completed run.
// It must therefore be asked before RememberRun replaces them.
bool KxFrameGenerator::ComputeVisibilityChanged(KxDatabase* database) const
{
  if (m_ucSetMask != m_ucLastSetMask || m_ucSetValue != m_ucLastSetValue) return true;
  if (m_iVisibilityResultID != m_iLastVisibilityResultID) return true;
  // The state list matters only with a visibility result, since what is visible then depends on
  // the states read.
  if (m_iVisibilityResultID >= 0 && m_aiStateIDs != m_aiLastStateIDs) return true;
  // With no sets listed now, only the step from some sets to none is a change. The set count of
  // the database is compared only when sets are listed.
  if (m_aiVisibleSetIDs.GetCount() == 0) return m_aiLastVisibleSetIDs.GetCount() != 0;
  const KxDataSetManager* sets = database->GetDataSetManager();
  const int numSets = sets ? sets->GetNumSets() : 0;
  return m_aiVisibleSetIDs != m_aiLastVisibleSetIDs || numSets != m_iLastNumSets;
}

bool KxFrameGenerator::ComputeRemoveInner() const
{
  // Filtered fringes expose inner faces, so the surfaces must keep them.
  return m_bRemoveInnerSurfaces && !IsFringeFilterOn();
}

// Called only near the end of a successful run. After a failure the old values stay, so the next
// run still compares with the last run that completed.
void KxFrameGenerator::RememberRun(KxDatabase* database, bool removeInner)
{
  m_ucLastSetMask = m_ucSetMask;
  m_ucLastSetValue = m_ucSetValue;
  m_iLastVisibilityResultID = m_iVisibilityResultID;
  m_aiLastStateIDs = m_aiStateIDs;
  m_aiLastVisibleSetIDs = m_aiVisibleSetIDs;
  const KxDataSetManager* sets = database->GetDataSetManager();
  m_iLastNumSets = sets ? sets->GetNumSets() : 0;
  m_bLastRemoveInner = removeInner;
  m_bLastComplement = m_pFrameSet->GetAttributes().m_bComplementMesh;
}

bool KxFrameGenerator::ReadStateSets(KxDatabase* database, int stateID)
{
  const KxDatabaseMetaData* meta = database->GetMetaData();
  // A state the meta data does not list has no sets to read here, and that counts as success.
  if (!meta || !meta->m_apStateInfo.GetByID(stateID)) return true;
  return database->AddSets(m_aiVisibleSetIDs);
}

// Runs in a fixed order: compare with the last run, size the frame list, load each state and
// update its frame, even out part counts, colour items, build computed frames, then prepare
// normals and boxes. The later steps pair frames and parts by index and rely on the earlier ones
// having filled the slots. The database must exist, which GenerateDisplayModel has checked.
bool KxFrameGenerator::RunGeneration(KxProgress* progress, int stateID, bool clearFrames,
                                     bool forceReload)
{
  KxDatabase* database = GetDatabase();
  KxTimer timer(true, true);
  bool changed = ComputeVisibilityChanged(database);
  const bool removeInner = ComputeRemoveInner();
  if (removeInner != m_bLastRemoveInner ||
      m_pFrameSet->GetAttributes().m_bComplementMesh != m_bLastComplement)
    changed = true;

  // Comes before the test of stateID, so the frames also go when that ID turns out not to be
  // selected. Such an ID ends the run as a success with nothing generated.
  if (clearFrames) m_pFrameSet->SetNumFrames(0);
  if (stateID >= 0 && m_aiStateIDs.Find(stateID) < 0) return true;
  KxProgressMessage(progress, KxString(u"Generating Display Model..."));

  // The lists the state-load request points to live for the whole run.
  KxFgLoadRequest request;
  FillLoadRequest(request, false);
  // A reference into request, so the settings below change the specification every AddState call
  // receives.
  KxStateLoadSpec& spec = request.spec;
  const KxIntArray& visibilityIDs = request.visibilityIDs;
  spec.m_iGeometryOption = GetSetMode();
  // Points to the member list itself, so that list must stay alive and keep its address while
  // states are loaded.
  spec.m_paiGeometrySetIDs = &m_aiVisibleSetIDs;
  KxError::CheckAllocErrorFlag(true);

  // The general failure path: no frames left.
  auto generalFailure = [&]() {
    // Callers close their open progress sub-ranges before they come here, so 100 stands for the
    // whole run and not for a part of it.
    KxProgressSetPercent(progress, 100);
    m_pFrameSet->SetNumFrames(0);
    return false;
  };
  // The read failure path: frame 0 stays and its state becomes the only one selected.
  auto readFailure = [&]() {
    KxProgressSetPercent(progress, 100);
    // Cutting to one frame and selecting that frame's state keeps the selection and the frames in
    // agreement. When slot 0 is empty there is nothing to keep, and the frame set ends up without
    // frames.
    m_pFrameSet->SetNumFrames(1);
    kxfgg_ClearBuiltNormals(*m_pFrameSet);
    KxFrame* first = m_pFrameSet->GetNumFrames() > 0 ? m_pFrameSet->GetFrame(0) : nullptr;
    if (first)
      SetStateID(first->GetStateID());
    else
      m_pFrameSet->SetNumFrames(0);
    m_pFrameSet->GetColorLegendHandler()->UpdateAll();
    return false;
  };

  // Gives every state and computed frame its slot before the loop: three states with two
  // interstate frames need 3 + 2 * 2 = 7. Frames already in the remaining slots stay and are
  // reused by the loop.
  if (!m_pFrameSet->SetNumFrames(GetNumFrames())) return generalFailure();
  if (!m_pFrameSet->UpdateSetAttributes()) return generalFailure();
  // The scene items select elements as the parts do.
  KxSceneItemManagerBase* featureManagers[] = {
      m_pFrameSet->GetCutPlaneManager(), m_pFrameSet->GetIsoSurfaceManager(),
      m_pFrameSet->GetIsoVolumeManager(), m_pFrameSet->GetCutSurfaceManager()};
  for (KxSceneItemManagerBase* manager : featureManagers)
    if (manager) manager->SetSetFilter(m_ucSetMask, m_ucSetValue);

  // Loads the visibility results of the whole selection up front, even when stateID asks for one
  // frame only. The separate specification names just models and visibility results, so the other
  // results are left to the loop.
  if (m_iVisibilityResultID >= 0) {
    KxStateLoadSpec visibilitySpec;
    visibilitySpec.m_paiModelIDs = &m_aiFEMModelIDs;
    visibilitySpec.m_paiVisibilityIDs = &visibilityIDs;
    if (!database->AddStates(m_aiStateIDs, &visibilitySpec, false, nullptr)) {
      SetErrorFrom(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), *database, KX_ERR_FILE,
                   u"Error reading states for visibility.");
      return readFailure();
    }
  }

  // The part of the progress bar for the state loop. Computed frames take the rest: 25 to 100 for
  // a mode shape, 50 to 100 for interstate frames.
  const int share = m_iNumModeShapeFrames > 0 ? 25 : (m_iNumInterstateFrames > 0 ? 50 : 100);
  KxProgressRange s0;
  KxProgressBeginSubRange(progress, s0, 0, share);
  const int n = m_aiStateIDs.GetCount();
  // Progress width of one state: with four states it is 25, so the third state covers 50 to 75.
  // The test avoids a division by zero for an empty selection.
  const float w = n > 0 ? 100.0f / float(n) : 1.0f;
  const int m = m_iNumInterstateFrames;
  bool anyNewGeometry = false, anyNewDisplacements = false;
  // Starting at -1 makes the first guess index 0.
  int lastFound = -1;
  for (int i = 0; i < m_aiStateIDs.GetCount(); i++) {
    const int id = m_aiStateIDs[i];
    if (stateID >= 0 && stateID != id) continue;
    KxProgressRange si;
    KxProgressBeginSubRange(progress, si, int(float(i) * w), int(float(i + 1) * w));
    KxProgressSetPercent(progress, 10);
    // An abort is considered only in a full run and from the second state on, so the first state's
    // frame is always complete when the others are dropped.
    if (i > 0 && stateID < 0 && KxProgressIsAborted(progress)) {
      m_pFrameSet->SetNumFrames(1);
      m_aiStateIDs.Remove(1);
      InfoMessage(u"Animation setup aborted.");
      KxProgressEndSubRange(progress, si);
      break;
    }
    KxProgressRange sa;
    KxProgressBeginSubRange(progress, sa, 10, 60);
    bool reload = forceReload;
    const KxDataInterface* dataInterface = database->GetInterface();
    // An interface that asks for reloads gets one only when visibility, inner surfaces or the
    // complement mesh changed. A caller's forceReload holds regardless.
    if (dataInterface && dataInterface->GetForceReload()) reload = reload || changed;
    if (!database->AddState(id, &spec, reload, progress)) {
      SetErrorFrom(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), *database,
                   u"Error reading state ID=%d from DataModel.", id);
      KxProgressEndSubRange(progress, sa);
      KxProgressEndSubRange(progress, si);
      KxProgressEndSubRange(progress, s0);
      return readFailure();
    }
    KxProgressEndSubRange(progress, sa);
    KxProgressSetPercent(progress, 65);
    // The sets are read after the state has been added, and only when the selection names visible
    // sets.
    if (m_aiVisibleSetIDs.GetCount() > 0 && !ReadStateSets(database, id)) {
      SetErrorFrom(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), *database, KX_ERR_FILE,
                   u"Error reading sets.");
      KxProgressEndSubRange(progress, si);
      KxProgressEndSubRange(progress, s0);
      return readFailure();
    }
    KxProgressSetPercent(progress, 70);

    // The state just loaded: the one after the previous find first, else a search.
    KxDataState* dataState = nullptr;
    // When the database holds the states in selection order, each guess hits: states 2, 5 and 6
    // are found at 0, 1 and 2 without a search. The ID is compared as well, so a wrong guess only
    // costs the search, which then sets the start for the next guess.
    const int guess = lastFound + 1;
    if (guess >= 0 && guess < database->GetNumStates() && database->GetStateAt(guess) &&
        database->GetStateAt(guess)->GetID() == id) {
      dataState = database->GetStateAt(guess);
      lastFound = guess;
    } else {
      for (int k = 0; k < database->GetNumStates(); k++)
        if (database->GetStateAt(k) && database->GetStateAt(k)->GetID() == id) {
          dataState = database->GetStateAt(k);
          lastFound = k;
          break;
        }
    }
    // A state that loaded but cannot be found by its ID is treated like a read failure.
    if (!dataState) {
      SetError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"), KX_ERR_FILE,
               u"Error reading state ID=%d from DataModel.", id);
      KxProgressEndSubRange(progress, si);
      KxProgressEndSubRange(progress, s0);
      return readFailure();
    }

    // With m = 2, state 1 goes to slot 3; slots 1 and 2 are left for CreateInterpolatedFrames. A
    // mode shape has one state, so its frame is always slot 0.
    const int k = m > 0 ? i * (m + 1) : i;
    KxFrame* frame = k < m_pFrameSet->GetNumFrames() ? m_pFrameSet->GetFrame(k) : nullptr;
    bool stateChanged = false;
    if (!frame) {
      frame = m_pFrameSet->CreateFrame();
      if (!frame || k >= m_pFrameSet->GetNumFrames()) {
        // The new frame is not in the frame set yet, so it has to be deleted here; deleting null
        // does nothing.
        delete frame;
        SetAllocError(KX_LOC("KxFrameGenerator::GenerateDisplayModel()"));
        KxProgressEndSubRange(progress, si);
        KxProgressEndSubRange(progress, s0);
        return generalFailure();
      }
      frame->SetStateID(dataState->GetID());
      m_pFrameSet->SetFrame(k, frame);
      stateChanged = true;
      DetailMessage(u"KxFrame created. StateID: %d", dataState->GetID());
    } else if (frame->GetDataStateID() != dataState->GetID()) {
      // The frame object and its parts are kept for the new state, and the flag tells UpdateFrame
      // that their content belongs to another one.
      stateChanged = true;
      frame->SetStateID(dataState->GetID());
    }
    KxProgressRange sb;
    KxProgressBeginSubRange(progress, sb, 70, 100);
    bool newGeometry = false, newDisplacements = false;
    if (!UpdateFrame(frame, i, dataState, stateChanged, changed, removeInner, &newGeometry,
                     &newDisplacements, progress)) {
      KxProgressEndSubRange(progress, sb);
      KxProgressEndSubRange(progress, si);
      KxProgressEndSubRange(progress, s0);
      return generalFailure();
    }
    anyNewDisplacements = anyNewDisplacements || newDisplacements;
    m_pFrameSet->OnFrameUpdated(k, frame);
    if (changed || stateChanged) frame->SetModified(true);
    anyNewGeometry = anyNewGeometry || newGeometry;
    KxProgressEndSubRange(progress, sb);
    KxProgressEndSubRange(progress, si);
  }
  DetailMessage(u"State loop finished. Time: %s", ~timer.GetElapsedText());
  // Must precede UpdateItemColors, since the item colours of a part are taken from the item-colour
  // legend.
  UpdateScalarAndItemColorLegends();
  // Interpolation pairs parts by index across frames, so the counts have to agree before computed
  // frames are cloned.
  if (!EnsureAllFramesHaveSameNumParts()) {
    KxProgressEndSubRange(progress, s0);
    return generalFailure();
  }
  KxProgressSetPercent(progress, share);
  KxProgressEndSubRange(progress, s0);
  if (!UpdateItemColors(database, progress)) return generalFailure();
  KxProgressMessage(progress, KxString(u"Updating Frame Set settings..."));
  if (m_iNumInterstateFrames > 0) {
    KxProgressRange saved;
    KxProgressBeginSubRange(progress, saved, share, 100);
    const bool ok = CreateInterpolatedFrames(progress);
    KxProgressEndSubRange(progress, saved);
    if (!ok) return generalFailure();
  }
  if (m_iNumModeShapeFrames > 0) {
    KxProgressRange saved;
    KxProgressBeginSubRange(progress, saved, share, 100);
    const bool ok = CreateModeShapeFrames(progress);
    KxProgressEndSubRange(progress, saved);
    if (!ok) return generalFailure();
  }
  // These steps and the preparation follow the computed frames, so the frame list is already
  // complete when they run.
  if (!m_pFrameSet->UpdatePartAttributes() || !EnsureResultSettings()) return generalFailure();
  PrepareFrames(stateID);
  // New displacements move the contour lines; filtering changes which polygons carry them.
  if ((anyNewDisplacements && m_contourResultID.first >= 0) || IsFringeFilterOn())
    m_pFrameSet->UpdateContourLines();
  m_pFrameSet->UpdatePartLegend();
  RememberRun(database, removeInner);
  m_pFrameSet->OnModelChanged();
  // A silent run does not tell the views. A frame set without a manager, or a manager without a
  // link, is simply passed over.
  if (!m_bSilent) {
    KxFrameSetManager* manager = m_pFrameSet->GetFrameSetManager();
    KxFrameSetDisplayLink* link = manager ? manager->GetDisplayLink() : nullptr;
    if (link) link->ValidateCurrentFrames(m_pFrameSet->GetID());
  }
  // Picked items name parts and items of the old geometry.
  if (anyNewGeometry && m_pFrameSet->GetSelectionManager())
    m_pFrameSet->GetSelectionManager()->Clear();
  // Left to the end because the loop finds states in the database by ID, and the colour and legend
  // steps run while they are still loaded.
  database->DeleteStates();
  KxProgressSetPercent(progress, 100);
  KxProgressMessage(progress, KxString(u"Done."));
  InfoMessage(u"Display model generated. Time used: %s", ~timer.GetElapsedText());
  return true;
}

// Keeps part index i of the frame in step with part i of the selected models. Application parts
// are taken out first, so that indices 0 to n - 1 belong to FEM parts, and are appended again
// afterwards. Any return after the detaching must go through restoreOwn.
bool KxFrameGenerator::UpdateFrame(KxFrame* frame, int stateIndex, KxDataState* dataState,
                                   bool stateChanged, bool changed, bool removeInner,
                                   bool* newGeometry, bool* newDisplacements, KxProgress* progress)
{
  // Timing lines, printed only while the library's debug timing is on.
  KxDebugTimer timing("KxFrameGenerator::UpdateFrame()");
  const int n = kxfgg_NumParts(dataState, m_aiFEMModelIDs);
  // Limits progress reports to roughly one in a hundred parts: 1000 parts give 10, while 50 parts
  // give 1, which also keeps the modulo below from dividing by zero.
  const int stride = n / 100 > 0 ? n / 100 : 1;
  const float edgeThreshold = m_pFrameSet->GetAttributes().GetNormalEdgeThreshold();

  // Parts the application built for itself are set aside and come back at the end.
  std::vector<KxPart*> own;
  // Once detached, a part is held only by the own vector, so it would be lost if that were dropped
  // without restoring.
  for (int i = 0; i < frame->GetNumParts(); i++) {
    KxPart* part = frame->GetPart(i);
    if (part && part->GetOwnerType() == KX_PART_OWNER_APPLICATION)
      own.push_back(frame->DetachPart(i));
  }
  auto restoreOwn = [&]() {
    // With five FEM parts and two application parts, the latter end up at 5 and 6. If the list
    // cannot grow, the part is deleted because nobody else holds it.
    for (KxPart* part : own) {
      const int at = frame->GetNumParts();
      if (frame->SetNumParts(at + 1))
        frame->SetPart(at, part);
      else
        delete part;
    }
    own.clear();
  };
  if (!frame->SetNumParts(n)) {
    restoreOwn();
    frame->SetDataState(nullptr);
    return SetAllocError(KX_LOC("KxFrameGenerator::UpdateFrame()"));
  }
  *newGeometry = false;
  bool anyPartChanged = false;

  // Besides the TBB switch, parallel work needs every FEM part to appear at one index only. An
  // empty part list makes no tasks but still goes on to the closing steps.
  if (KxAPIGetUseTBB() && !kxfgg_SharesFEMParts(dataState, m_aiFEMModelIDs, n)) {
    if (n > 0) {
      // Each task records into its own error record; the first failure is recorded on
      // the generator after the loop, on this thread.
      std::unique_ptr<KxErrorBase[]> errors(new (std::nothrow) KxErrorBase[size_t(n)]);
      // The trailing parentheses set the bytes to 0, so an index counts as updated unless its task
      // says otherwise. The nothrow form returns null, which is turned into a recorded error
      // below.
      std::unique_ptr<unsigned char[]> failed(new (std::nothrow) unsigned char[size_t(n)]());
      if (!errors || !failed) {
        restoreOwn();
        frame->SetDataState(nullptr);
        return SetAllocError(KX_LOC("KxFrameGenerator::UpdateFrame()"));
      }
      const bool wasSilent = m_bSilent;
      // Set before the tasks start and restored after they end, so they only read it, and the info
      // handler is not called from worker threads.
      m_bSilent = true;
      // A grain size of 1 lets TBB split down to single parts, which helps when their sizes differ
      // widely. The call returns only when the tasks are finished, so the local arrays and flags
      // stay valid for them.
      tbb::parallel_for(
          tbb::blocked_range<int>(0, n, 1),
          KxTBBFGPartUpdater(this, frame, dataState, stateIndex, changed, removeInner, stateChanged,
                             edgeThreshold, &anyPartChanged, newGeometry, newDisplacements,
                             errors.get(), failed.get()),
          tbb::auto_partitioner());
      m_bSilent = wasSilent;
      // Goes through the results by index, so the failure reported is the one with the lowest
      // index, whichever task finished first.
      for (int i = 0; i < n; i++) {
        // A result holder that could not be made leaves its error but not a failure, as
        // in the sequential loop.
        if (!failed[size_t(i)] && errors[size_t(i)].HasError())
          SetError(KX_LOC("KxFrameGenerator::UpdateFrame()"), *errors[size_t(i)].GetErrorRecord());
        if (!failed[size_t(i)]) continue;
        if (errors[size_t(i)].HasError())
          SetErrorFrom(KX_LOC("KxFrameGenerator::UpdateFrame()"), errors[size_t(i)],
                       u"Part %d could not be updated.", i);
        else
          SetError(KX_LOC("KxFrameGenerator::UpdateFrame()"), KX_ERR_GENERAL,
                   u"Part %d could not be updated.", i);
        restoreOwn();
        frame->SetDataState(nullptr);
        return false;
      }
    }
  } else {
    // Stops at the first failure, unlike the parallel loop. No error record is passed, so
    // UpdatePart records directly on this generator.
    for (int i = 0; i < n; i++) {
      if (i % stride == 0) KxProgressSetStep(progress, i, n);
      bool partChanged = false;
      if (!UpdatePart(frame, dataState, stateIndex, i, changed, removeInner, stateChanged,
                      edgeThreshold, &partChanged, newGeometry, newDisplacements)) {
        restoreOwn();
        frame->SetDataState(nullptr);
        return false;
      }
      anyPartChanged = anyPartChanged || partChanged;
    }
  }

  timing.PrintLapSeconds("part loop", true);
  if (m_iDisplacementResultID >= 0) {
    // Goes through all models of the state, not just the selected ones. Models without this
    // displacement result or without geometry are skipped.
    for (int k = 0; k < dataState->GetNumModels(); k++) {
      KxDataFEMModel* model = dataState->GetModelAt(k);
      KxDataDisplacements* displacements =
          model ? model->GetDisplacements(m_iDisplacementResultID) : nullptr;
      if (!displacements || !model->GetGeometry()) continue;
      displacements->UpdateRanges(*model->GetGeometry(), false);
      DetailMessage(u"Computing displaced min/max.");
    }
  }
  restoreOwn();
  frame->InvalidateBoundingBox();
  frame->SetDataState(dataState);
  // A reused slot may still carry the interpolated or mode-shape type of an earlier run; it now
  // holds a loaded state again.
  frame->SetFrameType(0);
  timing.PrintElapsedSeconds("Total");
  return true;
}

// Finds the largest part count in one pass and lets the smaller frames grow to it in a second.
// Counts of 4, 6 and 4 set most to 6, and the first and last frame each get two empty slots. Empty
// frame slots are ignored, and no frame ever loses parts.
bool KxFrameGenerator::EnsureAllFramesHaveSameNumParts()
{
  const int numFrames = m_pFrameSet->GetNumFrames();
  if (numFrames == 0) return true;
  int most = -1;
  bool equal = true;
  for (int i = 0; i < numFrames; i++) {
    const KxFrame* frame = m_pFrameSet->GetFrame(i);
    if (!frame) continue;
    if (most >= 0 && frame->GetNumParts() != most) equal = false;
    if (frame->GetNumParts() > most) most = frame->GetNumParts();
  }
  if (equal) return true;
  DetailMessage(
      u"Warning: Different number of parts found in the FrameSet's frames. Adding empty parts");
  for (int i = 0; i < numFrames; i++) {
    KxFrame* frame = m_pFrameSet->GetFrame(i);
    if (frame && frame->GetNumParts() < most && !frame->SetNumParts(most))
      return SetAllocError(KX_LOC("KxFrameGenerator::EnsureAllFramesHaveSameNumParts()"));
  }
  return true;
}

bool KxFrameGenerator::IsFringeFilterOn() const
{
  // A fringe result without scalar settings counts as unfiltered.
  const int index = m_pFrameSet->FindScalarSettingsIndex(m_fringeResultID);
  const KxScalarSettings* settings = index >= 0 ? m_pFrameSet->GetScalarSettingsAt(index) : nullptr;
  return settings && settings->GetShowFilterRange();
}

void KxFrameGenerator::PrepareFrames(int stateID)
{
  if (stateID < 0) {
    m_pFrameSet->PrepareFrameSet(true);
  } else {
    // Only the regenerated state's frame.
    for (int i = 0; i < m_pFrameSet->GetNumFrames(); i++) {
      KxFrame* frame = m_pFrameSet->GetFrame(i);
      // The loop does not stop at the first match, so every frame that shows this state is
      // prepared again.
      if (!frame || frame->GetDataStateID() != stateID) continue;
      frame->SetPartsUpToDate(false);
      frame->UpdateNormalsAndBoundingBox();
    }
    m_pFrameSet->UpdateBoundingBoxes(true);
  }
  // Done on both paths, because the normals left by the part build are of no use once the
  // preparation is over.
  kxfgg_ClearBuiltNormals(*m_pFrameSet);
}
