/*
 * Keeps a list of particle trace definitions with one drawing record for each, and creates the
 * methods the traces use. The drawing records lie in an array parallel to the base class's list,
 * matched by index, so Add, Remove and RemoveAll have to change both. Add copies the selected
 * trace or the template and selects the result; the selection is held as an ID, so it does not
 * shift when traces before it go. The setters that take an index accept -1 for all traces and
 * share one range check. A definition holds its method by reference count, and its change counter
 * tells the frames that older points no longer fit.
 */
#include "KxParticleTraceManager.h"

#include <climits>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetTestHooks.h"
#include "KxMath.h"
#include "KxParticleTraceMethod.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace kxptmanager {

// Each key of the list once, for defined keys only.
void AddDefined(KxIntPairArray& ids, const KxResultID& id)
{
  // The first number alone decides: (3, -1) is added, (-1, 3) is not.
  if (id.first >= 0) ids.AddUnique(id);
}

// The keys a method reports (it empties the array it is given) added to ids.
void AddMethodKeys(KxIntPairArray& ids, const KxParticleTraceMethod* method, bool scalars)
{
  if (!method) return;
  // The keys go through an array of their own, as handing ids to the method would lose what was
  // gathered before.
  KxIntPairArray keys;
  if (scalars)
    method->GetUsedScalarResultIDs(&keys);
  else
    method->GetUsedVectorResultIDs(&keys);
  for (int k = 0; k < keys.GetCount(); k++) AddDefined(ids, keys.Get(k));
}

// Calls f for the index or, with -1, every trace; false for an index below -1 or past the
// last trace.
template <class F>
bool ForRange(const KxParticleTraceManager& manager, int index, F f)
{
  int first = 0, last = -1;
  if (!manager.GetIndexRange(index, &first, &last)) return false;
  for (int i = first; i <= last; i++) f(i);
  return true;
}

// The first trace whose key (read by get) is id; -1 when none is.
int FindByKey(const KxParticleTraceManager& manager,
              const KxResultID& (KxParticleTraceSettings::*get)() const, const KxResultID& id)
{
  for (int i = 0; i < manager.GetNumParticleTraces(); i++)
    if ((manager.GetParticleTrace(i)->*get)() == id) return i;
  return -1;
}

}  // namespace kxptmanager

// ============================================================================ settings

KxParticleTraceSettings::KxParticleTraceSettings() = default;

KxParticleTraceSettings::~KxParticleTraceSettings()
{
  // Gives back the reference that SetMethod took; a method shared with another trace lives on
  // through that trace's reference.
  KxRefCountClass::Release(m_pMethod);
}

// With cloneMethod the trace gets a method of its own; without it both traces hold the same
// object, and a change to the method shows in both.
bool KxParticleTraceSettings::Copy(const KxParticleTraceSettings& other, bool cloneMethod)
{
  if (&other == this) return true;
  bool ok = true;
  if (cloneMethod) {
    KxParticleTraceMethod* clone = other.m_pMethod ? other.m_pMethod->Clone() : nullptr;
    // A null clone is a failure only when there was a method to clone. In that case the present
    // method stays, the fields below are still copied and the result is false.
    if (clone || !other.m_pMethod)
      SetMethod(clone);
    else
      ok = false;
  } else {
    SetMethod(other.m_pMethod);
  }
  // The base part is assigned as a whole, the ID with it. Callers that need another ID set it
  // afterwards, as Add and SetParticleTrace do.
  KxSceneItemDefinition::operator=(other);
  m_iTag = other.m_iTag;
  m_vStartPosition = other.m_vStartPosition;
  m_vStartVelocity = other.m_vStartVelocity;
  m_bForward = other.m_bForward;
  m_bBackward = other.m_bBackward;
  m_iMaxNumPoints = other.m_iMaxNumPoints;
  m_fEndTime = other.m_fEndTime;
  m_fPointOnSurfaceThreshold = other.m_fPointOnSurfaceThreshold;
  m_bExtrapolate = other.m_bExtrapolate;
  m_iExtrapolationIterations = other.m_iExtrapolationIterations;
  m_fExtrapolationRatio = other.m_fExtrapolationRatio;
  m_traceVectorResultID = other.m_traceVectorResultID;
  m_bTransient = other.m_bTransient;
  return ok;
}

KxParticleTraceSettings* KxParticleTraceSettings::Duplicate(bool cloneMethod) const
{
  KxParticleTraceSettings* copy =
      KxFramesNew<KxParticleTraceSettings>("KxParticleTraceSettings::Duplicate()");
  // A copy whose method could not be cloned is thrown away, so the caller receives a complete
  // trace, which it then owns, or null.
  if (copy && !copy->Copy(*this, cloneMethod)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

bool KxParticleTraceSettings::IsEqual(const KxParticleTraceSettings& other) const
{
  // Equal when both traces share one method, when neither has one, or when the two methods compare
  // equal. A method on one side only makes the traces differ.
  const bool methods = m_pMethod == other.m_pMethod ||
                       (m_pMethod && other.m_pMethod && m_pMethod->IsEqual(other.m_pMethod));
  // The change counter takes part, so two traces with the same settings but different counters are
  // not equal.
  return GetChangeCounter() == other.GetChangeCounter() && m_iTag == other.m_iTag &&
         GetID() == other.GetID() && GetDescription() == other.GetDescription() && methods &&
         m_vStartPosition == other.m_vStartPosition && m_vStartVelocity == other.m_vStartVelocity &&
         m_bForward == other.m_bForward && m_bBackward == other.m_bBackward &&
         m_iMaxNumPoints == other.m_iMaxNumPoints &&
         KxFloatEqual(m_fPointOnSurfaceThreshold, other.m_fPointOnSurfaceThreshold) &&
         m_bExtrapolate == other.m_bExtrapolate &&
         m_iExtrapolationIterations == other.m_iExtrapolationIterations &&
         KxFloatEqual(m_fExtrapolationRatio, other.m_fExtrapolationRatio) &&
         m_traceVectorResultID == other.m_traceVectorResultID &&
         GetMapScalarResult() == other.GetMapScalarResult() &&
         GetMapVectorResult() == other.GetMapVectorResult() && m_bTransient == other.m_bTransient;
}

bool KxParticleTraceSettings::SetDefaults(const KxParticleTraceManager& manager)
{
  SetID(-1);
  SetDescription(KxString(u""));
  SetTag(-1);
  SetStartPosition(KxVector(0, 0, 0));
  SetStartVelocity(KxVector(0, 0, 0));
  SetForward(true);
  SetBackward(true);
  SetMaxNumPoints(5000);
  // No finite time lies beyond this value, so the default sets no practical end.
  SetEndTime(FLT_MAX);
  SetPointOnSurfaceThreshold(1e-6f);
  SetExtrapolate(true);
  SetExtrapolationIterations(20);
  SetExtrapolationRatio(0.2f);
  SetTraceVectorResult(KxResultID());
  SetMapScalarResult(KxResultID());
  SetMapVectorResult(KxResultID());
  SetTransient(false);
  // The method comes last because it alone can fail: the other defaults are then already in place,
  // the earlier method is kept and the result is false.
  KxParticleTraceMethod* method = manager.CreateMethod(KX_PARTICLE_METHOD_BASIC);
  if (!method) return false;
  SetMethod(method);
  return true;
}

bool KxParticleTraceSettings::SetPointOnSurfaceThreshold(float threshold)
{
  // A value that KxFloatEqual takes for the present one is not stored, so ChangeField is not
  // reached and the old number stays. SetExtrapolationRatio follows the same rule.
  if (KxFloatEqual(m_fPointOnSurfaceThreshold, threshold)) return false;
  return ChangeField(m_fPointOnSurfaceThreshold, threshold);
}

bool KxParticleTraceSettings::SetExtrapolationRatio(float ratio)
{
  if (KxFloatEqual(m_fExtrapolationRatio, ratio)) return false;
  return ChangeField(m_fExtrapolationRatio, ratio);
}

int KxParticleTraceSettings::GetMethodID() const
{
  return m_pMethod ? m_pMethod->GetMethodID() : -1;
}

// Takes a reference of its own to the method. Null is allowed and leaves the trace without one.
void KxParticleTraceSettings::SetMethod(KxParticleTraceMethod* method)
{
  if (method == m_pMethod) return;
  // The new method is referenced before the old one is released, so whatever that release destroys
  // cannot take the new one with it.
  KxRefCountClass::AddRef(method);
  KxRefCountClass::Release(m_pMethod);
  m_pMethod = method;
}

bool KxParticleTraceSettings::SetMethodType(int methodID, const KxParticleTraceManager& manager)
{
  // A method of the wanted type stays as the same object, with whatever it holds. Only a change of
  // type puts a fresh one in its place, and if that cannot be created the old one remains.
  if (m_pMethod && m_pMethod->GetMethodID() == methodID) return true;
  KxParticleTraceMethod* method = manager.CreateMethod(methodID);
  if (!method) return false;
  SetMethod(method);
  return true;
}

bool KxParticleTraceSettings::GetProperties(KxPropertyGroupAPI* group, int frameSetID) const
{
  if (!group) return false;
  group->SetClass(KX_CT_PARTICLE_TRACE);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, GetID());
  group->SetString(KX_PS_PT_DESCRIPTION, GetDescription(), true);
  group->SetInt(KX_PI_PT_METHOD, GetMethodID(), true);
  group->SetVector(KX_PV_PT_START_POSITION, m_vStartPosition, true);
  group->SetVector(KX_PV_PT_START_VELOCITY, m_vStartVelocity, true);
  group->SetBool(KX_PB_PT_FORWARD, m_bForward, true);
  group->SetBool(KX_PB_PT_BACKWARD, m_bBackward, true);
  group->SetInt(KX_PI_PT_MAX_NUM_POINTS, m_iMaxNumPoints, true);
  group->SetIntCoord2D(KX_PR_PT_TRACE_VECTOR_ID, m_traceVectorResultID, true);
  group->SetIntCoord2D(KX_PR_PT_MAP_SCALAR_RES_ID, GetMapScalarResult(), true);
  group->SetIntCoord2D(KX_PR_PT_MAP_VECTOR_ID, GetMapVectorResult(), true);
  group->SetBool(KX_PB_PT_TRANSIENT_TRACE, m_bTransient, true);
  group->SetFloat(KX_PF_PT_POINT_ON_SURF_THRESHOLD, m_fPointOnSurfaceThreshold, true);
  group->SetBool(KX_PB_PT_EXTRAPOLATE_OOP, m_bExtrapolate, true);
  group->SetInt(KX_PI_PT_EXTRAPOLATE_NUM_INTER, m_iExtrapolationIterations, true);
  group->SetFloat(KX_PF_PT_EXTRAPOLATE_RATIO, m_fExtrapolationRatio, true);
  return true;
}

// Takes over the properties that are present and leaves the other fields alone. The object IDs
// that GetProperties writes are not read, so the trace keeps its own ID.
bool KxParticleTraceSettings::SetProperties(const KxPropertyGroup* group,
                                            const KxParticleTraceManager& manager)
{
  for (int k = 0; group && k < group->GetNumProperties(); k++) {
    const KxPropertyValue* value = group->GetPropertyByIndex(k);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PS_PT_DESCRIPTION:
        SetDescription(value->GetString());
        break;
      case KX_PI_PT_METHOD:
        // A method that cannot be created leaves the present one in place, and reading goes on
        // with the next property.
        SetMethodType(value->GetInt(), manager);
        break;
      case KX_PV_PT_START_POSITION:
        SetStartPosition(value->GetVector());
        break;
      case KX_PV_PT_START_VELOCITY:
        SetStartVelocity(value->GetVector());
        break;
      case KX_PB_PT_FORWARD:
        SetForward(value->GetBool() == 1);
        break;
      case KX_PB_PT_BACKWARD:
        SetBackward(value->GetBool() == 1);
        break;
      case KX_PI_PT_MAX_NUM_POINTS:
        SetMaxNumPoints(value->GetInt());
        break;
      case KX_PR_PT_TRACE_VECTOR_ID:
        SetTraceVectorResult(value->GetIntCoord2D());
        break;
      case KX_PR_PT_MAP_SCALAR_RES_ID:
        SetMapScalarResult(value->GetIntCoord2D());
        break;
      case KX_PR_PT_MAP_VECTOR_ID:
        SetMapVectorResult(value->GetIntCoord2D());
        break;
      case KX_PB_PT_TRANSIENT_TRACE:
        SetTransient(value->GetBool() == 1);
        break;
      case KX_PF_PT_POINT_ON_SURF_THRESHOLD:
        SetPointOnSurfaceThreshold(value->GetFloat());
        break;
      case KX_PB_PT_EXTRAPOLATE_OOP:
        SetExtrapolate(value->GetBool() == 1);
        break;
      case KX_PI_PT_EXTRAPOLATE_NUM_INTER:
        SetExtrapolationIterations(value->GetInt());
        break;
      case KX_PF_PT_EXTRAPOLATE_RATIO:
        SetExtrapolationRatio(value->GetFloat());
        break;
      default:
        break;
    }
  }
  // Done after the loop so that a description from the group wins. A trace with ID 3 and a blank
  // description becomes "Particle Trace 3", also when the group is null.
  if (GetDescription().IsBlank()) SetDescription(KxString::Formatted("Particle Trace %d", GetID()));
  return true;
}

void KxParticleTraceSettings::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  // Only the method's keys: the mapped scalar is not added here, whereas GetUsedScalarResultIDs of
  // the manager collects both.
  kxptmanager::AddMethodKeys(ids, m_pMethod, true);
}

void KxParticleTraceSettings::AddOwnVectorResultIDs(KxIntPairArray& ids) const
{
  kxptmanager::AddDefined(ids, m_traceVectorResultID);
  kxptmanager::AddMethodKeys(ids, m_pMethod, false);
}

// ============================================================================ manager

KxParticleTraceManager::KxParticleTraceManager()
{
  SetDefinitionArray(&m_aTraces);
  SetClassName("KxParticleTraceManager");
  // The template is what Add copies when no selected trace is to be used. SetDefaults needs the
  // manager only for CreateMethod, which does not touch the list, so it can run during
  // construction.
  m_templateSettings.SetDefaults(*this);
  m_templateSettings.SetDescription(KxString(u"Particle trace"));
}

KxParticleTraceManager::~KxParticleTraceManager() = default;

KxSceneItemDefinition* KxParticleTraceManager::CreateDefinition() const
{
  return KxFramesNew<KxParticleTraceSettings>("KxParticleTraceManager::Add()");
}

// Null stands for an unknown ID as well as for a failed allocation; callers treat both alike.
KxParticleTraceMethod* KxParticleTraceManager::CreateMethod(int methodID) const
{
  // A failure forced through the test hook looks the same to the caller as a nothrow new that
  // found no memory.
  if (KxAllocationFailsNow()) return nullptr;
  switch (methodID) {
    case KX_PARTICLE_METHOD_BASIC:
      return new (std::nothrow) KxBasicParticle;
    case KX_PARTICLE_METHOD_ELEMENT_STEP:
      return new (std::nothrow) KxElementStepParticle;
    case KX_PARTICLE_METHOD_MASS:
      return new (std::nothrow) KxMassParticle;
    default:
      return nullptr;
  }
}

// Returns the index of the new trace, which is the last one, or -1 with the list as it was. A
// negative id asks for the lowest free one from 0 up.
int KxParticleTraceManager::Add(int id, bool copySelected, bool allowDuplicate)
{
  if (id < 0) {
    id = GetNextFreeID(0);
    // Every ID taken: adding nothing must not look like a new trace at index 0.
    if (id == INT_MAX) return -1;
  } else if (!allowDuplicate && FindIndex(id) >= 0) {
    return -1;
  }
  // Without a selection, copySelected falls back to the template.
  const int selected = copySelected ? GetSelectedIndex() : -1;
  const KxParticleTraceSettings& sourceSettings =
      selected >= 0 ? *GetParticleTrace(selected) : m_templateSettings;
  const KxParticleTraceAttributes& sourceAttributes =
      selected >= 0 ? *GetAttributes(selected) : m_templateAttributes;

  const char* site = "KxParticleTraceManager::Add()";
  KxParticleTraceSettings* settings = KxFramesNew<KxParticleTraceSettings>(site);
  KxParticleTraceAttributes* attributes = KxFramesNew<KxParticleTraceAttributes>(site);
  KxFrameSetPartAttributes* partAttributes = KxFramesNew<KxFrameSetPartAttributes>(site);
  const int n = GetNumItems();
  // The chain stops at the first failure, so the attribute array grows only once all three objects
  // exist and the settings, with a cloned method, are filled.
  bool ok = settings && attributes && partAttributes && settings->Copy(sourceSettings, true) &&
            m_apTraceAttributes.SetSize(n + 1);
  if (ok) {
    // The copy brought the source's ID along; it has to be replaced before the trace enters the
    // list.
    settings->SetID(id);
    *attributes = sourceAttributes;
    partAttributes->SetDefaults(n);
    partAttributes->SetFrameSet(GetFrameSet());
    ok = AppendItem(settings, partAttributes) == n;
    // The append failed after the attribute array had grown, so it shrinks back to match the list.
    if (!ok) m_apTraceAttributes.SetSize(n);
  }
  if (!ok) {
    // On this path no list holds the three objects, so they are deleted here; deleting a null
    // pointer does nothing.
    delete settings;
    delete attributes;
    delete partAttributes;
    KxReportAllocError(site, __FILE__, __LINE__);
    return -1;
  }
  // Stored only now that the trace is in the list, which keeps the failure path free to delete the
  // record.
  m_apTraceAttributes.SetAt(n, attributes);
  m_iSelectedID = id;
  return n;
}

void KxParticleTraceManager::Remove(int index)
{
  if (index == -1) {
    RemoveAll();
    return;
  }
  if (index < 0 || index >= GetNumItems()) return;
  // Asked before the removal, because afterwards the index belongs to the next trace or to none.
  const bool wasSelected = GetID(index) == m_iSelectedID;
  RemoveItemAt(index);
  if (index < m_apTraceAttributes.GetSize()) m_apTraceAttributes.RemoveAt(index);
  if (!wasSelected) return;
  const int n = GetNumItems();
  // The selection passes to the trace that moved into the gap, else to the last one. With IDs 4,
  // 7, 9 and 7 selected, removing 7 selects 9; removing 9 then selects 4, and removing 4 leaves
  // -1.
  m_iSelectedID = index < n ? GetID(index) : (n > 0 ? GetID(n - 1) : -1);
}

bool KxParticleTraceManager::RemoveByID(int id)
{
  const int index = FindIndex(id);
  if (index < 0) return false;
  Remove(index);
  return true;
}

void KxParticleTraceManager::RemoveAll()
{
  // Qualified by the base class, since a plain call would come back to this method without end.
  KxSceneItemManagerBase::RemoveAll();
  m_apTraceAttributes.RemoveAll();
  m_iSelectedID = -1;
}

void KxParticleTraceManager::Reset()
{
  // The template settings and attributes are kept, so traces added after a reset still start from
  // them.
  RemoveAll();
}

int KxParticleTraceManager::FindByTraceVectorResult(const KxResultID& id) const
{
  return kxptmanager::FindByKey(*this, &KxParticleTraceSettings::GetTraceVectorResult, id);
}

int KxParticleTraceManager::FindByMapScalarResult(const KxResultID& id) const
{
  return kxptmanager::FindByKey(*this, &KxParticleTraceSettings::GetMapScalarResult, id);
}

int KxParticleTraceManager::FindByMapVectorResult(const KxResultID& id) const
{
  return kxptmanager::FindByKey(*this, &KxParticleTraceSettings::GetMapVectorResult, id);
}

// Counts up from start past every ID in use: with 0, 1 and 3 taken, a start of 0 gives 2.
int KxParticleTraceManager::GetNextFreeID(int start) const
{
  int id = start;
  while (FindIndex(id) >= 0) {
    // Stops before the increment would overflow. Add reads INT_MAX as a full list, so it never
    // hands out that ID by itself.
    if (id == INT_MAX) return INT_MAX;
    id++;
  }
  return id;
}

bool KxParticleTraceManager::GetIndexRange(int index, int* first, int* last) const
{
  const int n = GetNumItems();
  // An empty list accepts -1 and yields 0 to -1, a range whose loop does not run, so a setter for
  // all traces succeeds there. On false the outputs are left untouched.
  if (index < -1 || index >= n) return false;
  *first = index == -1 ? 0 : index;
  *last = index == -1 ? n - 1 : index;
  return true;
}

int KxParticleTraceManager::GetSelectedIndex() const
{
  return m_iSelectedID < 0 ? -1 : FindIndex(m_iSelectedID);
}

bool KxParticleTraceManager::SetSelected(int id)
{
  // -1 clears the selection; an unknown ID is refused and the old selection stays.
  if (id != -1 && FindIndex(id) < 0) return false;
  m_iSelectedID = id;
  return true;
}

void KxParticleTraceManager::SetSelectedIndex(int index)
{
  // Unlike SetSelected, an index out of range is not refused but clears the selection.
  m_iSelectedID = index >= 0 && index < GetNumItems() ? GetID(index) : -1;
}

bool KxParticleTraceManager::SetParticleTrace(int index, const KxParticleTraceSettings& settings)
{
  bool ok = true;
  const bool inRange = kxptmanager::ForRange(*this, index, [&](int i) {
    KxParticleTraceSettings* trace = GetParticleTrace(i);
    // Leaves out this trace only, as the return ends the lambda and not the method; with -1 the
    // other traces still receive the settings.
    if (trace == &settings) return;
    // The trace keeps its own ID (the frames and the selection find it by it), and its
    // counter moves past every value it had, so no frame takes its old points for the
    // new definition.
    const int id = trace->GetID();
    const int counter = trace->GetChangeCounter();
    // Copy stands before the && so that it runs for every trace, also after one has failed.
    ok = trace->Copy(settings, true) && ok;
    trace->SetID(id);
    while (trace->GetChangeCounter() <= counter) trace->Touch();
  });
  return inRange && ok;
}

bool KxParticleTraceManager::SetAttributes(int index, const KxParticleTraceAttributes& attributes)
{
  return kxptmanager::ForRange(*this, index, [&](int i) {
    // A trace without a record is passed over. The result tells only whether the index was valid.
    if (GetAttributes(i) && GetAttributes(i) != &attributes) *GetAttributes(i) = attributes;
  });
}

bool KxParticleTraceManager::SetTraceVectorResult(int index, const KxResultID& id)
{
  // True means that the index was valid, not that a trace changed; the two map setters below
  // answer in the same way.
  return kxptmanager::ForRange(*this, index,
                               [&](int i) { GetParticleTrace(i)->SetTraceVectorResult(id); });
}

bool KxParticleTraceManager::SetMapScalarResult(int index, const KxResultID& id)
{
  return kxptmanager::ForRange(*this, index,
                               [&](int i) { GetParticleTrace(i)->SetMapScalarResult(id); });
}

bool KxParticleTraceManager::SetMapVectorResult(int index, const KxResultID& id)
{
  return kxptmanager::ForRange(*this, index,
                               [&](int i) { GetParticleTrace(i)->SetMapVectorResult(id); });
}

bool KxParticleTraceManager::Touch(int index)
{
  return kxptmanager::ForRange(*this, index, [&](int i) { GetParticleTrace(i)->Touch(); });
}

int KxParticleTraceManager::GetUsedScalarResultIDs(KxIntPairArray* ids, bool includeMethods) const
{
  if (!ids) return 0;
  // Emptied first, so keys from an earlier call do not pile up. A key used by several traces is
  // counted once.
  ids->Free();
  for (int i = 0; i < GetNumItems(); i++) {
    const KxParticleTraceSettings* trace = GetParticleTrace(i);
    kxptmanager::AddDefined(*ids, trace->GetMapScalarResult());
    if (includeMethods) kxptmanager::AddMethodKeys(*ids, trace->GetMethod(), true);
  }
  return ids->GetCount();
}

int KxParticleTraceManager::GetUsedVectorResultIDs(KxIntPairArray* ids) const
{
  if (!ids) return 0;
  ids->Free();
  for (int i = 0; i < GetNumItems(); i++) {
    const KxParticleTraceSettings* trace = GetParticleTrace(i);
    // The vector that is traced and the vector that is mapped are separate keys, and either may be
    // undefined.
    kxptmanager::AddDefined(*ids, trace->GetTraceVectorResult());
    kxptmanager::AddDefined(*ids, trace->GetMapVectorResult());
    kxptmanager::AddMethodKeys(*ids, trace->GetMethod(), false);
  }
  return ids->GetCount();
}

bool KxParticleTraceManager::SetTemplateSettings(const KxParticleTraceSettings& settings)
{
  // The method is cloned, so the template shares none with the caller's trace. If that fails the
  // result is false, although the other fields have been taken over.
  return m_templateSettings.Copy(settings, true);
}
