#include "MqPOIsosurface.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxIsoSurfaceManager.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqPropInfo.h"
#include "MqViewCase.h"

namespace {
const MqIsoItemRow kIsoSurfaceItemRows[] = {
    {150, MqIsoItemRow::kOwn, 0},
    {151, MqIsoItemRow::kVisibleParts, 0},
    {152, MqIsoItemRow::kCompute, 0},
    {154, MqIsoItemRow::kMap, 0},
    {156, MqIsoItemRow::kVector, 0},
    {157, MqIsoItemRow::kAttribute, KX_PI_PA_DRAW_STYLE},
    {158, MqIsoItemRow::kAttribute, KX_PB_PA_MESH},
    {159, MqIsoItemRow::kAttribute, KX_PB_PA_DRAW_VECTOR_ARROW_HEADS},
    {161, MqIsoItemRow::kAttribute, KX_PB_PA_LIGHTING},
    {162, MqIsoItemRow::kAttribute, KX_PB_PA_SMOOTH},
    {163, MqIsoItemRow::kColor, 0},
    {164, MqIsoItemRow::kContour, 0},
    {165, MqIsoItemRow::kAttribute, KX_PB_PA_VISIBLE},
    {166, MqIsoItemRow::kInfo, 0},
};
constexpr int kNumIsoSurfaceItemRows =
    int(sizeof(kIsoSurfaceItemRows) / sizeof(kIsoSurfaceItemRows[0]));
}  // namespace

MqPOIsosurface::MqPOIsosurface() : MqPropertiesObject(64)
{
  SetClassName("MqPOIsosurface");
}

MqPOIsosurface::~MqPOIsosurface() = default;

bool MqPOIsosurface::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value || !links.IsComplete()) return false;
  const MqIsoItemRow* row =
      MqFindIsoItemRow(kIsoSurfaceItemRows, kNumIsoSurfaceItemRows, value->GetID());
  if (!row) {
    ReportError(u"Internal error applying properties.");
    *errorFlags = MqPropVal::kGeneralError;
    return false;
  }
  if (row->role == MqIsoItemRow::kOwn) {
    static_cast<KxIsoSurfaceManager*>(links.items)->SetIsoValue(links.index, value->GetFloat());
    MqStopUsingCache(links.viewCase);
  } else {
    const int done = MqApplyIsoItemRow(*this, links, *row, *value, errorFlags, updateFlags);
    if (done <= 0) return done < 0;
    // A new compute result moves the iso value into its range.
    if (row->role == MqIsoItemRow::kCompute) RefreshValue(150);
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  MqRedrawItemCase(links.viewCase);
  return true;
}

bool MqPOIsosurface::ReadValue(int index, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  *flags = MqPropVal::kUnchanged;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!value) return true;
  const MqSceneItemLinks links = MqGetSceneItemLinks(*this);
  if (!links.IsComplete()) return false;
  *flags = 0;
  int set = 0;
  const MqIsoItemRow* row =
      MqFindIsoItemRow(kIsoSurfaceItemRows, kNumIsoSurfaceItemRows, value->GetID());
  if (!row) {
    set = MqPropVal::kUnchanged;
  } else if (row->role == MqIsoItemRow::kOwn) {
    auto* surfaces = static_cast<KxIsoSurfaceManager*>(links.items);
    float low = 0.0f, high = 0.0f;
    float iso = 0.0f;
    if (links.GetComputeResult().first >= 0) {
      iso = surfaces->GetIsoValue(links.index);
      if (MqReadIsoComputeRange(*links.viewCase, links.GetComputeResult(), *value, &low, &high) &&
          !KxFloatRange(low, high).Contains(iso)) {
        iso = low + 0.5f * (high - low);
        surfaces->SetIsoValue(links.index, iso);
      }
    } else {
      MqReadIsoComputeRange(*links.viewCase, links.GetComputeResult(), *value, &low, &high);
    }
    value->SetFloat(iso, &set);
  } else if (row->role == MqIsoItemRow::kInfo) {
    value->SetString(links.viewCase->MakeIsoSurfaceReport(GetID()), &set);
    set = 0;
  } else {
    MqReadIsoItemRow(links, *row, *value, &set);
  }
  if (set & MqPropVal::kUnchanged) {
    *flags = MqPropVal::kUnchanged;
    return true;
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  return true;
}

void MqPOIsosurface::OnRename(int* updateFlags)
{
  if (updateFlags) *updateFlags |= 0x60;
}

bool MqPOIsosurface::CreateIsoSurface(const KxResultID& result)
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  KxIsoSurfaceManager* surfaces = viewCase ? viewCase->GetIsoSurfaceManager() : nullptr;
  if (!surfaces || surfaces->Add(GetID(), false) < 0) return false;
  const int index = surfaces->FindIndex(GetID());
  if (index < 0) return false;
  surfaces->SetIsoScalarResultID(index, result);
  surfaces->SetMapScalarResultID(index, result);
  if (KxFrameGenerator* generator = viewCase->GetFrameGenerator())
    surfaces->SetSetFilter(generator->GetSetMask(), generator->GetSetValue());
  return true;
}

void MqPOIsosurface::RemoveIsoSurface()
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  if (KxIsoSurfaceManager* surfaces = viewCase ? viewCase->GetIsoSurfaceManager() : nullptr)
    surfaces->Remove(GetID());
}
