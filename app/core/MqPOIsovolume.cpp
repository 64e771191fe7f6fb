#include "MqPOIsovolume.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxIsoVolumeManager.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqPropInfo.h"
#include "MqViewCase.h"

namespace {
const MqIsoItemRow kIsoVolumeItemRows[] = {
    {175, MqIsoItemRow::kOwn, 0},
    {176, MqIsoItemRow::kOwn, 0},
    {177, MqIsoItemRow::kVisibleParts, 0},
    {178, MqIsoItemRow::kCompute, 0},
    {179, MqIsoItemRow::kMap, 0},
    {180, MqIsoItemRow::kVector, 0},
    {181, MqIsoItemRow::kAttribute, KX_PI_PA_DRAW_STYLE},
    {182, MqIsoItemRow::kAttribute, KX_PB_PA_MESH},
    {183, MqIsoItemRow::kAttribute, KX_PB_PA_DRAW_VECTOR_ARROW_HEADS},
    {185, MqIsoItemRow::kAttribute, KX_PB_PA_LIGHTING},
    {186, MqIsoItemRow::kAttribute, KX_PB_PA_SMOOTH},
    {187, MqIsoItemRow::kColor, 0},
    {188, MqIsoItemRow::kAttribute, KX_PB_PA_VISIBLE},
    {189, MqIsoItemRow::kInfo, 0},
};
constexpr int kNumIsoVolumeItemRows =
    int(sizeof(kIsoVolumeItemRows) / sizeof(kIsoVolumeItemRows[0]));

bool IsBoundDefined(float bound)
{
  return bound <= 2.99e38f;
}
}  // namespace

MqPOIsovolume::MqPOIsovolume() : MqPropertiesObject(8192)
{
  SetClassName("MqPOIsovolume");
}

MqPOIsovolume::~MqPOIsovolume() = default;

bool MqPOIsovolume::ApplyValue(int index, int* errorFlags, int* updateFlags)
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
      MqFindIsoItemRow(kIsoVolumeItemRows, kNumIsoVolumeItemRows, value->GetID());
  if (!row) {
    ReportError(u"Internal error applying properties.");
    *errorFlags = MqPropVal::kGeneralError;
    return false;
  }
  auto* volumes = static_cast<KxIsoVolumeManager*>(links.items);
  if (row->role == MqIsoItemRow::kOwn) {
    // The interval never inverts: a bound moved past the other takes the other along.
    const float v = value->GetFloat();
    if (row->propertyID == 175) {
      volumes->SetMinValue(links.index, v);
      if (volumes->GetMinValue(links.index) > volumes->GetMaxValue(links.index)) {
        volumes->SetMaxValue(links.index, v);
        RefreshValue(176);
      }
    } else {
      volumes->SetMaxValue(links.index, v);
      if (volumes->GetMinValue(links.index) > volumes->GetMaxValue(links.index)) {
        volumes->SetMinValue(links.index, v);
        RefreshValue(175);
      }
    }
    MqStopUsingCache(links.viewCase);
  } else {
    const int done = MqApplyIsoItemRow(*this, links, *row, *value, errorFlags, updateFlags);
    if (done <= 0) return done < 0;
    // The bounds of the old result mean nothing for the new one: the next read-back
    // fills them from its range. When the whole sheet is applied (a workspace read back)
    // the sheet's bounds belong to its result and stay.
    if (row->role == MqIsoItemRow::kCompute && !IsApplyingAll()) {
      volumes->SetMinValue(links.index, kUndefinedBound);
      volumes->SetMaxValue(links.index, kUndefinedBound);
    }
  }
  MqPropInfo* info = GetPropInfo(index);
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  MqRedrawItemCase(links.viewCase);
  return true;
}

bool MqPOIsovolume::ReadValue(int index, int* flags)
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
      MqFindIsoItemRow(kIsoVolumeItemRows, kNumIsoVolumeItemRows, value->GetID());
  if (!row) {
    set = MqPropVal::kUnchanged;
  } else if (row->role == MqIsoItemRow::kOwn) {
    auto* volumes = static_cast<KxIsoVolumeManager*>(links.items);
    const bool isMin = row->propertyID == 175;
    float low = 0.0f, high = 0.0f;
    float bound = 0.0f;
    const bool hasRange =
        MqReadIsoComputeRange(*links.viewCase, links.GetComputeResult(), *value, &low, &high);
    if (links.GetComputeResult().first >= 0) {
      bound = isMin ? volumes->GetMinValue(links.index) : volumes->GetMaxValue(links.index);
      if (!IsBoundDefined(bound) && hasRange) {
        bound = isMin ? low + 0.5f * (high - low) : high;
        if (isMin)
          volumes->SetMinValue(links.index, bound);
        else
          volumes->SetMaxValue(links.index, bound);
      }
    }
    value->SetFloat(bound, &set);
  } else if (row->role == MqIsoItemRow::kInfo) {
    value->SetString(links.viewCase->MakeIsoVolumeReport(GetID()), &set);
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

void MqPOIsovolume::OnRename(int* updateFlags)
{
  if (updateFlags) *updateFlags |= 0x60;
}

bool MqPOIsovolume::CreateIsoVolume(const KxResultID& result)
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  KxIsoVolumeManager* volumes = viewCase ? viewCase->GetIsoVolumeManager() : nullptr;
  if (!volumes || volumes->Add(GetID(), false) < 0) return false;
  const int index = volumes->FindIndex(GetID());
  if (index < 0) return false;
  volumes->SetIsoScalarResultID(index, result);
  volumes->SetMapScalarResultID(index, result);
  volumes->SetMinValue(index, kUndefinedBound);
  volumes->SetMaxValue(index, kUndefinedBound);
  if (KxFrameGenerator* generator = viewCase->GetFrameGenerator())
    volumes->SetSetFilter(generator->GetSetMask(), generator->GetSetValue());
  return true;
}

void MqPOIsovolume::RemoveIsoVolume()
{
  MqObjectClass* objectClass = GetObjectClass();
  MqViewCase* viewCase = objectClass ? objectClass->GetViewCase() : nullptr;
  if (KxIsoVolumeManager* volumes = viewCase ? viewCase->GetIsoVolumeManager() : nullptr)
    volumes->Remove(GetID());
}
