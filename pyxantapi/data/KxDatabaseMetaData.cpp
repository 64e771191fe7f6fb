/*
 * Answers questions about a catalogue of records by scanning its lists; no index or cache is kept,
 * so each answer reflects the lists as they are at the call. Most public getters are thin: they
 * pick one list and pass it to a shared helper that gathers distinct IDs, gathers ID and section
 * pairs, counts records or works out display positions. Null entries are tolerated throughout, and
 * group entries, which only structure the tree, are kept out of ID lists and counts. Output arrays
 * are emptied before filling, so callers can reuse them.
 */
#include "KxDatabaseMetaData.h"

#include <unordered_set>

#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxTrace.h"

namespace {

template <class List>
void DumpList(const List& list, const char* heading)
{
  KxDumpMessage(heading);
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i]) list[i]->Dump();
}

// IDs of the records of a list, each once in the order of first appearance; group
// entries left out when asked. A set of those taken keeps this linear: readers may
// announce hundreds of thousands of results.
template <class List>
void CollectIDs(const List& list, KxIntArray& ids, bool skipGroups)
{
  // Emptying first also covers an empty list: the caller then gets no IDs rather than those of an
  // earlier call.
  ids.Free();
  std::unordered_set<int> taken;
  for (int i = 0; i < list.GetSize(); i++) {
    auto* record = list[i];
    if (!record) continue;
    // The group test comes before the insert. A skipped group therefore doesn't mark its ID as
    // taken, and a later ordinary record with the same ID is still listed.
    if (skipGroups && record->m_bGroup) continue;
    // insert().second is true only when the ID was new, so one lookup both tests and records it.
    // IDs 7, 3, 7 give 7, 3.
    if (taken.insert(record->m_iID).second) ids.Add(record->m_iID);
  }
}

// Counts records, not distinct IDs: three ordinary records with IDs 3, 3, 5 count as 3, while
// CollectIDs gives two IDs for them. Don't use the count as the size of an ID list.
template <class List>
int CountNonGroups(const List& list)
{
  int n = 0;
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i] && !list[i]->m_bGroup) n++;
  return n;
}

// The (result, section) pairs of the non-group results, each once in the order of first
// appearance; -1 stands for a result without sections. Linear, as CollectIDs.
void CollectSections(const KxDataResultInfoINPArray& list, KxIntPairArray& pairs)
{
  pairs.Free();
  std::unordered_set<unsigned long long> taken;
  auto add = [&](int id, int section) {
    // Packs both numbers into one 64-bit key, ID in the upper half. The section must pass through
    // unsigned: a plain -1 would be sign-extended and overwrite the ID bits with ones, making all
    // results without sections look alike. With the cast, (5, -1) becomes 0x00000005FFFFFFFF.
    const unsigned long long key = (unsigned long long)(unsigned(id)) << 32 | unsigned(section);
    if (taken.insert(key).second) pairs.Add(KxIntCoord2D(id, section));
  };
  for (int i = 0; i < list.GetSize(); i++) {
    const KxDataResultInfo* r = list[i];
    if (!r || r->m_bGroup) continue;
    // The -1 pair depends on the single record, not on the ID. If two records share ID 5 and only
    // one has section 2, both (5, -1) and (5, 2) come out.
    if (r->m_aiResultSectionIDs.GetCount() == 0) {
      add(r->m_iID, -1);
      continue;
    }
    for (int k = 0; k < r->m_aiResultSectionIDs.GetCount(); k++)
      add(r->m_iID, r->m_aiResultSectionIDs[k]);
  }
}

}  // namespace

KxDatabaseMetaData::KxDatabaseMetaData(KxDatabase* database) : m_pDatabase(database)
{
  SetClassName("KxDatabaseMetaData");
}

KxDatabaseMetaData::~KxDatabaseMetaData() {}

// The lists own their records, so pointers obtained earlier, for instance from FindFEMPartInfo,
// dangle after this call. A newly added list has to be emptied here too, or its records would
// survive into the next filling.
void KxDatabaseMetaData::Clear()
{
  m_apFEMModelInfo.RemoveAll();
  m_apStateInfo.RemoveAll();
  m_apFEMGeometryInfo.RemoveAll();
  m_apScalarInfo.RemoveAll();
  m_apVectorInfo.RemoveAll();
  m_apDisplacementInfo.RemoveAll();
  m_apVisibilityResultInfo.RemoveAll();
  m_apTensorInfo.RemoveAll();
  m_apElementResultInfo.RemoveAll();
  m_apTransformationInfo.RemoveAll();
  m_apSetInfo.RemoveAll();
  m_apResultSectionInfo.RemoveAll();
  m_apElementPropertyInfo.RemoveAll();
}

void KxDatabaseMetaData::Dump()
{
  KxDumpMessage(">>KxDatabaseMetaData");
  KxDumpMessage(">>------------------------------------");
  DumpList(m_apFEMModelInfo, "\n#### Dumping m_apFEMModelInfo");
  DumpList(m_apStateInfo, "\n\n#### Dumping m_apStateInfo");
  DumpList(m_apFEMGeometryInfo, "\n\n#### Dumping m_apFEMGeometryInfo");
  DumpList(m_apScalarInfo, "\n\n#### Dumping m_apScalarInfo");
  DumpList(m_apVectorInfo, "\n\n#### Dumping m_apVectorInfo");
  DumpList(m_apDisplacementInfo, "\n\n#### Dumping m_apDisplacementInfo");
  DumpList(m_apTransformationInfo, "\n\n#### Dumping m_apTransformationInfo");
  DumpList(m_apVisibilityResultInfo, "\n\n#### Dumping m_apVisibilityResultInfo");
  DumpList(m_apTensorInfo, "\n\n#### Dumping m_apTensorInfo");
  DumpList(m_apElementResultInfo, "\n\n#### Dumping m_apElementResultInfo");
  DumpList(m_apSetInfo, "\n\n#### Dumping m_apSetInfo");
  DumpList(m_apResultSectionInfo, "\n\n#### Dumping m_apResultSectionInfo");
  DumpList(m_apElementPropertyInfo, "\n\n#### Dumping m_apElementPropertyInfo");
}

void KxDatabaseMetaData::GetStateIDs(KxIntArray& ids) const
{
  CollectIDs(m_apStateInfo, ids, true);
}

// Models are taken without a group test, unlike states and results.
void KxDatabaseMetaData::GetFEMModelIDs(KxIntArray& ids) const
{
  ids.Free();
  for (int i = 0; i < m_apFEMModelInfo.GetSize(); i++)
    if (m_apFEMModelInfo[i]) ids.AddUnique(m_apFEMModelInfo[i]->m_iID);
}

void KxDatabaseMetaData::GetFEMGeometryIDs(KxIntArray& ids) const
{
  ids.Free();
  // One geometry record can apply to several geometry IDs, so a whole array is merged per record,
  // not a single ID.
  for (int i = 0; i < m_apFEMGeometryInfo.GetSize(); i++)
    if (m_apFEMGeometryInfo[i]) ids.AddUnique(m_apFEMGeometryInfo[i]->m_aiIDs);
}

void KxDatabaseMetaData::GetScalarResultIDs(KxIntArray& ids) const
{
  CollectIDs(m_apScalarInfo, ids, true);
}

void KxDatabaseMetaData::GetVectorResultIDs(KxIntArray& ids) const
{
  CollectIDs(m_apVectorInfo, ids, true);
}

void KxDatabaseMetaData::GetDisplacementResultIDs(KxIntArray& ids) const
{
  CollectIDs(m_apDisplacementInfo, ids, true);
}

void KxDatabaseMetaData::GetElementResultIDs(KxIntArray& ids) const
{
  CollectIDs(m_apElementResultInfo, ids, true);
}

void KxDatabaseMetaData::GetTransformationIDs(KxIntArray& ids) const
{
  ids.Free();
  for (int i = 0; i < m_apTransformationInfo.GetSize(); i++)
    if (m_apTransformationInfo[i]) ids.AddUnique(m_apTransformationInfo[i]->m_iID);
}

void KxDatabaseMetaData::GetSetIDs(KxIntArray& ids) const
{
  ids.Free();
  // Each record adds at most one ID, so the list size is an upper bound known before the loop.
  if (m_apSetInfo.GetSize() > 0) ids.Alloc(m_apSetInfo.GetSize());
  for (int i = 0; i < m_apSetInfo.GetSize(); i++)
    if (m_apSetInfo[i]) ids.Add(m_apSetInfo[i]->m_iID);
}

void KxDatabaseMetaData::GetScalarResultSections(KxIntPairArray& pairs) const
{
  CollectSections(m_apScalarInfo, pairs);
}

void KxDatabaseMetaData::GetVectorResultSections(KxIntPairArray& pairs) const
{
  CollectSections(m_apVectorInfo, pairs);
}

void KxDatabaseMetaData::GetDisplacementResultSections(KxIntPairArray& pairs) const
{
  CollectSections(m_apDisplacementInfo, pairs);
}

// Merges the part IDs of all geometry records; a part that occurs in several geometries is listed
// once.
void KxDatabaseMetaData::GetAllPartIDs(KxIntArray& ids) const
{
  ids.Free();
  KxIntArray partIDs;
  for (int i = 0; i < m_apFEMGeometryInfo.GetSize(); i++) {
    if (!m_apFEMGeometryInfo[i]) continue;
    m_apFEMGeometryInfo[i]->GetPartIDs(partIDs);
    ids.AddUnique(partIDs);
  }
}

int KxDatabaseMetaData::GetNumStates() const
{
  return CountNonGroups(m_apStateInfo);
}
int KxDatabaseMetaData::GetNumScalarResults() const
{
  return CountNonGroups(m_apScalarInfo);
}
int KxDatabaseMetaData::GetNumVectorResults() const
{
  return CountNonGroups(m_apVectorInfo);
}
int KxDatabaseMetaData::GetNumDisplacementResults() const
{
  return CountNonGroups(m_apDisplacementInfo);
}
int KxDatabaseMetaData::GetNumVisibilityResults() const
{
  return CountNonGroups(m_apVisibilityResultInfo);
}
int KxDatabaseMetaData::GetNumTensorResults() const
{
  return CountNonGroups(m_apTensorInfo);
}
int KxDatabaseMetaData::GetNumElementResults() const
{
  return CountNonGroups(m_apElementResultInfo);
}

// Works in two passes: the first splits the list into selected positions and candidate groups, the
// second climbs from each selected record through its parent IDs. Example without filter, with
// groups: position 0 is group 10 without parent, position 1 is group 4 under 10, position 2 is
// result 7 under 4. The first pass selects 2, the climb gathers 4 and 10, and the output is 2, 1,
// 0.
void KxDatabaseMetaData::GetResultIndices(const KxDataResultInfoINPArray& list, bool includeGroups,
                                          KxIntArray& positions, const KxIntArray* filter)
{
  positions.Free();
  int n = list.GetSize();
  if (n == 0) return;
  // A null filter and an empty one differ: null selects all ordinary records, an empty one ends
  // here with no positions.
  if (filter && filter->GetCount() == 0) return;
  KxIntArray candidates;  // positions of group entries that may be ancestors
  KxIntArray sortedFilter;
  if (filter) {
    // FindSorted needs ascending order and the caller's filter is const, so a copy is sorted.
    sortedFilter = *filter;
    sortedFilter.Sort();
  }
  for (int i = 0; i < n; i++) {
    const KxDataResultInfo* r = list[i];
    if (!r) continue;
    // With a filter only the ID decides, so a listed group is selected like a result. It then
    // isn't a candidate and can't be added a second time as an ancestor.
    bool selected = filter ? sortedFilter.FindSorted(r->m_iID) >= 0 : !r->m_bGroup;
    if (selected)
      positions.Add(i);
    else if (r->m_bGroup && includeGroups)
      candidates.Add(i);
  }
  if (!includeGroups || candidates.GetCount() == 0) return;

  // Returns a position in the list, not an index into candidates. The first group with the ID
  // wins; entries need no null check because only non-null ones became candidates.
  auto findCandidate = [&](int id) {
    for (int k = 0; k < candidates.GetCount(); k++)
      if (list[candidates[k]]->m_iID == id) return candidates[k];
    return -1;
  };
  KxIntArray ancestors;  // sorted group IDs
  // A climb also ends at a group that was itself selected, as that is no candidate. Nothing is
  // lost: the selected group has its own turn in this loop and its parents are climbed from there.
  for (int k = 0; k < positions.GetCount(); k++) {
    int id = list[positions[k]]->m_iParentID;
    // A chain that loops stops at an ID already gathered; one that names no group entry
    // stops there.
    while (id != -1) {
      // An ID already gathered had its own parents followed at that time, so siblings sharing a
      // parent don't climb the same path again.
      if (ancestors.FindSorted(id) >= 0) break;
      int at = findCandidate(id);
      if (at < 0) break;
      // InsertSorted keeps the order that the FindSorted test above relies on; appending instead
      // would break the loop guard.
      ancestors.InsertSorted(id);
      id = list[at]->m_iParentID;
    }
  }
  // Each gathered ID was found by findCandidate before it was inserted, so the lookup can't give
  // -1 here.
  for (int k = 0; k < ancestors.GetCount(); k++) positions.Add(findCandidate(ancestors[k]));
}

// The positions index m_apScalarInfo itself and hold only until that list changes; the sibling
// methods do the same for their own lists.
void KxDatabaseMetaData::GetScalarResultIndices(bool includeGroups, KxIntArray& positions,
                                                const KxIntArray* filter) const
{
  GetResultIndices(m_apScalarInfo, includeGroups, positions, filter);
}

void KxDatabaseMetaData::GetVectorResultIndices(bool includeGroups, KxIntArray& positions,
                                                const KxIntArray* filter) const
{
  GetResultIndices(m_apVectorInfo, includeGroups, positions, filter);
}

void KxDatabaseMetaData::GetDisplacementResultIndices(bool includeGroups, KxIntArray& positions,
                                                      const KxIntArray* filter) const
{
  GetResultIndices(m_apDisplacementInfo, includeGroups, positions, filter);
}

void KxDatabaseMetaData::GetTensorResultIndices(bool includeGroups, KxIntArray& positions,
                                                const KxIntArray* filter) const
{
  GetResultIndices(m_apTensorInfo, includeGroups, positions, filter);
}

void KxDatabaseMetaData::GetElementResultIndices(bool includeGroups, KxIntArray& positions,
                                                 const KxIntArray* filter) const
{
  GetResultIndices(m_apElementResultInfo, includeGroups, positions, filter);
}

const KxDataFEMPartInfo* KxDatabaseMetaData::FindFEMPartInfo(const KxIntCoord2D& key) const
{
  for (int i = 0; i < m_apFEMGeometryInfo.GetSize(); i++) {
    const KxDataFEMGeometryInfo* g = m_apFEMGeometryInfo[i];
    if (!g || !g->HasGeometryID(key.first)) continue;
    // A geometry record that applies but lacks the part doesn't end the search; a later record for
    // the same geometry ID may still have it.
    if (const KxDataFEMPartInfo* part = g->m_apPartInfo.GetByID(key.second)) return part;
  }
  return nullptr;
}

KxDataFEMPartInfo* KxDatabaseMetaData::FindFEMPartInfo(const KxIntCoord2D& key)
{
  // The const pointer selects the const overload. Calling through this directly would pick this
  // method again and recurse without end.
  const KxDatabaseMetaData* self = this;
  return const_cast<KxDataFEMPartInfo*>(self->FindFEMPartInfo(key));
}

KxString KxDatabaseMetaData::AnalysisTypeName(int type)
{
  static const char* const kNames[] = {"Static", "Transient", "Modal", "Non-Linear", "Other"};
  // The range is tested before the table is indexed, so negative or larger values give "Unknown".
  // The bound 4 is the last index of kNames and must change with the table.
  return KxString(type >= 0 && type <= 4 ? kNames[type] : "Unknown");
}
