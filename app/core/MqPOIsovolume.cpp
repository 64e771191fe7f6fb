/*
 * Applies and reads the property sheet of one iso-volume through shared iso-item helpers, driven
 * by a table of rows. The code here supplies what is particular to an iso-volume: two bounds that
 * may be undefined and must stay in order. Creating an iso-volume or applying a new compute result
 * undefines both bounds, and the next read fills them from the result's range and stores them in
 * the library.
 */
#include "MqPOIsovolume.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxIsoVolumeManager.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqPropInfo.h"
#include "MqViewCase.h"

namespace {
// The third field holds a library property for the kAttribute rows and 0 for the other roles. Rows
// 175 and 176 are the lower and upper bound.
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

// The limit lies below kUndefinedBound (about 3.40e38), so the marker is recognised without an
// exact float comparison.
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
  return MqApplyIsoItemValue(
      *this, kIsoVolumeItemRows, kNumIsoVolumeItemRows, index, errorFlags, updateFlags,
      [this](const MqSceneItemLinks& links, const MqIsoItemRow& row, const MqPropVal& value) {
        // The interval never inverts: a bound moved past the other takes the other along.
        auto* volumes = static_cast<KxIsoVolumeManager*>(links.items);
        const float v = value.GetFloat();
        const bool isMin = row.propertyID == 175;
        if (isMin)
          volumes->SetMinValue(links.index, v);
        else
          volumes->SetMaxValue(links.index, v);
        // Checked after the write, so the new value wins. With bounds 2 and 5, a minimum of 7
        // gives 7 > 5 and the maximum becomes 7 too. A maximum still undefined is larger than 7
        // and stays undefined.
        if (volumes->GetMinValue(links.index) <= volumes->GetMaxValue(links.index)) return;
        if (isMin)
          volumes->SetMaxValue(links.index, v);
        else
          volumes->SetMinValue(links.index, v);
        // The other bound was changed behind its row, which would otherwise go on showing the old
        // number.
        RefreshValue(isMin ? 176 : 175);
      },
      [this](const MqSceneItemLinks& links, const MqIsoItemRow& row, const MqPropVal&) {
        // The bounds of the old result mean nothing for the new one: the next read-back
        // fills them from its range. When the whole sheet is applied (a workspace read
        // back) the sheet's bounds belong to its result and stay.
        if (row.role != MqIsoItemRow::kCompute || IsApplyingAll()) return;
        auto* volumes = static_cast<KxIsoVolumeManager*>(links.items);
        volumes->SetMinValue(links.index, kUndefinedBound);
        volumes->SetMaxValue(links.index, kUndefinedBound);
      });
}

bool MqPOIsovolume::ReadValue(int index, int* flags)
{
  return MqReadIsoItemValue(
      *this, kIsoVolumeItemRows, kNumIsoVolumeItemRows, index, flags,
      [](const MqSceneItemLinks& links, const MqIsoItemRow& row, MqPropVal& value, int* set) {
        auto* volumes = static_cast<KxIsoVolumeManager*>(links.items);
        const bool isMin = row.propertyID == 175;
        const KxResultID compute = links.GetComputeResult();
        float low = 0.0f, high = 0.0f;
        const bool hasRange = MqReadIsoComputeRange(*links.viewCase, compute, value, &low, &high);
        float bound = 0.0f;
        // Without a compute result the row shows 0 and the stored bound is left alone.
        if (compute.first >= 0) {
          // An undefined bound is filled from the range; a defined one is kept.
          bound = isMin ? volumes->GetMinValue(links.index) : volumes->GetMaxValue(links.index);
          if (!IsBoundDefined(bound) && hasRange) {
            // The default volume is the upper half of the range: for 2 to 10 the minimum becomes 6
            // and the maximum 10. Storing it makes the bound defined, so later reads keep it.
            bound = isMin ? low + 0.5f * (high - low) : high;
            if (isMin)
              volumes->SetMinValue(links.index, bound);
            else
              volumes->SetMaxValue(links.index, bound);
          }
        }
        value.SetFloat(bound, set);
      });
}

void MqPOIsovolume::OnRename(int* updateFlags)
{
  // The bits are added to those the caller has already collected.
  if (updateFlags) *updateFlags |= 0x60;
}

bool MqPOIsovolume::CreateIsoVolume(const KxResultID& result)
{
  const int index = MqAddIsoItem(*this, result);
  // Leaving here on failure keeps the lines below from using a case or manager that may not exist.
  if (index < 0) return false;
  auto* volumes = MqGetSceneItemLinks(*this).viewCase->GetIsoVolumeManager();
  volumes->SetMinValue(index, kUndefinedBound);
  volumes->SetMaxValue(index, kUndefinedBound);
  return true;
}

void MqPOIsovolume::RemoveIsoVolume()
{
  MqRemoveSceneItem(*this);
}
