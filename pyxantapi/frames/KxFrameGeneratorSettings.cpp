// Keeping the generator's selection and the frame set's per-result settings in line
// with the database: settings objects for every result on show, a selection cleaned of
// IDs the metadata no longer knows, and a dry run that loads what the display refers to.
#include <new>

#include "KxColorLegend.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameGeneratorLoad_p.h"
#include "KxFrameSet.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"

namespace {

// Keeps the entries of list that known holds, in their order.
void kxfgs_Retain(KxIntArray& list, const KxIntArray& known)
{
  // Walking from the back keeps the indices still to be visited valid: removing entry 3 of 5
  // shifts only entry 4, which has already been checked. An empty known list empties list too.
  for (int i = list.GetCount() - 1; i >= 0; i--)
    if (known.Find(list[i]) < 0) list.Remove(i, 1);
}

bool kxfgs_KnowsResult(const KxDataResultInfoINPArray& infos, int id)
{
  return infos.GetByID(id) != nullptr;
}

// Scalar settings for the result, added to the frame set and told to its hook; null
// when they could not be made. The hook's answer comes back in initialised.
KxScalarSettings* kxfgs_NewScalarSettings(KxFrameSet& frameSet, const KxResultID& id,
                                          bool* initialised)
{
  // The nothrow form turns a failed allocation into the null that the callers test for, where
  // plain new would throw past them.
  KxScalarSettings* settings = new (std::nothrow) KxScalarSettings;
  if (!settings) return nullptr;
  settings->SetResultID(id);
  // The frame set takes over the object only when the add succeeds; after a refusal it still
  // belongs to this function and is deleted here.
  if (!frameSet.AddScalarSettings(settings)) {
    delete settings;
    return nullptr;
  }
  // The legend lookup works on a local copy, so the caller's id cannot change through it.
  KxResultID key = id;
  KxColorLegend* legend = frameSet.GetColorLegend(0, key);
  if (legend && legend->GetNeedsUpdate()) legend->Update();
  // A false answer from the hook is no failure: the settings stay in the frame set and are
  // returned, and only initialised tells the caller that the hook declined.
  const bool ok = frameSet.InitScalarSettings(settings);
  if (initialised) *initialised = ok;
  return settings;
}

// Unlike the scalar version, this drops the hook's answer: true means only that the settings were
// made and added.
bool kxfgs_NewVectorSettings(KxFrameSet& frameSet, const KxResultID& id)
{
  KxVectorSettings* settings = new (std::nothrow) KxVectorSettings;
  if (!settings) return false;
  settings->SetResultID(id);
  if (!frameSet.AddVectorSettings(settings)) {
    delete settings;
    return false;
  }
  frameSet.InitVectorSettings(settings);
  return true;
}

}  // namespace

// Stops with false at the first settings that cannot be made; those added before it stay in the
// frame set. A repeated call finds them there and does not add them again.
bool KxFrameGenerator::EnsureResultSettings()
{
  KxIntPairArray scalars;
  GetUsedScalarResultIDs(scalars, true, true, true);
  for (int i = 0; i < scalars.GetCount(); i++) {
    KxResultID id = scalars.Get(i);
    KxScalarSettings* settings = m_pFrameSet->GetScalarSettings(id);
    if (settings) {
      KxColorLegend* legend = m_pFrameSet->GetColorLegend(0, id);
      if (legend && legend->GetNeedsUpdate()) legend->Update();
      // Only settings with auto full range on get the full range again. For the others this branch
      // just refreshes fringes and contour lines, so a range chosen by hand is not replaced by the
      // full one.
      if (settings->GetAutoFullRange())
        m_pFrameSet->SetFullScalarRange(id);
      else
        m_pFrameSet->UpdateFringesAndContourLines(id, false);
      continue;
    }
    bool initialised = false;
    if (!kxfgs_NewScalarSettings(*m_pFrameSet, id, &initialised)) return false;
    // The hook's answer picks the start of new settings: after true they get the full range, after
    // false only fringes and contour lines are updated, here with true as the flag where existing
    // settings pass false.
    if (initialised) {
      m_pFrameSet->DetailMessage("Creating scalar settings and setting full range");
      m_pFrameSet->SetFullScalarRange(id);
    } else {
      m_pFrameSet->UpdateFringesAndContourLines(id, true);
    }
  }

  KxIntPairArray vectors;
  GetUsedVectorResultIDs(vectors, true, true);
  for (int i = 0; i < vectors.GetCount(); i++) {
    const KxResultID id = vectors.Get(i);
    // Existing vector settings are left as they are; their ranges are brought up to date
    // separately, by the single call at the end of VerifyLoadReferencedData.
    if (!m_pFrameSet->GetVectorSettings(id) && !kxfgs_NewVectorSettings(*m_pFrameSet, id))
      return false;
  }

  // An element result needs scalar and vector settings under the same ID. A first part of -1 marks
  // an entry without a result. Settings made by the loops above are found and reused, and no range
  // is set here.
  for (int i = 0; i < m_aElementResultIDs.GetCount(); i++) {
    KxResultID id = m_aElementResultIDs.Get(i);
    if (id.first == -1) continue;
    if (!m_pFrameSet->GetScalarSettings(id) && !kxfgs_NewScalarSettings(*m_pFrameSet, id, nullptr))
      return false;
    if (!m_pFrameSet->GetVectorSettings(id) && !kxfgs_NewVectorSettings(*m_pFrameSet, id))
      return false;
  }
  return true;
}

// False means that there is no database or no metadata, and then nothing has been changed.
// Dropping unknown IDs is not a failure and still gives true.
bool KxFrameGenerator::ValidateSettings()
{
  KxDatabase* database = GetDatabase();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!meta) return false;
  KxIntArray states, models;
  meta->GetStateIDs(states);
  meta->GetFEMModelIDs(models);
  kxfgs_Retain(m_aiStateIDs, states);
  kxfgs_Retain(m_aiFEMModelIDs, models);
  // The fallbacks differ: a selection left without states falls back to the first known one, a
  // selection left without models to all of them. States {7, 9} against known {1, 2, 3} are both
  // dropped, and state 1 is set.
  if (m_aiStateIDs.GetCount() == 0 && states.GetCount() > 0) SetStateID(states[0]);
  if (m_aiFEMModelIDs.GetCount() == 0) SetFEMModelIDs(models);

  // Only the first part of the pair is looked up, so a known result keeps whatever second part it
  // has.
  if (!kxfgs_KnowsResult(meta->m_apScalarInfo, m_fringeResultID.first))
    m_fringeResultID = KxResultID();
  if (!kxfgs_KnowsResult(meta->m_apScalarInfo, m_contourResultID.first))
    m_contourResultID = KxResultID();
  if (!kxfgs_KnowsResult(meta->m_apDisplacementInfo, m_iDisplacementResultID))
    m_iDisplacementResultID = -1;
  if (!kxfgs_KnowsResult(meta->m_apVisibilityResultInfo, m_iVisibilityResultID))
    m_iVisibilityResultID = -1;
  // Transformations and vector results have no fallback: when none of the selected IDs is known,
  // the list simply ends up empty.
  KxIntArray transformations;
  meta->GetTransformationIDs(transformations);
  kxfgs_Retain(m_aiTransformationResultIDs, transformations);
  KxIntArray vectorIDs;
  meta->GetVectorResultIDs(vectorIDs);
  // The entries are pairs, which kxfgs_Retain does not take, so its backward walk is repeated here
  // on the first part of each.
  for (int i = m_aVectorResultIDs.GetCount() - 1; i >= 0; i--)
    if (vectorIDs.Find(m_aVectorResultIDs.Get(i).first) < 0) m_aVectorResultIDs.Remove(i, 1);
  return true;
}

// Stops at the first state that fails, with the earlier ones already added to the database. An
// empty state selection reads nothing and succeeds.
bool KxFrameGenerator::VerifyLoadReferencedData()
{
  KxDatabase* database = GetDatabase();
  if (!database) return false;
  // The set mode and the visible sets stay out of this request: nothing is built.
  KxFgLoadRequest request;
  // The request has to live until the last AddState call, because its spec points at the lists
  // inside it.
  FillLoadRequest(request, true);
  KxError::CheckAllocErrorFlag(true);

  UpdateScalarAndItemColorLegends();
  for (int i = 0; i < m_aiStateIDs.GetCount(); i++) {
    const int stateID = m_aiStateIDs[i];
    if (!database->AddState(stateID, &request.spec, false, nullptr))
      return SetErrorFrom(KX_LOC("KxFrameGenerator::VerifyLoadReferencedData()"), *database,
                          u"Error reading state ID=%d from DataModel", stateID);
    const KxDataState* state = database->GetState(stateID);
    if (!state)
      return SetErrorFrom(KX_LOC("KxFrameGenerator::VerifyLoadReferencedData()"), *database,
                          u"Couldn't find state ID=%d in DataModel.", stateID);
    // One referenced model is enough: with models {1, 2, 3} and a state holding only 3, the third
    // lookup ends the search. An empty model selection makes every state fail here.
    bool anyModel = false;
    for (int m = 0; m < m_aiFEMModelIDs.GetCount() && !anyModel; m++)
      anyModel = state->GetModel(m_aiFEMModelIDs[m]) != nullptr;
    if (!anyModel)
      return SetError(KX_LOC("KxFrameGenerator::VerifyLoadReferencedData()"), KX_ERR_NO_DATA,
                      u"Couldn't find any of the referenced FEM models in state ID=%d in "
                      u"DataModel.",
                      stateID);
  }
  // Settings come after the states so that ranges are set with the data loaded, and before the
  // next call, which updates the ranges of the vector settings made here.
  EnsureResultSettings();
  m_pFrameSet->UpdateVectorSettingsRanges(KxResultID());
  return true;
}

// The spec receives addresses, not copies. The request must therefore not be copied or moved while
// its spec is in use, and the generator's model and transformation lists must stay unchanged for
// as long.
void KxFrameGenerator::FillLoadRequest(KxFgLoadRequest& request, bool features) const
{
  request.elementKeys = m_aElementResultIDs;
  GetUsedScalarResultIDs(request.scalarKeys, true, true, features);
  GetUsedVectorResultIDs(request.vectorKeys, true, features);
  GetUsedDisplacementResultIDs(request.displacementIDs);
  GetUsedVisibilityResultIDs(request.visibilityIDs);
  KxStateLoadSpec& spec = request.spec;
  spec.m_paiModelIDs = &m_aiFEMModelIDs;
  spec.m_paScalarKeys = &request.scalarKeys;
  spec.m_paVectorKeys = &request.vectorKeys;
  spec.m_paElementKeys = &request.elementKeys;
  spec.m_paiDisplacementIDs = &request.displacementIDs;
  spec.m_paiVisibilityIDs = &request.visibilityIDs;
  spec.m_paiTransformationIDs = &m_aiTransformationResultIDs;
}
