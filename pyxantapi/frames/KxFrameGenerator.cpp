/*
 * Holds the choices that say which states, models, sets and results a frame set shows, and answers
 * questions derived from them. The ID lists share a few template bodies, so their setters, adders,
 * removers and getters behave alike for plain IDs and result pairs. The frame set pointer leads to
 * the database, the feature managers and the info handler; the code here tests it for null before
 * it is used. Changing the database ID discards the other choices, so that ID has to be set first.
 * Property groups carry the same settings in and out, while the GetUsed methods collect the
 * results that are in use.
 */
#include "KxFrameGenerator.h"

#include <array>
#include <cmath>
#include <cstdarg>

#include "KxAPIPropertyIDs.h"
#include "KxAPISwitches.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameSet.h"
#include "KxInfoHandler.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxParticleTraceManager.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxString.h"

namespace {

// The property class of the generator's settings.
const int kxfg_kPropertyClass = 114;

// One family of list operations over plain ints and result pairs alike.
bool kxfg_Contains(const KxIntArray& list, int id)
{
  return list.Find(id) >= 0;
}
bool kxfg_Contains(const KxIntPairArray& list, const KxResultID& id)
{
  return list.Find(id) >= 0;
}
bool kxfg_IsNegative(int id)
{
  return id < 0;
}
bool kxfg_IsNegative(const KxResultID& id)
{
  // The first half alone decides: (-1, 3) counts as negative, (3, -1) does not.
  return id.first < 0;
}
bool kxfg_Append(KxIntArray& list, int id)
{
  return list.Add(id);
}
bool kxfg_Append(KxIntPairArray& list, const KxResultID& id)
{
  return list.Add(id);
}
void kxfg_Empty(KxIntArray& list)
{
  list.Free();
}
void kxfg_Empty(KxIntPairArray& list)
{
  list.Free();
}
bool kxfg_RemoveAll(KxIntArray& list, int id)
{
  bool removed = false;
  // Runs from the back so that a removal shifts only entries already visited. With 5, 3, 5 and the
  // ID 5, index 2 goes first, then index 0, and 3 is left. A forward loop would skip the entry
  // that moves into a freed place.
  for (int i = list.GetCount() - 1; i >= 0; i--)
    if (list[i] == id) {
      list.Remove(i, 1);
      removed = true;
    }
  return removed;
}
bool kxfg_RemoveAll(KxIntPairArray& list, const KxResultID& id)
{
  bool removed = false;
  for (int i = list.GetCount() - 1; i >= 0; i--)
    if (list.Get(i) == id) {
      list.Remove(i, 1);
      removed = true;
    }
  return removed;
}

}  // namespace

// Shared bodies of the ID-list family; `name` is the operation's location text.
template <class List, class ID>
static bool kxfg_SetList(KxFrameGenerator& g, List& list, const List& ids, const char* name)
{
  // The result of this first check is dropped on purpose: an allocation error flagged by earlier
  // work must not be blamed on the copy below.
  KxError::CheckAllocErrorFlag(true);
  // Takes the list as it comes, with duplicates and negative IDs left in; the single-ID bodies
  // below are the ones that look at the value.
  list = ids;
  // Two tests for one failure: the flag, and a count that differs because the copy came out short.
  // By now the former contents are already overwritten, so a failed call does not restore them.
  if (KxError::CheckAllocErrorFlag(true) || list.GetCount() != ids.GetCount())
    return g.SetAllocError(KxMakeLocation(__FILE__, name, __LINE__));
  return true;
}

// Replaces the whole list with one ID, or with nothing when the ID is negative: 7, 9 set to 4
// becomes 4, and set to -1 becomes empty, which still counts as success. The list is emptied
// before the append, so the old IDs are gone even if the append fails.
template <class List, class ID>
static bool kxfg_SetOne(KxFrameGenerator& g, List& list, const ID& id, const char* name)
{
  KxError::CheckAllocErrorFlag(true);
  kxfg_Empty(list);
  if (!kxfg_IsNegative(id) && !kxfg_Append(list, id))
    return g.SetAllocError(KxMakeLocation(__FILE__, name, __LINE__));
  if (KxError::CheckAllocErrorFlag(true))
    return g.SetAllocError(KxMakeLocation(__FILE__, name, __LINE__));
  return true;
}

// Appends an ID unless the list already has it. A duplicate is a success too, so the return value
// cannot tell the two cases apart; the optional added flag does. It is cleared first so that it is
// defined on every way out, including a failed append.
template <class List, class ID>
static bool kxfg_AddOne(KxFrameGenerator& g, List& list, const ID& id, bool* added,
                        const char* name)
{
  if (added) *added = false;
  if (kxfg_Contains(list, id)) return true;
  if (!kxfg_Append(list, id)) return g.SetAllocError(KxMakeLocation(__FILE__, name, __LINE__));
  if (added) *added = true;
  return true;
}

// Copies a list out to the caller with the same two failure tests as kxfg_SetList. No error is
// recorded on the generator here; the return value is the only sign of an incomplete copy.
template <class List>
static bool kxfg_GetCopy(const List& list, List& out)
{
  KxError::CheckAllocErrorFlag(true);
  out = list;
  return !KxError::CheckAllocErrorFlag(true) && out.GetCount() == list.GetCount();
}

KxFrameGenerator::KxFrameGenerator()
{
  SetClassName("KxFrameGenerator");
  Reset();
}

KxFrameGenerator::~KxFrameGenerator() = default;

// Puts every choice back to its default and also forgets the remembered m_...Last... values. The
// frame set pointer is left alone, which SetDatabaseID relies on right afterwards. A new member
// that belongs to one database needs a line here, or its value survives a change of database.
void KxFrameGenerator::Reset()
{
  m_iDatabaseID = -1;
  m_aiStateIDs.Free();
  m_aiFEMModelIDs.Free();
  m_aiVisibleSetIDs.Free();
  m_iItemColorSource = 2;
  m_iItemColorSourceID = -1;
  m_fringeResultID.SetUndefined();
  m_contourResultID.SetUndefined();
  m_iDisplacementResultID = -1;
  m_aVectorResultIDs.Free();
  m_aElementResultIDs.Free();
  m_iVisibilityResultID = -1;
  m_aiTransformationResultIDs.Free();
  m_iNumModeShapeFrames = 0;
  m_bModeShapeBounce = true;
  m_bModeShapeOnlyPositive = false;
  m_iNumInterstateFrames = 0;
  m_iModeShapeInterpolateScalars = 0;
  m_ucSetMask = 0;
  m_ucSetValue = 0;
  m_bRemoveInnerSurfaces = true;
  m_bSameNormalPerFace = false;
  m_ucLastSetMask = 0;
  m_ucLastSetValue = 0;
  m_iLastVisibilityResultID = -1;
  m_aiLastStateIDs.Free();
  m_aiLastVisibleSetIDs.Free();
  m_iLastNumSets = -1;
  m_bLastRemoveInner = true;
  m_bLastComplement = false;
  // Silence ends with a reset, so it also ends when the database ID changes.
  m_bSilent = false;
}

bool KxFrameGenerator::SetDatabaseID(int id)
{
  // Setting the current ID again must keep all choices, so it leaves before the reset; false means
  // that nothing changed.
  if (id == m_iDatabaseID) return false;
  Reset();
  // Has to follow Reset, which writes -1 to this member. It also precedes the frame set's own
  // reset, so that whatever asks for the database ID during that reset gets the new one.
  m_iDatabaseID = id;
  if (m_pFrameSet) m_pFrameSet->Reset();
  return true;
}

KxDatabase* KxFrameGenerator::GetDatabase() const
{
  // Looked up anew on each call rather than cached, so a changed ID takes effect at once. Callers
  // must expect null, for instance while there is no frame set or it has no data manager.
  KxDataManager* manager = m_pFrameSet ? m_pFrameSet->GetDataManager() : nullptr;
  return manager ? manager->GetDatabase(m_iDatabaseID) : nullptr;
}

// Stores the mode as a mask and a value over one bit. Mode 1 sets the bit in both, mode 2 only in
// the mask, and mode 0 clears both bytes entirely. Any other number, such as 3, leaves the current
// mode in force.
void KxFrameGenerator::SetSetMode(int mode)
{
  switch (mode) {
    case 0:
      m_ucSetMask = 0;
      m_ucSetValue = 0;
      break;
    case 1:
      m_ucSetMask = KX_FG_VISIBLE_SET_BIT;
      m_ucSetValue = KX_FG_VISIBLE_SET_BIT;
      break;
    case 2:
      m_ucSetMask = KX_FG_VISIBLE_SET_BIT;
      m_ucSetValue = 0;
      break;
    default:
      break;
  }
}

int KxFrameGenerator::GetSetMode() const
{
  // The value bit means something only while the mask bit is set, so the mask is tested first;
  // this makes the result the exact reverse of SetSetMode.
  if (!(m_ucSetMask & KX_FG_VISIBLE_SET_BIT)) return 0;
  return (m_ucSetValue & KX_FG_VISIBLE_SET_BIT) ? 1 : 2;
}

// A positive mode shape count overrides the states altogether. Otherwise the interstate frames go
// into the gaps between neighbouring states, and n states have n - 1 gaps: 4 states with 2
// interstate frames give 4 + 2 * 3 = 10. A single state has no gap and stays one frame.
int KxFrameGenerator::GetNumFrames() const
{
  if (m_iNumModeShapeFrames > 0) return m_iNumModeShapeFrames;
  const int n = m_aiStateIDs.GetCount();
  const int m = m_iNumInterstateFrames;
  // No states give no frames, whatever the interstate count.
  if (m > 0 && n > 1) return n + m * (n - 1);
  return n;
}

bool KxFrameGenerator::HasSameFEMModels(const KxFrameGenerator& other) const
{
  return m_aiFEMModelIDs == other.m_aiFEMModelIDs;
}

float KxFrameGenerator::GetModeShapeFactor(int frameIndex) const
{
  // Neither flag: half a cycle 1 .. -1; only positive: 1 .. 0; bounce: a whole cycle;
  // bounce and only positive: 1 .. 0 .. 1, angles past pi/2 folded back.
  if (frameIndex <= 0 || m_iNumModeShapeFrames <= 0) return 1.0f;
  const float halfPi = 1.5707964f, pi = 3.1415927f;
  const float base = m_bModeShapeOnlyPositive ? halfPi : pi;
  // Divides by the frame count, not by the count less one, so the last index stops one step short
  // of the end angle. With 10 frames and bounce alone, frame 5 is at pi with factor -1 and frame 9
  // at 1.8 pi with about 0.81; going on to frame 0 then continues the cycle without showing 1
  // twice.
  float angle = base / float(m_iNumModeShapeFrames) * float(frameIndex);
  if (m_bModeShapeBounce) {
    angle = angle * 2.0f;
    // Mirrors the angle at pi/2 so that the cosine does not go below zero. With 10 frames, frame 7
    // has 0.7 pi, which becomes 0.3 pi and gives about 0.59, the same as frame 3.
    if (m_bModeShapeOnlyPositive && angle > halfPi) angle = pi - angle;
  }
  return std::cos(angle);
}

// ---- ID lists

bool KxFrameGenerator::SetStateIDs(const KxIntArray& ids)
{
  // The template arguments are spelled out because the ID type appears in none of the parameters
  // of kxfg_SetList and cannot be deduced. The text names the public method, since the file and
  // line recorded on failure are those of the shared body.
  return kxfg_SetList<KxIntArray, int>(*this, m_aiStateIDs, ids, "KxFrameGenerator::SetStateIDs()");
}
bool KxFrameGenerator::SetStateID(int id)
{
  return kxfg_SetOne(*this, m_aiStateIDs, id, "KxFrameGenerator::SetStateID()");
}
bool KxFrameGenerator::AddStateID(int id, bool* added)
{
  return kxfg_AddOne(*this, m_aiStateIDs, id, added, "KxFrameGenerator::AddStateID()");
}
bool KxFrameGenerator::RemoveStateID(int id)
{
  // True means that at least one entry was removed; an ID that is not in the list gives false and
  // changes nothing.
  return kxfg_RemoveAll(m_aiStateIDs, id);
}
bool KxFrameGenerator::GetStateIDs(KxIntArray& out) const
{
  return kxfg_GetCopy(m_aiStateIDs, out);
}

bool KxFrameGenerator::SetFEMModelIDs(const KxIntArray& ids)
{
  return kxfg_SetList<KxIntArray, int>(*this, m_aiFEMModelIDs, ids,
                                       "KxFrameGenerator::SetFEMModelIDs()");
}
bool KxFrameGenerator::SetFEMModelID(int id)
{
  return kxfg_SetOne(*this, m_aiFEMModelIDs, id, "KxFrameGenerator::SetFEMModelID()");
}
bool KxFrameGenerator::AddFEMModelID(int id, bool* added)
{
  return kxfg_AddOne(*this, m_aiFEMModelIDs, id, added, "KxFrameGenerator::AddFEMModelID()");
}
bool KxFrameGenerator::RemoveFEMModelID(int id)
{
  return kxfg_RemoveAll(m_aiFEMModelIDs, id);
}
bool KxFrameGenerator::GetFEMModelIDs(KxIntArray& out) const
{
  return kxfg_GetCopy(m_aiFEMModelIDs, out);
}

bool KxFrameGenerator::SetVisibleSetIDs(const KxIntArray& ids)
{
  return kxfg_SetList<KxIntArray, int>(*this, m_aiVisibleSetIDs, ids,
                                       "KxFrameGenerator::SetVisibleSetIDs()");
}
bool KxFrameGenerator::SetVisibleSetID(int id)
{
  return kxfg_SetOne(*this, m_aiVisibleSetIDs, id, "KxFrameGenerator::SetVisibleSetID()");
}
bool KxFrameGenerator::AddVisibleSetID(int id, bool* added)
{
  return kxfg_AddOne(*this, m_aiVisibleSetIDs, id, added, "KxFrameGenerator::AddVisibleSetID()");
}
bool KxFrameGenerator::RemoveVisibleSetID(int id)
{
  return kxfg_RemoveAll(m_aiVisibleSetIDs, id);
}
bool KxFrameGenerator::GetVisibleSetIDs(KxIntArray& out) const
{
  return kxfg_GetCopy(m_aiVisibleSetIDs, out);
}

bool KxFrameGenerator::SetTransformationResultIDs(const KxIntArray& ids)
{
  return kxfg_SetList<KxIntArray, int>(*this, m_aiTransformationResultIDs, ids,
                                       "KxFrameGenerator::SetTransformationResultIDs()");
}
bool KxFrameGenerator::SetTransformationResultID(int id)
{
  return kxfg_SetOne(*this, m_aiTransformationResultIDs, id,
                     "KxFrameGenerator::SetTransformationResultID()");
}
bool KxFrameGenerator::AddTransformationResultID(int id, bool* added)
{
  return kxfg_AddOne(*this, m_aiTransformationResultIDs, id, added,
                     "KxFrameGenerator::AddTransformationResultID()");
}
bool KxFrameGenerator::RemoveTransformationResultID(int id)
{
  return kxfg_RemoveAll(m_aiTransformationResultIDs, id);
}
bool KxFrameGenerator::GetTransformationResultIDs(KxIntArray& out) const
{
  return kxfg_GetCopy(m_aiTransformationResultIDs, out);
}

bool KxFrameGenerator::SetVectorResultIDs(const KxIntPairArray& ids)
{
  return kxfg_SetList<KxIntPairArray, KxResultID>(*this, m_aVectorResultIDs, ids,
                                                  "KxFrameGenerator::SetVectorResultIDs()");
}
bool KxFrameGenerator::SetVectorResultID(const KxResultID& id)
{
  // A pair with a negative first half empties the list, so one call can drop all vector results.
  return kxfg_SetOne(*this, m_aVectorResultIDs, id, "KxFrameGenerator::SetVectorResultID()");
}
bool KxFrameGenerator::AddVectorResultID(const KxResultID& id, bool* added)
{
  return kxfg_AddOne(*this, m_aVectorResultIDs, id, added, "KxFrameGenerator::AddVectorResultID()");
}
bool KxFrameGenerator::RemoveVectorResultID(const KxResultID& id)
{
  return kxfg_RemoveAll(m_aVectorResultIDs, id);
}
bool KxFrameGenerator::GetVectorResultIDs(KxIntPairArray& out) const
{
  return kxfg_GetCopy(m_aVectorResultIDs, out);
}

bool KxFrameGenerator::SetElementResultIDs(const KxIntPairArray& ids)
{
  return kxfg_SetList<KxIntPairArray, KxResultID>(*this, m_aElementResultIDs, ids,
                                                  "KxFrameGenerator::SetElementResultIDs()");
}
bool KxFrameGenerator::SetElementResultID(const KxResultID& id)
{
  return kxfg_SetOne(*this, m_aElementResultIDs, id, "KxFrameGenerator::SetElementResultID()");
}
bool KxFrameGenerator::AddElementResultID(const KxResultID& id, bool* added)
{
  return kxfg_AddOne(*this, m_aElementResultIDs, id, added,
                     "KxFrameGenerator::AddElementResultID()");
}
bool KxFrameGenerator::RemoveElementResultID(const KxResultID& id)
{
  return kxfg_RemoveAll(m_aElementResultIDs, id);
}
bool KxFrameGenerator::GetElementResultIDs(KxIntPairArray& out) const
{
  return kxfg_GetCopy(m_aElementResultIDs, out);
}

// ---- used results

namespace {
// The scene items take part when asked to, or when the file did not bring them ready-made
// (then they are computed from the loaded results, which must therefore be kept).
bool kxfg_FeaturesCount(const KxFrameGenerator& generator, bool features)
{
  // False does not switch the features off for good: they still count when there is no database,
  // no meta data, or a flag other than exactly 1. In doubt the results are listed as used.
  if (features) return true;
  const KxDatabase* database = generator.GetDatabase();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  return !meta || meta->m_bPreComputedFeatures != 1;
}

// The feature managers in the order their results are listed; null entries when the frame
// set has none.
std::array<const KxSceneItemManagerBase*, 5> kxfg_FeatureManagers(const KxFrameSet* frameSet)
{
  // The empty braces value-initialise the array, so all five entries are null and the loops over
  // it skip each one.
  if (!frameSet) return {};
  return {frameSet->GetIsoSurfaceManager(), frameSet->GetIsoVolumeManager(),
          frameSet->GetCutPlaneManager(), frameSet->GetCutSurfaceManager(),
          frameSet->GetParticleTraceManager()};
}
}  // namespace

// Rebuilds the list from nothing: the fringe and contour choices as asked for, then whatever the
// feature managers need. A result used by several of them is listed once, at the place where it
// first came up.
void KxFrameGenerator::GetUsedScalarResultIDs(KxIntPairArray& out, bool fringe, bool contour,
                                              bool features) const
{
  out.Free();
  if (fringe) out.AddUnique(m_fringeResultID);
  if (contour) out.AddUnique(m_contourResultID);
  if (kxfg_FeaturesCount(*this, features)) {
    KxIntPairArray ids;
    for (const KxSceneItemManagerBase* manager : kxfg_FeatureManagers(m_pFrameSet)) {
      if (!manager) continue;
      // The scratch list is shared by all managers. Entries left from the previous one would do no
      // harm, because AddUnique passes over what is already listed.
      manager->GetScalarResultIDs(ids);
      out.AddUnique(ids);
    }
  }
  // Comes last so that one pass drops negative IDs from both sources, the generator's own choices
  // and the managers' lists.
  out.RemoveNegative();
}

void KxFrameGenerator::GetUsedVectorResultIDs(KxIntPairArray& out, bool vectors,
                                              bool features) const
{
  out.Free();
  if (vectors) out.AddUnique(m_aVectorResultIDs);
  if (kxfg_FeaturesCount(*this, features)) {
    KxIntPairArray ids;
    for (const KxSceneItemManagerBase* manager : kxfg_FeatureManagers(m_pFrameSet)) {
      if (!manager) continue;
      manager->GetVectorResultIDs(ids);
      out.AddUnique(ids);
    }
  }
  out.RemoveNegative();
}

void KxFrameGenerator::GetUsedDisplacementResultIDs(KxIntArray& out) const
{
  out.Free();
  // Here -1 alone stands for no result, so the list ends up with either no entry or one.
  if (m_iDisplacementResultID != -1) out.Add(m_iDisplacementResultID);
}

void KxFrameGenerator::GetUsedVisibilityResultIDs(KxIntArray& out) const
{
  out.Free();
  if (m_iVisibilityResultID != -1) out.Add(m_iVisibilityResultID);
}

// ---- property groups

bool KxFrameGenerator::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // A list travels as several properties with the same ID, one per element, so the elements are
  // gathered here first and set together after the loop. Three state properties 1, 2 and 3 thus
  // replace the current states by 1, 2, 3 instead of extending them. Single values are written at
  // once, and the last one wins if an ID is repeated.
  KxIntArray states, models, sets, transformations;
  KxIntPairArray vectors, elements;
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue* v = group.GetPropertyByIndex(i);
    if (!v) continue;
    switch (v->GetID()) {
      case KX_PI_FG_STATE_IDS:
        states.Add(v->GetInt());
        break;
      case KX_PI_FG_FEM_MODEL_IDS:
        models.Add(v->GetInt());
        break;
      case KX_PI_FG_VISIBLE_SET_IDS:
        sets.Add(v->GetInt());
        break;
      case KX_PI_FG_ITEM_COLOR_SOURCE:
        m_iItemColorSource = v->GetInt();
        break;
      case KX_PI_FG_ITEM_COLOR_SOURCE_ID:
        m_iItemColorSourceID = v->GetInt();
        break;
      case KX_PR_FG_FRINGE_RESULT_ID:
        m_fringeResultID = v->GetIntCoord2D();
        break;
      case KX_PR_FG_CONTOUR_RESULT_ID:
        m_contourResultID = v->GetIntCoord2D();
        break;
      case KX_PI_FG_DISPLACEMENT_RESULT_ID:
        m_iDisplacementResultID = v->GetInt();
        break;
      case KX_PR_FG_VECTOR_RESULT_IDS:
        vectors.Add(v->GetIntCoord2D());
        break;
      case KX_PR_FG_ELEMENT_RESULT_IDS:
        elements.Add(v->GetIntCoord2D());
        break;
      case KX_PI_FG_VISIBILITY_RESULT_ID:
        m_iVisibilityResultID = v->GetInt();
        break;
      case KX_PI_FG_TRANSFORMATION_RESULT_IDS:
        transformations.Add(v->GetInt());
        break;
      case KX_PI_FG_NUM_MODE_SHAPE_FRAMES:
        m_iNumModeShapeFrames = v->GetInt();
        break;
      case KX_PI_FG_NUM_INTERSTATE_FRAMES:
        m_iNumInterstateFrames = v->GetInt();
        break;
      case KX_PI_FG_SET_MODE:
        // Goes through the setter because the mode is kept as mask and value; a number it does not
        // know leaves the mode as it was.
        SetSetMode(v->GetInt());
        break;
      case KX_PB_FG_SAME_NORMAL_PER_FACE:
        m_bSameNormalPerFace = v->GetBool() != 0;
        break;
      case KX_PB_FG_MODE_SHAPE_BOUNCE:
        m_bModeShapeBounce = v->GetBool() != 0;
        break;
      case KX_PB_FG_MODE_SHAPE_ONLY_POSITIVE:
        m_bModeShapeOnlyPositive = v->GetBool() != 0;
        break;
      case KX_PB_FG_REMOVE_INNER_SURFACES:
        m_bRemoveInnerSurfaces = v->GetBool() != 0;
        break;
      case KX_PI_FG_MODE_SHAPE_INTERPOLATE_SCL:
        m_iModeShapeInterpolateScalars = v->GetInt();
        break;
      // Properties with other IDs are passed over without an error.
      default:
        break;
    }
  }
  // An empty list in the group keeps the generator's list.
  if (states.GetCount() > 0) SetStateIDs(states);
  if (models.GetCount() > 0) SetFEMModelIDs(models);
  if (sets.GetCount() > 0) SetVisibleSetIDs(sets);
  if (vectors.GetCount() > 0) SetVectorResultIDs(vectors);
  if (elements.GetCount() > 0) SetElementResultIDs(elements);
  if (transformations.GetCount() > 0) SetTransformationResultIDs(transformations);
  return true;
}

// The counterpart of ApplyPropertyGroup: the two cover the same property IDs, so a new setting
// needs an entry in both to survive a round trip. The database ID, the silent flag and the
// remembered m_...Last... values are not part of the group.
bool KxFrameGenerator::GetPropertyGroup(KxPropertyGroupAPI& group) const
{
  group.SetClass(kxfg_kPropertyClass);
  group.SetObjectID(0, m_pFrameSet ? m_pFrameSet->GetID() : -1);
  group.SetIntArray(KX_PI_FG_STATE_IDS, &m_aiStateIDs);
  group.SetIntArray(KX_PI_FG_FEM_MODEL_IDS, &m_aiFEMModelIDs);
  group.SetIntArray(KX_PI_FG_VISIBLE_SET_IDS, &m_aiVisibleSetIDs);
  group.SetInt(KX_PI_FG_ITEM_COLOR_SOURCE, m_iItemColorSource, true);
  group.SetInt(KX_PI_FG_ITEM_COLOR_SOURCE_ID, m_iItemColorSourceID, true);
  group.SetIntCoord2D(KX_PR_FG_FRINGE_RESULT_ID, m_fringeResultID, true);
  group.SetIntCoord2D(KX_PR_FG_CONTOUR_RESULT_ID, m_contourResultID, true);
  group.SetInt(KX_PI_FG_DISPLACEMENT_RESULT_ID, m_iDisplacementResultID, true);
  group.SetIntCoord2DArray(KX_PR_FG_VECTOR_RESULT_IDS, &m_aVectorResultIDs);
  group.SetIntCoord2DArray(KX_PR_FG_ELEMENT_RESULT_IDS, &m_aElementResultIDs);
  group.SetInt(KX_PI_FG_VISIBILITY_RESULT_ID, m_iVisibilityResultID, true);
  group.SetIntArray(KX_PI_FG_TRANSFORMATION_RESULT_IDS, &m_aiTransformationResultIDs);
  group.SetInt(KX_PI_FG_NUM_MODE_SHAPE_FRAMES, m_iNumModeShapeFrames, true);
  group.SetInt(KX_PI_FG_NUM_INTERSTATE_FRAMES, m_iNumInterstateFrames, true);
  // Written as the mode number that SetSetMode accepts, not as the raw mask and value.
  group.SetInt(KX_PI_FG_SET_MODE, GetSetMode(), true);
  group.SetBool(KX_PB_FG_REMOVE_INNER_SURFACES, m_bRemoveInnerSurfaces, true);
  group.SetBool(KX_PB_FG_SAME_NORMAL_PER_FACE, m_bSameNormalPerFace, true);
  group.SetBool(KX_PB_FG_MODE_SHAPE_BOUNCE, m_bModeShapeBounce, true);
  group.SetBool(KX_PB_FG_MODE_SHAPE_ONLY_POSITIVE, m_bModeShapeOnlyPositive, true);
  group.SetInt(KX_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, m_iModeShapeInterpolateScalars, true);
  return true;
}

// ---- messages

// One message to the frame set's info handler (the library's without a frame set); a
// detail only while the handler shows details.
static void kxfg_Message(const KxFrameSet* frameSet, int kind, const char16_t* format, va_list args)
{
  KxInfoHandler* handler = frameSet ? frameSet->GetInfoHandler() : nullptr;
  if (!handler) handler = KxAPIGetInfoHandler();
  // Tested before the text is formatted, so a detail that nobody sees costs no formatting.
  if (!handler || (kind == KxInfoHandler::kDetail && !handler->GetDetail())) return;
  KxInfoMessage(handler, kind, KxString::FormattedV(format, args));
}

void KxFrameGenerator::InfoMessage(const char16_t* format, ...) const
{
  // Returns before va_start, so that each va_start that runs is matched by the va_end below. The
  // arguments must fit the format string, as they are passed on without type checks.
  if (m_bSilent) return;
  va_list args;
  va_start(args, format);
  kxfg_Message(m_pFrameSet, KxInfoHandler::kInfo, format, args);
  va_end(args);
}

void KxFrameGenerator::DetailMessage(const char16_t* format, ...) const
{
  if (m_bSilent) return;
  va_list args;
  va_start(args, format);
  kxfg_Message(m_pFrameSet, KxInfoHandler::kDetail, format, args);
  va_end(args);
}
