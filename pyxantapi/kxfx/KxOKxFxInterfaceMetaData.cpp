// The metadata of the active database: states, models, geometries and parts, results
// (with the components, magnitudes and principal values the reader derives itself),
// transformations, sections and sets.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxProgress.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace kxfxmeta {

// These are the type numbers stored in result blocks, so they are fixed by the file. The first six
// must stay contiguous, because GetResultInfo loops from kScalar to kElement. kNoSource lies
// outside that range and marks a result whose base could not be found.
const int kScalar = 0, kVector = 1, kDisplacement = 2, kVisibility = 3, kTensor = 4, kElement = 5,
          kNoSource = 6;

// A new record appended to its list; null (nothing kept) when either fails.
template <class Info, class List>
Info* Append(List& list)
{
  // A record that was appended belongs to the list, so callers fill it through the returned
  // pointer and never delete it. If Add fails, the record is deleted here, and the caller sees the
  // same null as for a failed allocation.
  Info* info = KxAllocationFailsNow() ? nullptr : new (std::nothrow) Info;
  if (info && list.Add(info) < 0) {
    delete info;
    info = nullptr;
  }
  return info;
}

// Returns null for a type outside 0 to 5. GetResultInfo relies on that to refuse a bad type read
// from a file; the places that dereference the answer at once pass only types already known to be
// valid.
KxDataResultInfoINPArray* ListOfType(KxDatabaseMetaData& meta, int type)
{
  switch (type) {
    case kScalar:
      return &meta.m_apScalarInfo;
    case kVector:
      return &meta.m_apVectorInfo;
    case kDisplacement:
      return &meta.m_apDisplacementInfo;
    case kVisibility:
      return &meta.m_apVisibilityResultInfo;
    case kTensor:
      return &meta.m_apTensorInfo;
    case kElement:
      return &meta.m_apElementResultInfo;
    default:
      return nullptr;
  }
}

// IDs are unique only within one list: scalar 3 and vector 3 can exist side by side. The caller
// must therefore pick the list of the right type first.
KxDataResultInfo* FindInfo(const KxDataResultInfoINPArray& list, int id)
{
  for (int i = 0; i < list.GetSize(); i++)
    if (list.GetAt(i) && list.GetAt(i)->m_iID == id) return list.GetAt(i);
  return nullptr;
}

// Gives an ID above all in use and does not fill gaps: IDs 0 and 4 give 5. An empty list gives 0,
// since the search starts at -1.
int NextID(const KxDataResultInfoINPArray& list)
{
  int largest = -1;
  for (int i = 0; i < list.GetSize(); i++)
    if (list.GetAt(i)) largest = std::max(largest, list.GetAt(i)->m_iID);
  return largest + 1;
}

// A negative count searches the whole list. A larger count than the list holds is cut down to its
// length, so no index runs past the end.
bool Contains(const KxIntArray& list, int value, int count = -1)
{
  const int n = count < 0 ? list.GetCount() : std::min(count, list.GetCount());
  for (int i = 0; i < n; i++)
    if (list[i] == value) return true;
  return false;
}

}  // namespace kxfxmeta

using namespace kxfxmeta;

// Runs the readers in the order their results depend on each other: geometry and states, results,
// transformations, then the sections, which are collected from the scalars and vectors just
// listed. The first failure ends the call with that reader's error. Missing metadata, database or
// geometry block is no error: nothing is filled in and the answer is true.
bool KxDataKxFxInterface::GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress)
{
  KxProgressSetPercent(progress, 0);
  if (!metaData || !m_pDatabase || !m_pDatabase->GetGeometryBlock()) return true;
  KxDatabaseMetaData& meta = *metaData;
  bool hasInfoBlock = false;
  // The two overloads are alternatives. This one uses the geometry info block and also reads the
  // states; only when there is no such block are geometry and states read separately below.
  // Running both would replace the lists already filled.
  if (!GetGeometryInfo(meta, &hasInfoBlock)) return false;
  if (!hasInfoBlock &&
      (!GetGeometryInfo(meta.m_apFEMGeometryInfo) || !GetStateInfo(meta.m_apStateInfo)))
    return false;
  KxProgressSetPercent(progress, 16);
  if (!GetResultInfo(meta)) return false;
  KxProgressSetPercent(progress, 33);
  if (!GetTransformationInfo(meta.m_apTransformationInfo)) return false;
  KxProgressSetPercent(progress, 50);
  if (!GetResultSectionInfo(meta.m_apResultSectionInfo, meta.m_apScalarInfo, meta.m_apVectorInfo))
    return false;
  KxProgressSetPercent(progress, 66);
  if (!GetSetInfo(meta.m_apSetInfo)) return false;
  KxProgressSetPercent(progress, 83);
  KxDataFEMModelInfo* model = Append<KxDataFEMModelInfo>(meta.m_apFEMModelInfo);
  if (!model) return SetError(KX_LOC("KxDataKxFxInterface::GetMetaData()"), KX_ERR_ALLOC, u"");
  // GetStateInfo enters model ID 1 for the states of a geometry block without a KxFx3 part, so
  // this ID and the one there must stay equal.
  model->m_iID = 1;
  model->m_sName = KxString(u"");
  model->m_bReadFromInterface = true;
  // Set as the default first and overwritten below when the states turn out to be time steps.
  meta.m_analysisType = 4;
  meta.m_sOccurrenceHeading = KxString(u"Step");
  meta.m_bPreComputedFeatures = HasPrecomputedItems() ? 1 : 0;
  meta.m_sAnalysisDescription = BuildDescription();
  // Only the first state's name decides, whatever its case: "Time = 0.5" gives the heading Time
  // for the whole database, while "Load 1" keeps Step even if later names mention time.
  if (meta.m_apStateInfo.GetSize() > 0 && meta.m_apStateInfo.GetAt(0) &&
      meta.m_apStateInfo.GetAt(0)->m_sName.ContainsNoCase(KxString(u"time"))) {
    meta.m_analysisType = 1;
    meta.m_sOccurrenceHeading = KxString(u"Time");
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// Without an access object all four answers stay at No.
KxString KxDataKxFxInterface::BuildDescription()
{
  bool compressed = false, signedArchive = false, password = false, binary = false;
  KxString signature(u"No");
  if (m_pAccess) {
    m_pAccess->GetFileDetails(&compressed, &signedArchive, &password, &binary);
    // A stored signature is shown as signed only once it has been checked.
    if (signedArchive) {
      // Verification can leave an error on the access object, but a bad signature is reported by
      // the word INVALID and must not make later calls look failed. The error is cleared only if
      // there was none before; otherwise an earlier, unrelated error would be lost.
      const bool hadError = m_pAccess->HasError();
      signature = m_pAccess->VerifyDigitalSignature() ? KxString(u"Yes") : KxString(u"INVALID");
      if (!hadError) m_pAccess->ClearError();
    }
  }
  auto yesNo = [](bool on) { return on ? u"Yes" : u"No"; };
  return KxString::Formatted(u"Compressed : %s Signed : %s Encrypted : %s Binary : %s",
                             yesNo(compressed), ~signature, yesNo(password), yesNo(binary));
}

// Reads geometries and parts from the geometry info block. *hasInfoBlock turns true only at the
// very end, so the caller has to test the return value first: false means failure, and true with
// the flag unset means there is no such block and the geometry block has to be read instead.
bool KxDataKxFxInterface::GetGeometryInfo(KxDatabaseMetaData& meta, bool* hasInfoBlock)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetGeometryInfo()");
  if (hasInfoBlock) *hasInfoBlock = false;
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  KxFxGeometryInfoBlock_KxFx3* info = m_pDatabase->GetGeometryInfoBlock();
  if (!info) return true;
  const int dbID = m_pDatabase->GetID();
  if (!info->ReadBlock()) return SetErrorFrom(loc, *info, u"(DB ID %d", dbID);
  for (int slot = 0; slot < info->GetGeometryCount(); slot++) {
    KxIntArray partIDs;
    KxStringArray partNames;
    // A slot without a geometry is skipped but keeps its number. With slots 0 and 2 in use, the
    // geometry and model IDs are 0 and 2, not 0 and 1.
    if (!info->GetGeometry(slot, &partIDs, &partNames)) continue;
    KxDataFEMGeometryInfo* geometry = Append<KxDataFEMGeometryInfo>(meta.m_apFEMGeometryInfo);
    KxDataFEMModelInfo* model = Append<KxDataFEMModelInfo>(meta.m_apFEMModelInfo);
    // Both records already belong to their lists, so nothing has to be freed if only one of them
    // could be made.
    if (!geometry || !model) return SetError(loc, KX_ERR_ALLOC, u"");
    geometry->m_aiIDs.Add(slot);
    for (int p = 0; p < partIDs.GetCount(); p++) {
      KxDataFEMPartInfo* part = Append<KxDataFEMPartInfo>(geometry->m_apPartInfo);
      if (!part) return SetError(loc, KX_ERR_ALLOC, u"");
      part->m_iID = partIDs[p];
      // The name list may be shorter than the ID list; the remaining parts keep the name of a new
      // record.
      if (p < partNames.GetCount()) part->m_sName = partNames[p];
    }
    model->m_iID = slot;
    model->m_sName = KxString(u"");
    model->m_bReadFromInterface = true;
  }
  // Has to come before ComputeGeometryStateInfo, which is given the filled geometry and state
  // lists. With a KxFx3 block, GetStateInfo leaves the geometry and model IDs of the states out.
  if (!GetStateInfo(meta.m_apStateInfo)) return false;
  KxFxGeometryBlock* block = m_pDatabase->GetGeometryBlock();
  KxFxGeometryBlock_KxFx3* kxfx3 = block ? block->GetKxFx3Block() : nullptr;
  if (kxfx3 && !kxfx3->ComputeGeometryStateInfo(meta.m_apFEMGeometryInfo, meta.m_apStateInfo))
    return SetErrorFrom(loc, *kxfx3, u"(DB ID %d", dbID);
  if (hasInfoBlock) *hasInfoBlock = true;
  return true;
}

// Makes one geometry record per state of the geometry block and checks that the states fit
// together: no state ID or geometry ID twice, and the same parts in the same order as in the first
// state. Besides the list it refills two members that hold the state and geometry IDs.
bool KxDataKxFxInterface::GetGeometryInfo(KxDataFEMGeometryInfoINPArray& infos)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetGeometryInfo()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  KxFxGeometryBlock* block = m_pDatabase->GetGeometryBlock();
  if (!block)
    return SetError(loc, KX_ERR_MISSING_DATA, u"No geometry block found (DB ID %d)", dbID);
  if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d", dbID);
  // Cleared only after the block has been read, so a failed read leaves the earlier list and ID
  // arrays as they were.
  infos.RemoveAll();
  m_aiGeometryStateIDs.Free();
  m_aiGeometryIDs.Free();
  // Reference for the part checks. It is null only when there are no states, and then the loop
  // that uses it does not run.
  const KxFxGeometryState* first = block->GetNumStates() > 0 ? block->GetState(0) : nullptr;
  for (int m = 0; m < block->GetNumStates(); m++) {
    const KxFxGeometryState* state = block->GetState(m);
    // Compares each state with all before it, so the message can name both indexes. The state ID
    // is tested first: two states that share both IDs are reported for the state ID.
    for (int k = 0; k < m; k++) {
      if (block->GetState(k)->m_iStateID == state->m_iStateID)
        return SetError(loc, KX_ERR_FEM_INTERFACE,
                        u"State at Idx %d has state ID %d, which is already in use by state at "
                        u"Idx %d (DB ID %d)",
                        m, state->m_iStateID, k, dbID);
      if (block->GetState(k)->m_iGeometryID == state->m_iGeometryID)
        return SetError(loc, KX_ERR_FEM_INTERFACE,
                        u"State at Idx %d has geometry ID %d, which is already in use by state "
                        u"at Idx %d (DB ID %d)",
                        m, state->m_iGeometryID, k, dbID);
    }
    KxDataFEMGeometryInfo* info =
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataFEMGeometryInfo;
    if (!info) return SetError(loc, KX_ERR_ALLOC, u"");
    // Owns the record until the list has taken it, so each of the error returns below frees it
    // together with its parts.
    std::unique_ptr<KxDataFEMGeometryInfo> held(info);
    info->m_aiIDs.Add(state->m_iGeometryID);
    info->m_sName = block->GetName();
    // The two arrays run in parallel: entry k of each comes from state k of the block. They have
    // to be added to together.
    m_aiGeometryStateIDs.Add(state->m_iStateID);
    m_aiGeometryIDs.Add(state->m_iGeometryID);
    const int numParts = static_cast<int>(state->m_apParts.size());
    const int firstParts = static_cast<int>(first->m_apParts.size());
    // The counts must agree before the loop below, which uses the same index into the first
    // state's parts and would otherwise run past their end.
    if (numParts != firstParts)
      return SetError(loc, KX_ERR_FEM_INTERFACE,
                      u"State ID %d defines %d parts, differing from a previous definition (%d "
                      u"parts) (DB ID %d)",
                      state->m_iStateID, numParts, firstParts, dbID);
    for (int i = 0; i < numParts; i++) {
      const KxFxGeometryPart& part = *state->m_apParts[i];
      // -1 is allowed and means that the part has no ID of its own; anything below it is an error.
      if (part.m_iPartID < -1)
        return SetError(loc, KX_ERR_FEM_INTERFACE,
                        u"State ID %d defined invalid part ID %d for part at Idx %d (DB ID %d)",
                        state->m_iStateID, part.m_iPartID, i, dbID);
      // The stored IDs are compared, not the ones made up below. A part with -1 therefore matches
      // only -1 in the first state, even where the made-up number would equal a stored one.
      const int expected = first->m_apParts[i]->m_iPartID;
      if (part.m_iPartID != expected)
        return SetError(loc, KX_ERR_FEM_INTERFACE,
                        u"State ID %d defined a part ordering different from a previous "
                        u"definition (Part at Idx %d has ID %d, expected %d) (DB ID %d)",
                        state->m_iStateID, i, part.m_iPartID, expected, dbID);
      KxDataFEMPartInfo* partInfo = Append<KxDataFEMPartInfo>(info->m_apPartInfo);
      if (!partInfo) return SetError(loc, KX_ERR_ALLOC, u"");
      // A part without an ID is numbered by its position from 1. Three parts stored with -1 become
      // 1, 2 and 3, and the second, if its name is blank, is called "Part 2". Since all states
      // have the same order, a part gets the same number in each of them.
      partInfo->m_iID = part.m_iPartID == -1 ? i + 1 : part.m_iPartID;
      partInfo->m_sName = part.m_sPartName.IsBlank()
                              ? KxString::Formatted(u"Part %d", partInfo->m_iID)
                              : part.m_sPartName;
    }
    if (infos.Add(info) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
    // Released only after Add has succeeded; until then a failure has to delete the record here.
    held.release();
  }
  return true;
}

// Lists the states and links each one to its geometry. Both the state info block and the geometry
// block must exist and be readable. The given list is emptied only after both reads have
// succeeded.
bool KxDataKxFxInterface::GetStateInfo(KxDataStateInfoINPArray& infos)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetStateInfo()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  KxFxStateInfoBlock* states = m_pDatabase->GetStateInfoBlock();
  if (!states)
    return SetError(loc, KX_ERR_MISSING_DATA, u"No state info block found (DB ID %d)", dbID);
  if (!states->ReadBlock()) return SetErrorFrom(loc, *states, u"(DB ID %d", dbID);
  KxFxGeometryBlock* geometry = m_pDatabase->GetGeometryBlock();
  if (!geometry)
    return SetError(loc, KX_ERR_MISSING_DATA, u"No geometry block found (DB ID %d)", dbID);
  if (!geometry->ReadBlock()) return SetErrorFrom(loc, *geometry, u"(DB ID %d", dbID);
  infos.RemoveAll();
  if (states->GetNumStates() < 1)
    return SetError(loc, KX_ERR_MISSING_DATA,
                    u"State info block defines no states, at least one state definition is "
                    u"required. (DB ID %d)",
                    dbID);
  // One geometry state can serve all states, so 1 geometry with 10 states passes. From two on the
  // counts have to be equal: 3 geometry states with 10 states is an error, as it would be unclear
  // which geometry the others use.
  if (geometry->GetNumStates() >= 2 && geometry->GetNumStates() != states->GetNumStates())
    return SetError(loc, KX_ERR_MISSING_DATA,
                    u"State info block defines %d states, and the geometry block %d states.\n"
                    u"If the geometry changes per state, it has to be defined for every state. "
                    u"(DB ID %d)",
                    states->GetNumStates(), geometry->GetNumStates(), dbID);
  for (int i = 0; i < states->GetNumStates(); i++) {
    const KxFxStateInfoEntry& entry = *states->GetState(i);
    KxDataStateInfo* info = Append<KxDataStateInfo>(infos);
    if (!info) return SetError(loc, KX_ERR_ALLOC, u"");
    info->m_iID = entry.m_iStateID;
    info->m_sName = entry.m_sName;
    info->m_fReferenceValue = entry.m_fRefValue;
    info->m_refType = entry.m_iRefType;
    info->m_bGroup = entry.m_bGroup;
    info->m_iParentID = entry.m_iParentID;
    // States of a KxFx3 geometry get no IDs at this point; GetGeometryInfo hands them on to that
    // block once the geometry list exists.
    if (geometry->GetKxFx3Block()) continue;
    // Every state must yield a geometry record here. If one does not, the geometry block's own
    // error is passed on and the call fails.
    const KxFxGeometryState* record = geometry->FindStateByID(entry.m_iStateID);
    if (!record) return SetErrorFrom(loc, *geometry, u"(DB ID %d)", dbID);
    info->m_aiGeometryIDs.Add(record->m_iGeometryID);
    info->m_aiModelIDs.Add(1);
  }
  return true;
}

// Merges the result blocks into one record for each type and result ID. Blocks that differ only in
// section add their section to the same record: (7, 1) and (7, 2) give result 7 with sections 1
// and 2. m_derived gets an entry for each record, saying what it was made from. For a single full
// database the derived results are added at the end.
bool KxDataKxFxInterface::GetResultInfo(KxDatabaseMetaData& meta)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetResultInfo()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  // The lists and m_derived describe the same results, so they are emptied together; an old entry
  // could otherwise give a new result with the same ID a wrong source.
  for (int type = kScalar; type <= kElement; type++) ListOfType(meta, type)->RemoveAll();
  m_derived.clear();
  for (int b = 0; b < m_pDatabase->GetNumBlocks(KX_FX_BLOCK_RESULTS); b++) {
    auto* block =
        static_cast<KxFxResultBlock*>(m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_RESULTS, b));
    if (!block) continue;
    if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d", dbID);
    const int resultID = block->GetResultIDs().first;
    const int sectionID = block->GetResultIDs().second;
    const int type = block->GetResultType();
    if (resultID < 0)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Illegal result ID %d found in result block (block ID %d) (DB ID %d)",
                      resultID, block->GetID(), dbID);
    if (block->GetName().IsBlank())
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Result block (block ID %d) has empty result name (DB ID %d)",
                      block->GetID(), dbID);
    KxDataResultInfoINPArray* list = ListOfType(meta, type);
    // The type comes from the file, so it is checked before the list is used.
    if (!list)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Illegal result type %d found in result block (block ID %d) (DB ID %d)",
                      type, block->GetID(), dbID);
    KxDataResultInfo* info = FindInfo(*list, resultID);
    const bool existing = info != nullptr;
    if (!existing) {
      info = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataResultInfo;
      if (!info) return SetError(loc, KX_ERR_ALLOC, u"");
      // Owns the new record during the displacement checks. The raw pointer stays valid after the
      // release because the list then holds the record, and the section code below still uses it.
      std::unique_ptr<KxDataResultInfo> held(info);
      info->m_iID = resultID;
      info->m_sName = block->GetName();
      info->m_resultType = type;
      info->m_iParentID = -1;
      info->m_bGroup = false;
      info->m_mappingType = block->GetResultMapping();
      KxDerivedResultEntry entry;
      entry.m_iSourceResultID = block->GetBaseResultID();
      // Assumes no source until the base result is found. The base is looked up with the same
      // section ID as this block, so a base stored for other sections only is not found that way.
      entry.m_iSourceResultType = kNoSource;
      const KxFxResultBlock* base = m_pDatabase->FindResultBlock(
          block->GetBaseResultType(), KxResultID(block->GetBaseResultID(), sectionID));
      if (base) entry.m_iSourceResultType = base->GetResultType();
      entry.m_iDeriveOperation = block->GetDeriveOperation();
      // False even if the block names a derive operation: the values are stored in the file and
      // need not be computed by the reader. AddDerivedResultInfo sets it to true.
      entry.m_bDerived = false;
      // The type is part of the key because the same result ID may occur once in each type's list.
      m_derived[std::make_pair(type, resultID)] = entry;
      if (type == kDisplacement) {
        if (info->m_mappingType != 1)
          return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                          u"Displacement result (result block ID %d) is not a nodal result. (DB "
                          u"ID %d)",
                          block->GetID(), dbID);
        // Displacements are therefore never split into sections, and section -1 is the only value
        // accepted for them.
        if (sectionID != -1)
          return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                          u"Displacement result (result block ID %d) uses a section ID %d, not "
                          u"supported. (DB ID %d)",
                          block->GetID(), sectionID, dbID);
        info->m_bLoadDefault = true;
        info->m_fDefaultScaleFactor = block->GetDefaultScaleFactor();
      }
      if (list->Add(info) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
      held.release();
      // Section -1 means the block holds the whole result, so there is no section to record. A new
      // result with a real section goes on to have it added.
      if (sectionID == -1) continue;
    }
    // Reached with -1 only when the result already exists, which makes the block a second
    // definition of it. After block (7, 1), a block (7, -1) ends here.
    if (sectionID < 0)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Result (block ID %d) uses the result ID %d which has already been used. "
                      u"(DB ID %d)",
                      block->GetID(), resultID, dbID);
    if (Contains(info->m_aiResultSectionIDs, sectionID))
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Result block (block ID %d) uses the result section ID %d which has "
                      u"already been used. (DB ID %d)",
                      block->GetID(), sectionID, dbID);
    info->m_aiResultSectionIDs.Add(sectionID);
  }
  // Further results are offered only for a single case that is a full database. GetCase is merely
  // a question at this point, so an error it leaves is cleared, unless one was already set before.
  if (m_pAccess && m_pAccess->GetNumCases() == 1) {
    KxFxCaseEntry single;
    const bool hadError = m_pAccess->HasError();
    if (m_pAccess->GetCase(0, &single) && single.FullDatabase) return AddDerivedResultInfos(meta);
    if (!hadError) m_pAccess->ClearError();
  }
  return true;
}

// Adds the heading record under which the derived results are listed. It carries the source's
// name, and its own m_derived entry points to the source. The caller chooses the ID, which must be
// free in the list, and uses it as the parent ID of the members.
KxDataResultInfo* KxDataKxFxInterface::AddGroupInfo(KxDataResultInfoINPArray& list, int listType,
                                                    const KxDataResultInfo& source, int id)
{
  KxDataResultInfo* group = Append<KxDataResultInfo>(list);
  if (!group) return nullptr;
  group->m_iID = id;
  group->m_sName = source.m_sName;
  group->m_resultType = listType;
  group->m_bGroup = true;
  KxDerivedResultEntry entry;
  entry.m_iSourceResultID = source.m_iID;
  entry.m_iSourceResultType = source.m_resultType;
  m_derived[std::make_pair(listType, id)] = entry;
  return group;
}

// Adds one result that the reader computes from another. It keeps the source's mapping and
// sections, so it can be asked for wherever the source has values. The m_derived entry records the
// source and the operation needed to compute it.
bool KxDataKxFxInterface::AddDerivedResultInfo(const KxDataResultInfo& source, int operation,
                                               KxDataResultInfoINPArray& target, int parentID,
                                               int newID)
{
  KxDataResultInfo* info = Append<KxDataResultInfo>(target);
  if (!info) return false;
  info->m_iID = newID;
  info->m_iParentID = parentID;
  info->m_mappingType = source.m_mappingType;
  info->m_aiResultSectionIDs = source.m_aiResultSectionIDs;
  // Operations up to 14 give a scalar, those above it a vector: 11 is a scalar, 15 a vector. The
  // caller must pass the list of the same type, because this type is also the key in m_derived.
  info->m_resultType = operation <= 14 ? kScalar : kVector;
  info->SetDerivedName(operation, source.m_sName);
  KxDerivedResultEntry entry;
  entry.m_iSourceResultID = source.m_iID;
  entry.m_iSourceResultType = source.m_resultType;
  entry.m_iDeriveOperation = operation;
  entry.m_bDerived = true;
  m_derived[std::make_pair(info->m_resultType, newID)] = entry;
  return true;
}

// Adds for each vector, tensor and displacement a group and its derived members. s and v are the
// next free IDs of the scalar and vector lists; each group takes the current one and its members
// the ones after it, so the steps below must equal the number of records added.
bool KxDataKxFxInterface::AddDerivedResultInfos(KxDatabaseMetaData& meta)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetResultInfo()");
  int s = NextID(meta.m_apScalarInfo);
  int v = NextID(meta.m_apVectorInfo);
  // The lists as they were before this step: what is added is no source itself.
  std::vector<KxDataResultInfo*> vectors, tensors, displacements;
  for (int i = 0; i < meta.m_apVectorInfo.GetSize(); i++)
    vectors.push_back(meta.m_apVectorInfo.GetAt(i));
  for (int i = 0; i < meta.m_apTensorInfo.GetSize(); i++)
    tensors.push_back(meta.m_apTensorInfo.GetAt(i));
  for (int i = 0; i < meta.m_apDisplacementInfo.GetSize(); i++)
    displacements.push_back(meta.m_apDisplacementInfo.GetAt(i));
  // Hands out consecutive IDs in the order of the operations listed, so changing that order
  // changes the IDs. It stops at the first record that cannot be made.
  auto derive = [&](const KxDataResultInfo& source, std::initializer_list<int> operations,
                    KxDataResultInfoINPArray& target, int parent, int firstID) {
    int id = firstID;
    for (int operation : operations)
      if (!AddDerivedResultInfo(source, operation, target, parent, id++)) return false;
    return true;
  };
  for (const KxDataResultInfo* r : vectors) {
    if (!r) continue;
    if (!AddGroupInfo(meta.m_apScalarInfo, kScalar, *r, s) ||
        !derive(*r, {1, 2, 3, 4}, meta.m_apScalarInfo, s, s + 1))
      return SetError(loc, KX_ERR_ALLOC, u"");
    // One group and four members. If the largest stored scalar ID is 6, the group gets 7, its
    // members 8 to 11, and the next group starts at 12.
    s += 5;
  }
  for (const KxDataResultInfo* t : tensors) {
    if (!t) continue;
    if (!AddGroupInfo(meta.m_apScalarInfo, kScalar, *t, s) ||
        !derive(*t, {5, 6, 7, 8, 9, 10, 12, 13, 14, 11}, meta.m_apScalarInfo, s, s + 1) ||
        !AddGroupInfo(meta.m_apVectorInfo, kVector, *t, v) ||
        !derive(*t, {15, 16, 17}, meta.m_apVectorInfo, v, v + 1))
      return SetError(loc, KX_ERR_ALLOC, u"");
    // A tensor adds a group with ten scalars and a group with three vectors, hence 11 and 4.
    // Operation 11 stands last in the scalar list, so it gets the ID s + 10, while operation 12
    // gets s + 7.
    s += 11;
    v += 4;
  }
  for (const KxDataResultInfo* d : displacements) {
    if (!d) continue;
    // The file may already store a vector made from this displacement by operation 18. That vector
    // was a source in the first loop and has its scalars, so adding both groups again would list
    // the same results twice.
    bool covered = false;
    for (const KxDataResultInfo* r : vectors) {
      auto it = r ? m_derived.find(std::make_pair(int(kVector), r->m_iID)) : m_derived.end();
      if (it != m_derived.end() && it->second.m_iSourceResultID == d->m_iID &&
          it->second.m_iDeriveOperation == 18)
        covered = true;
    }
    if (covered) continue;
    if (!AddGroupInfo(meta.m_apVectorInfo, kVector, *d, v) ||
        !derive(*d, {18}, meta.m_apVectorInfo, v, v + 1) ||
        !AddGroupInfo(meta.m_apScalarInfo, kScalar, *d, s) ||
        !derive(*d, {1, 2, 3, 4}, meta.m_apScalarInfo, s, s + 1))
      return SetError(loc, KX_ERR_ALLOC, u"");
    // The scalar group has four members and the vector group one, so the counters move on by 5 and
    // 2.
    s += 5;
    v += 2;
  }
  // Done after all records exist, since the rank of a result depends on the source chain held in
  // m_derived and the lists.
  SortDerivedResultInfos(meta, 0);
  SortDerivedResultInfos(meta, 1);
  return true;
}

// Reorders one list, the scalars for 0 and the vectors otherwise. The sort is stable, so results
// of the same rank keep the order in which they were added. Positions change but IDs and parents
// do not, so m_derived stays valid.
void KxDataKxFxInterface::SortDerivedResultInfos(KxDatabaseMetaData& meta, int which)
{
  KxDataResultInfoINPArray& list = which == 0 ? meta.m_apScalarInfo : meta.m_apVectorInfo;
  const int listType = which == 0 ? kScalar : kVector;
  // Rank 0: groups and stored results; then by the kind of the root result.
  auto rank = [&](KxDataResultInfo* info) {
    if (!info || info->m_bGroup) return 0;
    auto it = m_derived.find(std::make_pair(listType, info->m_iID));
    // A result with no recorded source ranks with the groups. A stored result that names a base
    // goes on and is ranked by its root, like a derived one.
    if (it == m_derived.end() || it->second.m_iSourceResultID < 0) return 0;
    const KxDataResultInfo* root = FindRootResultInfo(info, meta);
    switch (root ? root->m_resultType : -1) {
      case kVector:
        return 1;
      case kTensor:
        return 2;
      case kDisplacement:
        return 3;
      default:
        return 4;
    }
  };
  // All ranks are worked out before any record is moved, because FindRootResultInfo searches these
  // same lists, and halfway through the move a record could be missing from them.
  std::vector<std::pair<int, KxDataResultInfo*>> ranked;
  for (int i = 0; i < list.GetSize(); i++) ranked.emplace_back(rank(list.GetAt(i)), list.GetAt(i));
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The array owns its records: they are moved, never released.
  for (int i = 0; i < static_cast<int>(ranked.size()); i++) list.SetAt(i, ranked[i].second, false);
}

// Follows the sources in m_derived back to where they end. A scalar made from vector 2, which
// itself was made from displacement 0, gives displacement 0 and so rank 3 in the sort. A result
// without a source is its own root, and null gives null.
const KxDataResultInfo* KxDataKxFxInterface::FindRootResultInfo(const KxDataResultInfo* info,
                                                                KxDatabaseMetaData& meta) const
{
  const KxDataResultInfo* current = info;
  // Each step moves to a stored result or to one derived before it: a chain that comes
  // back on itself ends after as many steps as there are entries.
  for (size_t steps = 0; current && steps <= m_derived.size(); steps++) {
    auto it = m_derived.find(std::make_pair(current->m_resultType, current->m_iID));
    if (it == m_derived.end() || it->second.m_iSourceResultID < 0) break;
    const int sourceType = it->second.m_iSourceResultType;
    // Only these three types can lead further. Stopping here also keeps kNoSource from reaching
    // ListOfType, whose null answer would be dereferenced below.
    if (sourceType != kVector && sourceType != kDisplacement && sourceType != kTensor) break;
    const KxDataResultInfo* source =
        FindInfo(*ListOfType(meta, sourceType), it->second.m_iSourceResultID);
    // If the source is not listed, or the result names itself, the last record reached counts as
    // the root.
    if (!source || source == current) break;
    current = source;
  }
  return current;
}

// One record per transformation block. There are no sections to merge here, so a repeated ID is an
// error and not an addition to an earlier record. The given list is emptied before the blocks are
// read.
bool KxDataKxFxInterface::GetTransformationInfo(KxDataTransformationInfoINPArray& infos)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetTransformationInfo()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  infos.RemoveAll();
  for (int b = 0; b < m_pDatabase->GetNumBlocks(KX_FX_BLOCK_TRANSFORMATION_RESULTS); b++) {
    auto* block = static_cast<KxFxTransformationResultsBlock*>(
        m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_TRANSFORMATION_RESULTS, b));
    if (!block) continue;
    if (!block->ReadBlock()) return SetErrorFrom(loc, *block, u"(DB ID %d", dbID);
    const int id = block->GetResultID();
    if (id < 0)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Transformation result block (block ID %d) uses invalid result ID %d (DB "
                      u"ID %d)",
                      block->GetID(), id, dbID);
    // Looks only at the records added so far in this call, so the second block with an ID is the
    // one reported.
    for (int i = 0; i < infos.GetSize(); i++)
      if (infos.GetAt(i) && infos.GetAt(i)->m_iID == id)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        u"Transformation result block (block ID %d) uses non unique result ID %d "
                        u"(DB ID %d)",
                        block->GetID(), id, dbID);
    KxDataTransformationInfo* info = Append<KxDataTransformationInfo>(infos);
    if (!info) return SetError(loc, KX_ERR_ALLOC, u"");
    info->m_iID = id;
    info->m_sName = block->GetName();
  }
  return true;
}

// Collects each section ID used by the given scalars and vectors once, in order of first use.
// Scalars with sections 1 and 2 and vectors with 2 and 3 give three records. It needs the lists
// filled by GetResultInfo. The target list is not emptied: sections already in it are kept and not
// repeated.
bool KxDataKxFxInterface::GetResultSectionInfo(KxDataResultSectionInfoINPArray& sections,
                                               const KxDataResultInfoINPArray& scalars,
                                               const KxDataResultInfoINPArray& vectors)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetResultSectionInfo()");
  for (const KxDataResultInfoINPArray* list : {&scalars, &vectors}) {
    for (int i = 0; i < list->GetSize(); i++) {
      const KxDataResultInfo* info = list->GetAt(i);
      if (!info) continue;
      for (int k = 0; k < info->m_aiResultSectionIDs.GetCount(); k++) {
        const int id = info->m_aiResultSectionIDs[k];
        // A negative ID is no section, so it is treated as already known and skipped.
        bool known = id < 0;
        for (int j = 0; j < sections.GetSize() && !known; j++)
          known = sections.GetAt(j) && sections.GetAt(j)->m_iID == id;
        if (known) continue;
        KxDataResultSectionInfo* section = Append<KxDataResultSectionInfo>(sections);
        if (!section) return SetError(loc, KX_ERR_ALLOC, u"");
        section->m_iID = id;
        // Result blocks give only the number of a section, so the name is made from it: ID 3
        // becomes "Section 3".
        section->m_sName = KxString::Formatted(u"Section %d", id);
      }
    }
  }
  return true;
}

// Lists the sets by ID, name, item type and number of items. The geometry block must be present
// and readable even though nothing of it is copied to the records; without it the call fails
// before the list is emptied.
bool KxDataKxFxInterface::GetSetInfo(KxDataSetInfoINPArray& infos)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetSetInfo()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  KxFxGeometryBlock* geometry = m_pDatabase->GetGeometryBlock();
  if (!geometry)
    return SetError(loc, KX_ERR_MISSING_DATA, u"No geometry block found (DB ID %d)", dbID);
  if (!geometry->ReadBlock()) return SetErrorFrom(loc, *geometry, u"(DB ID %d", dbID);
  infos.RemoveAll();
  for (int b = 0; b < m_pDatabase->GetNumBlocks(KX_FX_BLOCK_SET); b++) {
    auto* block = static_cast<KxFxSetBlock*>(m_pDatabase->GetBlockByIndex(KX_FX_BLOCK_SET, b));
    if (!block) continue;
    // ReadMetaData is used and not ReadBlock, since the record takes a count and not the items
    // themselves.
    if (!block->ReadMetaData()) return SetErrorFrom(loc, *block, u"(DB ID %d", dbID);
    KxDataSetInfo* info = Append<KxDataSetInfo>(infos);
    if (!info) return SetError(loc, KX_ERR_ALLOC, u"");
    info->m_iID = block->GetSetID();
    info->m_sName = block->GetName();
    info->m_type = block->GetItemType();
    info->m_iNumItems = block->GetTotalNumItems();
  }
  return true;
}

// Goes from the case entry to its XML file, and from there to the data member that holds the text.
// The output is emptied first, so it is blank after a failure and also when the case has no
// description, which counts as success. It may be null; the files are still read and errors
// reported.
bool KxDataKxFxInterface::GetCaseDescription(int caseID, KxString* description)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCaseDescription()");
  if (description) *description = KxString(u"");
  if (!m_pAccess) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  KxFxCaseEntry entry;
  if (!m_pAccess->GetCaseByID(caseID, &entry))
    return SetErrorFrom(loc, *m_pAccess, u"(C ID %d)", caseID);
  // Owns the elements returned below, so it must live until the text has been taken from them.
  KxXmlDocument document;
  if (!m_pAccess->ReadXmlFile(entry.XmlFile, &document))
    return SetErrorFrom(loc, *m_pAccess, KX_ERR_INVALID_BLOCK_XML, u"(C ID %d)", caseID);
  TiXmlElement* root = document.RootElement();
  // Converted to std::string so that the characters are compared; comparing the two char pointers
  // would only compare addresses.
  if (!root || std::string(root->Value()) != "Case")
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid Case.xml file (C ID %d)", caseID);
  TiXmlElement* element = root->FirstChildElement("Description");
  if (!element) return true;
  // The element holds the name of a member in the case's folder, not the description itself.
  // Folder Case1 and text info.txt give Case1\info.txt.
  const KxString member = entry.Folder + u"\\" + KxXmlElement::GetText(element);
  // Read into a local first, so the caller's string gets the text only once the whole read has
  // succeeded.
  KxString read;
  if (!m_pAccess->ReadDataString(member, &read))
    return SetErrorFrom(loc, *m_pAccess, u"(C ID %d)", caseID);
  if (description) *description = read;
  return true;
}
