/*
 * Turns property rows, told apart by numeric ID, into trace settings, attributes and seed boxes,
 * and keeps the library traces of one object in step with them. An edit enters through ApplyValue,
 * which changes the object's own copies and passes flags for what changed to the single-point or
 * box update; that update creates or removes traces and sends the copies out through SendToTrace.
 * ReadValue goes the other way and fills rows from the copies, not from the library traces. Init
 * has to make the settings and attributes first, since both directions fail without them.
 */
#include "MqPOParticleTrace.h"

#include <cmath>
#include <new>

#include "KxBoundingBox.h"
#include "KxFrameSet.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqParticleTraceBoxParams.h"
#include "MqPropInfo.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
// The basic method of the settings, the only one with an interpolation norm; else null.
KxBasicParticle* BasicMethod(const KxParticleTraceSettings& settings)
{
  KxParticleTraceMethod* method = settings.GetMethod();
  // The cast is unchecked at run time, so the method ID must be tested before it.
  return method && method->GetMethodID() == 0 ? static_cast<KxBasicParticle*>(method) : nullptr;
}

// The float attribute a property stands for; null for another property.
float* TraceAttributeFloat(KxParticleTraceAttributes& a, int id)
{
  // The pointer leads into the attributes passed in, so one table serves both writing in
  // ApplyAttributeValue and reading in ReadValue.
  switch (id) {
    case 1761:
      return &a.vectorScaleFactor;
    case 1766:
      return &a.featureSize;
    case 1792:
      return &a.cometMinWidth;
    case 1793:
      return &a.cometMaxWidth;
    case 1773:
      return &a.tailTimeSpan;
    default:
      return nullptr;
  }
}

// The IDs of the float, flag, integer and colour lookups do not overlap, so callers may try them
// in any order; a new row must keep it that way.
bool* TraceAttributeBool(KxParticleTraceAttributes& a, int id)
{
  switch (id) {
    case 1751:
      return &a.showTrace;
    case 1764:
      return &a.draw3DPrimitives;
    case 1753:
      return &a.incremental;
    case 1762:
      return &a.showStartPosition;
    case 1757:
      return &a.fringes;
    case 1758:
      return &a.vectors;
    case 1760:
      return &a.colorVectorsByScalar;
    case 1786:
      return &a.relativeFeatureSize;
    case 1794:
      return &a.cometSolidColor;
    case 1796:
      return &a.cometTailFromStart;
    case 1795:
      return &a.cometTransparency;
    case 1771:
      return &a.showTail;
    case 1777:
      return &a.tailFringes;
    case 1778:
      return &a.tailVectors;
    default:
      return nullptr;
  }
}

int* TraceAttributeInt(KxParticleTraceAttributes& a, int id)
{
  switch (id) {
    case 1752:
      return &a.drawStyle;
    case 1755:
      return &a.lineWidth;
    case 1756:
      return &a.pointSize;
    case 1765:
      return &a.emitFactor;
    case 1772:
      return &a.tailDrawStyle;
    case 1775:
      return &a.tailLineWidth;
    case 1776:
      return &a.tailPointSize;
    default:
      return nullptr;
  }
}

KxColor3ub* TraceAttributeColor(KxParticleTraceAttributes& a, int id)
{
  return id == 1754 ? &a.color : id == 1774 ? &a.tailColor : nullptr;
}

// The box field of a box row: its vector, float, count or flag; one is set.
struct TraceBoxField {
  KxVector* vector = nullptr;
  float* size = nullptr;
  int* count = nullptr;
  bool* flag = nullptr;
};

// The pointers lead into the box passed in: ApplyBoxValue hands over a temporary copy to write to,
// ReadValue the object's own box. An ID outside the box rows leaves all four null, so callers test
// each pointer before use.
TraceBoxField BoxField(MqParticleTraceBoxParams& box, int id)
{
  TraceBoxField field;
  switch (id) {
    case 1704:
      field.flag = &box.m_bParticlesOnEdge;
      break;
    case 1705:
      field.flag = &box.m_bRealTime;
      break;
    case 1706:
      field.vector = &box.m_vCenter;
      break;
    case 1707:
      field.vector = &box.m_vOrientationX;
      break;
    case 1708:
      field.vector = &box.m_vOrientationY;
      break;
    case 1709:
      field.vector = &box.m_vOrientationZ;
      break;
    case 1710:
      field.count = &box.m_iNumParticlesX;
      break;
    case 1711:
      field.count = &box.m_iNumParticlesY;
      break;
    case 1712:
      field.count = &box.m_iNumParticlesZ;
      break;
    case 1713:
      field.size = &box.m_fSizeX;
      break;
    case 1714:
      field.size = &box.m_fSizeY;
      break;
    case 1715:
      field.size = &box.m_fSizeZ;
      break;
    default:
      break;
  }
  return field;
}

// The twelve IDs from 1704 to 1715 each have a case in BoxField; a new box row needs both places.
bool IsBoxRow(int id)
{
  return id >= 1704 && id <= 1715;
}
}  // namespace

MqPOParticleTrace::MqPOParticleTrace() : MqPropertiesObject(4096)
{
  SetClassName("MqPOParticleTra");
}

// Frees the object's own copies only. The driven traces belong to the manager and leave it through
// RemoveTraces, which is not called here.
MqPOParticleTrace::~MqPOParticleTrace()
{
  delete m_pBoxParams;
  delete m_pSettings;
  delete m_pAttributes;
}

// Null without a frame set. A result that is not null therefore also proves that there is a frame
// set, which is why the update methods call Touch on it without another check.
KxParticleTraceManager* MqPOParticleTrace::GetManager() const
{
  KxFrameSet* frameSet = GetFrameSet();
  return frameSet ? frameSet->GetParticleTraceManager() : nullptr;
}

bool MqPOParticleTrace::HasTraceID(int id) const
{
  return m_aiTraceIDs.Find(id) >= 0;
}

bool MqPOParticleTrace::Init(int traceID)
{
  KxParticleTraceManager* traces = GetManager();
  if (!traces) return false;
  // Copies from an earlier call are reused, so a second Init does not leak them.
  if (!m_pSettings) m_pSettings = new (std::nothrow) KxParticleTraceSettings;
  if (!m_pAttributes) m_pAttributes = new (std::nothrow) KxParticleTraceAttributes;
  if (!m_pSettings || !m_pAttributes) return false;
  // The template values go in first, so the copies are complete even when the trace asked for is
  // not found.
  if (!m_pSettings->Copy(traces->GetTemplateSettings(), true)) return false;
  *m_pAttributes = traces->GetTemplateAttributes();
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  // Has to come before the trace's own settings are copied, or it would replace the vector result
  // of an existing trace with the first one of the case.
  if (viewCase) m_pSettings->SetTraceVectorResult(viewCase->GetFirstVectorResultID());
  if (traceID >= 0) {
    const int index = traces->FindParticleTraceIndex(traceID);
    if (index >= 0) {
      m_pSettings->Copy(*traces->GetParticleTrace(index), true);
      if (const KxParticleTraceAttributes* own = traces->GetAttributes(index))
        *m_pAttributes = *own;
    }
    // The ID is recorded even when the manager has no such trace; the copies then keep the
    // template values.
    m_aiTraceIDs.Free();
    if (!m_aiTraceIDs.Add(traceID)) return false;
  }
  switch (GetClassSubType()) {
    case 4: {
      KxBoundingBox box;
      KxFrameSet* frameSet = GetFrameSet();
      if (frameSet->GetBoundingBox(&box, 0, false, true, false) && box.IsValid()) {
        // A quarter is cut off at each end: a model from 0 to 8 along x gives a quarter of 2 and a
        // box from 2 to 6, half the size around the same centre.
        const KxVector quarter = box.GetSize() * 0.25f;
        box = KxBoundingBox(box.min + quarter, box.max - quarter);
      } else {
        // Without a usable model box, a cube with sides of 1 around the origin takes its place.
        box = KxBoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
      }
      if (!m_pBoxParams) m_pBoxParams = new (std::nothrow) MqParticleTraceBoxParams;
      if (!m_pBoxParams) return false;
      const KxVector size = box.GetSize();
      m_pBoxParams->m_fSizeX = size.x;
      m_pBoxParams->m_fSizeY = size.y;
      m_pBoxParams->m_fSizeZ = size.z;
      m_pBoxParams->m_iNumParticlesX = m_pBoxParams->m_iNumParticlesY =
          m_pBoxParams->m_iNumParticlesZ = 2;
      m_pBoxParams->m_vOrientationX = KxVector(1.0f, 0.0f, 0.0f);
      m_pBoxParams->m_vOrientationY = KxVector(0.0f, 1.0f, 0.0f);
      m_pBoxParams->m_vOrientationZ = KxVector(0.0f, 0.0f, 1.0f);
      m_pBoxParams->m_vCenter = box.GetCenter();
      m_pBoxParams->m_bRealTime = false;
      m_pBoxParams->m_bParticlesOnEdge = true;
      if (MqView* view = MqGetActiveView()) view->SetSeedBoxParams(*m_pBoxParams, false);
      // The box flag alone is enough: it brings new seeds and implies changed settings, and newly
      // made traces get the attributes too. The result is not looked at; on a fresh object without
      // an active view no trace is made here, and a later update still takes the seeds because
      // m_bHaveSeeds is false.
      UpdateBoxTraces(true, false, false);
      return true;
    }
    // These kinds only get their copies here; a single-point trace is made later by
    // UpdateSinglePointTrace.
    case 1:
    case 2:
      return true;
    default:
      return false;
  }
}

// The settings carry a trace ID of their own, so a caller that sends settings must first have set
// it to the ID passed here.
bool MqPOParticleTrace::SendToTrace(KxParticleTraceManager& traces, int id, bool settings,
                                    bool attributes)
{
  // Index -1 would address every trace of the manager.
  const int index = traces.FindParticleTraceIndex(id);
  if (index < 0) return false;
  if (settings) traces.SetParticleTrace(index, *m_pSettings);
  if (attributes) traces.SetAttributes(index, *m_pAttributes);
  // True only when something was sent, which is what the single-point update goes by before it
  // touches the frame set.
  return settings || attributes;
}

bool MqPOParticleTrace::UpdateSinglePointTrace(bool settingsChanged, bool attributesChanged)
{
  if (!settingsChanged && !attributesChanged) return false;
  KxParticleTraceManager* traces = GetManager();
  if (!traces || !MqGetActiveView() || !m_pSettings || !m_pAttributes) return false;
  if (m_aiTraceIDs.GetCount() == 0) {
    const int id = traces->GetNextFreeID(0);
    // The largest int as next free ID is taken to mean that none is left.
    if (id == 2147483647 || traces->Add(id, false, false) < 0) return false;
    m_pSettings->SetID(id);
    if (!m_aiTraceIDs.Add(id)) {
      // A trace whose ID is not in the list could be neither updated nor removed from here, so it
      // is taken out again.
      traces->RemoveByID(id);
      return false;
    }
    // A new trace has none of this object's values yet, so both copies go out even when the caller
    // changed only one.
    settingsChanged = attributesChanged = true;
  }
  if (SendToTrace(*traces, m_pSettings->GetID(), settingsChanged, attributesChanged))
    GetFrameSet()->Touch();
  return true;
}

// Seeds and trace IDs are matched by position. If the view gives 12 seeds while 8 traces exist,
// positions 8 to 11 are appended; going back to 8 seeds removes the same four, and the first eight
// keep their IDs.
bool MqPOParticleTrace::UpdateBoxTraces(bool boxChanged, bool settingsChanged,
                                        bool attributesChanged)
{
  if (!boxChanged && !settingsChanged && !attributesChanged) return false;
  KxParticleTraceManager* traces = GetManager();
  MqView* view = MqGetActiveView();
  if (!traces || !view || !m_pBoxParams || !m_pSettings || !m_pAttributes) return false;
  // Changes to settings or attributes alone use the stored seeds again and leave the view's box as
  // it is.
  if (boxChanged || !m_bHaveSeeds) {
    // The view holds one box at a time: it gets this object's box before seeding.
    view->SetSeedBoxParams(*m_pBoxParams, false);
    m_aSeedPoints = view->GetSeedPoints();
    m_bHaveSeeds = true;
    // The start position travels inside the settings, so moved seeds reach the traces only if the
    // settings are sent.
    settingsChanged = settingsChanged || boxChanged;
  }
  const int n = m_aSeedPoints.GetCount();
  const int m = m_aiTraceIDs.GetCount();
  if (m < n) {
    for (int i = m; i < n; i++) {
      const int id = traces->GetNextFreeID(0);
      // Running out of IDs ends the growth but not the update: the list stays shorter than the
      // seeds, and the traces made so far are still sent.
      if (id == 2147483647 || traces->Add(id, false, false) < 0) break;
      if (!m_aiTraceIDs.Add(id)) {
        traces->RemoveByID(id);
        break;
      }
    }
    // The loop below does not tell new traces from old ones, so both copies go to all of them.
    settingsChanged = attributesChanged = true;
  } else if (m > n) {
    // The library traces go first, while their IDs are still in the list.
    for (int i = n; i < m; i++) traces->RemoveByID(m_aiTraceIDs[i]);
    if (n == 0)
      m_aiTraceIDs.Free();
    else
      m_aiTraceIDs.Resize(n, -1, true);
  }
  for (int i = 0; i < m_aiTraceIDs.GetCount(); i++) {
    if (settingsChanged && i < n) {
      // One settings object serves all traces: ID and start are overwritten before each send, so
      // afterwards the copy holds those of the last trace.
      m_pSettings->SetID(m_aiTraceIDs[i]);
      m_pSettings->SetStartPosition(m_aSeedPoints[i]);
    }
    SendToTrace(*traces, m_aiTraceIDs[i], settingsChanged, attributesChanged);
  }
  GetFrameSet()->Touch();
  return true;
}

// Box, settings and attributes stay, so the traces can be made again. Clearing the seed flag makes
// the next box update ask the view anew, and the empty list makes it create every trace.
void MqPOParticleTrace::RemoveTraces()
{
  KxParticleTraceManager* traces = GetManager();
  if (!traces) return;
  for (int i = 0; i < m_aiTraceIDs.GetCount(); i++) traces->RemoveByID(m_aiTraceIDs[i]);
  m_aiTraceIDs.Free();
  m_bHaveSeeds = false;
  if (KxViewManager* views = MqGetViewManager()) views->RedrawAll(false);
}

bool MqPOParticleTrace::ApplyBoxValue(int id, const MqPropVal& value, MqView* view, int* errorFlags,
                                      bool* boxChanged)
{
  // The edit is made on a copy, so a refused count leaves the object's box as it was.
  MqParticleTraceBoxParams box = *m_pBoxParams;
  const TraceBoxField field = BoxField(box, id);
  if (field.vector) *field.vector = value.GetVector();
  if (field.size) *field.size = value.GetFloat();
  if (field.flag) *field.flag = value.GetBool();
  // The limit itself is still accepted: 100 seeds on each axis make 1000000 and pass, while 101 by
  // 100 by 100 make 1010000 and are refused.
  if (field.count) {
    *field.count = value.GetInt();
    // Refused before any seed list is built: a box of 1000 seeds per axis would ask the
    // library for a thousand million traces.
    if (box.GetNumSeeds() > kMaxBoxSeeds) {
      *errorFlags |= MqPropVal::kOutOfRange;
      return false;
    }
  }
  *m_pBoxParams = box;
  // Row 1705 is stored and handed to the view but not reported as a box change. All three flags
  // are then false, and UpdateBoxTraces returns without seeding again.
  if (view) view->SetSeedBoxParams(box, false);
  *boxChanged = id != 1705;
  return true;
}

// The caller passes its settings-changed flag as handled, so false there means that nothing has to
// be sent. The return value is false only for a refused value.
bool MqPOParticleTrace::ApplySettingsValue(int id, const MqPropVal& value, int* errorFlags,
                                           int* updateFlags, bool* handled)
{
  *handled = true;
  KxParticleTraceSettings& s = *m_pSettings;
  switch (id) {
    case 1700:
      s.SetStartPosition(value.GetVector());
      return true;
    case 1701:
    case 1702:
    case 1703: {
      MqObjectClass* objectClass = GetObjectClass();
      MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
      KxResultID result;
      // The third argument is 0 for the scalar row and 1 for the two vector rows. On failure the
      // settings have not been touched.
      if (!viewCase || !MqResolveItemResult(*viewCase, value, id == 1702 ? 0 : 1, &result)) {
        *errorFlags |= MqPropVal::kNotInSection;
        return false;
      }
      if (id == 1701)
        s.SetTraceVectorResult(result);
      else if (id == 1702)
        s.SetMapScalarResult(result);
      else
        s.SetMapVectorResult(result);
      *updateFlags = 5;
      return true;
    }
    case 1730:
      s.SetForward(value.GetBool());
      return true;
    case 1731:
      s.SetBackward(value.GetBool());
      return true;
    case 1737:
      s.SetTransient(value.GetBool());
      return true;
    case 1732:
      s.SetMaxNumPoints(value.GetInt());
      return true;
    case 1733:
      if (KxBasicParticle* basic = BasicMethod(s)) {
        basic->SetInterpolationNorm(value.GetInt());
        return true;
      }
      // Another method has no norm: nothing is sent.
      *handled = false;
      return true;
    case 1734:
      s.SetPointOnSurfaceThreshold(value.GetFloat());
      return true;
    case 1735:
      s.SetExtrapolate(value.GetBool());
      return true;
    case 1736:
      s.SetExtrapolationRatio(value.GetFloat());
      return true;
    default:
      *handled = false;
      return true;
  }
}

// Stores the value in the first place that knows the ID; false means that no lookup does and
// nothing was changed.
bool MqPOParticleTrace::ApplyAttributeValue(int id, const MqPropVal& value)
{
  KxParticleTraceAttributes& a = *m_pAttributes;
  if (id == 1791) {
    // The library keeps the square of the comet length the user sets.
    const float length = value.GetFloat();
    a.cometLength = length * length;
  } else if (float* f = TraceAttributeFloat(a, id)) {
    *f = value.GetFloat();
  } else if (bool* b = TraceAttributeBool(a, id)) {
    *b = value.GetBool();
  } else if (int* i = TraceAttributeInt(a, id)) {
    *i = value.GetInt();
  } else if (KxColor3ub* c = TraceAttributeColor(a, id)) {
    *c = value.GetColor();
  } else {
    return false;
  }
  return true;
}

bool MqPOParticleTrace::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  // Null pointers are turned to locals, so the code below and the helpers can write flags without
  // checking.
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  MqPropVal* value = FindValue(index);
  if (!value || !m_pSettings || !m_pAttributes) return false;
  MqView* view = MqGetActiveView();
  const int id = value->GetID();
  bool boxChanged = false, settingsChanged = false, attributesChanged = false;
  if (IsBoxRow(id)) {
    // A box row on an object without a box counts as done and changes nothing.
    if (!m_pBoxParams) return true;
    if (!ApplyBoxValue(id, *value, view, errorFlags, &boxChanged)) return false;
  } else if (id == 1733 || (id >= 1700 && id <= 1703) || (id >= 1730 && id <= 1737)) {
    if (!ApplySettingsValue(id, *value, errorFlags, updateFlags, &settingsChanged)) return false;
  } else if (!ApplyAttributeValue(id, *value)) {
    // The condition above has already stored the value when the ID is known, so only an unknown
    // row gets here.
    ReportError(u"%s", u"Internal error applying properties.");
    return false;
  } else {
    attributesChanged = true;
  }
  // The update's result is not passed on: without an active view the value is still kept in the
  // copies, though no trace receives it.
  if (GetClassSubType() == 1)
    UpdateSinglePointTrace(settingsChanged, attributesChanged);
  else if (GetClassSubType() == 4)
    UpdateBoxTraces(boxChanged, settingsChanged, attributesChanged);
  NotifyIfWatched(index, value);
  RedrawViewsOfFrameSet();
  return true;
}

bool MqPOParticleTrace::ReadValue(int index, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = FindValue(index);
  // An index without a value is no error; the flag set above reports it as unchanged.
  if (!value) return true;
  if (!m_pSettings || !m_pAttributes) return false;
  *flags = 0;
  const int id = value->GetID();
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  const KxParticleTraceSettings& s = *m_pSettings;
  // Not const because the lookups return writable pointers; nothing is written through them here.
  KxParticleTraceAttributes& a = *m_pAttributes;
  // A box row of an object without a box keeps the value it has.
  if (IsBoxRow(id)) {
    if (m_pBoxParams) {
      const TraceBoxField field = BoxField(*m_pBoxParams, id);
      if (field.vector) value->SetVector(*field.vector, nullptr);
      if (field.size) value->SetFloat(*field.size, nullptr);
      if (field.count) value->SetInt(*field.count, nullptr);
      if (field.flag) value->SetBool(*field.flag, nullptr);
    }
  } else if (id >= 1701 && id <= 1703) {
    const KxResultID& result = id == 1701   ? s.GetTraceVectorResult()
                               : id == 1702 ? s.GetMapScalarResult()
                                            : s.GetMapVectorResult();
    if (viewCase) MqReadItemResult(*viewCase, result, *value);
  } else if (id == 1790) {
    value->SetString(viewCase ? viewCase->MakeParticleTraceReport(GetID())
                              : KxString(u"<p>Particle trace not found</p>"),
                     nullptr);
  } else if (id == 1791) {
    // Undoes the square made by ApplyAttributeValue: a length of 3 is kept as 9 and shown as 3.
    value->SetFloat(std::sqrt(a.cometLength), nullptr);
  } else if (float* f = TraceAttributeFloat(a, id)) {
    value->SetFloat(*f, nullptr);
  } else if (bool* b = TraceAttributeBool(a, id)) {
    value->SetBool(*b, nullptr);
  } else if (int* i = TraceAttributeInt(a, id)) {
    value->SetInt(*i, nullptr);
  } else if (KxColor3ub* c = TraceAttributeColor(a, id)) {
    value->SetColor(*c, nullptr);
  } else {
    switch (id) {
      case 1700:
        value->SetVector(s.GetStartPosition(), nullptr);
        break;
      case 1730:
        value->SetBool(s.GetForward(), nullptr);
        break;
      case 1731:
        value->SetBool(s.GetBackward(), nullptr);
        break;
      case 1737:
        value->SetBool(s.GetTransient(), nullptr);
        break;
      case 1732:
        value->SetInt(s.GetMaxNumPoints(), nullptr);
        break;
      case 1733:
        // With another method the row keeps its old value, matching ApplySettingsValue, which
        // stores nothing then.
        if (const KxBasicParticle* basic = BasicMethod(s))
          value->SetInt(basic->GetInterpolationNorm(), nullptr);
        break;
      case 1734:
        value->SetFloat(s.GetPointOnSurfaceThreshold(), nullptr);
        break;
      case 1735:
        value->SetBool(s.GetExtrapolate(), nullptr);
        break;
      case 1736:
        value->SetFloat(s.GetExtrapolationRatio(), nullptr);
        break;
      default:
        break;
    }
  }
  NotifyIfWatched(index, value);
  return true;
}

// Three switches enable or grey out the rows that depend on them: 1735 one row, 1751 nine and 1771
// seven. A new dependent row only has to join its list, except that the count for kExtrapolate is
// written out by hand.
void MqPOParticleTrace::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  static const int kExtrapolate[] = {1736};
  static const int kTrace[] = {1752, 1754, 1755, 1756, 1753, 1757, 1758, 1760, 1761};
  static const int kTail[] = {1773, 1772, 1774, 1775, 1776, 1777, 1778};
  const bool on = value->GetBool();
  const auto enable = [this, on](const int* ids, int count) {
    for (int i = 0; i < count; i++) SetValueEnabled(ids[i], on, false);
  };
  switch (value->GetID()) {
    case 1735:
      enable(kExtrapolate, 1);
      break;
    case 1751:
      enable(kTrace, int(sizeof(kTrace) / sizeof(kTrace[0])));
      break;
    case 1771:
      enable(kTail, int(sizeof(kTail) / sizeof(kTail[0])));
      break;
    default:
      break;
  }
}

void MqPOParticleTrace::OnRename(int* updateFlags)
{
  // The bits are added to what the caller has already gathered; ApplyValue, in contrast, clears
  // its flags first.
  if (updateFlags) *updateFlags |= 0x60;
}
