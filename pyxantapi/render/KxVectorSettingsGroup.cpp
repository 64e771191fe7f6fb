// The vector settings as a property group (class 109), keyed by the frame set and the
// result they belong to.
#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxVectorSettings.h"

// Writes the class and the three key IDs, then one property per setting, with each range split
// into two floats. The model box and the largest length are not written either, so a receiver
// keeps its own extent.
bool KxVectorSettings::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const
{
  group->SetClass(109);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, m_resultID.first);
  group->SetObjectID(2, m_resultID.second);
  // The property IDs from here on are the ones ApplyPropertyGroup reads back; a new setting needs
  // an entry in both methods to survive a round trip.
  group->SetBool(KX_PB_VA_SHOW_VECTORS, m_bShowVectors, true);
  group->SetInt(KX_PI_VA_VECTOR_DRAW_MODE, m_iVectorDrawMode, true);
  group->SetBool(KX_PB_VA_LOCAL_COORDS, m_bLocalCoords, true);
  group->SetInt(KX_PI_VA_VECTOR_TYPE, m_iVectorType, true);
  group->SetFloat(KX_PF_VA_ARROW_SIZE, m_fArrowSize, true);
  group->SetInt(KX_PI_VA_LINE_WIDTH, m_iLineWidth, true);
  group->SetInt(KX_PI_VA_COLOR_MODE, m_iColorMode, true);
  group->SetColor3ub(KX_PC_VA_VECTOR_COLOR,
                     KxColor3ub(m_ubVectorColor[0], m_ubVectorColor[1], m_ubVectorColor[2]), true);
  group->SetBool(KX_PB_VA_SHOW_ONLY_REF_NODES, m_bShowOnlyRefNodes, true);
  group->SetBool(KX_PB_VA_AUTO_SCALE, m_bAutoScale, true);
  group->SetFloat(KX_PF_VA_VECTOR_SCALE_FACTOR, m_fScaleFactor, true);
  group->SetFloat(KX_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, m_fMaxVectorModelExtRatio, true);
  group->SetBool(KX_PB_VA_CLAMP, m_bClamp, true);
  group->SetFloat(KX_PF_VA_CLAMP_RANGE_MIN, m_clampRange.min, true);
  group->SetFloat(KX_PF_VA_CLAMP_RANGE_MAX, m_clampRange.max, true);
  group->SetBool(KX_PB_VA_FILTER, m_bFilter, true);
  group->SetFloat(KX_PF_VA_VISIBLE_RANGE_MIN, m_visibleRange.min, true);
  group->SetFloat(KX_PF_VA_VISIBLE_RANGE_MAX, m_visibleRange.max, true);
  group->SetFloat(KX_PF_VA_NULL_VECTOR_THRESHOLD, m_fNullVectorThreshold, true);
  group->SetBool(KX_PB_VA_NULL_VECTOR_POINTS, m_bNullVectorPoints, true);
  group->SetInt(KX_PI_VA_NULL_VECTOR_POINT_SIZE, m_iNullVectorPointSize, true);
  group->SetInt(KX_PI_VA_DRAW_SKIP_BY, m_iDrawSkipBy, true);
  group->SetInt(KX_PI_VA_DRAW_START_OFFSET, m_iDrawStartOffset, true);
  group->SetVector(KX_PV_VA_DISPLAY_OFFSET_VECTOR, m_displayOffset, true);
  return true;
}

// Reads the ranges by ID, then walks the remaining properties once. Settings the group does not
// carry keep their values. The class and key IDs of the group are not compared with this object,
// so the caller has to pick the matching group. The setters' change reports are dropped, so true
// does not mean that something changed.
bool KxVectorSettings::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Both bounds go into one call, and a bound missing from the group falls back to the stored one:
  // with 2 to 8 stored and only a maximum of 10 in the group, the range becomes 2 to 10.
  SetVisibleRange(group.GetFloat(KX_PF_VA_VISIBLE_RANGE_MIN, m_visibleRange.min),
                  group.GetFloat(KX_PF_VA_VISIBLE_RANGE_MAX, m_visibleRange.max));
  SetClampRange(group.GetFloat(KX_PF_VA_CLAMP_RANGE_MIN, m_clampRange.min),
                group.GetFloat(KX_PF_VA_CLAMP_RANGE_MAX, m_clampRange.max));
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    // Read before the ID is known, but used only by the boolean cases below.
    const bool on = value->GetBool() != 0;
    switch (value->GetID()) {
      case KX_PB_VA_SHOW_VECTORS:
        m_bShowVectors = on;
        break;
      case KX_PI_VA_VECTOR_DRAW_MODE:
        m_iVectorDrawMode = value->GetInt();
        break;
      case KX_PB_VA_LOCAL_COORDS:
        m_bLocalCoords = on;
        break;
      case KX_PI_VA_VECTOR_TYPE:
        m_iVectorType = value->GetInt();
        break;
      case KX_PF_VA_ARROW_SIZE:
        // Goes through the setter, so a size within the float tolerance of the stored one leaves
        // the old value in place.
        SetArrowSize(value->GetFloat());
        break;
      case KX_PI_VA_LINE_WIDTH:
        m_iLineWidth = value->GetInt();
        break;
      case KX_PI_VA_COLOR_MODE:
        m_iColorMode = value->GetInt();
        break;
      case KX_PC_VA_VECTOR_COLOR: {
        const KxColor3ub c = value->GetColor3ub();
        const unsigned char rgb[3] = {c.r, c.g, c.b};
        SetVectorColor(rgb);
        break;
      }
      case KX_PB_VA_SHOW_ONLY_REF_NODES:
        m_bShowOnlyRefNodes = on;
        break;
      case KX_PB_VA_AUTO_SCALE:
        m_bAutoScale = on;
        break;
      case KX_PF_VA_VECTOR_SCALE_FACTOR:
        SetVectorScaleFactor(value->GetFloat());
        break;
      case KX_PF_VA_MAX_VECTOR_MODEL_EXT_RAT:
        // The setter also carries the automatic factor over to the new ratio, which a plain
        // assignment would leave at the old one: going from 0.2 to 0.4 doubles it.
        SetMaxVectorModelExtRatio(value->GetFloat());
        break;
      case KX_PB_VA_CLAMP:
        m_bClamp = on;
        break;
      case KX_PB_VA_FILTER:
        m_bFilter = on;
        break;
      case KX_PF_VA_NULL_VECTOR_THRESHOLD:
        SetNullVectorThreshold(value->GetFloat());
        break;
      case KX_PB_VA_NULL_VECTOR_POINTS:
        m_bNullVectorPoints = on;
        break;
      case KX_PI_VA_NULL_VECTOR_POINT_SIZE:
        m_iNullVectorPointSize = value->GetInt();
        break;
      case KX_PI_VA_DRAW_SKIP_BY:
        m_iDrawSkipBy = value->GetInt();
        break;
      case KX_PI_VA_DRAW_START_OFFSET:
        m_iDrawStartOffset = value->GetInt();
        break;
      case KX_PV_VA_DISPLAY_OFFSET_VECTOR:
        SetDisplayOffsetVector(value->GetVector());
        break;
      // The four range bounds also end up here, as they were applied before the loop.
      default:
        break;
    }
  }
  return true;
}
