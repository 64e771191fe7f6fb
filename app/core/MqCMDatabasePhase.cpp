// The phase-response database of a frequency state whose displacement is stored as a
// real and an imaginary vector: the metadata steps.
#include <new>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqCMDatabase.h"

namespace {

// Pi as the single-precision constant the phase angles and their names are built from.
const double kPhasePi = 3.1415927410125732;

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
  return listed.GetCount() == 0 || listed.Find(id) >= 0;
}

// A state's result lists: an absent one takes every record, a present one (even empty)
// only those it names.
bool PhaseListed(const KxIntArray* listed, int id)
{
  return !listed || listed->Find(id) >= 0;
}

// The record joins the list, which then owns it; null when it could not be made or added.
template <class List, class T>
T* PhaseAdd(List& list, T* record)
{
  if (!record) return nullptr;
  if (list.Add(record) < 0) {
    delete record;
    return nullptr;
  }
  return record;
}

int PhaseLargestID(const KxDataResultInfoINPArray& list)
{
  int largest = 0;
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i] && list[i]->m_iID > largest) largest = list[i]->m_iID;
  return largest;
}

}  // namespace

bool MqCMDatabase::FindComplexDisplacement(const KxDatabaseMetaData& meta, int* realID,
                                           int* imaginaryID)
{
  *realID = -1;
  *imaginaryID = -1;
  const char16_t* error = nullptr;
  const KxDataResultInfoINPArray& vectors = meta.m_apVectorInfo;
  for (int i = 0; i < vectors.GetSize() && !error; i++) {
    const KxDataResultInfo* info = vectors[i];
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
  if (!error && *imaginaryID < 0) error = u"Complex displacement imaginary component not found";
  if (!error && *realID < 0) error = u"Complex displacement real component not found";
  if (!error) return true;
  ReportError(u"%s", error);
  ReportError(u"Did not find real and imaginary components of the displacement");
  return false;
}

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
    KxDataFEMGeometryInfo* copy =
        PhaseAdd(target.m_apFEMGeometryInfo, new (std::nothrow) KxDataFEMGeometryInfo());
    if (!copy) return false;
    *copy = *geometry;
  }
  const int v = allResults ? PhaseLargestID(source.m_apVectorInfo) + 1 : 1;
  *vectorID = v;
  const KxIntArray displacements(v);
  for (int k = 0; k < steps; k++) {
    KxDataStateInfo* phase = PhaseAdd(target.m_apStateInfo, new (std::nothrow) KxDataStateInfo());
    if (!phase) return false;
    const double angle = k * 2.0 * kPhasePi / steps;
    phase->m_iID = k + 1;
    phase->m_refType = 3;
    phase->m_fReferenceValue = float(angle);
    phase->m_sName = KxString::Formatted(u"Phase Angle %g deg", angle * 180.0 / kPhasePi);
    phase->m_aiModelIDs = state.m_aiModelIDs;
    phase->m_aiGeometryIDs = state.m_aiGeometryIDs;
    if (!phase->SetDisplacementResultIDs(&displacements)) return false;
  }
  if (allResults) {
    for (int i = 0; i < source.m_apScalarInfo.GetSize(); i++) {
      const KxDataResultInfo* info = source.m_apScalarInfo[i];
      if (!info || info->m_bGroup || IsDisplacementComponentScalar(info->m_sName) ||
          !PhaseListed(state.GetScalarResultIDs(), info->m_iID))
        continue;
      if (!PhaseAdd(target.m_apScalarInfo, new (std::nothrow) KxDataResultInfo(*info)))
        return false;
    }
    for (int i = 0; i < source.m_apVectorInfo.GetSize(); i++) {
      const KxDataResultInfo* info = source.m_apVectorInfo[i];
      if (!info || info->m_bGroup || info->m_sName == KxString(u"Displacement") ||
          !PhaseListed(state.GetVectorResultIDs(), info->m_iID))
        continue;
      if (!PhaseAdd(target.m_apVectorInfo, new (std::nothrow) KxDataResultInfo(*info)))
        return false;
    }
  }
  KxDataResultInfo* vector = PhaseAdd(target.m_apVectorInfo, new (std::nothrow) KxDataResultInfo());
  if (!vector) return false;
  vector->m_iID = v;
  vector->m_resultType = 1;
  vector->m_mappingType = 1;
  vector->m_sName = KxString::Formatted(u"Displacement (ID %d) (nodes)", v);
  return true;
}
