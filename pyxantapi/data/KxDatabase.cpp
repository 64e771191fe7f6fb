/*
 * Keeps the loaded states of one database in step with the file behind it. Open lets the interface
 * read the metadata, and AddState then uses those records to decide which geometries and results
 * to ask the interface for, model by model. Geometries are shared between states by ID, and
 * displacement scale factors are remembered so that results loaded later get them too. Reload
 * matches the old states to the new metadata by name and carries modified sets over. Most calls
 * that read need an interface, and failures are recorded in the database's own error state.
 */
#include "KxDatabase.h"

#include <cstdarg>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxFile.h"
#include "KxDatabaseMetaData.h"
#include "KxInfoHandler.h"
#include "KxIntPairArray.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxProgress.h"
#include "KxTimer.h"

KxDatabase::KxDatabase()
{
  SetClassName("KxDatabase");
  // These allocations do not throw, so the metadata, the set manager and the state array can each
  // be null; the methods below test for that before using them.
  m_pMetaData = new (std::nothrow) KxDatabaseMetaData(this);
  m_pSetManager = new (std::nothrow) KxDataSetManager(this);
  m_paStates = new (std::nothrow) KxDataStateRCArray;
  if (m_paStates) m_paStates->SetParent(this);
}

KxDatabase::~KxDatabase()
{
  // States go first: their models may still ask the metadata and the sets.
  delete m_paStates;
  delete m_pSetManager;
  delete m_pMetaData;
  // The interface is owned by the database, whether Open created it or SetInterface handed it in.
  delete m_pInterface;
}

// ---------------------------------------------------------------- messages

void KxDatabase::Detail(const char16_t* format, ...) const
{
  // A database without a manager stays silent. The detail switch is tested before the text is
  // formatted, so calls in the loading loops cost little while details are off.
  KxInfoHandler* handler = m_pParent ? KxAPIGetInfoHandler() : nullptr;
  if (!handler || !handler->GetDetail()) return;
  va_list args;
  va_start(args, format);
  const KxString text = KxString::FormattedV(format, args);
  va_end(args);
  KxInfoMessage(handler, KxInfoHandler::kDetail, text);
}

void KxDatabase::Info(const char16_t* format, ...) const
{
  KxInfoHandler* handler = m_pParent ? KxAPIGetInfoHandler() : nullptr;
  if (!handler) return;
  va_list args;
  va_start(args, format);
  const KxString text = KxString::FormattedV(format, args);
  va_end(args);
  KxInfoMessage(handler, KxInfoHandler::kInfo, text);
}

// ---------------------------------------------------------------- opening

bool KxDatabase::IsOpen() const
{
  return m_pInterface && m_pInterface->IsOpen();
}

// Takes ownership and deletes the interface held before. Passing the one already held must return
// early, or it would be deleted and then kept as a dangling pointer.
void KxDatabase::SetInterface(KxDataInterface* dataInterface)
{
  if (dataInterface == m_pInterface) return;
  delete m_pInterface;
  m_pInterface = dataInterface;
}

// Unlike SetInterface this deletes nothing: ownership of the previous interface, which may be
// null, passes to the caller.
KxDataInterface* KxDatabase::ExchangeInterface(KxDataInterface* dataInterface)
{
  KxDataInterface* previous = m_pInterface;
  m_pInterface = dataInterface;
  return previous;
}

// Replaces the whole list, so a database of several files is reduced to this one name.
void KxDatabase::SetFileName(const KxString& name)
{
  m_asFileNames.Free();
  m_asFileNames.Add(name);
}

bool KxDatabase::Open(KxProgress* progress)
{
  KxTimer timer(true, true);
  Detail(u"KxDatabase::Open() called. Database ID: %d", m_iID);
  const KxString special = KxDataManager::GetSpecialFileError(m_asFileNames);
  if (!special.IsEmpty()) return SetError(KX_LOC("KxDatabase::Open()"), KX_ERR_FILE_OPEN, special);
  if (!m_pInterface) {
    // Without a manager the type stays 0 and the call ends in the detection error, which is why
    // m_pParent can be used untested when the interface is created. An interface set beforehand
    // skips the detection.
    const int type = m_pParent ? m_pParent->DetectInterfaceType(m_asFileNames) : 0;
    if (type == 0)
      return SetError(KX_LOC("KxDatabase::Open()"), KX_ERR_INTERFACE_DETECT,
                      KxDataManager::DescribeUnknownFiles(m_asFileNames));
    m_pInterface = m_pParent->CreateInterface(type);
    if (!m_pInterface) return SetAllocError(KX_LOC("KxDatabase::Open()"));
    Detail(u"Interface created. Type: %d", m_pInterface->GetInterfaceType());
  }
  // Taken before the files are read: a write while they are read shows at the next reload.
  KxStringArray stamps;
  for (int i = 0; i < m_asFileNames.GetCount(); i++)
    if (!stamps.Add(KxFile::GetFileStamp(m_asFileNames[i])))
      return SetAllocError(KX_LOC("KxDatabase::Open()"));
  if (!m_pInterface->Open(m_asFileNames, progress))
    return SetErrorFrom(KX_LOC("KxDatabase::Open()"), *m_pInterface, "");
  if (!m_pMetaData) return SetAllocError(KX_LOC("KxDatabase::Open()"));
  // The old records go before the new ones are read, otherwise an open after an earlier one would
  // list states and results twice.
  m_pMetaData->Clear();
  if (!m_pInterface->GetMetaData(m_pMetaData, nullptr))
    return SetErrorFrom(KX_LOC("KxDatabase::Open()"), *m_pInterface, "");
  ApplyMetaDataScaleFactors();
  // Stored after everything else has succeeded, so a failed open leaves the stamps of the last
  // good one in place.
  m_asFileStamps = stamps;
  Detail(u"Interface created. Type: %d", m_pInterface->GetInterfaceType());
  Detail(u"Database opened. Time used: %s", ~timer.GetElapsedText());
  return true;
}

void KxDatabase::Close()
{
  if (m_pInterface) m_pInterface->Close();
}

// Reads the records again through the interface as it stands, without detecting or opening files
// and without touching loaded states beyond the default scale factors. The old records are cleared
// first, so they are gone even when the read fails.
bool KxDatabase::UpdateMetaData(KxProgress* progress)
{
  if (!m_pInterface || !m_pMetaData)
    return SetError(KX_LOC("KxDatabase::UpdateMetaData()"), KX_ERR_NO_DATA, "");
  m_pMetaData->Clear();
  if (!m_pInterface->GetMetaData(m_pMetaData, progress))
    return SetErrorFrom(KX_LOC("KxDatabase::UpdateMetaData()"), *m_pInterface, "");
  ApplyMetaDataScaleFactors();
  return true;
}

bool KxDatabase::OpenFileOnDisk()
{
  // No error is recorded for a missing interface, whereas a refusal by the interface is passed on
  // as this database's error.
  if (!m_pInterface) return false;
  if (!m_pInterface->OpenFile())
    return SetErrorFrom(KX_LOC("KxDatabase::OpenFileOnDisk()"), *m_pInterface, "");
  return true;
}

bool KxDatabase::CloseFileOnDisk()
{
  if (!m_pInterface) return false;
  if (!m_pInterface->CloseFile())
    return SetErrorFrom(KX_LOC("KxDatabase::CloseFileOnDisk()"), *m_pInterface, "");
  return true;
}

// ---------------------------------------------------------------- state access

int KxDatabase::GetNumStates() const
{
  return m_paStates ? m_paStates->GetSize() : 0;
}

// Accepts any index. Null can mean an index out of range as well as an empty slot, so callers that
// count up to GetNumStates still have to test the result.
KxDataState* KxDatabase::GetStateAt(int index) const
{
  return m_paStates && index >= 0 && index < m_paStates->GetSize() ? m_paStates->GetAt(index)
                                                                   : nullptr;
}

// Linear search that gives the first state with the ID; a later state with the same ID is not
// reachable this way.
KxDataState* KxDatabase::GetState(int stateID) const
{
  for (int i = 0; i < GetNumStates(); i++) {
    KxDataState* state = m_paStates->GetAt(i);
    if (state && state->GetID() == stateID) return state;
  }
  return nullptr;
}

KxDataFEMModel* KxDatabase::GetModel(int stateID, int modelID) const
{
  const KxDataState* state = GetState(stateID);
  return state ? state->GetModel(modelID) : nullptr;
}

void KxDatabase::RemoveState(int index)
{
  if (index >= 0 && index < GetNumStates()) m_paStates->RemoveAt(index, 1, true);
}

// ---------------------------------------------------------------- state loading

bool KxDatabase::AddState(int stateID, const KxStateLoadSpec* spec, bool force,
                          KxProgress* progress)
{
  // Without an interface there is nothing to read from, and that counts as success. A true result
  // is therefore no proof that the state exists; GetState tells.
  if (!m_pInterface) return true;
  if (!m_pMetaData || !m_paStates) return SetAllocError(KX_LOC("KxDatabase::AddState"));
  // Stands in for a null spec and lives to the end of the call, so the code below can use spec
  // without testing it.
  const KxStateLoadSpec emptySpec;
  if (!spec) spec = &emptySpec;

  // The state record: the one after the last found first, so that loading states in
  // order finds each at once.
  const KxDataStateInfoINPArray& infos = m_pMetaData->m_apStateInfo;
  int infoIndex = -1;
  // With the hint at 4, record 5 is tried first and taken if its ID matches; any other order of
  // loading falls back to the search. The hint may be stale after the metadata has changed, hence
  // the range, null and ID tests.
  const int next = m_iStateInfoHint + 1;
  if (next >= 0 && next < infos.GetSize() && infos.GetAt(next) &&
      infos.GetAt(next)->m_iID == stateID)
    infoIndex = next;
  else
    infoIndex = infos.FindIndexByID(stateID);
  // Tested before a state is created, so an unknown ID leaves no empty state behind.
  if (infoIndex < 0) return SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_NO_STATE, "");
  m_iStateInfoHint = infoIndex;
  const KxDataStateInfo& info = *infos.GetAt(infoIndex);

  KxDataState* state = nullptr;
  // States loaded in record order sit at the index of their record, which makes this a quick first
  // guess. The ID decides whether the guess holds; after removals or loading out of order the
  // search finds the state.
  if (infoIndex < m_paStates->GetSize() && m_paStates->GetAt(infoIndex) &&
      m_paStates->GetAt(infoIndex)->GetID() == stateID)
    state = m_paStates->GetAt(infoIndex);
  else
    state = GetState(stateID);
  if (!state) {
    state = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataState;
    if (!state) return SetAllocError(KX_LOC("KxDatabase::AddState"));
    state->SetID(stateID);
    // The array takes its own reference when it stores the state. When it cannot grow, the Release
    // here disposes of the new state.
    if (m_paStates->Add(state) < 0) {
      KxRefCountClass::Release(state);
      return SetAllocError(KX_LOC("KxDatabase::AddState"));
    }
    Detail(u"Adding a new state with id: %d", stateID);
  }

  KxIntArray modelIDs;
  // A null list means every model of the metadata. A list that is given but empty loads no model,
  // yet the state itself has been created by now.
  if (spec->m_paiModelIDs)
    modelIDs = *spec->m_paiModelIDs;
  else
    m_pMetaData->GetFEMModelIDs(modelIDs);
  // The first failing model ends the call. The state and the models read before it stay loaded, so
  // a later call without force goes on from there.
  for (int m = 0; m < modelIDs.GetCount(); m++)
    if (!LoadModel(stateID, info, *state, modelIDs[m], *spec, force, progress)) return false;
  KxProgressSetPercent(progress, 100);
  return true;
}

// A result without sections accepts only -1, and a result with sections accepts only those it
// lists. With sections {1, 2}, section 2 passes and section 5 is an error. The caller passes the
// error code, so that each kind of result reports its own.
bool KxDatabase::CheckResultSection(const KxDataResultInfo& info, int section, int code)
{
  const KxIntArray& sections = info.m_aiResultSectionIDs;
  if (sections.GetCount() == 0) {
    if (section == -1) return true;
    return SetError(KX_LOC("KxDatabase::AddState"), code,
                    u"Section %d specified for results with no section information: \"%s\"",
                    section, ~info.m_sName);
  }
  if (sections.Find(section) >= 0) return true;
  // Only the wording depends on this lookup: a section the metadata knows is reported by name,
  // another by number.
  const KxDataResultSectionInfo* sectionInfo = m_pMetaData->m_apResultSectionInfo.GetByID(section);
  if (sectionInfo)
    return SetError(KX_LOC("KxDatabase::AddState"), code,
                    u"Section \"%s\" not available for result \"%s\"", ~sectionInfo->m_sName,
                    ~info.m_sName);
  return SetError(KX_LOC("KxDatabase::AddState"), code, u"Illegal result section specified: %d",
                  section);
}

namespace kxdatabase {

// Narrows the progress to [base, base + step] around one interface call.
class StepRange {
 public:
  // base is a reference into the caller, so each step moves the start of the next one. With base
  // 50 and step 10 the first call covers 50 to 60 and the next 60 to 70. The range has to be
  // opened before base is advanced.
  StepRange(KxProgress* progress, int& base, int step) : m_progress(progress)
  {
    KxProgressBeginSubRange(progress, m_saved, base, base + step);
    base += step;
  }
  // Restores the caller's range whichever way the block is left.
  ~StepRange() { KxProgressEndSubRange(m_progress, m_saved); }

 private:
  KxProgress* m_progress;
  KxProgressRange m_saved;
};

int CountKeys(const KxIntPairArray* keys)
{
  return keys ? keys->GetCount() : 0;
}

int CountIDs(const KxIntArray* ids)
{
  return ids ? ids->GetCount() : 0;
}

// Whether a part's displaced positions hold an undefined coordinate.
bool HasUndefinedPositions(const KxDataDisplacements& displacements)
{
  // One undefined coordinate in any part is enough. Parts without displaced nodes or without
  // coordinates are passed over and do not count as undefined.
  for (int p = 0; p < displacements.GetNumPartDisplacements(); p++) {
    const KxNodes* nodes =
        KxDataPartDisplacements::GetDisplacementsOf(displacements.GetPartDisplacements(p));
    const KxVectorArray* points = nodes ? nodes->GetCoordinates() : nullptr;
    for (int i = 0; points && i < points->GetCount(); i++)
      if ((*points)[i].x > KX_FLOAT_UNDEFINED_LIMIT || (*points)[i].y > KX_FLOAT_UNDEFINED_LIMIT ||
          (*points)[i].z > KX_FLOAT_UNDEFINED_LIMIT)
        return true;
  }
  return false;
}

bool ListsModel(const KxIntArray& modelIDs, int modelID)
{
  // An empty list of models means that the result exists for every model, not for none.
  return modelIDs.GetCount() == 0 || modelIDs.Find(modelID) >= 0;
}

// A state without a list of its own holds every result; one with a list, those it lists.
bool StateLists(const KxIntArray* listed, int resultID)
{
  // Here null and empty differ: null lets every result through, while a list that is present but
  // empty lets none through.
  return !listed || listed->Find(resultID) >= 0;
}

}  // namespace kxdatabase

bool KxDatabase::LoadModel(int stateID, const KxDataStateInfo& info, KxDataState& state,
                           int modelID, const KxStateLoadSpec& spec, bool force,
                           KxProgress* progress)
{
  using namespace kxdatabase;
  // Geometry ID of the model in this state.
  int geometryID = -1;
  // A state record without models of its own uses the first ID of the first geometry record,
  // whatever model is being loaded.
  if (info.m_aiModelIDs.GetCount() == 0) {
    const KxDataFEMGeometryInfo* geometryInfo = m_pMetaData->m_apFEMGeometryInfo.GetSize() > 0
                                                    ? m_pMetaData->m_apFEMGeometryInfo.GetAt(0)
                                                    : nullptr;
    if (geometryInfo && geometryInfo->m_aiIDs.GetCount() > 0) geometryID = geometryInfo->m_aiIDs[0];
    if (geometryID < 0) return SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_NO_GEOMETRY, "");
  } else {
    // The two lists of the record run in parallel: with models {3, 7} and geometries {10, 12},
    // model 7 is at position 1 and gets geometry 12. A model the state does not list is skipped as
    // success, but a listed one without a geometry ID is an error.
    const int position = info.m_aiModelIDs.Find(modelID);
    if (position < 0) return true;
    geometryID = position < info.m_aiGeometryIDs.GetCount() ? info.m_aiGeometryIDs[position] : -1;
    if (geometryID < 0) return SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_NO_GEOMETRY, "");
  }
  const KxDataFEMModelInfo* modelInfo = m_pMetaData->m_apFEMModelInfo.GetByID(modelID);
  // Decided before the model is created, so a model that is not read from the interface does not
  // appear as an empty one in the state.
  if (!modelInfo || !modelInfo->m_bReadFromInterface) return true;

  // An existing model is extended, so several calls with different specs add up in the same model.
  KxDataFEMModel* model = state.GetModel(modelID);
  if (!model) {
    model = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMModel;
    if (!model) return SetAllocError(KX_LOC("KxDatabase::AddState"));
    model->SetID(modelID);
    if (state.AddModel(model) < 0) return SetAllocError(KX_LOC("KxDatabase::AddState"));
  }

  // Counts every requested entry, including those skipped further down. The progress can therefore
  // stop short of the end; AddState sets it to 100 after the last model.
  const int numItems = CountKeys(spec.m_paScalarKeys) + CountKeys(spec.m_paVectorKeys) +
                       CountKeys(spec.m_paElementKeys) + CountIDs(spec.m_paiDisplacementIDs) +
                       CountIDs(spec.m_paiTransformationIDs) + CountIDs(spec.m_paiVisibilityIDs);
  KxProgressSetPercent(progress, 5);
  int base = 5;

  // Geometry, shared with any state that already loaded the same ID.
  KxDataFEMGeometry* geometry = model->GetGeometry();
  // A geometry is needed when the model has none, when the record now names another ID, or when
  // the caller forces a read.
  if (!geometry || geometry->GetID() != geometryID || force) {
    // A forced read skips the search, so this model gets a geometry of its own while other states
    // keep the one they share.
    KxDataFEMGeometry* loaded = force ? nullptr : GetFEMGeometry(geometryID);
    if (loaded) {
      model->SetGeometry(loaded);
      Detail(u"Geometry reused from another state. GeoID: %d", geometryID);
    } else {
      KxDataFEMGeometry* fresh =
          KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMGeometry;
      if (!fresh) return SetAllocError(KX_LOC("KxDatabase::AddState"));
      // Held while the interface fills it. On failure the Release below gives it up before the
      // model has seen it; on success the model is given the geometry first and this reference is
      // dropped afterwards.
      KxRefCountClass::AddRef(fresh);
      KxFEMGeometrySpec request;
      request.SetGeometryID(geometryID);
      request.SetStateID(stateID);
      request.SetModelID(modelID);
      request.SetElementFilterMode(spec.m_iGeometryOption);
      request.SetSetIDs(spec.m_paiGeometrySetIDs);
      KxProgressRange saved;
      // With no results to follow, the geometry takes all of the remaining progress, 5 to 100;
      // otherwise it ends at 50 and leaves the rest to the results.
      KxProgressBeginSubRange(progress, saved, 5, numItems == 0 ? 100 : 50);
      const bool done = m_pInterface->GetGeometry(request, fresh, progress);
      KxProgressEndSubRange(progress, saved);
      if (!done) {
        KxRefCountClass::Release(fresh);
        return SetErrorFrom(KX_LOC("KxDatabase::AddState"), *m_pInterface,
                            "Error getting geometry from interface");
      }
      model->SetGeometry(fresh);
      KxRefCountClass::Release(fresh);
      Detail(u"Geometry loaded from current interface. GeoID: %d", geometryID);
      base = numItems == 0 ? 100 : 50;
    }
  }
  // Whole percents per requested result. After a geometry read with 4 results the step is (100 -
  // 50) / 4 = 12; with a reused geometry base is still 5 and the step is 23.
  const int step = numItems > 0 ? (100 - base) / numItems : 0;

  // Results. Every kind is checked against the metadata first.
  const KxDataStateInfo& listedAt = info;
  // Taken after the geometry step, because every request below hands this geometry to the
  // interface as the one its results belong to.
  KxDataFEMGeometry* modelGeometry = model->GetGeometry();
  auto request = [&](int id, int section) {
    KxFEMResultSpec r;
    r.SetGeometry(modelGeometry);
    r.SetStateID(stateID);
    r.SetModelID(modelID);
    r.SetResultID(id);
    r.SetResultSectionID(section);
    return r;
  };
  // The text of a result that cannot be read: what was asked, the result by its name (and
  // its section's) and the state, so that the refusal says which result of the state it is.
  auto failureOf = [&](const char16_t* what, const KxDataResultInfoINPArray& infos, int id,
                       int section) {
    // The record may be missing, in which case the name is left empty and the ID alone identifies
    // the result. A section of -1 is not mentioned. For ID 4 in section 2 of state 3 the text ends
    // with the ID and section in brackets, followed by the state.
    const KxDataResultInfo* result = infos.GetByID(id);
    KxString text =
        KxString::Formatted(u"%s \"%s\" (ID %d", what, result ? ~result->m_sName : u"", id);
    if (section >= 0) {
      const KxDataResultSectionInfo* layer = m_pMetaData->m_apResultSectionInfo.GetByID(section);
      text += layer ? KxString::Formatted(u", section %d \"%s\"", section, ~layer->m_sName)
                    : KxString::Formatted(u", section %d", section);
    }
    return text + KxString::Formatted(u") in state %d", stateID);
  };
  // Creates the result, reads it within one progress step and hands it to keep, which
  // stores it in the model; the model holds the only reference afterwards.
  // The failure's text is made only for a result that fails: every result of every state
  // passes here.
  auto load = [&](const char16_t* kind, auto* result, auto read, auto failure, auto keep) {
    // The callers pass the outcome of a non-throwing new straight in, so a failed allocation is
    // handled here once for every kind of result.
    if (!result) return SetAllocError(KX_LOC("KxDatabase::AddState"));
    KxRefCountClass::AddRef(result);
    bool done;
    {
      // The inner block ends the step before the outcome is looked at, so the progress range is
      // restored on both paths.
      StepRange range(progress, base, step);
      done = read(result);
    }
    if (!done) {
      KxRefCountClass::Release(result);
      // The spec's list of refusals decides what a failed read means: without the list it ends the
      // whole load, with it the failure is noted and loading goes on with the next result.
      if (!spec.m_pRefused)
        return SetErrorFrom(KX_LOC("KxDatabase::AddState"), *m_pInterface, failure());
      // Built in a separate error object, so that a refusal that is only noted does not leave the
      // database itself in an error state.
      KxErrorBase refusal;
      refusal.SetErrorFrom(KX_LOC("KxDatabase::AddState"), *m_pInterface, failure());
      if (const KxError* record = refusal.GetErrorRecord())
        spec.m_pRefused->push_back({KxString(kind), *record});
      return true;
    }
    const int kept = keep(result);  // 1 stored, 0 refused with an error, -1 no room
    // Dropped after keep, not before: until the model has taken the result, this is the reference
    // that keeps it alive.
    KxRefCountClass::Release(result);
    // Here keep has recorded its error in the database. With a list of refusals the record is
    // moved there and cleared, and the load goes on; without one the error stays and the return
    // below gives false.
    if (kept == 0 && spec.m_pRefused && HasError()) {
      spec.m_pRefused->push_back({KxString(kind), *GetErrorRecord()});
      ClearError();
      return true;
    }
    return kept > 0 || (kept < 0 && SetAllocError(KX_LOC("KxDatabase::AddState")));
  };
  // The metadata checks of a keyed result; 1 load, 0 skip, -1 fail.
  // A result the state's own list leaves out is not in that state (a frequency response
  // gives one subcase in real and imaginary parts, the next in magnitude and phase): it is
  // passed over as a result of another model is, never asked of the interface.
  auto check = [&](const KxDataResultInfoINPArray& infos, const KxIntArray* listed,
                   const KxIntCoord2D& key, int code, const char16_t* missing) {
    const KxDataResultInfo* info = infos.GetByID(key.first);
    if (!info) {
      SetError(KX_LOC("KxDatabase::AddState"), code, missing, key.first, stateID);
      return -1;
    }
    // The section is tested before the lists of models and states. A section the result does not
    // have therefore fails the load even for a model that would have been skipped.
    if (!CheckResultSection(*info, key.second, code)) return -1;
    return ListsModel(info->m_aiModelIDs, modelID) && StateLists(listed, key.first) ? 1 : 0;
  };
  const bool averages = m_pInterface->GetComputeNodeAverage();
  for (int k = 0; spec.m_paScalarKeys && k < spec.m_paScalarKeys->GetCount(); k++) {
    const KxIntCoord2D key = spec.m_paScalarKeys->Get(k);
    // A negative ID stands for no request and is passed over without an error, though it was
    // counted for the progress step.
    if (key.first < 0) continue;
    const int verdict =
        check(m_pMetaData->m_apScalarInfo, listedAt.GetScalarResultIDs(), key,
              KX_ERR_NO_SCALAR_RESULT, u"Could not find scalar result with ID: %d in state ID: %d");
    if (verdict < 0) return false;
    // A result already in the model is kept unless the caller forces a new read, so repeating a
    // request costs no file access.
    if (verdict == 0 || (model->GetScalarResult(key) && !force)) continue;
    const KxFEMResultSpec r = request(key.first, key.second);
    if (!load(
            u"scalar", KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataScalarResult,
            [&](KxDataScalarResult* x) { return m_pInterface->GetScalar(r, x, progress); },
            [&] {
              return failureOf(u"Error getting scalar result", m_pMetaData->m_apScalarInfo,
                               key.first, key.second);
            },
            [&](KxDataScalarResult* x) {
              Detail(u"Scalar result loaded from current interface. ID: %d, %d", key.first,
                     key.second);
              // The order matters: averaging comes before UpdateRanges, so the ranges are taken
              // from the result in its final form.
              if (averages && modelGeometry) x->ComputeNodeAverages(*modelGeometry);
              x->SetResultID(key);
              x->UpdateRanges();
              // Runs only after a successful read, so a forced reload that fails leaves the
              // earlier result in the model. The removal keeps a second result with the same key
              // from being added.
              model->RemoveScalarResult(key);
              return model->AddScalarResult(x) >= 0 ? 1 : -1;
            }))
      return false;
  }
  for (int k = 0; spec.m_paVectorKeys && k < spec.m_paVectorKeys->GetCount(); k++) {
    const KxIntCoord2D key = spec.m_paVectorKeys->Get(k);
    if (key.first < 0) continue;
    const int verdict =
        check(m_pMetaData->m_apVectorInfo, listedAt.GetVectorResultIDs(), key,
              KX_ERR_NO_VECTOR_RESULT, u"Could not find vector result with ID: %d in state ID: %d");
    if (verdict < 0) return false;
    // Same conditions as for scalars, but against the vector results of the model, so a scalar and
    // a vector result may share a key.
    if (verdict == 0 || (model->GetVectorResult(key) && !force)) continue;
    const KxFEMResultSpec r = request(key.first, key.second);
    if (!load(
            u"vector", KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataVectorResult,
            [&](KxDataVectorResult* x) { return m_pInterface->GetVector(r, x, progress); },
            [&] {
              return failureOf(u"Error getting vector result", m_pMetaData->m_apVectorInfo,
                               key.first, key.second);
            },
            [&](KxDataVectorResult* x) {
              Detail(u"Vector result loaded from current interface. ID: %d, %d", key.first,
                     key.second);
              if (averages && modelGeometry) x->ComputeNodeAverages(*modelGeometry);
              x->SetResultID(key);
              x->UpdateRanges();
              model->RemoveVectorResult(key);
              return model->AddVectorResult(x) >= 0 ? 1 : -1;
            }))
      return false;
  }
  for (int k = 0; spec.m_paiDisplacementIDs && k < spec.m_paiDisplacementIDs->GetCount(); k++) {
    const int id = (*spec.m_paiDisplacementIDs)[k];
    if (id < 0) continue;
    // Looked up directly instead of through check: displacements have no sections, and an unknown
    // ID here must not end the load as it does for scalars, vectors and element results.
    const KxDataResultInfo* info = m_pMetaData->m_apDisplacementInfo.GetByID(id);
    if (!info) {
      // Recorded, and loading goes on with the next ID.
      SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_NO_DISPLACEMENT_RESULT,
               u"Could not find displacement result with ID: %d in state ID: %d", id, stateID);
      continue;
    }
    if (!ListsModel(info->m_aiModelIDs, modelID) ||
        !StateLists(listedAt.GetDisplacementResultIDs(), id) ||
        (model->GetDisplacements(id) && !force))
      continue;
    // Displacements, transformations and visibility results are all requested with section -1.
    const KxFEMResultSpec r = request(id, -1);
    if (!load(
            u"displacement",
            KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataDisplacements,
            [&](KxDataDisplacements* x) { return m_pInterface->GetDisplacement(r, x, progress); },
            [&] {
              return failureOf(u"Error getting displacement result",
                               m_pMetaData->m_apDisplacementInfo, id, -1);
            },
            [&](KxDataDisplacements* x) {
              Detail(u"Displacements loaded from current interface. ID: %d", id);
              // Tested before the old displacements are removed, so a refused result leaves those
              // already in the model untouched. The 0 returned tells load that an error has been
              // recorded.
              if (HasUndefinedPositions(*x)) {
                // Named as a failed read is: the user is told which result of which state
                // is left out.
                SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_INCONSISTENT_DATA, u"%s",
                         ~failureOf(u"Undefined displacements are not allowed, displacement result",
                                    m_pMetaData->m_apDisplacementInfo, id, -1));
                return 0;
              }
              model->RemoveDisplacements(id);
              if (model->AddDisplacements(x) < 0) return -1;
              // A factor set earlier for this ID, by a caller or from the metadata, is applied to
              // the newly read displacements. Without one the lookup gives the undefined value,
              // which lies above the limit, and the result stays as read.
              const float factor = GetDisplacementScaleFactor(id);
              if (factor <= KX_FLOAT_UNDEFINED_LIMIT)
                model->SetDisplacementScaleFactor(factor, id, KxIntCoord2D());
              return 1;
            }))
      return false;
  }
  for (int k = 0; spec.m_paiTransformationIDs && k < spec.m_paiTransformationIDs->GetCount(); k++) {
    const int id = (*spec.m_paiTransformationIDs)[k];
    if (id < 0) continue;
    const KxDataTransformationInfo* info = m_pMetaData->m_apTransformationInfo.GetByID(id);
    if (!info) {
      SetError(KX_LOC("KxDatabase::AddState"), KX_ERR_NO_DATA,
               u"Could not find transformation result with ID: %d in state ID: %d", id, stateID);
      continue;
    }
    // Only the list of models is consulted here; the state's own lists play no part for
    // transformations.
    if (!ListsModel(info->m_aiModelIDs, modelID) || (model->GetTransformations(id) && !force))
      continue;
    const KxFEMResultSpec r = request(id, -1);
    if (!load(
            u"transformation",
            KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataTransformations,
            [&](KxDataTransformations* x) {
              return m_pInterface->GetTransformations(r, x, progress);
            },
            [&] {
              return KxString::Formatted(u"Error reading transformations from state with ID: %d.",
                                         stateID);
            },
            [&](KxDataTransformations* x) {
              // The ID comes from the result, not from the request: nothing here sets it, so it is
              // the one the object has after the read. That is the entry the new result has to
              // replace.
              model->RemoveTransformations(x->GetID());
              if (model->AddTransformations(x) < 0) return -1;
              Detail(u"Transformation Result loaded from current interface. ID: %d", id);
              return 1;
            }))
      return false;
  }
  for (int k = 0; spec.m_paiVisibilityIDs && k < spec.m_paiVisibilityIDs->GetCount(); k++) {
    const int id = (*spec.m_paiVisibilityIDs)[k];
    // There is no metadata check for visibility results. An unknown ID reaches the interface, and
    // its answer decides.
    if (id < 0 || (model->GetVisibilityResult(id) && !force)) continue;
    const KxFEMResultSpec r = request(id, -1);
    if (!load(
            u"visibility",
            KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataVisibilityResult,
            [&](KxDataVisibilityResult* x) { return m_pInterface->GetVisibility(r, x, progress); },
            [&] {
              return KxString::Formatted(u"Error reading visibility result from state with ID: %d.",
                                         stateID);
            },
            [&](KxDataVisibilityResult* x) {
              Detail(u"Visibility Result loaded from current interface. ID: %d.", id);
              model->RemoveVisibilityResult(x->GetID());
              return model->AddVisibilityResult(x) >= 0 ? 1 : -1;
            }))
      return false;
  }
  for (int k = 0; spec.m_paElementKeys && k < spec.m_paElementKeys->GetCount(); k++) {
    const KxIntCoord2D key = spec.m_paElementKeys->Get(k);
    if (key.first < 0) continue;
    // Element results use the same check as scalars and vectors, but are stored without node
    // averages or a range update.
    const int verdict = check(m_pMetaData->m_apElementResultInfo, listedAt.GetElementResultIDs(),
                              key, KX_ERR_NO_ELEMENT_RESULT,
                              u"Could not find element result with ID: %d in state ID: %d");
    if (verdict < 0) return false;
    if (verdict == 0 || (model->GetElementResult(key) && !force)) continue;
    const KxFEMResultSpec r = request(key.first, key.second);
    if (!load(
            u"element", KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataElementResult,
            [&](KxDataElementResult* x) { return m_pInterface->GetElementResult(r, x, progress); },
            [&] {
              return failureOf(u"Error getting element result", m_pMetaData->m_apElementResultInfo,
                               key.first, key.second);
            },
            [&](KxDataElementResult* x) {
              Detail(u"Element result loaded from current interface. ID: %d, %d", key.first,
                     key.second);
              x->SetKey(key);
              model->RemoveElementResult(key);
              return model->AddElementResult(x) >= 0 ? 1 : -1;
            }))
      return false;
  }
  return true;
}

bool KxDatabase::AddStates(const KxIntArray& stateIDs, const KxStateLoadSpec* spec, bool force,
                           KxProgress* progress)
{
  // Stops at the first state that fails; the states loaded before it stay.
  for (int i = 0; i < stateIDs.GetCount(); i++)
    if (!AddState(stateIDs[i], spec, force, progress)) return false;
  return true;
}

bool KxDatabase::AddFirstState()
{
  // Loads the first state that is not a group, with a default spec and without force. False means
  // that there is no such state, that its ID is -1, or that loading failed.
  if (!m_pMetaData) return false;
  const KxDataStateInfoINPArray& infos = m_pMetaData->m_apStateInfo;
  for (int i = 0; i < infos.GetSize(); i++) {
    const KxDataStateInfo* info = infos.GetAt(i);
    if (!info || info->m_bGroup) continue;
    if (info->m_iID == -1) return false;
    const KxStateLoadSpec spec;
    return AddState(info->m_iID, &spec, false, nullptr);
  }
  return false;
}

// ---------------------------------------------------------------- re-binding, thinning

bool KxDatabase::Reload(KxProgress* progress)
{
  // State IDs may change from one reading of the file to the next, so the states are remembered by
  // name, matched to the new records and given their new IDs. The names have to be taken now,
  // while the old metadata is still there.
  const int n = GetNumStates();
  KxStringArray names;
  if (n > 0 && !names.Alloc(n, -1, true)) return SetAllocError(KX_LOC("KxDatabase::Reload()"));
  for (int i = 0; i < n; i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    const KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    // A slot without a state or a record still gets an entry, so that names[i] belongs to state i
    // in the loop below.
    names[i] = info ? info->m_sName : KxString();
  }
  // Copied because Open overwrites the member with the new stamps.
  const KxStringArray before = m_asFileStamps;
  m_bRewritten = false;
  m_asLetGoSets = KxStringArray();
  // The sets made or changed here: the file knows nothing of them, and the metadata read
  // again loses their records. Their items name elements by index in a part; after a
  // rewrite the same index may be another element, so the users' IDs it names now are
  // kept to compare.
  std::vector<KxDatabaseKeptSet> kept;
  // Must come before Open: it needs the set records, which Open clears, and the geometries as they
  // are loaded now.
  if (!KeepUserSets(kept)) return SetAllocError(KX_LOC("KxDatabase::Reload()"));
  Close();
  if (!Open(progress)) {
    // States, metadata and sets would describe a file that can no longer be read, so all of them
    // go. The interface and the file names stay, and the reason given by Open remains below the
    // pushed error.
    Clear();
    return PushError(KX_LOC("KxDatabase::Reload()"), KX_ERR_FILE_NOT_FOUND,
                     "Error reloading database, file not found.");
  }
  // The files count as rewritten when their number differs, when an old stamp is empty and so
  // proves nothing, or when a stamp has changed. Old stamps A, B against new A, C give true at the
  // second file.
  m_bRewritten = before.GetCount() != m_asFileStamps.GetCount();
  for (int i = 0; i < before.GetCount() && !m_bRewritten; i++)
    m_bRewritten = before[i].IsEmpty() || before[i] != m_asFileStamps[i];
  const KxDataStateInfoINPArray& infos = m_pMetaData->m_apStateInfo;
  // Runs downwards because RemoveState shifts the states behind it; the lower ones still match
  // their names.
  for (int i = n - 1; i >= 0; i--) {
    KxDataState* state = m_paStates->GetAt(i);
    if (!state) continue;
    const KxDataStateInfo* found = nullptr;
    // The first record with the name wins when several share it.
    for (int k = 0; k < infos.GetSize() && !found; k++)
      if (infos.GetAt(k) && infos.GetAt(k)->m_sName == names[i]) found = infos.GetAt(k);
    if (!found) {
      RemoveState(i);
      continue;
    }
    state->SetID(found->m_iID);
    if (m_bRewritten) {
      // What was read of the state may no longer be in the file: its models go, and the
      // next request reads them as a fresh open does.
      for (int m = state->GetNumModels() - 1; m >= 0; m--) state->RemoveModelAt(m);
      continue;
    }
    // The files are unchanged and the record names no geometries, so there is nothing to compare
    // and the loaded models stay as they are.
    if (found->m_aiGeometryIDs.GetCount() == 0) continue;
    for (int m = state->GetNumModels() - 1; m >= 0; m--) {
      KxDataFEMModel* model = state->GetModelAt(m);
      if (!model || !model->GetGeometry()) continue;
      // A model the new record no longer lists, or lists without a geometry, is removed. For the
      // others the geometry already in memory takes over the ID from the new metadata, which keeps
      // the sharing by ID in LoadModel working.
      const int position = found->m_aiModelIDs.Find(model->GetID());
      if (position < 0 || position >= found->m_aiGeometryIDs.GetCount())
        state->RemoveModelAt(m);
      else
        model->GetGeometry()->SetID(found->m_aiGeometryIDs[position]);
    }
  }
  // Comes last because it needs the new metadata, the states under their new IDs and m_bRewritten.
  return RestoreUserSets(kept);
}

namespace kxdatabase {

// The users' IDs of the part's nodes (item type 1) or elements (4 to 7) in the geometry
// loaded; null without them.
const KxIntArray* PartUserIDs(const KxDatabase& database, int itemType, int geometryID, int partID)
{
  const KxDataFEMGeometry* geometry = database.GetFEMGeometry(geometryID);
  const KxDataFEMPart* part = geometry ? geometry->FindPart(partID) : nullptr;
  if (!part) return nullptr;
  // The array runs parallel to the part's nodes or elements, so an item's index in the part is
  // also its index here. Other item types end in null.
  if (itemType == 1) return part->GetNodes() ? part->GetNodes()->GetIDArray() : nullptr;
  if (itemType >= 4 && itemType <= 7)
    return part->GetElements() ? part->GetElements()->GetUserIDs() : nullptr;
  return nullptr;
}

// The user's ID of each item of the set, by the geometries loaded now; -1 where an item
// names nothing loaded.
bool SetItemUserIDs(const KxDatabase& database, const KxDataSet& set, std::vector<int>& out)
{
  try {
    // One entry for each item, so the result can be compared position by position with one made
    // later. Items that cannot be resolved keep the -1.
    out.assign(size_t(set.GetNumItems()), -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The items are sorted by geometry and part: each part's IDs are looked up once.
  const KxIntArray* ids = nullptr;
  for (int k = 0; k < set.GetNumItems(); k++) {
    const KxPartItem& item = *set.GetItem(k);
    // For items in geometry and part (10, 1), (10, 1), (10, 2) the lookup runs at k = 0 and k = 2.
    // An unsorted set would still give right IDs, just with more lookups.
    if (k == 0 || item.key.a != set.GetItem(k - 1)->key.a ||
        item.key.b != set.GetItem(k - 1)->key.b)
      ids = PartUserIDs(database, set.GetItemType(), item.key.a, item.key.b);
    // The index is tested against the part as loaded now, since after a reload the part may hold
    // fewer items than the set was made for.
    if (ids && item.item >= 0 && item.item < ids->GetCount()) out[size_t(k)] = (*ids)[item.item];
  }
  return true;
}

}  // namespace kxdatabase

// Collects what Reload cannot get back from the file: the record and the users' IDs of each
// modified set. Unmodified sets are left out, because they can be read again. False means out of
// memory; a missing set manager or missing metadata means there is nothing to keep.
bool KxDatabase::KeepUserSets(std::vector<KxDatabaseKeptSet>& kept) const
{
  if (!m_pSetManager || !m_pMetaData) return true;
  try {
    for (int i = 0; i < m_pSetManager->GetNumSets(); i++) {
      const KxDataSet* set = m_pSetManager->GetSetAt(i);
      if (!set || !set->IsModified()) continue;
      KxDatabaseKeptSet entry;
      entry.m_iID = set->GetID();
      // A set without a record is kept all the same, with the default name, description, type and
      // count of the entry.
      if (const KxDataSetInfo* info = m_pMetaData->m_apSetInfo.GetByID(set->GetID())) {
        entry.m_sName = info->m_sName;
        entry.m_sDescription = info->m_sDescription;
        entry.m_type = info->m_type;
        entry.m_iNumItems = info->m_iNumItems;
      }
      if (!kxdatabase::SetItemUserIDs(*this, *set, entry.m_aiUserIDs)) return false;
      kept.push_back(std::move(entry));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Works in two passes. After a rewrite it first drops the sets that came from the file and reloads
// enough meshes to resolve the kept ones; then it checks each kept set and either puts its record
// back or lets the set go. When the files are unchanged, only the records are put back.
bool KxDatabase::RestoreUserSets(const std::vector<KxDatabaseKeptSet>& kept)
{
  if (!m_pSetManager || !m_pMetaData) return true;
  if (m_bRewritten) {
    // The file's own sets as they were read are read again when asked for, from the
    // file as it is now.
    for (int i = m_pSetManager->GetNumSets() - 1; i >= 0; i--) {
      const KxDataSet* set = m_pSetManager->GetSetAt(i);
      if (set && !set->IsModified()) m_pSetManager->DeleteSetAt(i);
    }
    // The elements the user's sets name are looked up in the meshes as the file holds
    // them: the states read before are read again until each geometry a set names is.
    std::vector<int> geometries;
    // Skips a geometry only when it repeats the last one added, so an ID may occur more than once.
    // That is harmless, since the list is used just to ask whether something is missing.
    for (const KxDatabaseKeptSet& entry : kept)
      if (const KxDataSet* set = m_pSetManager->GetSetByID(entry.m_iID))
        for (int k = 0; k < set->GetNumItems(); k++)
          if (geometries.empty() || geometries.back() != set->GetItem(k)->key.a)
            geometries.push_back(set->GetItem(k)->key.a);
    const auto missing = [this, &geometries]() {
      for (const int id : geometries)
        if (!GetFEMGeometry(id)) return true;
      return false;
    };
    // Every old state may have lost its match by name. One state is then loaded so that there are
    // meshes to look the items up in.
    if (!geometries.empty() && GetNumStates() == 0) AddFirstState();
    // missing is asked again before each state, so loading stops as soon as the geometries named
    // by the sets are there. States that already have models are passed over.
    for (int i = 0; i < GetNumStates() && missing(); i++) {
      const KxDataState* state = GetStateAt(i);
      if (state && state->GetNumModels() == 0) AddState(state->GetID(), nullptr, false, nullptr);
    }
  }
  for (const KxDatabaseKeptSet& entry : kept) {
    KxDataSet* set = m_pSetManager->GetSetByID(entry.m_iID);
    if (!set) continue;
    KxDataSetInfo* info = m_pMetaData->m_apSetInfo.GetByID(entry.m_iID);
    bool same = true;
    if (m_bRewritten) {
      // Another set of the file under the same ID, or an item that names another element
      // (or none) now: the set no longer describes what it was made of.
      std::vector<int> now;
      if (!kxdatabase::SetItemUserIDs(*this, *set, now))
        return SetAllocError(KX_LOC("KxDatabase::Reload()"));
      // The name is compared only when the new metadata has a record under this ID; a set made by
      // the user usually has none in the file.
      same = (!info || info->m_sName == entry.m_sName) && now == entry.m_aiUserIDs;
      // Two unresolved items compare equal, so equality is not enough: {101, -1} before and after
      // would match although the second item names nothing. A single -1 therefore lets the set go.
      for (size_t k = 0; k < now.size() && same; k++) same = now[k] >= 0;
    }
    if (!same) {
      // The name is noted before the set is deleted, so the list tells afterwards which sets did
      // not survive the reload.
      if (!m_asLetGoSets.Add(entry.m_sName)) return SetAllocError(KX_LOC("KxDatabase::Reload()"));
      m_pSetManager->DeleteSet(entry.m_iID);
      m_pSetManager->IncrementChangeCounter();
      continue;
    }
    // Reading the metadata again has dropped the record of a set that the file does not know, so a
    // new one is made under the old ID. Until the array has accepted it, it has to be deleted here
    // on failure.
    if (!info) {
      info = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataSetInfo;
      if (!info) return SetAllocError(KX_LOC("KxDatabase::Reload()"));
      info->m_iID = entry.m_iID;
      if (m_pMetaData->m_apSetInfo.Add(info) < 0) {
        delete info;
        return SetAllocError(KX_LOC("KxDatabase::Reload()"));
      }
    }
    // Also overwrites a record that came from the file, since the set was modified here and the
    // kept data describes it.
    info->m_sName = entry.m_sName;
    info->m_sDescription = entry.m_sDescription;
    info->m_type = entry.m_type;
    info->m_iNumItems = entry.m_iNumItems;
  }
  return true;
}

// Frees memory according to two switches of the manager: whole states that nobody else holds, and
// unused results in the states that remain. Without a manager or an interface it does nothing and
// reports success.
bool KxDatabase::DeleteStates()
{
  if (!m_pInterface || !m_pParent) return true;
  KxIntPairArray scalarKeys, vectorKeys;
  const bool deleteResults = m_pParent->GetDeleteUnusedResults();
  const bool deleteStates = m_pParent->GetDeleteUnusedStates();
  // Asked once, before the loop, so every state is thinned by the same keys. Without a source both
  // lists stay empty.
  if (deleteResults && m_pParent->GetUsedResultSource())
    m_pParent->GetUsedResultSource()->GetUsedResultKeys(this, scalarKeys, vectorKeys);
  // Downwards, so that removing a state does not shift those still to be visited.
  for (int i = GetNumStates() - 1; i >= 0; i--) {
    KxDataState* state = m_paStates->GetAt(i);
    if (!state) continue;
    // A count of 1 is the reference of the state array itself, so no frame uses the state. With a
    // count of 3, two others still hold it and at most its unused results go. The same applies to
    // an unreferenced state while deleting states is switched off.
    if (KxRefCountClass::GetRefCount(state) == 1 && deleteStates) {
      Detail(u"State %d, ID: %d  deleted", i, state->GetID());
      RemoveState(i);
    } else if (deleteResults) {
      const int removed = state->DeleteUnusedResults(scalarKeys, vectorKeys);
      if (removed > 0) Detail(u"State %d, ID %d:  %d results deleted", i, state->GetID(), removed);
    }
  }
  return true;
}

// Empties states, metadata and sets, in the order the destructor uses. The interface, the file
// names, the stamps and the remembered scale factors stay.
bool KxDatabase::Clear()
{
  if (m_paStates) m_paStates->RemoveAll();
  if (m_pMetaData) m_pMetaData->Clear();
  if (m_pSetManager) m_pSetManager->DeleteAllSets(0);
  return true;
}

// Reads the sets that are not loaded yet. Each needs a record in the metadata; the first unknown
// ID or failed read ends the call, and the sets added before it stay.
bool KxDatabase::AddSets(const KxIntArray& setIDs)
{
  if (!m_pInterface) return true;
  if (!m_pSetManager || !m_pMetaData) return SetAllocError(KX_LOC("KxDatabase::AddSets()"));
  for (int i = 0; i < setIDs.GetCount(); i++) {
    const int id = setIDs[i];
    if (id < 0 || m_pSetManager->GetSetByID(id)) continue;
    KxDataSetInfo* info = m_pMetaData->m_apSetInfo.GetByID(id);
    if (!info)
      return SetError(KX_LOC("KxDatabase::AddSets()"), KX_ERR_INCONSISTENT_DATA,
                      "Illegal set ID specified");
    KxDataFEMGeometryPtrArray geometries;
    // The interface is given the geometries loaded at this moment, each once, so the states a set
    // refers to should be loaded before it.
    GetFEMGeometries(geometries);
    KxFEMSetSpec spec;
    spec.SetSetID(id);
    for (int g = 0; g < geometries.GetSize(); g++) spec.AddGeometry(geometries.GetAt(g));
    KxDataSet* set = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataSet;
    if (!set) return SetAllocError(KX_LOC("KxDatabase::AddSets()"));
    // Sets are deleted directly instead of being released: until AddSet has accepted the set, this
    // method owns it.
    if (!m_pInterface->GetSet(spec, set, nullptr)) {
      delete set;
      return SetErrorFrom(KX_LOC("KxDatabase::AddSets()"), *m_pInterface,
                          u"Error reading set. ID: %d.", id);
    }
    // A record that carries the largest int as its count gets the real number now that the set has
    // been read; other counts are left alone.
    if (info->m_iNumItems == 2147483647) info->m_iNumItems = set->GetNumItems();
    Detail(u"Set loaded from current interface. ID: %d", id);
    if (m_pSetManager->AddSet(set) < 0) {
      delete set;
      return SetAllocError(KX_LOC("KxDatabase::AddSets()"));
    }
  }
  return true;
}

// ---------------------------------------------------------------- scale factors

float KxDatabase::GetDisplacementScaleFactor(int displacementID) const
{
  // IDs and factors are two parallel arrays. An ID that was never set gives the undefined value,
  // not 1, so callers can tell no factor from a factor of 1.
  const int index = m_aiScaleFactorIDs.Find(displacementID);
  return index >= 0 ? m_afScaleFactors[index] : KX_FLOAT_UNDEFINED;
}

// Applies the factor to the states loaded now and remembers it, so that LoadModel can apply it to
// displacements read later. The vector key is passed to the states but not remembered.
void KxDatabase::SetDisplacementScaleFactor(float factor, int displacementID,
                                            const KxIntCoord2D& vectorKey)
{
  for (int i = 0; i < GetNumStates(); i++)
    if (KxDataState* state = m_paStates->GetAt(i))
      state->SetDisplacementScaleFactor(factor, displacementID, vectorKey);
  const int index = m_aiScaleFactorIDs.Find(displacementID);
  if (index >= 0) {
    m_afScaleFactors[index] = factor;
    return;
  }
  // Both arrays must keep the same length. If the factor cannot be added, the ID just added is
  // taken back, otherwise a later lookup would read past the factors.
  if (m_aiScaleFactorIDs.Add(displacementID) && !m_afScaleFactors.Add(factor))
    m_aiScaleFactorIDs.Remove(m_aiScaleFactorIDs.GetCount() - 1, 1);
}

// Only forgets the factors for later loads; the states already scaled are not touched.
void KxDatabase::ClearDisplacementScaleFactors()
{
  m_aiScaleFactorIDs.Free();
  m_afScaleFactors.Free();
}

// Runs after each reading of the metadata. A default other than 1 replaces a factor set for that
// ID before; a default of 1 changes nothing, so an earlier factor stays in force.
void KxDatabase::ApplyMetaDataScaleFactors()
{
  if (!m_pMetaData) return;
  const KxDataResultInfoINPArray& infos = m_pMetaData->m_apDisplacementInfo;
  for (int i = 0; i < infos.GetSize(); i++) {
    const KxDataResultInfo* info = infos.GetAt(i);
    if (info && !KxFloatEqual(info->m_fDefaultScaleFactor, 1.0f))
      SetDisplacementScaleFactor(info->m_fDefaultScaleFactor, info->m_iID, KxIntCoord2D());
  }
}

// ---------------------------------------------------------------- conversion

bool KxDatabase::CreateVectorResult(int displacementID, bool keep, bool replace)
{
  // A model that does not hold the displacement has nothing to convert; only a model
  // that holds it and still fails has run out of memory.
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    for (int m = 0; state && m < state->GetNumModels(); m++) {
      KxDataFEMModel* model = state->GetModelAt(m);
      if (!model || !model->GetGeometry() || !model->GetDisplacements(displacementID)) continue;
      if (!model->CreateVectorResult(displacementID, keep, replace))
        return SetAllocError(KX_LOC("KxDatabase::CreateVectorResult()"));
    }
  }
  if (!m_pMetaData) return true;
  // The metadata follows the models: the result now has to be listed as a vector result, or a
  // later AddState would refuse its ID. Without a displacement record there is nothing to list.
  const int index = m_pMetaData->m_apDisplacementInfo.FindIndexByID(displacementID);
  if (index < 0) return true;
  // Converting twice (keep on) must not list the vector result twice.
  if (!m_pMetaData->m_apVectorInfo.GetByID(displacementID)) {
    KxDataResultInfo* copy =
        KxAllocationFailsNow()
            ? nullptr
            : new (std::nothrow) KxDataResultInfo(*m_pMetaData->m_apDisplacementInfo.GetAt(index));
    if (!copy) return SetAllocError(KX_LOC("KxDatabase::CreateVectorResult()"));
    // The copy keeps the ID and name of the displacement, so the vector result is found under the
    // same number; only its type is changed.
    copy->m_resultType = 1;
    if (m_pMetaData->m_apVectorInfo.Add(copy) < 0) {
      delete copy;
      return SetAllocError(KX_LOC("KxDatabase::CreateVectorResult()"));
    }
  }
  // Removed after the copy has been made from it. The index is still valid, because nothing in
  // between changes the displacement list.
  if (!keep) m_pMetaData->m_apDisplacementInfo.RemoveAt(index, 1, true);
  return true;
}

// ---------------------------------------------------------------- questions

namespace kxdatabase {

bool Admits(const KxIntArray* filter, int id)
{
  // A filter that is null or empty admits every ID.
  return !filter || filter->GetCount() == 0 || filter->Find(id) >= 0;
}

}  // namespace kxdatabase

// The first match in state order, searched anew at each call. LoadModel uses it to share
// geometries between states, and the lookups of users' IDs depend on it as well.
KxDataFEMGeometry* KxDatabase::GetFEMGeometry(int geometryID) const
{
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    KxDataFEMGeometry* geometry = state ? state->GetFEMGeometry(geometryID) : nullptr;
    if (geometry) return geometry;
  }
  return nullptr;
}

// Adds to what the array already holds and lists each geometry object once, even when many states
// share it. Two different objects with the same ID are both listed.
void KxDatabase::GetFEMGeometries(KxDataFEMGeometryPtrArray& out, const KxIntArray* stateIDs,
                                  const KxIntArray* modelIDs) const
{
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    if (!state || !kxdatabase::Admits(stateIDs, state->GetID())) continue;
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      if (!model || !model->GetGeometry() || !kxdatabase::Admits(modelIDs, model->GetID()))
        continue;
      bool present = false;
      for (int g = 0; g < out.GetSize() && !present; g++)
        present = out.GetAt(g) == model->GetGeometry();
      if (!present) out.Add(model->GetGeometry());
    }
  }
}

// Among n geometries at most n IDs from 0 to n - 1 can be taken, so the search ends there. IDs {0,
// 1, 3} give 2, and {0, 1, 2} give 3.
int KxDatabase::GetFirstFreeGeometryID() const
{
  KxDataFEMGeometryPtrArray geometries;
  GetFEMGeometries(geometries);
  const int n = geometries.GetSize();
  for (int id = 0; id < n; id++) {
    bool used = false;
    for (int g = 0; g < n && !used; g++) used = geometries.GetAt(g)->GetID() == id;
    if (!used) return id;
  }
  return n;
}

// A geometry shared by several states is listed once and does not clash with itself; only
// different objects under one ID give false.
bool KxDatabase::HasUniqueGeometryIDs() const
{
  KxDataFEMGeometryPtrArray geometries;
  GetFEMGeometries(geometries);
  for (int a = 0; a < geometries.GetSize(); a++)
    for (int b = a + 1; b < geometries.GetSize(); b++)
      if (geometries.GetAt(a)->GetID() == geometries.GetAt(b)->GetID()) return false;
  return true;
}

void KxDatabase::GetFEMModels(int geometryID, KxDataFEMModelPtrArray& out,
                              const KxIntArray* stateIDs, const KxIntArray* modelIDs) const
{
  auto take = [&](KxDataFEMModel* model) {
    if (!model) return;
    // A negative geometry ID switches this test off, which also lets models without a geometry
    // through.
    if (geometryID >= 0 && (!model->GetGeometry() || model->GetGeometry()->GetID() != geometryID))
      return;
    for (int k = 0; k < out.GetSize(); k++)
      if (out.GetAt(k) == model) return;
    out.Add(model);
  };
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    // Unlike in GetFEMGeometries, a filter that is given but empty admits no state here.
    if (!state || (stateIDs && stateIDs->Find(state->GetID()) < 0)) continue;
    // With a filter the models come in the order of the filter within each state, otherwise in
    // slot order. An ID named twice gives the model once, because take tests for it.
    if (modelIDs)
      for (int k = 0; k < modelIDs->GetCount(); k++) take(state->GetModel((*modelIDs)[k]));
    else
      for (int m = 0; m < state->GetNumModels(); m++) take(state->GetModelAt(m));
  }
}

int KxDatabase::FindStateWithMostParts(const KxIntArray* stateIDs, const KxIntArray* modelIDs,
                                       KxDataState** out) const
{
  int most = 0;
  for (int i = 0; i < GetNumStates(); i++) {
    KxDataState* state = m_paStates->GetAt(i);
    if (!state || (stateIDs && stateIDs->Find(state->GetID()) < 0)) continue;
    const int n = state->GetNumParts(modelIDs);
    // Strictly greater, so the first of several equal states wins. When no state has a part the
    // result is 0 and out is not written, so the caller has to initialise it.
    if (n > most) {
      most = n;
      if (out) *out = state;
    }
  }
  return most;
}

void KxDatabase::GetPartItem(KxPartItem& item, int part, const KxIntArray* stateIDs,
                             const KxIntArray* modelIDs) const
{
  KxDataState* state = nullptr;
  // Part numbers can run further in one state than in another. Resolving them in the state with
  // the most parts gives each number that is valid anywhere a chance to be found.
  FindStateWithMostParts(stateIDs, modelIDs, &state);
  if (state)
    state->GetPartItem(item, part, modelIDs);
  else
    item = KxPartItem();
}

// -1 covers all failures alike: a geometry or part that is not loaded, an item type without IDs,
// and an index outside the part.
int KxDatabase::GetItemUserID(int itemType, const KxPartItem& item) const
{
  const KxIntArray* ids = kxdatabase::PartUserIDs(*this, itemType, item.key.a, item.key.b);
  if (!ids || item.item < 0 || item.item >= ids->GetCount()) return -1;
  return (*ids)[item.item];
}

bool KxDatabase::IsChosenState(const KxDataState* state, const KxIntArray* stateIDs) const
{
  if (!state) return false;
  if (!stateIDs) return true;
  // With a filter, a state counts only if it is the first one under its ID, so a second state with
  // the same ID is not used twice. Without a filter both are chosen.
  return stateIDs->Find(state->GetID()) >= 0 && GetState(state->GetID()) == state;
}

bool KxDatabase::GetBoundingBox(KxBoundingBox& out, int displacementID, int transformationID) const
{
  out.Reset();
  bool visited = false;
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    if (!state) continue;
    visited = true;
    // A box for each state, because the state resets the box it is given; passing out directly
    // would keep only the last state.
    KxBoundingBox box;
    state->GetBoundingBox(box, displacementID, transformationID);
    out.Add(box);
  }
  // Tells whether there was a state, not whether the box holds anything.
  return visited;
}

bool KxDatabase::GetCombinedElementVisibility(int visibilityID, const KxIntArray* stateIDs,
                                              int geometryID, int partIndex,
                                              KxUbyteArray& out) const
{
  // An element stays visible only if every chosen state and model with this result shows it: bytes
  // {1, 1, 0} and {1, 0, 1} give {1, 0, 0}. When nothing matches, the result is true and out is
  // left as it was.
  bool first = true;
  for (int i = 0; i < GetNumStates(); i++) {
    const KxDataState* state = m_paStates->GetAt(i);
    if (!IsChosenState(state, stateIDs)) continue;
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      const KxDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
      // The part is addressed by its index, so the geometry ID has to match first; the same index
      // in another geometry is another part.
      if (!geometry || geometry->GetID() != geometryID || partIndex < 0 ||
          partIndex >= geometry->GetNumParts())
        continue;
      const KxDataFEMPart* part = geometry->GetPart(partIndex);
      const KxDataVisibilityResult* result = model->GetVisibilityResult(visibilityID);
      if (!part || !part->GetElements() || !result || partIndex >= result->GetNumPartResults())
        continue;
      const KxUbyteArray* bytes =
          KxDataPartVisibilityResult::GetVisibilityOf(result->GetPartResult(partIndex));
      if (!bytes) continue;
      const int n = part->GetNumElements();
      // The first match sets the size and starts with everything visible; the later ones can only
      // hide. A match with another number of elements cannot be combined and gives false.
      if (first) {
        // A part without elements leaves an empty output (Alloc of 0 frees it).
        if (!out.Alloc(n, -1, true) && n > 0) return false;
        out.SetAll(1);
        first = false;
      } else if (out.GetCount() != n) {
        return false;
      }
      // The bytes may be fewer than the elements; those without a byte keep their value. Only the
      // lowest bit counts, so 3 is visible and 2 is hidden.
      const int count = n < bytes->GetCount() ? n : bytes->GetCount();
      for (int k = 0; k < count; k++)
        if (!((*bytes)[k] & 1)) out[k] = 0;
    }
  }
  return true;
}
