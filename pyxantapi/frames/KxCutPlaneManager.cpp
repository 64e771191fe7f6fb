/*
 * Supplies the cut-plane side of a generic scene item list and converts cut planes to and from
 * property groups. The base class reaches the definitions through the registered array and uses
 * the virtual create and copy methods to handle them without knowing their type. Geometry, results
 * and grid layout live in the definition, while the switches for showing the grid live in the
 * attribute record, so both property methods work on two objects per index. The two property
 * methods use the same property IDs, and a property added to one needs its counterpart in the
 * other to survive a round trip.
 */
#include "KxCutPlaneManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetTestHooks.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

KxCutPlaneManager::KxCutPlaneManager()
    : KxSceneItemListManager("KxCutPlaneManager::Add()", "KxOCutPlane")
{
  // The base is constructed before this class's members, so the array is handed over here in the
  // body, where it already exists.
  SetDefinitionArray(&m_aCutPlanes);
  SetClassName("KxCutPlaneManager");
  m_template.SetName(KxString(u"Cutting plane"));
  // Switches that are on in the template record, which the base obtains through
  // GetTemplateAttributes().
  m_templateAttributes.SetBool(KX_PB_PA_VISIBLE, true);
  m_templateAttributes.SetBool(KX_PB_PA_LIGHTING, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_VECTORS, true);
}

KxCutPlaneManager::~KxCutPlaneManager() = default;

// Must create a KxCutPlane: GetCutPlane() casts every definition in the list to that type without
// a check.
KxSceneItemDefinition* KxCutPlaneManager::CreateDefinition() const
{
  return KxFramesNew<KxCutPlane>(GetAddSite());
}

void KxCutPlaneManager::CopyDefinition(KxSceneItemDefinition& to,
                                       const KxSceneItemDefinition& from) const
{
  // Assigns as KxCutPlane so that the plane's own fields are copied as well; assignment through
  // the base references would copy the base part alone. Both arguments must really be cut planes,
  // since the casts are unchecked.
  static_cast<KxCutPlane&>(to) = static_cast<const KxCutPlane&>(from);
}

// Makes the derived record, because GetCutPlaneAttributes() casts to it unchecked and the grid
// switches are stored in it.
KxFrameSetPartAttributes* KxCutPlaneManager::CreateAttributes() const
{
  return KxFramesNew<KxCutPlanePartAttributes>(GetAddSite());
}

void KxCutPlaneManager::CopyAttributes(KxFrameSetPartAttributes& to,
                                       const KxFrameSetPartAttributes& from) const
{
  // The grid switches travel only between cut-plane records; a plain record (from a
  // caller) sets the part attributes alone.
  auto* plane = dynamic_cast<KxCutPlanePartAttributes*>(&to);
  const auto* source = dynamic_cast<const KxCutPlanePartAttributes*>(&from);
  // The pointer casts give null for a plain record, so a mixed pair in either direction takes the
  // second branch.
  if (plane && source)
    plane->CopyFrom(*source);
  else
    to.CopyFrom(from);
}

void KxCutPlaneManager::SetPoint(int index, const KxVector& point)
{
  // The range test stands here because GetCutPlane() has none. Unlike SetCutPlane, this reaches a
  // single plane and has no way to address the whole list.
  if (index >= 0 && index < GetNumCutPlanes()) GetCutPlane(index)->SetPoint(point);
}

void KxCutPlaneManager::SetNormal(int index, const KxVector& normal)
{
  if (index >= 0 && index < GetNumCutPlanes()) GetCutPlane(index)->SetNormal(normal);
}

void KxCutPlaneManager::SetCutPlane(int index, const KxCutPlane& definition)
{
  int first, last;
  // ResolveIndex turns the index into an inclusive range, so the same loop writes one plane (first
  // equals last) or several. When it refuses the index nothing is written.
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) *GetCutPlane(i) = definition;
}

// The index must be valid: both pointers are used without a test. This only reads the plane and
// its record; the results go into the caller's group.
bool KxCutPlaneManager::GetPropertyGroup(int index, KxPropertyGroupAPI* group, int frameSetID) const
{
  const KxCutPlane* plane = GetCutPlane(index);
  const KxCutPlanePartAttributes* attributes = GetCutPlaneAttributes(index);
  group->SetClass(115);
  // The two IDs tell which plane the group describes. ApplyPropertyGroup does not read them, so a
  // group taken from one plane can be applied to another, which keeps its own ID.
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, plane->GetID());
  group->SetString(KX_PS_CP_DESCRIPTION, plane->GetName(), true);
  group->SetVector(KX_PV_CP_POSITION, plane->GetPoint(), true);
  group->SetVector(KX_PV_CP_NORMAL, plane->GetNormal(), true);
  group->SetIntCoord2D(KX_PR_CP_MAP_SCALAR_RES_ID, plane->GetMapScalarResultID(), true);
  group->SetBool(KX_PB_CP_USE_PER_NODE_SCALAR_RES, plane->GetUsePerNodeScalarResult(), true);
  group->SetIntCoord2D(KX_PR_CP_CONTOUR_LINES_RES_ID, plane->GetContourResultID(), true);
  group->SetIntCoord2D(KX_PR_CP_MAP_VECTOR_RES_ID, plane->GetMapVectorResultID(), true);
  group->SetInt(KX_PI_CP_ASSOCIATED_CLIP_PLANE_ID, plane->GetAssociatedClipPlaneID(), true);
  group->SetBool(KX_PB_CP_COMPUTE_GRID, plane->GetComputeGrid(), true);
  group->SetFloat(KX_PF_CP_GRID_SPACING, plane->GetGridSpacing(), true);
  group->SetBool(KX_PB_CP_RELATIVE_GRID_SPACING, plane->GetRelativeGridSpacing(), true);
  group->SetFloat(KX_PF_CP_GRID_OFFSET_I, plane->GetGridOffsetI(), true);
  group->SetFloat(KX_PF_CP_GRID_OFFSET_J, plane->GetGridOffsetJ(), true);
  group->SetFloat(KX_PF_CP_GRID_ROTATION, plane->GetGridRotation(), true);
  group->SetBool(KX_PB_CP_VISIBLE_PARTS_ONLY, plane->GetVisiblePartsOnly(), true);
  group->SetBool(KX_PB_CP_SHOW_REG_GRID_LINES, attributes->showRegularGridLines, true);
  group->SetBool(KX_PB_CP_SHOW_REG_GRID_VECTORS, attributes->showRegularGridVectors, true);
  group->SetBool(KX_PB_CP_SHOW_REG_GRID_LABELS, attributes->showRegularGridLabels, true);
  group->SetBool(KX_PB_CP_VEC_RES_AS_DISPLACEMENT, plane->GetVecResAsDisplacement(), true);
  group->SetInt(KX_PI_CP_ATTACH_TO_PART_INDEX, plane->GetAttachToPartIndex(), true);
  return true;
}

// Walks the group in index order and sends each known property to its setter. Properties missing
// from the group leave their settings alone, apart from the name, and if an ID occurs twice the
// later value wins. The index must be valid, as in GetPropertyGroup.
bool KxCutPlaneManager::ApplyPropertyGroup(int index, const KxPropertyGroup& group)
{
  KxCutPlane* plane = GetCutPlane(index);
  KxCutPlanePartAttributes* attributes = GetCutPlaneAttributes(index);
  // The name is settled once at the end, so that a group repeating the current settings
  // counts no change and no frame recomputes the plane.
  KxString name;
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PS_CP_DESCRIPTION:
        name = value->GetString();
        break;
      case KX_PV_CP_POSITION:
        plane->SetPoint(value->GetVector());
        break;
      case KX_PV_CP_NORMAL:
        plane->SetNormal(value->GetVector());
        break;
      case KX_PR_CP_MAP_SCALAR_RES_ID:
        plane->SetMapScalarResultID(value->GetIntCoord2D());
        break;
      case KX_PB_CP_USE_PER_NODE_SCALAR_RES:
        plane->SetUsePerNodeScalarResult(value->GetBool() != 0);
        break;
      case KX_PR_CP_CONTOUR_LINES_RES_ID:
        plane->SetContourResultID(value->GetIntCoord2D());
        break;
      case KX_PR_CP_MAP_VECTOR_RES_ID:
        plane->SetMapVectorResultID(value->GetIntCoord2D());
        break;
      case KX_PI_CP_ASSOCIATED_CLIP_PLANE_ID:
        plane->SetAssociatedClipPlaneID(value->GetInt());
        break;
      case KX_PB_CP_COMPUTE_GRID:
        plane->SetComputeGrid(value->GetBool() != 0);
        break;
      case KX_PF_CP_GRID_SPACING:
        // Spacing and its relative switch share one setter, so each case passes the other half as
        // the plane has it now. That makes their order in the group irrelevant: from 2.0 absolute,
        // a group with 0.05 and true ends with SetGridSpacing(0.05, true) whichever comes first.
        plane->SetGridSpacing(value->GetFloat(), plane->GetRelativeGridSpacing());
        break;
      case KX_PB_CP_RELATIVE_GRID_SPACING:
        plane->SetGridSpacing(plane->GetGridSpacing(), value->GetBool() != 0);
        break;
      case KX_PF_CP_GRID_OFFSET_I:
        plane->SetGridOffsetI(value->GetFloat());
        break;
      case KX_PF_CP_GRID_OFFSET_J:
        plane->SetGridOffsetJ(value->GetFloat());
        break;
      case KX_PF_CP_GRID_ROTATION:
        plane->SetGridRotation(value->GetFloat());
        break;
      case KX_PB_CP_VISIBLE_PARTS_ONLY:
        plane->SetVisiblePartsOnly(value->GetBool() != 0);
        break;
      // The grid switches only change what is drawn: no recomputation.
      case KX_PB_CP_SHOW_REG_GRID_LINES:
        attributes->showRegularGridLines = value->GetBool() != 0;
        break;
      case KX_PB_CP_SHOW_REG_GRID_VECTORS:
        attributes->showRegularGridVectors = value->GetBool() != 0;
        break;
      case KX_PB_CP_SHOW_REG_GRID_LABELS:
        attributes->showRegularGridLabels = value->GetBool() != 0;
        break;
      case KX_PB_CP_VEC_RES_AS_DISPLACEMENT:
        plane->SetVecResAsDisplacement(value->GetBool() != 0);
        break;
      case KX_PI_CP_ATTACH_TO_PART_INDEX:
        plane->SetAttachToPartIndex(value->GetInt());
        break;
      default:
        // Unknown IDs are passed over, so a group may carry properties that mean nothing to a cut
        // plane.
        break;
    }
  }
  // The local name starts empty, not with the plane's present name. A group without a description,
  // or with an empty one, therefore ends in the default, such as "Cutplane 7" for ID 7.
  if (name.IsEmpty()) name = KxString::Formatted("Cutplane %d", plane->GetID());
  plane->SetName(name);
  // True is returned whatever the group held, so it does not tell whether any property was used.
  return true;
}
