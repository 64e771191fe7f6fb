/*
 * Moves the frame set's display settings between its embedded attributes object and a property
 * group, and sets the values a new attributes object starts with. One KxFrameSet method reads a
 * group into the attributes and the other fills a group from them, so both must handle the same
 * property IDs. The user bounding box travels in the same group but is kept by the frame set
 * itself. It goes in through SetUserBoundingBox, which also marks the cached boxes as out of date.
 */
#include "KxFrameSetAttributes.h"

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxFrameSet.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

// Both angles start at pi/3 radians, which is 60 degrees. The list follows the declaration order
// in the class, the order in which C++ initialises members whatever is written here.
KxFrameSetAttributes::KxFrameSetAttributes()
    : m_fOutlineCreaseAngle(1.0471976f),
      m_fNormalEdgeThreshold(1.0471976f),
      m_bShowUndeformedModel(false),
      m_ucUndeformedColor{0, 0, 255},
      m_bShowBoundingBox(false),
      m_bShowBBoxAnnotations(true),
      m_ucBoundingBoxColor{255, 255, 255},
      m_iMaxNumLabelsToDraw(233),
      m_iMaxNumLabelsToSort(1000),
      m_bMinMaxLabels(false),
      m_iPartHighlightMode(1),
      m_iMinNumPixelsPartBBCull(20),
      m_bComplementMesh(false),
      m_iMinNumLegendRows(1),
      m_bLegendsLeftSideOnly(false),
      m_bVectorsOnTop(false)
{
  SetClassName("KxFrameSetAttributes");
}

KxFrameSetAttributes::~KxFrameSetAttributes() = default;

namespace {

// rgb must point at three bytes, as both colour fields do. kxfsa_Color is the reverse step and
// keeps the same red, green, blue order.
void kxfsa_TakeColor(unsigned char* rgb, const KxPropertyValue& value)
{
  KxColor3ub c = value.GetColor3ub();
  rgb[0] = c.r;
  rgb[1] = c.g;
  rgb[2] = c.b;
}

KxColor3ub kxfsa_Color(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

// Changes only the settings whose IDs the group carries; the others keep their values and unknown
// IDs are passed over. If an ID handled in the switch occurs twice, the later one wins. Returns
// false with nothing changed for a null group or a class of 500 or more.
bool KxFrameSet::ApplyPropertyGroup(KxPropertyGroupAPI* group)
{
  if (!group || group->GetClass() >= 500) return false;
  KxFrameSetAttributes& a = m_attributes;
  for (int i = 0; i < group->GetNumProperties(); i++) {
    const KxPropertyValue* value = group->GetPropertyByIndex(i);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PF_FS_OUTLINE_CREASE_ANGLE:
        a.m_fOutlineCreaseAngle = value->GetFloat();
        break;
      case KX_PF_FS_NORMAL_EDGE_THRESHOLD:
        a.m_fNormalEdgeThreshold = value->GetFloat();
        break;
      case KX_PB_FS_SHOW_UNDEFORMED_MODEL:
        a.m_bShowUndeformedModel = value->GetBool() != 0;
        break;
      case KX_PB_FS_SHOW_BOUNDING_BOX:
        a.m_bShowBoundingBox = value->GetBool() != 0;
        break;
      case KX_PB_FS_SHOW_BBOX_ANNOTATIONS:
        a.m_bShowBBoxAnnotations = value->GetBool() != 0;
        break;
      case KX_PB_FS_LEGENDS_LEFT_SIDE_ONLY:
        a.m_bLegendsLeftSideOnly = value->GetBool() != 0;
        break;
      case KX_PC_FS_UNDEFORMED_COLOR:
        kxfsa_TakeColor(a.m_ucUndeformedColor, *value);
        break;
      case KX_PC_FS_BOUNDING_BOX_COLOR:
        kxfsa_TakeColor(a.m_ucBoundingBoxColor, *value);
        break;
      case KX_PI_FS_MAX_NUM_LABELS_TO_DRAW:
        a.m_iMaxNumLabelsToDraw = value->GetInt();
        break;
      case KX_PI_FS_MAX_NUM_LABELS_TO_SORT:
        a.m_iMaxNumLabelsToSort = value->GetInt();
        break;
      case KX_PI_FS_PART_HIGHLIGHT_MODE:
        a.m_iPartHighlightMode = value->GetInt();
        break;
      case KX_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL:
        a.m_iMinNumPixelsPartBBCull = value->GetInt();
        break;
      case KX_PI_FS_MIN_NUM_LEGEND_ROWS:
        a.m_iMinNumLegendRows = value->GetInt();
        break;
      default:
        break;
    }
  }
  // Starting from the current user box lets a group give a single corner: with only the minimum
  // present, the old maximum stays.
  KxBoundingBox box = m_userBBox;
  if (group->FindProperty(KX_PV_FS_USER_BOUNDING_BOX_MIN))
    box.min = group->GetVector(KX_PV_FS_USER_BOUNDING_BOX_MIN, box.min);
  if (group->FindProperty(KX_PV_FS_USER_BOUNDING_BOX_MAX))
    box.max = group->GetVector(KX_PV_FS_USER_BOUNDING_BOX_MAX, box.max);
  // Runs even when the group held no corner, so each accepted group makes the displayed and
  // undeformed boxes stale.
  SetUserBoundingBox(box);
  return true;
}

// Writes every ID that ApplyPropertyGroup reads; a new property needs an entry in both to survive
// a round trip. The group's class and object ID are set here too.
bool KxFrameSet::GetPropertyGroup(KxPropertyGroupAPI* group)
{
  if (!group) return false;
  const KxFrameSetAttributes& a = m_attributes;
  group->SetClass(KX_CT_FRAME_SET_ATTRIBUTES);
  group->SetObjectID(0, m_iID);
  group->SetFloat(KX_PF_FS_OUTLINE_CREASE_ANGLE, a.m_fOutlineCreaseAngle, true);
  group->SetFloat(KX_PF_FS_NORMAL_EDGE_THRESHOLD, a.m_fNormalEdgeThreshold, true);
  group->SetBool(KX_PB_FS_SHOW_UNDEFORMED_MODEL, a.m_bShowUndeformedModel, true);
  group->SetColor3ub(KX_PC_FS_UNDEFORMED_COLOR, kxfsa_Color(a.m_ucUndeformedColor), true);
  group->SetBool(KX_PB_FS_SHOW_BOUNDING_BOX, a.m_bShowBoundingBox, true);
  group->SetBool(KX_PB_FS_SHOW_BBOX_ANNOTATIONS, a.m_bShowBBoxAnnotations, true);
  group->SetColor3ub(KX_PC_FS_BOUNDING_BOX_COLOR, kxfsa_Color(a.m_ucBoundingBoxColor), true);
  group->SetInt(KX_PI_FS_MAX_NUM_LABELS_TO_DRAW, a.m_iMaxNumLabelsToDraw, true);
  group->SetInt(KX_PI_FS_MAX_NUM_LABELS_TO_SORT, a.m_iMaxNumLabelsToSort, true);
  group->SetInt(KX_PI_FS_PART_HIGHLIGHT_MODE, a.m_iPartHighlightMode, true);
  group->SetInt(KX_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL, a.m_iMinNumPixelsPartBBCull, true);
  group->SetInt(KX_PI_FS_MIN_NUM_LEGEND_ROWS, a.m_iMinNumLegendRows, true);
  group->SetBool(KX_PB_FS_LEGENDS_LEFT_SIDE_ONLY, a.m_bLegendsLeftSideOnly, true);
  group->SetVector(KX_PV_FS_USER_BOUNDING_BOX_MIN, m_userBBox.min, true);
  group->SetVector(KX_PV_FS_USER_BOUNDING_BOX_MAX, m_userBBox.max, true);
  return true;
}
