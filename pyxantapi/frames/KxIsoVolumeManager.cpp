/*
 * Keeps a list of iso-volume definitions on top of the general list manager, which handles adding,
 * indexing and IDs. The definitions have open fields, so the setters here compare first and call
 * Touch themselves when a value really changes. Frames can then tell a changed definition from an
 * untouched one. Property groups go through the same setters, and two queries collect the results
 * that the volumes need.
 */
#include "KxIsoVolumeManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetTestHooks.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

const char kxivm_Add[] = "KxIsoVolumeManager::Add()";

// Both different, or either one NaN: a change.
bool kxivm_Differs(float a, float b)
{
  return a != b;
}

}  // namespace

KxIsoVolumeManager::KxIsoVolumeManager() : KxSceneItemListManager(kxivm_Add, "KxOIsoVolume")
{
  // Hands the base the array it works on; items can be added or counted only after this.
  SetDefinitionArray(&m_aIsoVolumes);
  SetClassName("KxIsoVolumeManager");
  m_default.description = KxString(u"Iso volume");
  m_defaultAttributes.SetBool(KX_PB_PA_VISIBLE, true);
  m_defaultAttributes.SetBool(KX_PB_PA_LIGHTING, true);
  m_defaultAttributes.SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
  m_defaultAttributes.SetBool(KX_PB_PA_DRAW_VECTORS, true);
}

KxIsoVolumeManager::~KxIsoVolumeManager() = default;

KxSceneItemDefinition* KxIsoVolumeManager::CreateDefinition() const
{
  return KxFramesNew<KxIsoVolume>(kxivm_Add);
}

// Both arguments must be iso-volumes, since the casts are not checked.
void KxIsoVolumeManager::CopyDefinition(KxSceneItemDefinition& to,
                                        const KxSceneItemDefinition& from) const
{
  static_cast<KxIsoVolume&>(to) = static_cast<const KxIsoVolume&>(from);
}

// An equal value returns before Touch and counts no change. The maximum is not consulted, so the
// two bounds can be set in either order.
void KxIsoVolumeManager::SetMinValue(int index, float value)
{
  KxIsoVolume* item = GetIsoVolume(index);
  if (!kxivm_Differs(item->minValue, value)) return;
  item->minValue = value;
  item->Touch();
}

void KxIsoVolumeManager::SetMaxValue(int index, float value)
{
  KxIsoVolume* item = GetIsoVolume(index);
  if (!kxivm_Differs(item->maxValue, value)) return;
  item->maxValue = value;
  item->Touch();
}

// Copies the whole definition, not single fields, to each item the index selects.
void KxIsoVolumeManager::SetIsoVolume(int index, const KxIsoVolume& definition)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) *GetIsoVolume(i) = definition;
}

// Items that already use the result are skipped, so setting it for the whole list touches just
// those that differ.
void KxIsoVolumeManager::SetIsoScalarResultID(int index, const KxResultID& id)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) {
    KxIsoVolume* item = GetIsoVolume(i);
    if (item->isoResultID == id) continue;
    item->isoResultID = id;
    item->Touch();
  }
}

int KxIsoVolumeManager::FindByIsoScalarResult(const KxResultID& id) const
{
  for (int i = 0; i < GetNumIsoVolumes(); i++)
    if (GetIsoVolume(i) && GetIsoVolume(i)->isoResultID == id) return i;
  return -1;
}

// A volume cut and coloured by the same result (3, 0) adds it once. A result whose first value is
// negative, such as -1, counts as unset and is left out.
int KxIsoVolumeManager::GetUsedScalarResultIDs(KxIntPairArray& ids) const
{
  ids.Free();
  for (int i = 0; i < GetNumIsoVolumes(); i++) {
    const KxIsoVolume* item = GetIsoVolume(i);
    if (!item) continue;
    if (item->isoResultID.first >= 0) ids.AddUnique(item->isoResultID);
    if (item->GetMapScalarResultID().first >= 0) ids.AddUnique(item->GetMapScalarResultID());
  }
  return ids.GetCount();
}

// Works like the scalar query, but a volume has a single vector result to offer.
int KxIsoVolumeManager::GetUsedVectorResultIDs(KxIntPairArray& ids) const
{
  ids.Free();
  for (int i = 0; i < GetNumIsoVolumes(); i++) {
    const KxIsoVolume* item = GetIsoVolume(i);
    if (item && item->GetMapVectorResultID().first >= 0)
      ids.AddUnique(item->GetMapVectorResultID());
  }
  return ids.GetCount();
}

// The index must be valid, since the item is used without a check.
bool KxIsoVolumeManager::GetPropertyGroup(int index, KxPropertyGroupAPI* group,
                                          int frameSetID) const
{
  const KxIsoVolume* item = GetIsoVolume(index);
  group->SetClass(129);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, item->GetID());
  group->SetString(KX_PS_IV_DESCRIPTION, item->description, true);
  group->SetFloat(KX_PF_IV_ISO_SCALAR_MIN_VALUE, item->minValue, true);
  group->SetFloat(KX_PF_IV_ISO_SCALAR_MAX_VALUE, item->maxValue, true);
  group->SetIntCoord2D(KX_PR_IV_ISO_SCALAR_RESULT_ID, item->isoResultID, true);
  group->SetIntCoord2D(KX_PR_IV_MAP_SCALAR_RESULT_ID, item->GetMapScalarResultID(), true);
  group->SetIntCoord2D(KX_PR_IV_MAP_VECTOR_RESULT_ID, item->GetMapVectorResultID(), true);
  group->SetBool(KX_PB_IV_VISIBLE_PARTS_ONLY, item->GetVisiblePartsOnly(), true);
  return true;
}

// Fields are written through the comparing setters, so a repeated value or result counts no
// change. Settings the group lacks stay as they are, apart from the description.
bool KxIsoVolumeManager::ApplyPropertyGroup(int index, const KxPropertyGroupAPI& group)
{
  KxIsoVolume* item = GetIsoVolume(index);
  auto setDescription = [item](const KxString& text) {
    if (item->description == text) return;
    item->description = text;
    item->Touch();
  };
  // Clearing the old text lets the end of the method see whether the group brought a description;
  // otherwise the former one would remain.
  setDescription(KxString());
  for (int k = 0; k < group.GetNumProperties(); k++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(k);
    if (!value) continue;
    switch (value->GetID()) {
      case KX_PS_IV_DESCRIPTION:
        setDescription(value->GetString());
        break;
      case KX_PF_IV_ISO_SCALAR_MIN_VALUE:
        SetMinValue(index, value->GetFloat());
        break;
      case KX_PF_IV_ISO_SCALAR_MAX_VALUE:
        SetMaxValue(index, value->GetFloat());
        break;
      case KX_PR_IV_ISO_SCALAR_RESULT_ID:
        // The index rule is applied again in here, and with an index from the list it selects this
        // one item.
        SetIsoScalarResultID(index, value->GetIntCoord2D());
        break;
      case KX_PR_IV_MAP_SCALAR_RESULT_ID:
        item->SetMapScalarResultID(value->GetIntCoord2D());
        break;
      case KX_PR_IV_MAP_VECTOR_RESULT_ID:
        item->SetMapVectorResultID(value->GetIntCoord2D());
        break;
      case KX_PB_IV_VISIBLE_PARTS_ONLY:
        // Exactly 1 switches the setting on; any other value, 2 included, switches it off.
        item->SetVisiblePartsOnly(value->GetBool() == 1);
        break;
      default:
        break;
    }
  }
  // Also covers a group that brings an empty description: the item with ID 5 becomes "Iso Volume
  // 5".
  if (item->description.IsEmpty())
    setDescription(KxString::Formatted("Iso Volume %d", item->GetID()));
  return true;
}
