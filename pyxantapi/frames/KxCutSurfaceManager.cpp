/*
 * Supplies the cut-surface side of the generic scene item list and converts cut surfaces to and
 * from property groups. The base class works on the registered array and creates and copies
 * definitions through the overrides here; attribute handling is left to the base, since a surface
 * has no switches of its own. Besides plain values, a group carries the surface's face set and
 * nodes as object pointers, and these are type-checked before they are taken.
 */
#include "KxCutSurfaceManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetTestHooks.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

KxCutSurfaceManager::KxCutSurfaceManager()
    : KxSceneItemListManager("KxCutSurfaceManager::Add()", "KxOCutSurface")
{
  // Registered in the constructor body, when the member array has been constructed; the base
  // constructor runs before that.
  SetDefinitionArray(&m_aCutSurfaces);
  SetClassName("KxCutSurfaceManager");
  m_template.SetName(KxString(u"Cut surface"));
  m_templateAttributes.SetBool(KX_PB_PA_VISIBLE, true);
  m_templateAttributes.SetBool(KX_PB_PA_LIGHTING, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_VECTORS, true);
}

KxCutSurfaceManager::~KxCutSurfaceManager() = default;

// Must create a KxCutSurface, the type GetCutSurface() casts to without a check.
KxSceneItemDefinition* KxCutSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxCutSurface>(GetAddSite());
}

void KxCutSurfaceManager::CopyDefinition(KxSceneItemDefinition& to,
                                         const KxSceneItemDefinition& from) const
{
  // The unchecked casts select the assignment of the full cut surface, not just of its base part;
  // both arguments must be of that type.
  static_cast<KxCutSurface&>(to) = static_cast<const KxCutSurface&>(from);
}

void KxCutSurfaceManager::SetCutSurface(int index, const KxCutSurface& definition)
{
  int first, last;
  // A refused index leaves every surface as it was; otherwise the inclusive range covers one
  // surface or several.
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) *GetCutSurface(i) = definition;
}

void KxCutSurfaceManager::SetCutSurfaceID(int index, int id)
{
  // GetCutSurface() does no range test, so it is done before the call.
  if (index >= 0 && index < GetNumCutSurfaces()) GetCutSurface(index)->SetID(id);
}

void KxCutSurfaceManager::SetCutSurfaceName(int index, const KxString& name)
{
  if (index >= 0 && index < GetNumCutSurfaces()) GetCutSurface(index)->SetName(name);
}

// Needs a valid index, because the item is used untested. The object IDs identify the surface to
// the reader of the group and are not read back by ApplyPropertyGroup.
bool KxCutSurfaceManager::GetPropertyGroup(int index, KxPropertyGroupAPI* group,
                                           int frameSetID) const
{
  const KxCutSurface* item = GetCutSurface(index);
  group->SetClass(121);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, item->GetID());
  group->SetString(KX_PS_CU_DESCRIPTION, item->GetName(), true);
  group->SetIntCoord2D(KX_PR_CU_MAP_SCALAR_RES_ID, item->GetScalarResultID(), true);
  group->SetIntCoord2D(KX_PR_CU_MAP_VECTOR_RES_ID, item->GetVectorResultID(), true);
  group->SetIntCoord2D(KX_PR_CU_CONTOUR_LINES_RES_ID, item->GetContourResultID(), true);
  group->SetMatrix(KX_PM_CU_TRANSFORMATION_MATRIX, item->GetTransformationMatrix(), true);
  group->SetBool(KX_PB_CU_VISIBLE_PARTS_ONLY, item->GetVisiblePartsOnly(), true);
  group->SetObject(KX_PP_CU_PART_IFS_PTR, item->GetIFS(), true);
  group->SetObject(KX_PN_CU_NODES_PTR, item->GetNodes(), true);
  return true;
}

// Applies the properties in index order, so a later duplicate overrides an earlier one. Settings
// that the group does not mention stay as they are, except the name. The index must be valid.
bool KxCutSurfaceManager::ApplyPropertyGroup(int index, const KxPropertyGroup& group)
{
  KxCutSurface* item = GetCutSurface(index);
  // The name is settled once at the end, so that a group repeating the current settings
  // counts no change and no frame recomputes the surface.
  KxString name;
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PS_CU_DESCRIPTION:
        name = value->GetString();
        break;
      case KX_PR_CU_MAP_SCALAR_RES_ID:
        item->SetScalarResultID(value->GetIntCoord2D());
        break;
      case KX_PR_CU_MAP_VECTOR_RES_ID:
        item->SetVectorResultID(value->GetIntCoord2D());
        break;
      case KX_PR_CU_CONTOUR_LINES_RES_ID:
        item->SetContourResultID(value->GetIntCoord2D());
        break;
      case KX_PM_CU_TRANSFORMATION_MATRIX:
        item->SetTransformationMatrix(value->GetMatrix());
        break;
      case KX_PB_CU_VISIBLE_PARTS_ONLY:
        item->SetVisiblePartsOnly(value->GetBool() != 0);
        break;
      // Groups from files may carry anything under these IDs: only a held object of the
      // right kind (or an explicit null object) is taken.
      case KX_PP_CU_PART_IFS_PTR:
        if (value->GetType() == KX_PT_OBJECT) {
          KxRefCountClass* object = value->GetObject();
          auto* ifs = dynamic_cast<KxPartIFS*>(object);
          // The cast gives null both for a null object and for one of another kind, so the object
          // itself is tested too. A face set is stored, a held null clears the present one, and a
          // KxNodes object under this ID changes nothing.
          if (ifs || !object) item->SetIFS(ifs);
        }
        break;
      case KX_PN_CU_NODES_PTR:
        if (value->GetType() == KX_PT_OBJECT) {
          KxRefCountClass* object = value->GetObject();
          auto* nodes = dynamic_cast<KxNodes*>(object);
          // Same rule for the nodes: null clears them, while an object of another kind leaves the
          // present ones in place.
          if (nodes || !object) item->SetNodes(nodes);
        }
        break;
      default:
        break;
    }
  }
  // Without a description in the group the local name is still blank here, so the surface with ID
  // 3 becomes "Cut Surface 3" even if it had a name before.
  if (name.IsBlank()) name = KxString::Formatted("Cut Surface %d", item->GetID());
  item->SetName(name);
  return true;
}
