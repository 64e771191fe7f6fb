// The settings of a displayed case as one tree of property groups: the frame set writes
// one child group per object it owns, each naming its object by class and object-ID path,
// and reads such a tree back by finding or creating the object each group names. The
// workspace, the archives and copying settings between views all go through these two.
//
// Applying is not transactional: the groups before a failing one stay applied. A group
// from a file may carry any path, so every path entry is checked before it is used.
#include "KxAnnotationManager.h"
#include "KxClipPlaneManager.h"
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
#include "KxMirrorHandler.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxPropertyGroupAPI.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"

namespace {

// Turns the settings of a frame set into a flat list of child groups and back. Writing walks the
// owned objects in a fixed order, and each child carries the path that identifies its object.
// Reading dispatches on the class number of each child, looks the object up by that path, creates
// it with defaults if it is absent, and then applies the group over it. Legend levels wait for a
// second walk because they need their legend to be complete. Writer and reader must agree on class
// numbers, owner numbers and path positions, so a change to one needs the same change in the
// other.
const char kxfsp_Apply[] = "KxFrameSet::ApplyAllPropertyGroups()";
const char kxfsp_Get[] = "KxFrameSet::GetAllPropertyGroups()";

// A path entry a writer never produces: the group names no object.
const int kxfsp_IllegalContext = 2147483647;

// Part-attribute owner kinds of the scene items.
enum {
  // These numbers are written into the part-attribute groups and matched again in case 119, so
  // renumbering them would attach the attributes in existing trees to the wrong kind of item.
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
  // For a path of two entries, asking for entry 3 gives 2147483647, which callers compare with the
  // illegal context instead of reading past the path.
  return i < group.GetNumObjectIDs() ? group.GetObjectID(i) : kxfsp_IllegalContext;
}

// A new child group filled by write and handed to the parent; false when either fails
// (the group being written is dropped).
template <class W>
bool kxfsp_AddChild(KxPropertyGroupAPI* parent, W write)
{
  KxPropertyGroupAPI* group = KxFramesNew<KxPropertyGroupAPI>(kxfsp_Get);
  if (!group) return false;
  // This reference keeps the group alive through write and AddGroup. It is given back on success
  // and failure alike, so afterwards only a reference held elsewhere keeps the group.
  KxRefCountClass::AddRef(group);
  // The short circuit matters: a group whose write failed is never handed to the parent.
  const bool ok = write(group) && parent->AddGroup(group);
  KxRefCountClass::Release(group);
  return ok;
}

}  // namespace

bool KxFrameSet::GetAllPropertyGroups(KxPropertyGroupAPI* parent)
{
  if (!parent) return false;
  const int id = m_iID;
  // The frame set's own group goes first and the reader walks in tree order, so these settings are
  // in place before those of the owned objects. When a later child fails, the ones already added
  // stay in the parent.
  if (!kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) { return GetPropertyGroup(g); }))
    return false;
  if (m_pMirrorHandler && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
        return m_pMirrorHandler->GetPropertyGroup(g, id);
      }))
    return false;
  for (int i = 0; i < m_apScalarSettings.GetSize(); i++) {
    const KxScalarSettings* settings = m_apScalarSettings.GetAt(i);
    if (settings && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
          return settings->GetPropertyGroup(g, id);
        }))
      return false;
  }
  for (int i = 0; i < m_apVectorSettings.GetSize(); i++) {
    const KxVectorSettings* settings = m_apVectorSettings.GetAt(i);
    if (settings && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
          return settings->GetPropertyGroup(g, id);
        }))
      return false;
  }
  if (m_pColorLegendHandler)
    for (int i = 0; i < m_pColorLegendHandler->GetNumLegends(); i++) {
      KxColorLegend* legend = m_pColorLegendHandler->GetLegend(i);
      // A legend receives the parent itself instead of one prepared child, because it can add
      // several groups: the reader expects one for the legend and one for each stored level.
      if (legend && !legend->AddPropertyGroups(parent, id)) return false;
    }
  if (m_pClipPlaneManager)
    for (int i = 0; i < m_pClipPlaneManager->GetNumClipPlanes(); i++) {
      const KxClipPlane* plane = m_pClipPlaneManager->GetClipPlane(i);
      if (plane && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
            return plane->GetPropertyGroup(g, id);
          }))
        return false;
    }
  for (int i = 0; i < m_apSetAttributes.GetSize(); i++) {
    const KxFrameSetSetAttributes* record = m_apSetAttributes.GetAt(i);
    if (record && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
          return record->FillPropertyGroup(g, id);
        }))
      return false;
  }
  // The scene items in the order cut planes, cut surfaces, iso-surfaces, iso-volumes:
  // each item's own group, then its part attributes, whose entry 3 names the item.
  struct ItemKind {
    // The base pointer serves the common loop, while owner selects the typed manager in the switch
    // below and is also the kind written into the part attributes.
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
      // An item lacking its definition or its attributes is skipped whole, so the tree never holds
      // one of the two groups without the other.
      if (!item || !attributes) continue;
      if (!kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
            switch (kind.owner) {
              case kxfsp_OwnerCutPlane:
                return m_pCutPlaneManager->GetPropertyGroup(i, g, id);
              case kxfsp_OwnerCutSurface:
                return m_pCutSurfaceManager->GetPropertyGroup(i, g, id);
              case kxfsp_OwnerIsoSurface:
                return m_pIsoSurfaceManager->GetPropertyGroup(i, g, id);
              // Only the iso-volume kind is left here, since the other three owners in the table
              // have their own case.
              default:
                return m_pIsoVolumeManager->GetPropertyGroup(i, g, id);
            }
          }))
        return false;
      if (!kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
            // The item ID is set after the attributes have written their path, so it has the last
            // word on entry 3. For iso-surface 7 the entry ends up as 7, and case 119 looks for
            // that ID in the iso-surface manager.
            return attributes->GetPropertyGroup(g, id, kind.owner) &&
                   g->SetObjectID(3, item->GetID());
          }))
        return false;
    }
  }
  // Particle traces: definition, display attributes and integration method per trace.
  if (m_pParticleTraceManager)
    for (int i = 0; i < m_pParticleTraceManager->GetNumParticleTraces(); i++) {
      const KxParticleTraceSettings* trace = m_pParticleTraceManager->GetParticleTrace(i);
      const KxParticleTraceAttributes* attributes = m_pParticleTraceManager->GetAttributes(i);
      if (!trace || !attributes) continue;
      const int traceID = trace->GetID();
      const KxParticleTraceMethod* method = trace->GetMethod();
      // The groups are written in the order definition, attributes, method, and the first failure
      // stops the chain. The method is optional: a trace without one simply has no third group.
      if (!kxfsp_AddChild(parent,
                          [&](KxPropertyGroupAPI* g) { return trace->GetProperties(g, id); }) ||
          !kxfsp_AddChild(
              parent,
              [&](KxPropertyGroupAPI* g) { return attributes->GetProperties(g, id, traceID); }) ||
          (method && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
             return method->GetProperties(g, id, traceID);
           })))
        return false;
    }

  if (m_pFrameGenerator && !kxfsp_AddChild(parent, [&](KxPropertyGroupAPI* g) {
        return m_pFrameGenerator->GetPropertyGroup(*g);
      }))
    return false;
  if (m_pAnnotationManager && !m_pAnnotationManager->GetPropertyGroups(parent, id)) return false;
  for (int i = 0; i < m_apPartAttributes.GetSize(); i++) {
    const KxFrameSetPartAttributes* record = m_apPartAttributes.GetAt(i);
    // Here entry 3 stays as the record writes it; for this owner the reader takes it as the part
    // ID, not as a scene item's ID.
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
  // Records the error with this function's location and returns SetError's result, so a case can
  // leave the walk in one statement. Cases that return a plain false record no error of their own.
  auto fail = [&](int code, const char* message) {
    return SetError(KX_LOC(kxfsp_Apply), code, KxString(message));
  };
  auto allocFail = [&]() { return SetAllocError(KX_LOC(kxfsp_Apply)); };
  // Finds or adds the item with the ID in a manager; -1 when the add fails. A new item
  // starts from its manager's template, never from the current item.
  auto findOrAdd = [this](KxSceneItemManagerBase* manager, int id) {
    // Looking first makes repeated groups with one ID work on one item; only the first of them can
    // cause an add.
    const int index = manager->FindIndex(id);
    if (index >= 0) return index;
    // The managers are told apart by address because their Add functions take different arguments.
    // The plain Add at the end serves any manager not matched here.
    if (manager == m_pIsoVolumeManager) return m_pIsoVolumeManager->Add(id);
    if (manager == m_pCutPlaneManager) return m_pCutPlaneManager->Add(id, false);
    if (manager == m_pCutSurfaceManager) return m_pCutSurfaceManager->Add(id, false);
    if (manager == m_pIsoSurfaceManager) return m_pIsoSurfaceManager->Add(id, false);
    if (manager == m_pParticleTraceManager) return m_pParticleTraceManager->Add(id, false, false);
    return manager->Add(id);
  };
  // The item ID of a group in entry 1: an item is only found or made for a real ID.
  auto itemID = [](const KxPropertyGroupAPI& group) {
    // Folds the missing entry into -1 so that callers need only test for a negative ID. A path
    // with one entry gives 2147483647 and then -1; a negative ID from the file passes through and
    // is rejected by the same test.
    const int id = kxfsp_Path(group, 1);
    return id == kxfsp_IllegalContext ? -1 : id;
  };
  const int count = parent->GetNumSubGroups();
  for (int k = 0; k < count; k++) {
    KxPropertyGroupAPI* group = parent->GetGroup(k);
    // An empty slot is passed over and does not count as an error.
    if (!group) continue;
    const int classID = group->GetClass();
    switch (classID) {
      case 107:
        if (!ApplyPropertyGroup(group))
          return fail(KX_ERR_GENERAL, "Error applying Frame Set settings");
        break;
      case 108: {
        KxResultID result(kxfsp_Path(*group, 1), kxfsp_Path(*group, 2));
        if (result.first == kxfsp_IllegalContext)
          return fail(KX_ERR_GENERAL, "Illegal context for Scalar Settings");
        // The undefined result stands for the fringe result, here and in every lookup.
        KxScalarSettings* settings = GetScalarSettings(result);
        if (!settings) {
          settings = KxFramesNew<KxScalarSettings>(kxfsp_Apply);
          if (!settings) return allocFail();
          // The lookup above takes the ID by reference and may have replaced an undefined one, so
          // new settings are stored under the actual fringe result and not under the placeholder
          // (-1, -1).
          settings->SetResultID(result);
          if (m_apScalarSettings.Add(settings) < 0) {
            // Until Add succeeds the array does not hold the settings, so they must be deleted
            // here. After it succeeds they stay in the array even if applying the group fails.
            delete settings;
            return allocFail();
          }
          // Defaults come before the group is applied; the other way round they could overwrite
          // what was just read.
          InitScalarSettings(settings);
        }
        if (!settings->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying Scalar Settings");
        break;
      }
      case 109: {
        const KxResultID result(kxfsp_Path(*group, 1), kxfsp_Path(*group, 2));
        if (result.first == kxfsp_IllegalContext)
          return fail(KX_ERR_GENERAL, "Illegal context for Vector Settings");
        // Unlike the scalar lookup, GetVectorSettings leaves the ID as given and does not put the
        // fringe result in place of an undefined one.
        KxVectorSettings* settings = GetVectorSettings(result);
        if (!settings) {
          settings = KxFramesNew<KxVectorSettings>(kxfsp_Apply);
          if (!settings) return allocFail();
          settings->SetResultID(result);
          if (m_apVectorSettings.Add(settings) < 0) {
            delete settings;
            return allocFail();
          }
          InitVectorSettings(settings);
        }
        if (!settings->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying Vector Settings");
        break;
      }
      case 110: {
        // A legend is identified by its kind in entry 1 together with the result in entries 2 and
        // 3, so one result can have legends of different kinds.
        const int kind = kxfsp_Path(*group, 1);
        KxResultID result(kxfsp_Path(*group, 2), kxfsp_Path(*group, 3));
        if (result.first == kxfsp_IllegalContext) return false;
        KxColorLegend* legend = GetColorLegend(kind, result);
        if (!legend) {
          legend = CreateColorLegend();
          if (!legend) return allocFail();
          // Result and kind are both set before the legend joins the handler, since they are the
          // key by which later groups, the levels included, find it.
          legend->SetResultID(result);
          legend->SetLegendType(kind);
          if (m_pColorLegendHandler->Add(legend) < 0) {
            delete legend;
            return allocFail();
          }
          // As with the scalar settings, the defaults must be in place before the group overrides
          // them.
          InitColorLegend(legend);
        }
        if (!legend->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying Legend Settings");
        break;
      }
      case 112: {
        const int id = itemID(*group);
        if (id < 0 || !m_pClipPlaneManager) return false;
        KxClipPlane* plane = m_pClipPlaneManager->FindClipPlane(id);
        if (!plane) {
          const int index = m_pClipPlaneManager->Add(id);
          // Nothing was added in this case, so there is no plane to delete, unlike the cases that
          // allocate their object themselves.
          if (index < 0) return allocFail();
          plane = m_pClipPlaneManager->GetClipPlane(index);
        }
        if (!plane->ApplyPropertyGroup(*group))
          return fail(KX_ERR_GENERAL, "Error applying Clip plane settings");
        break;
      }
      case 113: {
        const int setID = kxfsp_Path(*group, 1);
        // FindSetAttributes ignores negative IDs, so a record made for one could never be found
        // again and each such group would add another.
        if (setID < 0 || setID == kxfsp_IllegalContext) return false;
        KxFrameSetSetAttributes* record = FindSetAttributes(setID);
        if (!record) {
          record = KxFramesNew<KxFrameSetSetAttributes>(kxfsp_Apply);
          if (!record) return allocFail();
          // With the ID stored before the add, a second group for the same set finds this record
          // and does not create a duplicate.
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
        // There is one generator per frame set and it is not created here, so a group for a
        // missing generator is an error.
        if (!m_pFrameGenerator || !m_pFrameGenerator->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying Frame Generator settings");
        break;
      case 115: {
        const int id = itemID(*group);
        // The conditional keeps a bad ID away from findOrAdd, so a malformed group ends the walk
        // without leaving a new item behind.
        const int index = id < 0 ? -1 : findOrAdd(m_pCutPlaneManager, id);
        if (index < 0) return false;
        if (!m_pCutPlaneManager->ApplyPropertyGroup(index, *group))
          return fail(KX_ERR_GENERAL, "Error applying cutplane settings");
        break;
      }
      case 116: {
        const int id = itemID(*group);
        const int index = id < 0 ? -1 : findOrAdd(m_pIsoSurfaceManager, id);
        if (index < 0) return false;
        if (!m_pIsoSurfaceManager->ApplyPropertyGroup(index, *group))
          return fail(KX_ERR_GENERAL, "Error applying iso surface settings");
        break;
      }
      // Particle traces (117 definition, 118 display attributes, 124 integration method).
      case 117:
      case 118:
      case 124: {
        const int id = itemID(*group);
        // The three groups of a trace may come in any order, since whichever is first creates it.
        // If the attributes of trace 5 precede its definition, they add trace 5 and the definition
        // then finds it by the same ID.
        const int index =
            id < 0 || !m_pParticleTraceManager ? -1 : findOrAdd(m_pParticleTraceManager, id);
        if (index < 0) return false;
        KxParticleTraceSettings* trace = m_pParticleTraceManager->GetParticleTrace(index);
        if (!trace) return false;
        if (classID == 117 && !trace->SetProperties(group, *m_pParticleTraceManager))
          return fail(KX_ERR_GENERAL, "Error applying particle trace settings");
        if (classID == 118) {
          KxParticleTraceAttributes* attributes = m_pParticleTraceManager->GetAttributes(index);
          if (!attributes || !attributes->SetProperties(group))
            return fail(KX_ERR_GENERAL, "Error applying particle trace attributes");
        }
        if (classID == 124) {
          KxParticleTraceMethod* method = trace->GetMethod();
          // The method belongs to the trace and is not created here, so its group can only be
          // applied to a trace that already has one.
          if (!method || !method->SetProperties(group))
            return fail(KX_ERR_GENERAL, "Error applying particle trace method settings");
        }
        break;
      }

      case 119: {
        // Only the low byte names the owner: 0x0102 gives 2, a cut plane. A missing entry 1
        // becomes 2147483647 and then 255, which matches no owner, so the group is refused at the
        // end of this case.
        const int owner = kxfsp_Path(*group, 1) & 0xff;
        const int modelID = kxfsp_Path(*group, 2);
        const int itemID = kxfsp_Path(*group, 3);
        if (modelID == kxfsp_IllegalContext || itemID == kxfsp_IllegalContext) return false;
        KxFrameSetPartAttributes* target = nullptr;
        KxSceneItemManagerBase* manager = nullptr;
        switch (owner) {
          case kxfsp_OwnerPart: {
            KxIntQuad key;
            // The part ID goes into b and the model ID into d; the other two members keep the
            // values a new key has.
            key.b = itemID;
            key.d = modelID;
            target = FindPartAttributes(key);
            if (target) break;
            target = KxFramesNew<KxFrameSetPartAttributes>(kxfsp_Apply);
            if (!target) return allocFail();
            target->SetFrameSet(this);
            // The current array size is the index this record will have once added, so it must be
            // read before the Add below.
            InitPartAttributesFromMetaData(key, m_apPartAttributes.GetSize(), target);
            InitPartAttributes(target);
            // Set after both initialisations, so the IDs from the group stand whatever those steps
            // wrote.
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
          // Attributes can arrive before their item's own group; the item is then added here, and
          // its own group later finds it by the same ID.
          const int index = findOrAdd(manager, itemID);
          if (index < 0) return false;
          target = manager->GetPartAttributes(index);
        }
        // Catches an unknown owner and a kind whose manager is absent as well, because target is
        // still null in both.
        if (!target || !target->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying Part Attribute settings");
        break;
      }
      case 120:
        if (!m_pMirrorHandler || !m_pMirrorHandler->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying Mirror Handler settings");
        break;
      case 121: {
        const int id = itemID(*group);
        const int index = id < 0 ? -1 : findOrAdd(m_pCutSurfaceManager, id);
        if (index < 0) return false;
        if (!m_pCutSurfaceManager->ApplyPropertyGroup(index, *group))
          return fail(KX_ERR_GENERAL, "Error applying cut surface settings");
        break;
      }
      case 123:
        if (!m_pAnnotationManager || !m_pAnnotationManager->ApplyPropertyGroup(*group))
          return fail(KX_ERR_INTERFACE, "Error applying annotation settings");
        break;
      case 129: {
        const int id = kxfsp_Path(*group, 1);
        // Applies the rule of the itemID helper directly: a negative or missing entry 1 must not
        // create an iso-volume.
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
    // The path of a level is that of its legend, kind in entry 1 and result in entries 2 and 3,
    // followed by the level number in entry 4.
    const int kind = kxfsp_Path(*group, 1);
    KxResultID result(kxfsp_Path(*group, 2), kxfsp_Path(*group, 3));
    const int level = kxfsp_Path(*group, 4);
    if (result.first == kxfsp_IllegalContext || level < 0 || level == kxfsp_IllegalContext)
      return false;
    KxColorLegend* legend = GetColorLegend(kind, result);
    // A level never creates its legend. With 8 levels the numbers 0 to 7 are accepted, and 8 ends
    // the walk before GetLevel is reached.
    if (!legend || level >= legend->GetNumLevels()) return false;
    if (!legend->GetLevel(level).ApplyPropertyGroup(*group))
      return fail(KX_ERR_GENERAL, "Error applying Legend Level Settings");
  }
  return true;
}
