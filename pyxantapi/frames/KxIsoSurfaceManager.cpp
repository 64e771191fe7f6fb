/*
 * Keeps a list of iso-surface definitions on top of the general list manager, which does the
 * adding, indexing and ID handling. The constructor registers the definition array with that base
 * and fills the defaults, and the base reaches the concrete type through the create and copy
 * overrides. Setters pass values on to the definitions, for one item or for a range given by the
 * base's index rule. Property groups carry an item's settings out and back in.
 */
#include "KxIsoSurfaceManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetTestHooks.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

KxIsoSurfaceManager::KxIsoSurfaceManager()
    : KxSceneItemListManager("KxIsoSurfaceManager::Add()", "KxOIsoSurface")
{
  // The base works on this array through the pointer, so it must be registered before any item is
  // added or counted.
  SetDefinitionArray(&m_aIsoSurfaces);
  SetClassName("KxIsoSurfaceManager");
  m_template.SetName(KxString(u"Iso surface"));
  m_templateAttributes.SetBool(KX_PB_PA_VISIBLE, true);
  m_templateAttributes.SetBool(KX_PB_PA_LIGHTING, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  m_templateAttributes.SetBool(KX_PB_PA_DRAW_VECTORS, true);
}

KxIsoSurfaceManager::~KxIsoSurfaceManager() = default;

KxSceneItemDefinition* KxIsoSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxIsoSurface>(GetAddSite());
}

// The casts are unchecked: both arguments must be iso-surfaces, which holds for items made by
// CreateDefinition and for the template.
void KxIsoSurfaceManager::CopyDefinition(KxSceneItemDefinition& to,
                                         const KxSceneItemDefinition& from) const
{
  static_cast<KxIsoSurface&>(to) = static_cast<const KxIsoSurface&>(from);
}

int KxIsoSurfaceManager::FindByIsoScalarResult(const KxResultID& id) const
{
  for (int i = 0; i < GetNumIsoSurfaces(); i++)
    if (GetIsoSurface(i)->GetIsoScalarResultID() == id) return i;
  return -1;
}

void KxIsoSurfaceManager::SetIsoScalarResultID(int index, const KxResultID& id)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) GetIsoSurface(i)->SetIsoScalarResultID(id);
}

void KxIsoSurfaceManager::SetIsoSurface(int index, const KxIsoSurface& definition)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) *GetIsoSurface(i) = definition;
}

// Unlike the setters above, this one does not use the index rule of the list, so -1 changes
// nothing here instead of addressing all items.
void KxIsoSurfaceManager::SetIsoValue(int index, float value)
{
  if (index >= 0 && index < GetNumIsoSurfaces()) GetIsoSurface(index)->SetIsoValue(value);
}

// The index is not checked and must be in the list, as the item is used at once.
bool KxIsoSurfaceManager::GetPropertyGroup(int index, KxPropertyGroupAPI* group,
                                           int frameSetID) const
{
  const KxIsoSurface* item = GetIsoSurface(index);
  group->SetClass(116);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, item->GetID());
  group->SetString(KX_PS_IS_DESCRIPTION, item->GetName(), true);
  group->SetFloat(KX_PF_IS_ISO_SCALAR_VALUE, item->GetIsoValue(), true);
  group->SetIntCoord2D(KX_PR_IS_ISO_SCALAR_RESULT_ID, item->GetIsoScalarResultID(), true);
  group->SetIntCoord2D(KX_PR_IS_MAP_SCALAR_RESULT_ID, item->GetMapScalarResultID(), true);
  group->SetIntCoord2D(KX_PR_IS_MAP_VECTOR_RESULT_ID, item->GetMapVectorResultID(), true);
  group->SetBool(KX_PB_IS_VISIBLE_PARTS_ONLY, item->GetVisiblePartsOnly(), true);
  return true;
}

// Properties are applied in group order, so a repeated one ends with its last value; unknown IDs
// are ignored, and settings the group lacks keep their value, except the name.
bool KxIsoSurfaceManager::ApplyPropertyGroup(int index, const KxPropertyGroup& group)
{
  KxIsoSurface* item = GetIsoSurface(index);
  // The name is settled once at the end, so that a group repeating the current settings
  // counts no change and no frame recomputes the surface.
  KxString name;
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PS_IS_DESCRIPTION:
        name = value->GetString();
        break;
      case KX_PF_IS_ISO_SCALAR_VALUE:
        item->SetIsoValue(value->GetFloat());
        break;
      case KX_PR_IS_ISO_SCALAR_RESULT_ID:
        item->SetIsoScalarResultID(value->GetIntCoord2D());
        break;
      case KX_PR_IS_MAP_SCALAR_RESULT_ID:
        item->SetMapScalarResultID(value->GetIntCoord2D());
        break;
      case KX_PR_IS_MAP_VECTOR_RESULT_ID:
        item->SetMapVectorResultID(value->GetIntCoord2D());
        break;
      case KX_PB_IS_VISIBLE_PARTS_ONLY:
        // Any non-zero value switches the setting on.
        item->SetVisiblePartsOnly(value->GetBool() != 0);
        break;
      default:
        break;
    }
  }
  // Reached with an empty name when the group has no description or a blank one; the item with ID
  // 7 then becomes "Iso Surface 7".
  if (name.IsEmpty()) name = KxString::Formatted("Iso Surface %d", item->GetID());
  item->SetName(name);
  return true;
}
