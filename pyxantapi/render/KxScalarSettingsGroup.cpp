// The scalar settings as a property group (class 108), keyed by the frame set and the
// result they belong to.
#include "KxAPIPropertyIDs.h"
#include "KxMath.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxScalarSettings.h"

// Stores the settings in a property group that ApplyPropertyGroup can read back. Object ids 0 to 2
// hold the frame set and the two halves of the result id; they only label the group, and
// ApplyPropertyGroup does not look at them.
bool KxScalarSettings::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const
{
  group->SetClass(108);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, m_resultID.first);
  group->SetObjectID(2, m_resultID.second);
  group->SetBool(KX_PB_SA_AUTO_FULL_RANGE, m_bAutoFullRange, true);
  // Must stay ahead of the filter range mark: ApplyPropertyGroup works in group order, and
  // SetFilter may change the mark, so the stored mark has to be applied after it.
  group->SetBool(KX_PB_SA_FILTER, m_bFilter, true);
  group->SetBool(KX_PB_SA_SHOW_FILTER_RANGE, m_bShowFilterRange, true);
  group->SetBool(KX_PB_SA_INVERTED_FILTERING, m_bInvertedFiltering, true);
  group->SetFloat(KX_PF_SA_VISIBLE_RANGE_MIN, m_visibleRange.min, true);
  group->SetFloat(KX_PF_SA_VISIBLE_RANGE_MAX, m_visibleRange.max, true);
  group->SetBool(KX_PB_SA_SHOW_MIN_MAX, m_bShowMinMaxLabels, true);
  group->SetBool(KX_PB_SA_COMPUTE_MIN_MAX_VIS_ITEMS, m_bComputeMinMaxVisItems, true);
  group->SetInt(KX_PI_SA_NUM_CONTOUR_LEVELS, m_iNumContourLevels, true);
  group->SetBool(KX_PB_SA_FILTER_PARTS_NO_RESULT, m_bFilterPartsNoResult, true);
  group->SetFloat(KX_PF_SA_USERSCALING, m_fUserScaling, true);
  return true;
}

// A switch or level count that is absent from the group keeps its present value, and unknown ids
// are ignored. The float properties fall through to the default case and are fetched by id after
// the loop.
bool KxScalarSettings::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    const bool on = value->GetBool() != 0;
    switch (value->GetID()) {
      case KX_PB_SA_AUTO_FULL_RANGE:
        m_bAutoFullRange = on;
        break;
      // The range mark follows the filter only when the filter itself changes; a later
      // 7003 in the group still decides the mark.
      case KX_PB_SA_FILTER:
        if (on != m_bFilter) SetFilter(on);
        break;
      case KX_PB_SA_SHOW_FILTER_RANGE:
        m_bShowFilterRange = on;
        break;
      case KX_PB_SA_INVERTED_FILTERING:
        m_bInvertedFiltering = on;
        break;
      case KX_PB_SA_SHOW_MIN_MAX:
        m_bShowMinMaxLabels = on;
        break;
      case KX_PB_SA_COMPUTE_MIN_MAX_VIS_ITEMS:
        m_bComputeMinMaxVisItems = on;
        break;
      case KX_PI_SA_NUM_CONTOUR_LEVELS:
        m_iNumContourLevels = value->GetInt();
        break;
      case KX_PB_SA_FILTER_PARTS_NO_RESULT:
        m_bFilterPartsNoResult = on;
        break;
      default:
        break;
    }
  }
  // Both ends go in through one call, and a missing end keeps its current value: with a range of 0
  // to 10 and a group holding only a minimum of 2, the call gets 2 and 10.
  SetVisibleRange(group.GetFloat(KX_PF_SA_VISIBLE_RANGE_MIN, m_visibleRange.min),
                  group.GetFloat(KX_PF_SA_VISIBLE_RANGE_MAX, m_visibleRange.max));
  // Unlike the other settings, a missing user scaling goes back to 1 instead of keeping its value.
  m_fUserScaling = group.GetFloat(KX_PF_SA_USERSCALING, 1.0f);
  return true;
}
