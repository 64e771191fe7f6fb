/*
 * Ties the sheet of an iso-surface to its library item through a table that gives each property ID
 * a role. Shared iso-item functions use the table for both applying and reading, and the lambdas
 * passed to them add what is special here, the iso value. A new compute result leads to a re-read
 * of 150, and that read may move the iso value.
 */
#include "MqPOIsosurface.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxIsoSurfaceManager.h"
#include "KxRange.h"
#include "MqObjectClass.h"
#include "MqPOSceneItems.h"
#include "MqPropInfo.h"
#include "MqViewCase.h"

namespace {
// The third column is the library attribute for kAttribute rows and 0 for the other roles.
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
  return MqApplyIsoItemValue(
      *this, kIsoSurfaceItemRows, kNumIsoSurfaceItemRows, index, errorFlags, updateFlags,
      [](const MqSceneItemLinks& links, const MqIsoItemRow&, const MqPropVal& value) {
        // The cast relies on the links leading to the iso-surface manager of the case.
        static_cast<KxIsoSurfaceManager*>(links.items)->SetIsoValue(links.index, value.GetFloat());
      },
      [this](const MqSceneItemLinks&, const MqIsoItemRow& row, const MqPropVal&) {
        // A new compute result moves the iso value into its range.
        if (row.role == MqIsoItemRow::kCompute) RefreshValue(150);
      });
}

bool MqPOIsosurface::ReadValue(int index, int* flags)
{
  return MqReadIsoItemValue(
      *this, kIsoSurfaceItemRows, kNumIsoSurfaceItemRows, index, flags,
      [](const MqSceneItemLinks& links, const MqIsoItemRow&, MqPropVal& value, int* set) {
        auto* surfaces = static_cast<KxIsoSurfaceManager*>(links.items);
        const KxResultID compute = links.GetComputeResult();
        float low = 0.0f, high = 0.0f;
        const bool hasRange = MqReadIsoComputeRange(*links.viewCase, compute, value, &low, &high);
        float iso = 0.0f;
        // Without a compute result the sheet shows 0 and the library's iso value is left alone.
        if (compute.first >= 0) {
          iso = surfaces->GetIsoValue(links.index);
          // Reading can write to the library: with a range of 10 to 30, an iso value of 50 becomes
          // 10 + 0.5 * 20 = 20 and is stored. A value inside the range, or one without a known
          // range, is kept.
          if (hasRange && !KxFloatRange(low, high).Contains(iso)) {
            iso = low + 0.5f * (high - low);
            surfaces->SetIsoValue(links.index, iso);
          }
        }
        value.SetFloat(iso, set);
      });
}

void MqPOIsosurface::OnRename(int* updateFlags)
{
  // The bits are added to those the caller has already collected.
  if (updateFlags) *updateFlags |= 0x60;
}

bool MqPOIsosurface::CreateIsoSurface(const KxResultID& result)
{
  // A negative return means that no item was added; 0 is a success.
  return MqAddIsoItem(*this, result) >= 0;
}

void MqPOIsosurface::RemoveIsoSurface()
{
  MqRemoveSceneItem(*this);
}
