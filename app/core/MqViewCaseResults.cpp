// The view case's result selection: binding to a database, the pending selection and
// its exchange with the frame generator, the result section and its texts.
#include <QCoreApplication>

#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "KxIsoSurface.h"
#include "KxIsoSurfaceManager.h"
#include "KxParticleTraceManager.h"
#include "KxQString.h"
#include "MqDatabase.h"
#include "MqViewCase.h"

namespace {

// Looks the text up in the "MqViewCase" translation context. Qt hands back the source text when no
// translation is installed, so the English wording doubles as the fallback.
KxString ViewCaseText(const char* text)
{
  return KxQToKxString(QCoreApplication::translate("MqViewCase", text));
}

// Linear search by ID in one result list. The callers use kind 0 for scalars, 1 for vectors and 2
// for displacements. IDs are unique only within a kind as far as this search goes, so a wrong kind
// finds another result or none. Empty slots are skipped, and the pointer returned is the list's
// own entry, not a copy.
const KxDataResultInfo* FindResultInfo(const KxDatabaseMetaData* meta, int kind, int id)
{
  const KxDataResultInfoINPArray* list = MqResultList(meta, kind);
  for (int i = 0; list && i < list->GetSize(); i++)
    if ((*list)[i] && (*list)[i]->m_iID == id) return (*list)[i];
  return nullptr;
}

// The same search among the states. Group entries are found as well, so a caller that needs a real
// state has to check m_bGroup itself.
const KxDataStateInfo* FindStateInfo(const KxDatabaseMetaData* meta, int id)
{
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++)
    if (meta->m_apStateInfo[i] && meta->m_apStateInfo[i]->m_iID == id)
      return meta->m_apStateInfo[i];
  return nullptr;
}

// Reads the metadata of the database the frame generator is bound to, not of m_iDatabaseID. It is
// null while the case has no generator or the generator has no database, and the methods below
// treat that as nothing to look up.
const KxDatabaseMetaData* MetaDataOf(const MqViewCase& viewCase)
{
  KxFrameGenerator* generator = viewCase.GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  return database ? database->GetMetaData() : nullptr;
}

// Order counts: the same pairs in another order are reported as different.
bool SamePairs(const KxIntPairArray& a, const KxIntPairArray& b)
{
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); i++)
    if (a.Get(i) != b.Get(i)) return false;
  return true;
}

// The displacement a fresh open shows with the state: the first to load by default that
// the state holds.
int DefaultDisplacementID(const KxDatabaseMetaData& meta, const KxDataStateInfo* state)
{
  // A state without a displacement list does not restrict the choice. With default results 4 and
  // 7, a state that holds only 7 gives 7, while a state with no list gives 4.
  const KxIntArray* held = state ? state->GetDisplacementResultIDs() : nullptr;
  for (int i = 0; i < meta.m_apDisplacementInfo.GetSize(); i++) {
    const KxDataResultInfo* info = meta.m_apDisplacementInfo[i];
    if (info && !info->m_bGroup && info->m_bLoadDefault && (!held || held->Find(info->m_iID) >= 0))
      return info->m_iID;
  }
  return -1;
}

// Groups only gather other states, so they are passed over. The result is null when the file has
// no states or nothing but groups.
const KxDataStateInfo* FirstStateInfo(const KxDatabaseMetaData& meta)
{
  for (int i = 0; i < meta.m_apStateInfo.GetSize(); i++)
    if (meta.m_apStateInfo[i] && !meta.m_apStateInfo[i]->m_bGroup) return meta.m_apStateInfo[i];
  return nullptr;
}

// Takes a snapshot that identifies results and states by kind, name, group flag and place instead
// of by ID, so that FollowName can find them again after the IDs have changed. Kinds 0 to 2 are
// the result lists and kind 3 is the states. Null metadata gives an empty snapshot.
MqResultNames NamesOf(const KxDatabaseMetaData* meta)
{
  MqResultNames names;
  if (!meta) return names;
  const auto add = [&names](int kind, int id, const KxString& name, bool group) {
    // The place tells entries of equal name apart: it counts the earlier ones with the same kind,
    // group flag and name. Two scalars both called "Stress" get places 0 and 1, in list order.
    int place = 0;
    for (const MqResultNames::Entry& entry : names.entries)
      if (entry.kind == kind && entry.group == group && entry.name == name) place++;
    names.entries.push_back({kind, id, name, group, place});
  };
  for (int kind = 0; kind < 3; kind++) {
    const KxDataResultInfoINPArray* list = MqResultList(meta, kind);
    for (int i = 0; list && i < list->GetSize(); i++)
      if (const KxDataResultInfo* info = (*list)[i])
        add(kind, info->m_iID, info->m_sName, info->m_bGroup);
  }
  for (int i = 0; i < meta->m_apStateInfo.GetSize(); i++)
    if (const KxDataStateInfo* info = meta->m_apStateInfo[i])
      add(3, info->m_iID, info->m_sName, info->m_bGroup);
  return names;
}

// The ID now of what had the ID before; -1 when the file holds it no more.
int FollowName(const MqResultNames& before, const MqResultNames& now, int kind, int id)
{
  // A negative ID means nothing is chosen. It goes back unchanged, so the caller does not count it
  // as a move.
  if (id < 0) return id;
  // The old ID is first turned into its name and place, then looked for in the new snapshot. If ID
  // 3 was the second "Stress" and the file now has "Stress" under 5 and 8, the answer is 8. An ID
  // that the old snapshot does not hold gives -1.
  for (const MqResultNames::Entry& old : before.entries) {
    if (old.kind != kind || old.id != id) continue;
    for (const MqResultNames::Entry& entry : now.entries)
      if (entry.kind == kind && entry.group == old.group && entry.place == old.place &&
          entry.name == old.name)
        return entry.id;
    return -1;
  }
  return -1;
}

// Compares element by element, so a changed order counts as a change.
bool SameInts(const KxIntArray& a, const KxIntArray& b)
{
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); i++)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// Binds the case and its generator to a database and selects what a fresh open shows: all models,
// the first state and the default displacement. The choices go straight to the generator; the
// pending state, fringe, contour, displacement and vector members are not touched and can be
// fetched with SyncResultSelection(false). It returns false when the database, its metadata or the
// generator is absent, or when the generator refuses the database or the models.
bool MqViewCase::SetDatabase(int databaseID)
{
  KxDataManager* data = GetDataManager();
  KxDatabase* database = data ? data->GetDatabase(databaseID) : nullptr;
  KxFrameGenerator* generator = GetFrameGenerator();
  if (!database || !database->GetMetaData() || !generator) return false;
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  // The generator refuses its own database again; a case may be given it anew.
  if (generator->GetDatabaseID() != databaseID && !generator->SetDatabaseID(databaseID))
    return false;
  KxIntArray models;
  meta.GetFEMModelIDs(models);
  if (!generator->SetFEMModelIDs(models)) return false;
  // The same state serves the displacement choice further down, so the default displacement is one
  // that this state holds.
  const KxDataStateInfo* state = FirstStateInfo(meta);
  generator->SetStateID(state ? state->m_iID : -1);
  // Without a section in the database, the current section ID stays as it was.
  if (meta.m_apResultSectionInfo.GetSize() > 0 && meta.m_apResultSectionInfo[0])
    m_iCurrentResultSectionID = meta.m_apResultSectionInfo[0]->m_iID;
  generator->SetDisplacementResultID(DefaultDisplacementID(meta, state));
  if (meta.m_apVisibilityResultInfo.GetSize() > 0 && meta.m_apVisibilityResultInfo[0])
    generator->SetVisibilityResultID(meta.m_apVisibilityResultInfo[0]->m_iID);
  // Visibility and transformation results are optional: the first of each is taken if there is
  // one, otherwise the generator is not told anything about them here.
  KxIntArray transformations;
  meta.GetTransformationIDs(transformations);
  if (transformations.GetCount() > 0) generator->SetTransformationResultID(transformations[0]);
  // Stored last, so that a false return leaves the case with its former database ID.
  m_iDatabaseID = databaseID;
  return true;
}

// Common setter of the pending lists. Null empties the list, and the return value tells whether
// the content really changed, so callers can skip work after a repeated selection. Handing in the
// member itself is harmless, as it compares equal before the assignment is reached.
bool MqViewCase::ChangeList(KxIntArray& member, const KxIntArray* ids)
{
  if (!ids) {
    if (member.GetCount() == 0) return false;
    member.Free();
    return true;
  }
  if (SameInts(member, *ids)) return false;
  member = *ids;
  return true;
}

bool MqViewCase::SetSelectedStateIDs(const KxIntArray* ids)
{
  return ChangeList(m_aiSelectedStateIDs, ids);
}

// A negative ID is passed on as null and so clears the selection.
bool MqViewCase::SetSelectedStateID(int id)
{
  const KxIntArray one(id);
  return SetSelectedStateIDs(id < 0 ? nullptr : &one);
}

bool MqViewCase::SetSelectedVectorIDs(const KxIntArray* ids)
{
  return ChangeList(m_aiSelectedVectorIDs, ids);
}

bool MqViewCase::SetSelectedVectorID(int id)
{
  const KxIntArray one(id);
  return SetSelectedVectorIDs(id < 0 ? nullptr : &one);
}

// The returned reference is the live member and follows later changes. A caller that needs the
// list as it is now passes an array to be filled.
const KxIntArray& MqViewCase::GetSelectedStateIDs(KxIntArray* copy) const
{
  if (copy) *copy = m_aiSelectedStateIDs;
  return m_aiSelectedStateIDs;
}

const KxIntArray& MqViewCase::GetSelectedVectorIDs(KxIntArray* copy) const
{
  if (copy) *copy = m_aiSelectedVectorIDs;
  return m_aiSelectedVectorIDs;
}

// Compares the pending selection with the one the generator holds and, if they differ, copies it
// one way: to the generator when apply is true, back to the case otherwise. True means there was a
// difference and it was copied; false means both agreed or there is no generator. Neither
// direction generates a display model, so that is left to the caller.
bool MqViewCase::SyncResultSelection(bool apply)
{
  KxFrameGenerator* generator = GetFrameGenerator();
  if (!generator) return false;
  // The generator holds the references resolved for the current section: the case's
  // selection is compared in that form, so that an applied selection counts as equal.
  KxResultID fringe(m_iFringeScalarID, m_iCurrentResultSectionID);
  KxResultID contour(m_iContourScalarID, m_iCurrentResultSectionID);
  // Only the local pairs are resolved. A result that the current section lacks becomes -1, -1
  // here, while the pending member keeps its ID.
  ResolveResultSection(fringe, 0);
  ResolveResultSection(contour, 0);
  KxIntPairArray vectors;
  for (int i = 0; i < m_aiSelectedVectorIDs.GetCount(); i++) {
    KxResultID pair(m_aiSelectedVectorIDs[i], m_iCurrentResultSectionID);
    ResolveResultSection(pair, 1);
    vectors.Add(pair);
  }
  // All five parts must agree. States and vectors are compared in order, so picking the same ones
  // in another order counts as a difference.
  if (generator->GetFringeResultID() == fringe && generator->GetContourResultID() == contour &&
      generator->GetDisplacementResultID() == m_iDisplacementID &&
      SameInts(generator->GetStateIDs(), m_aiSelectedStateIDs) &&
      SamePairs(generator->GetVectorResultIDs(), vectors))
    return false;
  if (apply) {
    generator->SetStateIDs(m_aiSelectedStateIDs);
    generator->SetDisplacementResultID(m_iDisplacementID);
    generator->SetFringeResultID(fringe);
    generator->SetContourResultID(contour);
    generator->SetVectorResultIDs(vectors);
  } else {
    // Only the result IDs are taken back from the pairs. The sections in them are dropped and
    // m_iCurrentResultSectionID stays as it is.
    m_aiSelectedStateIDs = generator->GetStateIDs();
    m_iFringeScalarID = generator->GetFringeResultID().first;
    m_iContourScalarID = generator->GetContourResultID().first;
    m_iDisplacementID = generator->GetDisplacementResultID();
    m_aiSelectedVectorIDs.Free();
    for (int i = 0; i < generator->GetVectorResultIDs().GetCount(); i++)
      m_aiSelectedVectorIDs.Add(generator->GetVectorResultIDs().Get(i).first);
  }
  return true;
}

// Gives callers the snapshot that FollowResultNames needs. It has to be taken while the old
// metadata is still there.
MqResultNames MqViewCase::GetResultNames(const KxDatabaseMetaData* meta)
{
  return NamesOf(meta);
}

// Moves the selection to the new IDs after the metadata has changed, matching by name. Both the
// pending choice in the case and the applied one in the generator are followed, each on its own,
// since they may differ. True means that at least one ID moved or was lost; without a generator or
// metadata nothing is done and the result is false.
bool MqViewCase::FollowResultNames(const MqResultNames& before)
{
  KxFrameGenerator* generator = GetFrameGenerator();
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (!generator || !meta) return false;
  const MqResultNames now = NamesOf(meta);
  bool changed = false;
  // Each ID passes through here, so this is the one place that records a change. A lost ID counts
  // too, because it turns from its value into -1.
  const auto follow = [&](int kind, int id) {
    const int moved = FollowName(before, now, kind, id);
    changed = changed || moved != id;
    return moved;
  };
  // Lost entries are left out and the others keep their order, so the list may get shorter but
  // never holds -1.
  const auto followList = [&](int kind, KxIntArray& ids) {
    KxIntArray kept;
    for (int i = 0; i < ids.GetCount(); i++)
      if (const int moved = follow(kind, ids[i]); moved >= 0) kept.Add(moved);
    ids = kept;
  };
  const auto followStates = [&](KxIntArray& states) {
    // The former count is kept so that a selection that was empty from the start stays empty
    // instead of gaining the first state.
    const int had = states.GetCount();
    followList(3, states);
    // Not one of the states shown is in the file any more: its first, as a fresh open.
    if (had > 0 && states.GetCount() == 0)
      if (const KxDataStateInfo* first = FirstStateInfo(*meta)) states.Add(first->m_iID);
  };
  // Having no displacement is a choice and is kept. Only one that was chosen and then lost is
  // replaced, by the default for the first state of the given list.
  const auto followDisplacement = [&](int id, const KxIntArray& states) {
    const int moved = follow(2, id);
    if (id < 0 || moved >= 0) return moved;
    const KxDataStateInfo* state =
        states.GetCount() > 0 ? FindStateInfo(meta, states[0]) : FirstStateInfo(*meta);
    return DefaultDisplacementID(*meta, state);
  };
  // The pending choice.
  followStates(m_aiSelectedStateIDs);
  m_iFringeScalarID = follow(0, m_iFringeScalarID);
  m_iContourScalarID = follow(0, m_iContourScalarID);
  m_iDisplacementID = followDisplacement(m_iDisplacementID, m_aiSelectedStateIDs);
  followList(1, m_aiSelectedVectorIDs);
  // The applied one.
  KxIntArray states = generator->GetStateIDs();
  followStates(states);
  generator->SetStateIDs(states);
  // The section in the pair is kept when the result is found again. When it is lost, both halves
  // become -1, so no section is left without a result.
  KxResultID fringe = generator->GetFringeResultID();
  fringe.first = follow(0, fringe.first);
  if (fringe.first < 0) fringe = KxResultID(-1, -1);
  generator->SetFringeResultID(fringe);
  KxResultID contour = generator->GetContourResultID();
  contour.first = follow(0, contour.first);
  if (contour.first < 0) contour = KxResultID(-1, -1);
  generator->SetContourResultID(contour);
  generator->SetDisplacementResultID(
      followDisplacement(generator->GetDisplacementResultID(), states));
  // The new list is built apart and set once, so the loop reads the generator's old list to the
  // end. Lost vectors are left out.
  KxIntPairArray vectors;
  for (int i = 0; i < generator->GetVectorResultIDs().GetCount(); i++) {
    KxResultID vector = generator->GetVectorResultIDs().Get(i);
    vector.first = follow(1, vector.first);
    if (vector.first >= 0) vectors.Add(vector);
  }
  generator->SetVectorResultIDs(vectors);
  return changed;
}

// Clears the pending choice and the current section only. The generator keeps showing its own
// selection until SyncResultSelection(true) hands the empty one over.
void MqViewCase::ResetResultSelection()
{
  m_iCurrentResultSectionID = -1;
  m_iFringeScalarID = -1;
  m_iContourScalarID = -1;
  m_iDisplacementID = -1;
  m_aiSelectedStateIDs.Free();
  m_aiSelectedVectorIDs.Free();
}

// Drops pending results that the selected states do not hold. With several states a result must be
// in each one that lists its results: fringe 7 with states 1 and 2 is dropped if only state 1
// lists it. A state that the metadata does not know, or one without a list for that type, drops
// nothing. True means something was removed; the generator is not changed here.
bool MqViewCase::ValidateResultSelection()
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  bool dropped = false;
  for (int s = 0; meta && s < m_aiSelectedStateIDs.GetCount(); s++) {
    const KxDataStateInfo* state = FindStateInfo(meta, m_aiSelectedStateIDs[s]);
    if (!state) continue;
    if (const KxIntArray* scalars = state->GetScalarResultIDs()) {
      // Fringe and contour both come from the scalar list, so one test serves the two members.
      for (int* id : {&m_iFringeScalarID, &m_iContourScalarID})
        if (*id != -1 && scalars->Find(*id) < 0) {
          *id = -1;
          dropped = true;
        }
    }
    if (const KxIntArray* vectors = state->GetVectorResultIDs()) {
      // Goes backwards, because removing an entry moves up those behind it, and these have been
      // checked already.
      for (int i = m_aiSelectedVectorIDs.GetCount() - 1; i >= 0; i--)
        if (vectors->Find(m_aiSelectedVectorIDs[i]) < 0) {
          m_aiSelectedVectorIDs.Remove(i, 1);
          dropped = true;
        }
    }
    if (const KxIntArray* displacements = state->GetDisplacementResultIDs()) {
      if (m_iDisplacementID != -1 && displacements->Find(m_iDisplacementID) < 0) {
        m_iDisplacementID = -1;
        dropped = true;
      }
    }
  }
  return dropped;
}

// Fills in the section of a result reference from the current section. With section 3 current, a
// result in sections 1 and 3 gets 3, one in no section gets -1, and one in sections 1 and 2 only
// is set to -1, -1. That last case alone returns false, so false means the result cannot be shown
// in this section.
bool MqViewCase::ResolveResultSection(KxIntCoord2D& resultRef, int kind) const
{
  if (resultRef.first < 0) return true;
  const KxDataResultInfo* info = FindResultInfo(MetaDataOf(*this), kind, resultRef.first);
  // A result that the metadata does not know is left as given, section included, and is not
  // treated as a failure.
  if (!info) return true;
  if (info->m_aiResultSectionIDs.GetCount() == 0) {
    resultRef.second = -1;
    return true;
  }
  if (info->m_aiResultSectionIDs.Find(m_iCurrentResultSectionID) >= 0) {
    resultRef.second = m_iCurrentResultSectionID;
    return true;
  }
  resultRef = KxIntCoord2D(-1, -1);
  return false;
}

// The first selected state decides, even if others of the selection belong to another group.
// Without metadata or a selected state the answer is -1.
int MqViewCase::GetCurrentStateGroupID() const
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (!meta || m_aiSelectedStateIDs.GetCount() == 0) return -1;
  const KxDataStateInfo* state = FindStateInfo(meta, m_aiSelectedStateIDs[0]);
  return MqStateParentID(meta, state);
}

// Appends to the caller's array without clearing it first.
void MqViewCase::GetStateIDs(KxIntArray* ids, bool currentGroupOnly) const
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (!ids || !meta) return;
  // A group ID of -1 falls back to all states of the file that are not groups. Within a group only
  // the direct children are listed, and a child that is itself a group is included.
  const int group = currentGroupOnly ? GetCurrentStateGroupID() : -1;
  for (int i = 0; i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* state = meta->m_apStateInfo[i];
    if (!state) continue;
    if (group >= 0 ? state->m_iParentID == group : !state->m_bGroup) ids->Add(state->m_iID);
  }
}

// Lists the pending results by name in the order fringe, contour, displacement, vectors. "N/A"
// means there is no metadata, "None" that no selected result was found in it. A scalar used for
// both fringe and contour appears twice.
KxString MqViewCase::GetSelectedResultsText() const
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (!meta) return ViewCaseText("N/A");
  KxString text;
  auto add = [&](int kind, int id) {
    const KxDataResultInfo* info = id >= 0 ? FindResultInfo(meta, kind, id) : nullptr;
    if (!info) return;
    if (!text.IsEmpty()) text += u", ";
    text += info->m_sName;
  };
  add(0, m_iFringeScalarID);
  add(0, m_iContourScalarID);
  add(2, m_iDisplacementID);
  for (int i = 0; i < m_aiSelectedVectorIDs.GetCount(); i++) add(1, m_aiSelectedVectorIDs[i]);
  return text.IsEmpty() ? ViewCaseText("None") : text;
}

// Three outcomes besides the name itself are kept apart: no metadata or no section chosen gives
// "N/A", and an ID without an entry in the database gives the last text.
KxString MqViewCase::GetCurrentSectionName() const
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (!meta || m_iCurrentResultSectionID < 0) return ViewCaseText("N/A");
  for (int i = 0; i < meta->m_apResultSectionInfo.GetSize(); i++)
    if (meta->m_apResultSectionInfo[i] &&
        meta->m_apResultSectionInfo[i]->m_iID == m_iCurrentResultSectionID)
      return meta->m_apResultSectionInfo[i]->m_sName;
  return ViewCaseText("Illegal section defined");
}

// Names the sections in the order in which the result lists them. "None" stands for a result that
// does not depend on a section, "N/A" for one that cannot be found.
KxString MqViewCase::GetResultSectionsText(int resultID, int kind) const
{
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  const KxDataResultInfo* info = meta ? FindResultInfo(meta, kind, resultID) : nullptr;
  if (!info) return ViewCaseText("N/A");
  if (info->m_aiResultSectionIDs.GetCount() == 0) return ViewCaseText("None");
  KxString text;
  // Counts the names written, not the IDs visited, so a section ID without an entry does not shift
  // the line breaks.
  int listed = 0;
  for (int i = 0; i < info->m_aiResultSectionIDs.GetCount(); i++) {
    for (int k = 0; k < meta->m_apResultSectionInfo.GetSize(); k++) {
      const KxDataResultSectionInfo* section = meta->m_apResultSectionInfo[k];
      if (!section || section->m_iID != info->m_aiResultSectionIDs[i]) continue;
      // Five names a line; the break comes before the separator.
      if (listed > 0 && listed % 5 == 0) text += u"\n";
      if (listed > 0) text += u", ";
      text += section->m_sName;
      listed++;
      break;
    }
  }
  return text;
}

// Changes the current section and moves each stored result reference to it: the pending selection,
// cut planes, iso-surfaces and particle traces. A display whose result is not in the new section
// loses it and adds a line to the list, which is appended to and not cleared. Several cut planes
// can therefore add the same line. False means the section was current already. The generator's
// own selection is not updated here; SyncResultSelection(true) does that.
bool MqViewCase::SetResultSection(int sectionID, KxString& list)
{
  if (sectionID == m_iCurrentResultSectionID) return false;
  // Must come before the first move, because ResolveResultSection reads the section from this
  // member.
  m_iCurrentResultSectionID = sectionID;
  // Resolves the pair for the new section; a failure lists the display.
  auto move = [&](KxResultID pair, int kind, const char16_t* line) {
    // The new section is put in beforehand, as resolving leaves unset and unknown results
    // untouched. An unset display thus ends as -1 with the new section and is not listed.
    pair.second = sectionID;
    if (!ResolveResultSection(pair, kind)) list += line;
    return pair;
  };
  m_iFringeScalarID = move(KxResultID(m_iFringeScalarID, -1), 0, u"- Model fringes\n").first;
  m_iContourScalarID =
      move(KxResultID(m_iContourScalarID, -1), 0, u"- Model contour lines\n").first;
  // The index advances only when the entry stays, since a removal puts the next vector in the same
  // place.
  for (int i = 0; i < m_aiSelectedVectorIDs.GetCount();) {
    if (move(KxResultID(m_aiSelectedVectorIDs[i], -1), 1, u"- Model Vector\n").first < 0)
      m_aiSelectedVectorIDs.Remove(i, 1);
    else
      i++;
  }
  KxCutPlaneManager* cuts = GetCutPlaneManager();
  for (int i = 0; cuts && i < cuts->GetNumCutPlanes(); i++) {
    KxCutPlane* cut = cuts->GetCutPlane(i);
    const KxResultID fringe = move(cut->GetMapScalarResultID(), 0, u"- Cutplane fringes\n");
    const KxResultID contour = move(cut->GetContourResultID(), 0, u"- Cutplane contour lines\n");
    const KxResultID vector = move(cut->GetMapVectorResultID(), 1, u"- Cutplane vectors\n");
    cuts->SetMapScalarResultID(i, fringe);
    cuts->SetContourResultID(i, contour);
    cuts->SetMapVectorResultID(i, vector);
  }
  KxIsoSurfaceManager* isos = GetIsoSurfaceManager();
  for (int i = 0; isos && i < isos->GetNumIsoSurfaces(); i++) {
    KxIsoSurface* iso = isos->GetIsoSurface(i);
    // The result that shapes the surface is moved like the ones drawn on it, but is stored on the
    // surface itself, while the other three are set through the manager.
    const KxResultID compute = move(iso->GetIsoScalarResultID(), 0, u"- Iso-surface compute\n");
    const KxResultID fringe = move(iso->GetMapScalarResultID(), 0, u"- Iso-surface fringes\n");
    const KxResultID contour = move(iso->GetContourResultID(), 0, u"- Iso-surface contour lines\n");
    const KxResultID vector = move(iso->GetMapVectorResultID(), 1, u"- Iso-surface vectors\n");
    iso->SetIsoScalarResultID(compute);
    isos->SetMapScalarResultID(i, fringe);
    isos->SetContourResultID(i, contour);
    isos->SetMapVectorResultID(i, vector);
  }
  KxParticleTraceManager* traces = GetParticleTraceManager();
  for (int i = 0; traces && i < traces->GetNumParticleTraces(); i++) {
    KxParticleTraceSettings* trace = traces->GetParticleTrace(i);
    if (!trace) continue;
    const KxResultID compute =
        move(trace->GetTraceVectorResult(), 1, u"- Particle trace Compute\n");
    const KxResultID fringe = move(trace->GetMapScalarResult(), 0, u"- Particle trace fringes\n");
    const KxResultID vector = move(trace->GetMapVectorResult(), 1, u"- Particle trace vectors\n");
    trace->SetTraceVectorResult(compute);
    trace->SetMapScalarResult(fringe);
    trace->SetMapVectorResult(vector);
  }
  return true;
}

// Gives a vector to start with: the first selected one, or the first in the database if none is
// selected. The pair is resolved for the current section, so it can be -1, -1 when that section
// lacks the vector. With no vector at all it is -1 and the current section.
KxIntCoord2D MqViewCase::GetFirstVectorResultID() const
{
  int id = m_aiSelectedVectorIDs.GetCount() > 0 ? m_aiSelectedVectorIDs[0] : -1;
  const KxDatabaseMetaData* meta = MetaDataOf(*this);
  if (id < 0 && meta) {
    KxIntArray vectors;
    meta->GetVectorResultIDs(vectors);
    if (vectors.GetCount() > 0) id = vectors[0];
  }
  KxIntCoord2D pair(id, m_iCurrentResultSectionID);
  if (id != -1) ResolveResultSection(pair, 1);
  return pair;
}
