// The phase-response database of a frequency state whose displacement is stored as a
// real and an imaginary vector: the metadata steps.
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFExport.h"
#include "KxFrame.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxQBusyGuard.h"
#include "KxQString.h"
#include "MqApplicationCore.h"
#include "MqCMDatabase.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

// Pi as the single-precision constant the phase angles and their names are built from.
const double kPhasePi = 3.1415927410125732;

// Compares whole names, so "X Displacement" matches but "X Displacement (ID 6) (nodes)" does not.
// Both the metadata step and the loading step skip these scalars when all results are taken,
// because the new database gets component scalars computed from its own phase vectors.
bool IsDisplacementComponentScalar(const KxString& name)
{
  static const char16_t* const kNames[] = {
      u"X Displacement",  u"Y Displacement",  u"Z Displacement",  u"RX Displacement",
      u"RY Displacement", u"RZ Displacement", u"All Displacement"};
  for (const char16_t* entry : kNames)
    if (name == KxString(entry)) return true;
  return false;
}

// A state's model and geometry lists: an empty one takes every record.
bool PhaseListed(const KxIntArray& listed, int id)
{
  // Here empty means no restriction, unlike the pointer overload below, where an empty list takes
  // nothing. With the list {2, 5}, ID 5 passes and ID 3 does not; with {} both pass.
  return listed.GetCount() == 0 || listed.Find(id) >= 0;
}

// A state's result lists: an absent one takes every record, a present one (even empty)
// only those it names.
bool PhaseListed(const KxIntArray* listed, int id)
{
  // The null test has to come first: absent and empty are different answers here.
  return !listed || listed->Find(id) >= 0;
}

// The record joins the list, which then owns it; null when it could not be made or added.
template <class List, class T>
T* PhaseAdd(List& list, T* record)
{
  // Accepts the null of a failed nothrow allocation, so callers can pass `new` directly and make
  // one check for both kinds of failure.
  if (!record) return nullptr;
  // A negative index means the list did not take the record, so it still belongs to this function
  // and is deleted here. Callers must not touch the record after a null return.
  if (list.Add(record) < 0) {
    delete record;
    return nullptr;
  }
  return record;
}

// Gives 0 for an empty list, so callers that add 1 start numbering at 1. For the IDs 3, 7 and 5
// the result is 7 and the next free ID is 8. Null entries are skipped.
int PhaseLargestID(const KxDataResultInfoINPArray& list)
{
  int largest = 0;
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i] && list[i]->m_iID > largest) largest = list[i]->m_iID;
  return largest;
}

}  // namespace

// Scans the vector descriptions once and remembers the ID for each marker. Both outputs start at
// -1, which doubles as the "not found yet" test, so they are meaningful to the caller only when
// the result is true.
bool MqCMDatabase::FindComplexDisplacement(const KxDatabaseMetaData& meta, int* realID,
                                           int* imaginaryID)
{
  *realID = -1;
  *imaginaryID = -1;
  const char16_t* error = nullptr;
  const KxDataResultInfoINPArray& vectors = meta.m_apVectorInfo;
  // The loop condition includes the error, so the scan ends at the first duplicate.
  for (int i = 0; i < vectors.GetSize() && !error; i++) {
    const KxDataResultInfo* info = vectors[i];
    // The match is on substrings: "Displacement (Real)" qualifies, and so does a longer name that
    // contains both pieces. Group records are passed over.
    if (!info || info->m_bGroup || info->m_sName.Find(KxString(u"Displacement")) < 0) continue;
    if (info->m_sName.Find(KxString(u"(Real)")) >= 0) {
      if (*realID >= 0) error = u"Found multiple complex displacement real components in database";
      *realID = info->m_iID;
    }
    if (info->m_sName.Find(KxString(u"(Imaginary)")) >= 0) {
      if (*imaginaryID >= 0)
        error = u"Found multiple complex displacement imaginary components in database";
      *imaginaryID = info->m_iID;
    }
  }
  // The missing-part checks run only when no duplicate was found, so one specific reason is
  // reported. If both parts are missing, the imaginary one is named.
  if (!error && *imaginaryID < 0) error = u"Complex displacement imaginary component not found";
  if (!error && *realID < 0) error = u"Complex displacement real component not found";
  if (!error) return true;
  ReportError(u"%s", error);
  ReportError(u"Did not find real and imaginary components of the displacement");
  return false;
}

// Works on descriptions only; no result values are touched. The later steps depend on it:
// CreatePhaseStates makes one state per phase record and uses the result lists filled here as its
// filter. On false the target keeps the records added so far, and the caller discards the whole
// database.
bool MqCMDatabase::InitPhaseMetaData(const KxDatabaseMetaData& source, const KxDataStateInfo& state,
                                     int steps, bool allResults, KxDatabaseMetaData& target,
                                     int* vectorID)
{
  for (int i = 0; i < source.m_apFEMModelInfo.GetSize(); i++) {
    const KxDataFEMModelInfo* model = source.m_apFEMModelInfo[i];
    if (!model || !PhaseListed(state.m_aiModelIDs, model->GetID())) continue;
    if (!PhaseAdd(target.m_apFEMModelInfo, new (std::nothrow) KxDataFEMModelInfo(*model)))
      return false;
  }
  for (int i = 0; i < source.m_apFEMGeometryInfo.GetSize(); i++) {
    const KxDataFEMGeometryInfo* geometry = source.m_apFEMGeometryInfo[i];
    if (!geometry) continue;
    // A geometry record may serve several geometry IDs: it is taken when it serves one
    // the state lists.
    bool listed = state.m_aiGeometryIDs.GetCount() == 0;
    for (int k = 0; !listed && k < state.m_aiGeometryIDs.GetCount(); k++)
      listed = geometry->HasGeometryID(state.m_aiGeometryIDs[k]);
    if (!listed) continue;
    // The record joins the list before it is filled, so from this point the list owns it and only
    // the allocation needs checking.
    KxDataFEMGeometryInfo* copy =
        PhaseAdd(target.m_apFEMGeometryInfo, new (std::nothrow) KxDataFEMGeometryInfo());
    if (!copy) return false;
    *copy = *geometry;
  }
  // With all results the copied vector descriptions keep their source IDs, so the new vector must
  // be numbered past them. The maximum is taken over the whole source list, not just the state's
  // share: source vectors 1, 2 and 5 give 6.
  const int v = allResults ? PhaseLargestID(source.m_apVectorInfo) + 1 : 1;
  *vectorID = v;
  const KxIntArray displacements(v);
  for (int k = 0; k < steps; k++) {
    KxDataStateInfo* phase = PhaseAdd(target.m_apStateInfo, new (std::nothrow) KxDataStateInfo());
    if (!phase) return false;
    // k * 2.0 makes the expression floating point before the division by steps. With 8 steps, k =
    // 1 gives about 0.785 rad and the name "Phase Angle 45 deg". The last step is k = 7 at 315
    // degrees; 360 is left out because it would repeat step 0.
    const double angle = k * 2.0 * kPhasePi / steps;
    phase->m_iID = k + 1;
    phase->m_refType = 3;
    // The angle is kept in radians, and ComputePhaseVectors reads it back from this field. Storing
    // degrees here would change every computed vector.
    phase->m_fReferenceValue = float(angle);
    phase->m_sName = KxString::Formatted(u"Phase Angle %g deg", angle * 180.0 / kPhasePi);
    // The states keep the source's model and geometry IDs, which match the model and geometry
    // records copied above.
    phase->m_aiModelIDs = state.m_aiModelIDs;
    phase->m_aiGeometryIDs = state.m_aiGeometryIDs;
    if (!phase->SetDisplacementResultIDs(&displacements)) return false;
  }
  if (allResults) {
    for (int i = 0; i < source.m_apScalarInfo.GetSize(); i++) {
      const KxDataResultInfo* info = source.m_apScalarInfo[i];
      // A scalar is copied when it is no group, is not one of the source's displacement components
      // and belongs to the state. An absent state list counts as belonging.
      if (!info || info->m_bGroup || IsDisplacementComponentScalar(info->m_sName) ||
          !PhaseListed(state.GetScalarResultIDs(), info->m_iID))
        continue;
      if (!PhaseAdd(target.m_apScalarInfo, new (std::nothrow) KxDataResultInfo(*info)))
        return false;
    }
    for (int i = 0; i < source.m_apVectorInfo.GetSize(); i++) {
      const KxDataResultInfo* info = source.m_apVectorInfo[i];
      // Only the exact name "Displacement" is dropped. "Displacement (Real)" and "Displacement
      // (Imaginary)" differ from it and are kept if the state lists them.
      if (!info || info->m_bGroup || info->m_sName == KxString(u"Displacement") ||
          !PhaseListed(state.GetVectorResultIDs(), info->m_iID))
        continue;
      if (!PhaseAdd(target.m_apVectorInfo, new (std::nothrow) KxDataResultInfo(*info)))
        return false;
    }
  }
  // Added in both modes, since this is the vector the whole command computes.
  KxDataResultInfo* vector = PhaseAdd(target.m_apVectorInfo, new (std::nothrow) KxDataResultInfo());
  if (!vector) return false;
  vector->m_iID = v;
  vector->m_resultType = 1;
  vector->m_mappingType = 1;
  // For ID 6 the name is "Displacement (ID 6) (nodes)". CreatePhaseDisplacements reuses it for the
  // displacement and as the ending of the four scalar names.
  vector->m_sName = KxString::Formatted(u"Displacement (ID %d) (nodes)", v);
  return true;
}

namespace {

// (ID, section) of a result for each of its sections, or (ID, -1) without sections.
void PhaseKeys(const KxDataResultInfo& info, KxIntPairArray& keys)
{
  // A result with ID 4 and sections 1 and 2 gives (4, 1) and (4, 2); without sections it gives the
  // single key (4, -1). Keys are appended, so several results can be collected in one array.
  if (info.m_aiResultSectionIDs.GetCount() == 0) keys.Add(KxIntCoord2D(info.m_iID, -1));
  for (int i = 0; i < info.m_aiResultSectionIDs.GetCount(); i++)
    keys.Add(KxIntCoord2D(info.m_iID, info.m_aiResultSectionIDs[i]));
}

// The model's first vector result with the ID, whatever its section.
const KxDataVectorResult* PhaseVectorByID(const KxDataFEMModel& model, int id)
{
  for (int i = 0; i < model.GetNumVectorResults(); i++)
    if (model.GetVectorResultAt(i) && model.GetVectorResultAt(i)->GetResultID().first == id)
      return model.GetVectorResultAt(i);
  return nullptr;
}

// Only the ID is compared, so every section of a described result passes.
bool PhaseListsResult(const KxDataResultInfoINPArray& list, int id)
{
  return list.GetByID(id) != nullptr;
}

}  // namespace

// Decides which results the source state must hold in memory, then has the database load them. The
// two IDs it hands back are needed later by ComputePhaseVectors.
bool MqCMDatabase::LoadPhaseSourceState(KxDatabase* database, const KxDataStateInfo& state,
                                        bool allResults, int* realID, int* imaginaryID)
{
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  if (!FindComplexDisplacement(meta, realID, imaginaryID)) return false;
  const KxIntArray* listed = state.GetVectorResultIDs();
  // The metadata describes the whole database, so finding both parts there does not mean this
  // state has them. A null list sets no restriction; otherwise both IDs must be in it.
  if (listed && (listed->Find(*realID) < 0 || listed->Find(*imaginaryID) < 0)) {
    ReportError(
        u"Did not find real and imaginary components of the displacement in the "
        u"source state");
    return false;
  }
  // The load specification holds the addresses of these arrays, so they must live until AddState
  // has returned.
  KxIntPairArray scalars, vectors, elements;
  KxIntArray transformations, visibility;
  KxStateLoadSpec spec;
  spec.m_paVectorKeys = &vectors;
  if (!allResults) {
    // GetByID can be dereferenced without a check because both IDs were just read from records of
    // this same list.
    PhaseKeys(*meta.m_apVectorInfo.GetByID(*realID), vectors);
    PhaseKeys(*meta.m_apVectorInfo.GetByID(*imaginaryID), vectors);
  } else {
    for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++) {
      const KxDataResultInfo* info = meta.m_apScalarInfo[i];
      if (info && !info->m_bGroup && !IsDisplacementComponentScalar(info->m_sName) &&
          PhaseListed(state.GetScalarResultIDs(), info->m_iID))
        PhaseKeys(*info, scalars);
    }
    // Vectors are requested without looking at the state's list. The selection for the new
    // database happens elsewhere: InitPhaseMetaData describes the state's vectors, and
    // CreatePhaseStates shares only described ones.
    for (int i = 0; i < meta.m_apVectorInfo.GetSize(); i++)
      if (meta.m_apVectorInfo[i] && !meta.m_apVectorInfo[i]->m_bGroup)
        PhaseKeys(*meta.m_apVectorInfo[i], vectors);
    for (int i = 0; i < meta.m_apElementResultInfo.GetSize(); i++)
      if (meta.m_apElementResultInfo[i] && !meta.m_apElementResultInfo[i]->m_bGroup)
        PhaseKeys(*meta.m_apElementResultInfo[i], elements);
    for (int i = 0; i < meta.m_apTransformationInfo.GetSize(); i++)
      if (meta.m_apTransformationInfo[i])
        transformations.Add(meta.m_apTransformationInfo[i]->m_iID);
    for (int i = 0; i < meta.m_apVisibilityResultInfo.GetSize(); i++)
      if (meta.m_apVisibilityResultInfo[i]) visibility.Add(meta.m_apVisibilityResultInfo[i]->m_iID);
    // These lists are attached only when all results are wanted. Otherwise the specification names
    // nothing but the vector keys of the two displacement parts.
    spec.m_paScalarKeys = &scalars;
    spec.m_paElementKeys = &elements;
    spec.m_paiTransformationIDs = &transformations;
    spec.m_paiVisibilityIDs = &visibility;
  }
  KxQBusyGuard busy;
  if (!database->AddState(state.m_iID, &spec, false, busy.GetProgress())) {
    ReportError(database, u"Failed to load state.");
    return false;
  }
  return true;
}

// Builds one state per phase record of the target's metadata, so InitPhaseMetaData must have run
// and the source state must be loaded. Each phase state refers to the same geometry and result
// objects as the source, which means changing one of them through a phase state would change the
// source too.
bool MqCMDatabase::CreatePhaseStates(KxDatabase* source, int stateID, KxDatabase* target)
{
  const KxDataState* loaded = source->GetState(stateID);
  const KxDatabaseMetaData& meta = *target->GetMetaData();
  if (!loaded || !target->GetStates()) return false;
  for (int s = 0; s < meta.m_apStateInfo.GetSize(); s++) {
    auto* state = new (std::nothrow) KxDataState();
    if (!state) return false;
    state->SetID(meta.m_apStateInfo[s]->m_iID);
    // A state the list refused still belongs to this function and is released here. Once accepted
    // it is filled in place, and a later failure leaves it in the target for the caller to drop.
    if (target->GetStates()->Add(state) < 0) {
      KxRefCountClass::Release(state);
      return false;
    }
    for (int m = 0; m < loaded->GetNumModels(); m++) {
      const KxDataFEMModel* from = loaded->GetModelAt(m);
      if (!from) continue;
      auto* model = new (std::nothrow) KxDataFEMModel();
      if (!model) return false;
      // ComputePhaseVectors looks up the source model by this ID, so it must equal the source's.
      model->SetID(from->GetID());
      if (state->AddModel(model) < 0) return false;
      model->SetGeometry(from->GetGeometry());
      // The kept results are shared with the source state, not copied.
      for (int i = 0; i < from->GetNumScalarResults(); i++) {
        KxDataScalarResult* result = from->GetScalarResultAt(i);
        // The add is part of the condition: it runs only for a described result, and a negative
        // index ends the step. Without all results the metadata step adds no scalar descriptions.
        if (result && PhaseListsResult(meta.m_apScalarInfo, result->GetResultID().first) &&
            model->AddScalarResult(result) < 0)
          return false;
      }
      for (int i = 0; i < from->GetNumVectorResults(); i++) {
        KxDataVectorResult* result = from->GetVectorResultAt(i);
        if (result && PhaseListsResult(meta.m_apVectorInfo, result->GetResultID().first) &&
            model->AddVectorResult(result) < 0)
          return false;
      }
      for (int i = 0; i < from->GetNumTransformations(); i++) {
        KxDataTransformations* result = from->GetTransformationsAt(i);
        if (result && meta.m_apTransformationInfo.GetByID(result->GetID()) &&
            model->AddTransformations(result) < 0)
          return false;
      }
      // Visibility results are shared without consulting the target's metadata, unlike the three
      // lists above.
      for (int i = 0; i < from->GetNumVisibilityResults(); i++)
        if (from->GetVisibilityResultAt(i) &&
            model->AddVisibilityResult(from->GetVisibilityResultAt(i)) < 0)
          return false;
    }
  }
  return true;
}

// Gives every model a vector result with one part record per geometry part, added in geometry
// order. That order is the contract: ComputePhaseVectors uses the same part index for the
// geometry, the source vectors and these records. The records hold no vectors yet.
bool MqCMDatabase::CreatePhaseVectorResults(KxDatabase* target, int vectorID)
{
  for (int s = 0; s < target->GetNumStates(); s++) {
    const KxDataState* state = target->GetStateAt(s);
    for (int m = 0; state && m < state->GetNumModels(); m++) {
      KxDataFEMModel* model = state->GetModelAt(m);
      const KxDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
      if (!geometry) return false;
      auto* result = new (std::nothrow) KxDataVectorResult();
      if (!result) return false;
      // Section -1 marks a result without sections, the same convention as in PhaseKeys.
      result->SetResultID(KxIntCoord2D(vectorID, -1));
      if (model->AddVectorResult(result) < 0) return false;
      for (int p = 0; p < geometry->GetNumParts(); p++) {
        auto* part = new (std::nothrow) KxDataPartVectorResult();
        if (!part) return false;
        part->SetResultMapping(1);
        if (result->AddPartResult(part) < 0) return false;
      }
    }
  }
  return true;
}

// Evaluates the harmonic motion at each state's angle. At 0 degrees the result is the real part,
// at 90 degrees the negated imaginary part: Re = (1, 0, 0) and Im = (0, 2, 0) give (0, -2, 0)
// there. It needs the loaded source state and the part records made by CreatePhaseVectorResults.
bool MqCMDatabase::ComputePhaseVectors(KxDatabase* source, int stateID, KxDatabase* target,
                                       int vectorID, int realID, int imaginaryID)
{
  const KxDataState* loaded = source->GetState(stateID);
  if (!loaded) return false;
  for (int s = 0; s < target->GetNumStates(); s++) {
    const KxDataState* state = target->GetStateAt(s);
    const KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    if (!info) return false;
    // Radians, as InitPhaseMetaData stored them. Sine and cosine are constant for a state, so they
    // are computed once outside the node loops.
    const double angle = double(info->m_fReferenceValue);
    const float c = float(std::cos(angle));
    const float sine = float(std::sin(angle));
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      // Models are paired by ID rather than by position, because CreatePhaseStates skips null
      // source models and positions may therefore differ.
      const KxDataFEMModel* from = model ? loaded->GetModel(model->GetID()) : nullptr;
      const KxDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
      const KxDataVectorResult* re = from ? PhaseVectorByID(*from, realID) : nullptr;
      const KxDataVectorResult* im = from ? PhaseVectorByID(*from, imaginaryID) : nullptr;
      const KxDataVectorResult* out = model ? PhaseVectorByID(*model, vectorID) : nullptr;
      if (!geometry || !re || !im || !out) return false;
      for (int p = 0; p < geometry->GetNumParts(); p++) {
        const KxDataFEMPart* part = geometry->GetPart(p);
        const int nodes = part ? part->GetNumNodes() : 0;
        // A missing part or one without nodes is no error; its record simply stays empty.
        if (nodes < 1) continue;
        const KxVectorArray* a = re->GetPartVectors(p);
        const KxVectorArray* b = im->GetPartVectors(p);
        // Within this loop `target` is the part's result record and hides the database parameter
        // of the same name.
        KxDataPartVectorResult* target = out->GetPartResult(p);
        // Both source arrays must cover every node before they are indexed below; longer ones are
        // accepted and the surplus is ignored. The output is sized here, ahead of the SetVector
        // calls.
        if (!a || !b || !target || a->GetCount() < nodes || b->GetCount() < nodes ||
            !target->SetNumVectors(nodes, false))
          return false;
        for (int n = 0; n < nodes; n++) {
          const KxVector& x = (*a)[n];
          const KxVector& y = (*b)[n];
          target->SetVector(
              n, KxVector(c * x.x - sine * y.x, c * x.y - sine * y.y, c * x.z - sine * y.z));
        }
      }
    }
  }
  return true;
}

// Derives the deformed nodes and four scalars from the phase vectors, so it must run after
// ComputePhaseVectors. Descriptions are added to the metadata first, then the matching values to
// every model.
bool MqCMDatabase::CreatePhaseDisplacements(KxDatabase* target, int vectorID)
{
  KxDatabaseMetaData& meta = *target->GetMetaData();
  const KxDataResultInfo* vector = meta.m_apVectorInfo.GetByID(vectorID);
  if (!vector) {
    ReportError(u"Displacement result not found in phase-response database.");
    return false;
  }
  const KxString name = vector->m_sName;
  const int displacementID = PhaseLargestID(meta.m_apDisplacementInfo) + 1;
  // The four scalars take consecutive IDs after the largest one in use. If that is 12, they become
  // 13 to 16 for X, Y, Z and length; with no scalars they are 1 to 4.
  const int firstScalar = PhaseLargestID(meta.m_apScalarInfo) + 1;
  KxDataResultInfo* displacement =
      PhaseAdd(meta.m_apDisplacementInfo, new (std::nothrow) KxDataResultInfo());
  if (!displacement) return false;
  displacement->m_iID = displacementID;
  displacement->m_sName = name;
  displacement->m_resultType = 2;
  displacement->m_mappingType = 1;
  // The index q means the same quantity throughout this method: prefix, ID offset, model result
  // and part values. Reordering this array alone would put the wrong names on the values.
  const char16_t* const kPrefixes[4] = {u"X ", u"Y ", u"Z ", u"All "};
  for (int q = 0; q < 4; q++) {
    KxDataResultInfo* scalar = PhaseAdd(meta.m_apScalarInfo, new (std::nothrow) KxDataResultInfo());
    if (!scalar) return false;
    scalar->m_iID = firstScalar + q;
    scalar->m_sName = KxString(kPrefixes[q]) + name;
    scalar->m_mappingType = 1;
  }
  for (int s = 0; s < target->GetNumStates(); s++) {
    const KxDataState* state = target->GetStateAt(s);
    for (int m = 0; state && m < state->GetNumModels(); m++) {
      KxDataFEMModel* model = state->GetModelAt(m);
      const KxDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
      const KxDataVectorResult* phase = model ? PhaseVectorByID(*model, vectorID) : nullptr;
      if (!geometry || !phase) return false;
      auto* displaced = new (std::nothrow) KxDataDisplacements();
      if (!displaced) return false;
      displaced->SetID(displacementID);
      if (model->AddDisplacements(displaced) < 0) return false;
      KxDataScalarResult* scalars[4] = {};
      for (int q = 0; q < 4; q++) {
        scalars[q] = new (std::nothrow) KxDataScalarResult();
        if (!scalars[q]) return false;
        scalars[q]->SetResultID(KxIntCoord2D(firstScalar + q, -1));
        if (model->AddScalarResult(scalars[q]) < 0) return false;
      }
      for (int p = 0; p < geometry->GetNumParts(); p++) {
        const KxDataFEMPart* part = geometry->GetPart(p);
        const KxVectorArray* vectors = phase->GetPartVectors(p);
        const KxNodes* nodes = part ? part->GetNodes() : nullptr;
        // Stays 0 when the part has no nodes or no vectors, which leads to the skip further down.
        const int count = nodes && vectors ? nodes->GetNumNodes() : 0;
        // The part records are created before the skip, so even an empty part gets its place and
        // part indices stay aligned with the geometry.
        auto* moved = new (std::nothrow) KxDataPartDisplacements();
        if (!moved || displaced->AddPartDisplacements(moved) < 0) return false;
        KxDataPartScalarResult* values[4] = {};
        for (int q = 0; q < 4; q++) {
          values[q] = new (std::nothrow) KxDataPartScalarResult();
          if (!values[q] || scalars[q]->AddPartResult(values[q]) < 0) return false;
          values[q]->SetResultMapping(1);
        }
        if (count == 0 || vectors->GetCount() < count) continue;
        auto* positions = new (std::nothrow) KxNodes();
        if (!positions) return false;
        moved->SetDisplacements(positions);  // the record holds the nodes from here on
        // The nodes are copied because the geometry is shared with the source state. Displacements
        // are added to the copy's coordinates, and the undeformed positions stay as they are.
        KxVectorArray* coordinates =
            positions->Copy(*nodes) ? positions->GetCoordinates() : nullptr;
        if (!coordinates || coordinates->GetCount() < count) return false;
        for (int q = 0; q < 4; q++)
          if (!values[q]->SetNumResults(count, false)) return false;
        // A node at (10, 0, 0) with the vector (3, 4, 0) moves to (13, 4, 0), and its scalars are
        // X = 3, Y = 4, Z = 0 and length 5.
        for (int n = 0; n < count; n++) {
          const KxVector& v = (*vectors)[n];
          const KxVector& at = (*coordinates)[n];
          (*coordinates)[n] = KxVector(at.x + v.x, at.y + v.y, at.z + v.z);
          values[0]->SetValue(n, v.x);
          values[1]->SetValue(n, v.y);
          values[2]->SetValue(n, v.z);
          values[3]->SetValue(n, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        }
      }
    }
  }
  return true;
}

// Checks the view and its state, settles the file name, loads the source state, builds the new
// database in memory, exports it and lets it go. What the user sees afterwards is loaded from the
// file, not taken from the database built here.
int MqCMDatabase::CreatePhaseResponse(int steps, bool allResults, bool overwrite, bool autoLoad,
                                      const KxString& outputName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100010);
  if (!IsProjectLoaded()) return 17;
  // Without a step there is no phase state to compute.
  if (steps < 1) return ReportError(u"Illegal number of steps specified");
  MqView* view = GetActiveView(true);
  if (!view) return ReportError(u"No active view");
  // The current frame set may be of another kind; the cast then gives null and the command stops.
  auto* viewCase = dynamic_cast<MqViewCase*>(view->GetCurrentFrameSet());
  if (!viewCase) return ReportError(u"No active view case");
  KxDatabase* source = viewCase->GetDatabase();
  if (!source) return ReportError(u"No database.");
  const KxDatabaseMetaData* meta = source->GetMetaData();
  if (!meta) return ReportError(u"No metadata.");
  const KxFrame* frame = view->GetCurrentFrame();
  if (!frame) return ReportError(u"No current frame in view");
  const int stateID = frame->GetStateID();
  const KxDataStateInfo* state = meta->m_apStateInfo.GetByID(stateID);
  if (!state) return ReportError(u"No state info found for state id = %d", stateID);
  if (state->m_refType != 1)
    return ReportError(u"Phase response computation is only valid on frequency states.");
  const float frequency = state->m_fReferenceValue;

  KxString fileName;
  // The default name is built beside the database's first file. For C:\runs\beam.dat at 50 Hz with
  // 12 steps it is C:/runs/beam[phase][50-12].kxf. Backslashes are replaced first so the path
  // splits the same way on every platform.
  if (outputName.IsEmpty()) {
    KxString first = source->GetFileNames().GetCount() > 0 ? source->GetFileNames()[0] : KxString();
    first.Replace(u'\\', u'/');
    const std::filesystem::path path(KxQToQString(first).toStdString());
    const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : "";
    fileName = KxQToKxString(QString::fromStdString(folder)) +
               KxString::Formatted(u"%s[phase][%g-%d].kxf",
                                   ~KxQToKxString(QString::fromStdString(path.stem().string())),
                                   double(frequency), steps);
  } else {
    // The extension is appended unconditionally, so the name is expected without one.
    fileName = outputName + KxString(u".kxf");
  }
  if (QFileInfo::exists(KxQToQString(fileName))) {
    if (!overwrite)
      return ReportError(
          u"File %s already exists. Delete it on disk if you wish to recompute "
          u"the phase response database.",
          ~fileName);
    // Removal is tried before any state is loaded, so a file in use ends the command before the
    // costly work starts.
    if (!QFile::remove(KxQToQString(fileName)))
      return ReportError(u"File %s cannot be overwritten, maybe it is in use.", ~fileName);
  }

  int realID = -1, imaginaryID = -1;
  if (!LoadPhaseSourceState(source, *state, allResults, &realID, &imaginaryID))
    return ReportError(u"Failed to load source state to create phase response database.");

  MqDataManager* data = GetDataManager();
  // The smart pointer frees the partly built database on each early return below.
  std::unique_ptr<MqDatabase> target(new (std::nothrow) MqDatabase());
  if (!target || !target->GetMetaData() || !target->GetStates())
    return ReportError(u"Failed to allocate new database.");
  // Attached to the manager for its services, never added to its list.
  target->SetDataManager(data);
  target->SetID(data ? data->GetDatabases().GetFreeID() : 0);
  target->SetName(KxString::Formatted(u"Phase response at %g Hz", double(frequency)));
  target->GetMetaData()->SetAnalysisType(4);
  int vectorID = -1;
  // These steps build on each other and cannot be reordered: descriptions, then states, then empty
  // vector records, then their values, then what is derived from the values.
  if (!InitPhaseMetaData(*meta, *state, steps, allResults, *target->GetMetaData(), &vectorID))
    return ReportError(u"Failed initialize meta-data for the phase-response database");
  if (!CreatePhaseStates(source, stateID, target.get()))
    return ReportError(u"Failed to create states in phase-response database");
  if (!CreatePhaseVectorResults(target.get(), vectorID))
    return ReportError(u"Failed to create displacement results in phase-response database");
  if (!ComputePhaseVectors(source, stateID, target.get(), vectorID, realID, imaginaryID) ||
      !CreatePhaseDisplacements(target.get(), vectorID))
    return ReportError(u"Failed to compute phase response displacements");

  KxFExport writer;
  writer.SetFileName(fileName);
  KxIntPairArray keys;
  // Collected after CreatePhaseDisplacements has run, so the keys include the four new scalars as
  // well as any kept from the source.
  target->GetMetaData()->GetScalarResultSections(keys);
  for (int i = 0; i < keys.GetCount(); i++) writer.GetScalarResultKeys().Add(keys.Get(i));
  bool written;
  {
    KxQBusyGuard busy;
    written = writer.ExportDatabase(target.get(), busy.GetProgress());
  }
  target->SetFileName(fileName);
  // The in-memory database is dropped before the file is reported or loaded.
  target.reset();
  // A file that was not written completely is never loaded or reported as written.
  if (!written)
    return ReportError(&writer, u"Error writing phase response database to file %s", ~fileName);

  // The source state now holds the loaded results: the case's display model follows.
  RegenerateCase(viewCase);
  if (!autoLoad) {
    if (GetUILink()) GetUILink()->UpdateProjectWorkspace();
    return ReportInfo(u"Phase response states have been written to file %s.",
                      ~WrittenPath(fileName));
  }
  // The application's add road: the first case without a database shows the new one.
  MqApplicationCore* application = GetApplication();
  if (!application || !application->AddFile(fileName, KxString(u""), 0)) return 16;
  return ReportInfo(u"Phase response states added as new database");
}
