// The settings of a displayed case as one tree of property groups: the frame set writes
// one child group per object it owns, each naming its object by class and object-ID path,
// and reads such a tree back by finding or creating the object each group names. The
// workspace, the archives and copying settings between views all go through these two.
//
// Applying is not transactional: the groups before a failing one stay applied. A group
// from a file may carry any path, so every path entry is checked before it is used.
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxError.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetSetAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxPropertyGroupAPI.h"

namespace {

const char kxfsp_Apply[] = "KxFrameSet::ApplyAllPropertyGroups()";
const char kxfsp_Get[] = "KxFrameSet::GetAllPropertyGroups()";

// A path entry a writer never produces: the group names no object.
const int kxfsp_IllegalContext = 2147483647;

// Part-attribute owner kinds of the scene items.
enum {
  kxfsp_OwnerPart = 0,
  kxfsp_OwnerIsoSurface = 1,
  kxfsp_OwnerCutPlane = 2,
  kxfsp_OwnerCutSurface = 3,
  kxfsp_OwnerIsoVolume = 4
};

// Path entry i, or the illegal context when the path is shorter: an ID from a file's
// short path names no object.
int kxfsp_Path(const KxPropertyGroupAPI& group, int i)
{
  return i < group.GetNumObjectIDs() ? group.GetObjectID(i) : kxfsp_IllegalContext;
}

// A new child group filled by write and handed to the parent; false when either fails
// (the group being written is dropped).
template <class W>
bool kxfsp_AddChild(KxPropertyGroupAPI* parent, W write)
{
  KxPropertyGroupAPI* group = KxFramesNew<KxPropertyGroupAPI>(kxfsp_Get);
  if (!group) return false;
  KxRefCountClass::AddRef(group);
  const bool ok = write(group) && parent->AddGroup(group);
  KxRefCountClass::Release(group);
  return ok;
}

}  // namespace

bool KxFrameSet::GetAllPropertyGroups(KxPropertyGroupAPI* parent)
{
  if (!parent) return false;
  const int id = m_iID;
  if (!kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) { return GetPropertyGroup(g); }))
    return false;
  if (m_pColorLegendHandler)
    for (int i = 0; i < m_pColorLegendHandler->GetNumLegends(); i++) {
      KxColorLegend* legend = m_pColorLegendHandler->GetLegend(i);
      if (legend && !legend->AddPropertyGroups(parent, id)) return false;
    }
  for (int i = 0; i < m_apSetAttributes.GetSize(); i++) {
    const KxFrameSetSetAttributes* record = m_apSetAttributes.GetAt(i);
    if (record && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
          return record->FillPropertyGroup(g, id);
        }))
      return false;
  }
  // The part attributes of the scene items, in the order cut planes, cut surfaces,
  // iso-surfaces, then the iso-volumes with their own groups. Entry 3 names the item.
  struct ItemKind {
    KxSceneItemManagerBase* manager;
    int owner;
  } kinds[] = {{m_pCutPlaneManager, kxfsp_OwnerCutPlane},
               {m_pCutSurfaceManager, kxfsp_OwnerCutSurface},
               {m_pIsoSurfaceManager, kxfsp_OwnerIsoSurface},
               {m_pIsoVolumeManager, kxfsp_OwnerIsoVolume}};
  for (const ItemKind& kind : kinds) {
    if (!kind.manager) continue;
    for (int i = 0; i < kind.manager->GetNumItems(); i++) {
      const KxSceneItemDefinition* item = kind.manager->GetDefinition(i);
      const KxFrameSetPartAttributes* attributes = kind.manager->GetPartAttributes(i);
      if (!item || !attributes) continue;
      if (kind.owner == kxfsp_OwnerIsoVolume && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
            return m_pIsoVolumeManager->GetPropertyGroup(i, g, id);
          }))
        return false;
      if (!kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
            return attributes->GetPropertyGroup(g, id, kind.owner) &&
                   g->SetObjectID(3, item->GetID());
          }))
        return false;
    }
  }
  if (m_pFrameGenerator && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
        return m_pFrameGenerator->GetPropertyGroup(*g);
      }))
    return false;
  for (int i = 0; i < m_apPartAttributes.GetSize(); i++) {
    const KxFrameSetPartAttributes* record = m_apPartAttributes.GetAt(i);
    if (record && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
          return record->GetPropertyGroup(g, id, kxfsp_OwnerPart);
        }))
      return false;
  }
  return true;
}

bool KxFrameSet::ApplyAllPropertyGroups(KxPropertyGroupAPI* parent)
{
  if (!parent) return false;
  auto fail = [&](int code, const char* message) {
    return SetError(KX_LOC(kxfsp_Apply), code, KxString(message));
  };
  auto allocFail = [&]() { return SetAllocError(KX_LOC(kxfsp_Apply)); };
  // Finds or adds the item with the ID in a manager; -1 when the add fails. A new
  // iso-volume starts from the iso-volume defaults.
  auto findOrAdd = [this](KxSceneItemManagerBase* manager, int id) {
    const int index = manager->FindIndex(id);
    if (index >= 0) return index;
    return manager == m_pIsoVolumeManager ? m_pIsoVolumeManager->Add(id) : manager->Add(id);
  };
  const int count = parent->GetNumSubGroups();
  for (int k = 0; k < count; k++) {
    KxPropertyGroupAPI* group = parent->GetGroup(k);
    if (!group) continue;
    const int classID = group->GetClass();
    switch (classID) {
      case 107:
        if (!ApplyPropertyGroup(group))
          return fail(KX_ERR_GENERAL, "Error applying Frame Set settings");
        break;
      case 110: {
        const int kind = kxfsp_Path(*group, 1);
        KxResultID result(kxfsp_Path(*group, 2), kxfsp_Path(*group, 3));
        if (result.first == kxfsp_IllegalContext) return false;
        KxColorLegend* legend = GetColorLegend(kind, result);
        if (!legend) {
          legend = CreateColorLegend();
          if (!legend) return allocFail();
          legend->SetResultID(result);
          legend->SetLegendType(kind);
          if (m_pColorLegendHandler->Add(legend) < 0) {
            delete legend;
            return allocFail();
          }
          InitColorLegend(legend);
        }
        if (!legend->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying Legend Settings");
        break;
      }
      case 113: {
        const int setID = kxfsp_Path(*group, 1);
        if (setID < 0 || setID == kxfsp_IllegalContext) return false;
        KxFrameSetSetAttributes* record = FindSetAttributes(setID);
        if (!record) {
          record = KxFramesNew<KxFrameSetSetAttributes>(kxfsp_Apply);
          if (!record) return allocFail();
          record->m_iSetID = setID;
          if (m_apSetAttributes.Add(record) < 0) {
            delete record;
            return allocFail();
          }
        }
        if (!record->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying set settings");
        break;
      }
      case 114:
        if (!m_pFrameGenerator || !m_pFrameGenerator->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying Frame Generator settings");
        break;
      case 119: {
        const int owner = kxfsp_Path(*group, 1) & 0xff;
        const int modelID = kxfsp_Path(*group, 2);
        const int itemID = kxfsp_Path(*group, 3);
        if (modelID == kxfsp_IllegalContext || itemID == kxfsp_IllegalContext) return false;
        KxFrameSetPartAttributes* target = nullptr;
        KxSceneItemManagerBase* manager = nullptr;
        switch (owner) {
          case kxfsp_OwnerPart: {
            KxIntQuad key;
            key.b = itemID;
            key.d = modelID;
            target = FindPartAttributes(key);
            if (target) break;
            target = KxFramesNew<KxFrameSetPartAttributes>(kxfsp_Apply);
            if (!target) return allocFail();
            target->SetFrameSet(this);
            InitPartAttributesFromMetaData(key, m_apPartAttributes.GetSize(), target);
            InitPartAttributes(target);
            target->SetPartIDs(itemID, modelID);
            if (m_apPartAttributes.Add(target) < 0) {
              delete target;
              return allocFail();
            }
            break;
          }
          case kxfsp_OwnerIsoSurface:
            manager = m_pIsoSurfaceManager;
            break;
          case kxfsp_OwnerCutPlane:
            manager = m_pCutPlaneManager;
            break;
          case kxfsp_OwnerCutSurface:
            manager = m_pCutSurfaceManager;
            break;
          case kxfsp_OwnerIsoVolume:
            manager = m_pIsoVolumeManager;
            break;
          default:
            break;
        }
        if (manager) {
          const int index = findOrAdd(manager, itemID);
          if (index < 0) return false;
          target = manager->GetPartAttributes(index);
        }
        if (!target || !target->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying Part Attribute settings");
        break;
      }
      case 129: {
        const int id = kxfsp_Path(*group, 1);
        if (id < 0 || id == kxfsp_IllegalContext) return false;
        const int index = findOrAdd(m_pIsoVolumeManager, id);
        if (index < 0) return false;
        if (!m_pIsoVolumeManager->ApplyPropertyGroup(index, *group))
          return fail(KX_ERR_GENERAL, "Error applying iso volume settings");
        break;
      }
      default:
        // Classes of the application are offered to the (overridden) group reader; the
        // base rejects them, which does not stop the walk.
        if (classID > 499) ApplyPropertyGroup(group);
        break;
    }
  }
  // Levels after every legend, so that a legend already has its number of levels.
  for (int k = 0; k < count; k++) {
    KxPropertyGroupAPI* group = parent->GetGroup(k);
    if (!group || group->GetClass() != 111) continue;
    const int kind = kxfsp_Path(*group, 1);
    KxResultID result(kxfsp_Path(*group, 2), kxfsp_Path(*group, 3));
    const int level = kxfsp_Path(*group, 4);
    if (result.first == kxfsp_IllegalContext || level < 0 || level == kxfsp_IllegalContext)
      return false;
    KxColorLegend* legend = GetColorLegend(kind, result);
    if (!legend || level >= legend->GetNumLevels()) return false;
    if (!legend->GetLevel(level).ApplyPropertyGroup(*group))
      return fail(KX_ERR_GENERAL, "Error applying Legend Level Settings");
  }
  return true;
}
