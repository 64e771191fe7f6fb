#include "MqPOViewcase.h"

#include "KxAPIPropertyIDs.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetAttributes.h"
#include "KxMirrorHandler.h"
#include "KxParticleTraceManager.h"
#include "KxQBusyGuard.h"
#include "KxResultTransform.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {
constexpr float kCaseDegreesPerRadian = 180.0f / 3.1415927f;

// Values read back with change detection: the mirror's.
bool IsCaseValueCompared(int id)
{
  return (id >= 1600 && id <= 1605) || id == 1610 || id == 1616 || id == 1617;
}

KxResultTransform* CaseResultTransform(MqViewCase* viewCase)
{
  KxDatabase* database = viewCase->GetDatabase();
  KxDataInterface* data = database ? database->GetInterface() : nullptr;
  return data ? data->GetResultTransform() : nullptr;
}

KxPlane CasePlaneOf(const MqPropVal* value)
{
  KxPlane plane;
  static_cast<const MqPropValPlane*>(value)->GetPlane(&plane.a, &plane.b, &plane.c, &plane.d);
  return plane;
}
}  // namespace

MqPOViewcase::MqPOViewcase() : MqPropertiesObject(512)
{
  SetClassName("MqPOViewcase");
}

MqPOViewcase::~MqPOViewcase() = default;

MqViewCase* MqPOViewcase::GetCase() const
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  return cases ? cases->GetCaseByID(GetID()) : nullptr;
}

bool MqPOViewcase::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  MqViewCase* viewCase = GetCase();
  // A case that is gone takes nothing.
  if (!value || !viewCase) return false;
  KxMirrorHandler* mirror = viewCase->GetMirrorHandler();
  KxResultTransform* transform = CaseResultTransform(viewCase);
  KxReferenceFrame* frame = transform ? &transform->GetReferenceFrame() : nullptr;
  const int records = viewCase->GetNumPartAttributes();
  const int id = value->GetID();
  switch (id) {
    case 551:
      // Node labels show the node IDs (2) or nothing (0).
      if (records > 0)
        viewCase->SetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, value->GetBool() ? 2 : 0, 0, -1);
      break;
    case 552:
      if (records > 0)
        viewCase->SetPartAttributesBool(KX_PB_PA_DRAW_NORMALS, value->GetBool(), 0, -1);
      break;
    case 553:
      viewCase->GetAttributes().SetOutlineCreaseAngle(value->GetFloat() / kCaseDegreesPerRadian);
      viewCase->OnDisplayChanged(false);
      break;
    case 554:
      viewCase->GetAttributes().m_bShowUndeformedModel = value->GetBool();
      break;
    case 556:
      if (KxParticleTraceManager* traces = viewCase->GetParticleTraceManager())
        traces->SetUseSearchTree(value->GetBool());
      break;
    case 557:
      if (transform) transform->SetEnabled(value->GetBool());
      break;
    case 558:
      if (frame) frame->SetType(value->GetInt());
      break;
    case 559:
      if (frame) frame->SetOrigin(value->GetVector());
      break;
    case 560:
      if (frame) frame->SetDirection(value->GetVector());
      break;
    case 561:
      if (frame) frame->SetRotationX(value->GetFloat());
      break;
    case 562:
      if (frame) frame->SetRotationY(value->GetFloat());
      break;
    case 563:
      // The frames are built anew with the reference frame; a case without a generator
      // has none to build.
      if (KxFrameGenerator* generator = viewCase->GetFrameGenerator()) {
        MqWaitCursor wait;
        KxQBusyGuard busy;
        generator->GenerateDisplayModel(nullptr, -1, true, true);
      }
      break;
    case 1600:
      if (mirror) mirror->SetMirroringEnabled(value->GetBool());
      break;
    case 1601:
      if (mirror) mirror->SetNumPasses(value->GetInt());
      break;
    case 1602:
      if (mirror) mirror->SetReflectiveSymmetry(value->GetBool());
      break;
    case 1603:
    case 1604:
      if (mirror) mirror->SetShowPlane(id == 1603 ? 1 : 2, value->GetBool());
      break;
    case 1605:
    case 1610:
      if (mirror) mirror->SetPlane(id == 1605 ? 1 : 2, CasePlaneOf(value));
      break;
    case 1615: {
      // The axis presets put the main plane through the origin across that axis.
      const int type = value->GetInt();
      if (!mirror || type < 2 || type > 4) break;
      mirror->SetMasterPlane(
          KxPlane(type == 2 ? 1.0f : 0.0f, type == 3 ? 1.0f : 0.0f, type == 4 ? 1.0f : 0.0f, 0.0f));
      RefreshValue(1616);
      break;
    }
    case 1616:
      if (mirror) mirror->SetMasterPlane(CasePlaneOf(value));
      break;
    case 1617:
      if (mirror) mirror->SetShowMasterPlane(value->GetBool());
      break;
    default:
      ReportError(u"Internal error applying properties.");
      return false;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  if (MqViewManager* views = MqGetViewManager())
    views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
  return true;
}

bool MqPOViewcase::ReadValue(int index, int* flags)
{
  if (flags) *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  const int id = value->GetID();
  // The action and the mirror presets keep what they were given.
  if (id == 563 || id == 1615) return true;
  if (flags) *flags = 0;
  MqViewCase* viewCase = GetCase();
  if (!viewCase) return false;
  KxMirrorHandler* mirror = viewCase->GetMirrorHandler();
  KxResultTransform* transform = CaseResultTransform(viewCase);
  const KxReferenceFrame* frame = transform ? &transform->GetReferenceFrame() : nullptr;
  const int records = viewCase->GetNumPartAttributes();
  int stored = 0;
  const auto setBool = [&](bool v) { value->SetBool(v, &stored); };
  const auto setFloat = [&](float v) { value->SetFloat(v, &stored); };
  const auto setVector = [&](const KxVector& v) { value->SetVector(v, &stored); };
  const auto setPlane = [&](const KxPlane& plane) {
    static_cast<MqPropValPlane*>(value)->SetPlane(plane.a, plane.b, plane.c, plane.d, &stored);
  };
  switch (id) {
    case 551: {
      // Records that differ share no label type: off.
      int type = 0;
      setBool(records > 0 &&
              viewCase->GetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, &type, 0, -1) && type == 2);
      break;
    }
    case 552: {
      bool normals = false;
      setBool(records > 0 &&
              viewCase->GetPartAttributesBool(KX_PB_PA_DRAW_NORMALS, &normals, 0, -1) && normals);
      break;
    }
    case 553:
      setFloat(viewCase->GetAttributes().GetOutlineCreaseAngle() * kCaseDegreesPerRadian);
      break;
    case 554:
      setBool(viewCase->GetAttributes().m_bShowUndeformedModel);
      break;
    case 555:
      value->SetString(viewCase->MakeCaseReport(), &stored);
      break;
    case 556:
      setBool(viewCase->GetParticleTraceManager() &&
              viewCase->GetParticleTraceManager()->GetUseSearchTree());
      break;
    case 557:
      setBool(transform && transform->IsEnabled());
      break;
    case 558:
      value->SetInt(frame ? frame->GetType() : 1, &stored);
      break;
    case 559:
      setVector(frame ? frame->GetOrigin() : KxVector(0, 0, 0));
      break;
    case 560:
      setVector(frame ? frame->GetDirection() : KxVector(0, 0, 1));
      break;
    case 561:
      setFloat(frame ? frame->GetRotationX() : 0.0f);
      break;
    case 562:
      setFloat(frame ? frame->GetRotationY() : 0.0f);
      break;
    case 1600:
      setBool(mirror && mirror->IsMirroringEnabled());
      break;
    case 1601:
      value->SetInt(mirror ? mirror->GetNumPasses() : 0, &stored);
      break;
    case 1602:
      setBool(mirror && mirror->GetReflectiveSymmetry());
      break;
    case 1603:
    case 1604:
      setBool(mirror && mirror->GetShowPlane(id == 1603 ? 1 : 2));
      break;
    case 1605:
    case 1610:
      if (mirror) setPlane(mirror->GetPlane(id == 1605 ? 1 : 2));
      break;
    case 1616:
      if (mirror) setPlane(mirror->GetMasterPlane());
      break;
    case 1617:
      setBool(mirror && mirror->GetShowMasterPlane());
      break;
    default:
      break;
  }
  if (IsCaseValueCompared(id) && (stored & MqPropVal::kUnchanged)) {
    if (flags) *flags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

void MqPOViewcase::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  const MqPropVal* frameType = GetPropVal(558);
  const MqPropVal* mirrorType = GetPropVal(1615);
  const MqPropVal* mirrorOn = GetPropVal(1600);
  switch (value->GetID()) {
    case 557: {
      const bool on = value->GetBool();
      const bool cartesian = frameType && frameType->GetInt() == 0;
      SetValueEnabled(558, on, false);
      for (int id : {559, 560}) SetValueEnabled(id, on && !cartesian, false);
      for (int id : {561, 562}) SetValueEnabled(id, on && cartesian, false);
      break;
    }
    case 558: {
      // Origin and direction place cylindrical and spherical frames; the two rotations
      // turn a Cartesian one.
      const bool cartesian = value->GetInt() == 0;
      for (int id : {559, 560}) SetValueEnabled(id, !cartesian, false);
      for (int id : {561, 562}) SetValueEnabled(id, cartesian, false);
      break;
    }
    case 1600: {
      const bool on = value->GetBool();
      for (int id : {1615, 1616, 1605, 1610, 1601, 1602}) SetValueEnabled(id, on, false);
      // The main plane is edited by hand only for manual mirroring.
      SetValueEnabled(1616, on && mirrorType && mirrorType->GetInt() == 1, false);
      break;
    }
    case 1615:
      SetValueEnabled(1616, value->GetInt() == 1 && mirrorOn && mirrorOn->GetBool(), false);
      break;
    default:
      break;
  }
}
