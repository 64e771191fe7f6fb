/*
 * Keeps the property objects of one view case in step with the library's results, parts, sets and
 * scene objects, in either direction. SyncWithObjects drives it: reading from the library, each
 * class gathers the library's IDs, passes them through FollowIDs and then names its objects.
 * Writing to the library, result and part objects push their values, sets do nothing, and scene
 * objects are rebuilt from scratch. The classes are looked up by type number, so CreateClasses has
 * to run before a sync can succeed.
 */
#include "MqViewCaseOCManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxSceneItemDefinition.h"
#include "KxParticleTraceManager.h"
#include "KxAnnotationManager.h"
#include "KxAnnotation.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqViewManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "MqDatabase.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "MqObjectClass.h"
#include "MqPOAnnotation.h"
#include "MqPOCutplane.h"
#include "MqPOIsosurface.h"
#include "MqPOIsovolume.h"
#include "MqPOParticleTrace.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"

// The case is held as a plain pointer that the destructor does not delete. It may be null: the
// selection handler then does nothing, and the sync steps that need the case return false.
MqViewCaseOCManager::MqViewCaseOCManager(MqViewCase* viewCase)
    : MqObjectClassManager(1), m_pViewCase(viewCase)
{
  SetClassName("MqViewCaseOCManager");
}

MqViewCaseOCManager::~MqViewCaseOCManager() = default;

bool MqViewCaseOCManager::CreateClasses()
{
  bool ok = true;
  // `&=` does not short-circuit, so one class that fails does not keep the later ones from being
  // created; only the result turns false.
  for (int type : {1, 2, 4, 8, 16, 32, 64, 8192, 4096, 128}) ok &= CreateClass(type);
  return ok;
}

void MqViewCaseOCManager::OnSelectionChanged(int changedTypes)
{
  if (!m_pViewCase) return;
  bool redraw = false;
  for (int type : {32, 64, 8192}) {
    // The types are single bits and `changedTypes` is a mask of them: 96 is 32 + 64, so cut planes
    // and iso-surfaces are gone through and iso-volumes (8192) are skipped.
    if (!(changedTypes & type)) continue;
    MqObjectClass* objects = GetClass(type);
    KxSceneItemListManager* items =
        type == 32   ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetCutPlaneManager())
        : type == 64 ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoSurfaceManager())
                     : static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoVolumeManager());
    if (!objects || !items) continue;
    // Object i is paired with library item i by position, not by ID, so this relies on both lists
    // having the same order. The loop ends with the shorter list.
    for (int i = 0; i < objects->GetNumPropertiesObjects() && i < items->GetNumItems(); i++) {
      KxFrameSetPartAttributes* attributes = items->GetPartAttributes(i);
      if (!attributes) continue;
      attributes->SetBool(KX_PB_PA_OUTLINE_MESH, objects->IsObjectSelected(i));
      attributes->SetBool(KX_PB_PA_OUTLINE_MESH_PART_COLOR, false);
    }
    redraw = true;
  }
  KxViewManager* views = MqGetViewManager();
  // Redrawn once after all types are done, and not at all when no changed type had both a class
  // and a manager.
  if (redraw && views) views->RedrawViewsShowingFrameSet(m_pViewCase->GetID(), false);
}

bool MqViewCaseOCManager::SyncWithObjects(bool fromLibrary, bool resultClasses, bool objectClasses)
{
  // A false return stops the run at once. Classes already synced keep their new state, and the
  // later ones are not touched.
  if (resultClasses) {
    for (int type : {1, 2, 4})
      if (!SyncResults(type, fromLibrary)) return false;
  }
  if (!objectClasses) return true;
  if (!SyncParts(fromLibrary) || !SyncSets(fromLibrary)) return false;
  for (int type : {64, 8192, 32, 4096, 128})
    if (!SyncSceneObjects(type, fromLibrary)) return false;
  return true;
}

bool MqViewCaseOCManager::FollowIDs(MqObjectClass* objectClass, const KxIntArray& ids)
{
  KxIntArray placed;
  for (int i = 0; i < ids.GetCount(); i++) {
    // With IDs 5, -1, 5, 7 the list becomes 5, 7, and entries 1 and 2 are reported. Objects can
    // therefore stand at other positions than their library objects, which is why names are looked
    // up by ID afterwards.
    if (ids[i] >= 0 && placed.Find(ids[i]) < 0) {
      if (!placed.Add(ids[i])) return false;
      continue;
    }
    objectClass->Warning(u"%s: library object %d (ID %d) has no object of its own",
                         ~objectClass->GetTypeName(), i, ids[i]);
  }
  // Reached only with the complete list; a failed Add above returns before any object is changed.
  return objectClass->SyncWithObjectIDArray(placed);
}

template <class NameOf>
void MqViewCaseOCManager::NameBlankObjects(MqObjectClass* objectClass, NameOf nameOf)
{
  // `nameOf` is called only for blank names, so a name that is already set survives each sync.
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
    if (object && object->GetName().IsBlank())
      object->SetName(objectClass->MakeUniqueName(nameOf(object->GetID())));
  }
}

bool MqViewCaseOCManager::ApplyAllWhenCountsMatch(MqObjectClass* objectClass, int libraryCount)
{
  // Compared before anything is pushed, so a mismatch leaves the library untouched and, through
  // the false result, ends the sync. Two empty sides count as a match.
  if (libraryCount != objectClass->GetNumPropertiesObjects()) return false;
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
    if (MqPropertiesObject* object = objectClass->GetPropertiesObject(i)) object->ApplyAllValues();
  return true;
}

bool MqViewCaseOCManager::SyncResults(int type, bool fromLibrary)
{
  MqObjectClass* objectClass = GetClass(type);
  KxFrameGenerator* generator = m_pViewCase ? m_pViewCase->GetFrameGenerator() : nullptr;
  if (!objectClass || !generator) return false;
  KxIntArray ids;
  if (type == 1 || type == 2) {
    KxIntPairArray used;
    if (type == 1)
      generator->GetUsedScalarResultIDs(used, true, true, true);
    else
      generator->GetUsedVectorResultIDs(used, true, true);
    // Only the first number of each pair is the result ID; the second is not needed here.
    for (int i = 0; i < used.GetCount(); i++) ids.Add(used.Get(i).first);
  } else if (generator->GetDisplacementResultID() >= 0) {
    ids.Add(generator->GetDisplacementResultID());
  }
  // Going to the library, the number of IDs alone decides; the IDs themselves are not compared
  // with those of the objects.
  if (!fromLibrary) return ApplyAllWhenCountsMatch(objectClass, ids.GetCount());
  if (!FollowIDs(objectClass, ids)) return false;
  KxDatabase* database = generator->GetDatabase();
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // Object types 1, 2, 3 are scalars, vectors, displacements.
  const KxDataResultInfoINPArray* list = MqResultList(meta, type - 1);
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
    // The fallback name, for instance "Scalar result 7" for ID 7. It stays when there is no
    // metadata or no entry with that ID.
    KxString name = KxString::Formatted(type == 1   ? u"Scalar result %d"
                                        : type == 2 ? u"Vector result %d"
                                                    : u"Displacement result %d",
                                        object->GetID());
    for (int k = 0; list && k < list->GetSize(); k++)
      if ((*list)[k] && (*list)[k]->m_iID == object->GetID()) name = (*list)[k]->m_sName;
    object->SetName(name);
  }
  return true;
}

bool MqViewCaseOCManager::SyncParts(bool fromLibrary)
{
  MqObjectClass* parts = GetClass(8);
  if (!parts || !m_pViewCase) return false;
  const int count = m_pViewCase->GetNumPartAttributes();
  // Must come before the range 0 to count - 1 is asked for, which would otherwise end at -1.
  if (count == 0) return true;
  if (!fromLibrary) return ApplyAllWhenCountsMatch(parts, count);
  KxIntArray ids, models;
  m_pViewCase->GetPartAttributeIDs(0, count - 1, &ids, &models);
  if (!FollowIDs(parts, ids)) return false;
  NameBlankObjects(parts, [this, &ids](int id) {
    // `ids` was filled from part 0 on, so a position in it is also the part index: with IDs 12 and
    // 15, object 15 gives index 1 and takes the name of part 1.
    const int index = ids.Find(id);
    return index >= 0 ? m_pViewCase->GetPartName(index) : KxString(u"");
  });
  return true;
}

bool MqViewCaseOCManager::SyncSets(bool fromLibrary)
{
  // Sets have nothing to push. Returning before the database is looked up lets a case without one
  // go on to its scene objects.
  if (!fromLibrary) return true;
  MqObjectClass* sets = GetClass(16);
  KxFrameGenerator* generator = m_pViewCase ? m_pViewCase->GetFrameGenerator() : nullptr;
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!sets || !meta) return false;
  KxIntArray ids;
  meta->GetSetIDs(ids);
  if (!FollowIDs(sets, ids)) return false;
  NameBlankObjects(sets, [meta](int id) {
    // The metadata is asked again by ID, so the order of the sets does not matter here.
    const KxDataSetInfo* info = meta->m_apSetInfo.GetByID(id);
    return info ? info->m_sName : KxString(u"");
  });
  return true;
}

bool MqViewCaseOCManager::RecreateSceneItems(MqObjectClass* objectClass)
{
  const int type = objectClass->GetClassTypeID();
  // Traces and annotations have managers of their own with other calls; the three remaining types
  // share the list manager interface used below. The caller has already checked that the case
  // exists.
  if (type == 4096) return RecreateParticleTraces(objectClass);
  if (type == 128) return RecreateAnnotations(objectClass);
  KxSceneItemListManager* items =
      type == 32   ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetCutPlaneManager())
      : type == 64 ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoSurfaceManager())
                   : static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoVolumeManager());
  // Without a manager there is nothing to rebuild, which counts as success.
  if (!items) return true;
  if (type == 32) {
    // A plane's clip plane goes with it, or re-applying its clipping would add a second.
    for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
      if (auto* plane = dynamic_cast<MqPOCutplane*>(objectClass->GetPropertiesObject(i))) {
        plane->DeleteLibraryCutPlane();
        plane->SetClipPlaneID(-1);
      }
  }
  // Runs after the planes have let go of their library cut planes and before new items are made,
  // so that old and new ones do not mix. The items are then created in object order.
  items->RemoveAll();
  const KxIntCoord2D none(-1, -1);
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
    // Stays false for a null object or one of another kind, so `object` is never null where its
    // values are applied. An object whose item cannot be made is passed over and the result is
    // still true.
    bool made = false;
    if (auto* plane = dynamic_cast<MqPOCutplane*>(object))
      made = plane->CreateLibraryCutPlane(none, m_pViewCase->GetShowNodeAvgResults());
    else if (auto* surface = dynamic_cast<MqPOIsosurface*>(object))
      made = surface->CreateIsoSurface(none);
    else if (auto* volume = dynamic_cast<MqPOIsovolume*>(object))
      made = volume->CreateIsoVolume(none);
    if (made) object->ApplyAllValues();
  }
  return true;
}

bool MqViewCaseOCManager::RecreateParticleTraces(MqObjectClass* objectClass)
{
  KxParticleTraceManager* traces = m_pViewCase->GetParticleTraceManager();
  if (!traces) return true;
  // The objects forget the traces they drove: every one is made again from the values.
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
    if (auto* trace = dynamic_cast<MqPOParticleTrace*>(objectClass->GetPropertiesObject(i)))
      trace->RemoveTraces();
  // The objects have to drop their traces before this call, or they would go on referring to
  // traces the manager has removed.
  traces->RemoveAll();
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
    if (auto* trace = dynamic_cast<MqPOParticleTrace*>(objectClass->GetPropertiesObject(i)))
      if (trace->Init(-1)) trace->ApplyAllValues();
  return true;
}

bool MqViewCaseOCManager::RecreateAnnotations(MqObjectClass* objectClass)
{
  KxAnnotationManager* notes = m_pViewCase->GetAnnotationManager();
  if (!notes) return true;
  // The property objects outlive this call; each still holds its kind, from which its annotation
  // is created again.
  notes->RemoveAll();
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
    if (auto* note = dynamic_cast<MqPOAnnotation*>(objectClass->GetPropertiesObject(i)))
      if (note->CreateAnnotation(note->GetAnnotationKind())) note->ApplyAllValues();
  return true;
}

bool MqViewCaseOCManager::SyncSceneObjects(int type, bool fromLibrary)
{
  MqObjectClass* objectClass = GetClass(type);
  if (!objectClass || !m_pViewCase) return false;
  // Going to the library, the objects are the source, so no IDs or names are gathered.
  if (!fromLibrary) return RecreateSceneItems(objectClass);
  KxIntArray ids;
  KxStringArray names;
  // Fills both arrays together, so that position i in `names` belongs to position i in `ids`; the
  // name lookup at the end depends on it. A failure in either makes the caller give up both.
  const auto add = [&ids, &names](int id, const KxString& name) {
    return ids.Add(id) && names.Add(name);
  };
  if (type == 4096) {
    if (const KxParticleTraceManager* traces = m_pViewCase->GetParticleTraceManager())
      for (int i = 0; i < traces->GetNumParticleTraces(); i++)
        if (traces->GetParticleTrace(i) && !add(traces->GetID(i), traces->GetDescription(i)))
          return false;
  } else if (type == 128) {
    if (const KxAnnotationManager* notes = m_pViewCase->GetAnnotationManager())
      for (int i = 0; i < notes->GetNumAnnotations(); i++) {
        const KxAnnotation* note = notes->GetAnnotation(i);
        // A null annotation is entered as -1 so that FollowIDs reports it and places no object for
        // it. Null traces, in contrast, are left out above without a report.
        if (!add(note ? note->GetID() : -1, note ? note->GetName() : KxString(u""))) return false;
      }
  } else {
    KxSceneItemListManager* items =
        type == 32   ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetCutPlaneManager())
        : type == 64 ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoSurfaceManager())
                     : static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoVolumeManager());
    // A missing manager leaves both arrays empty, and the class then follows an empty list.
    for (int i = 0; items && i < items->GetNumItems(); i++) {
      const KxSceneItemDefinition* item = items->GetDefinition(i);
      if (!add(item ? item->GetID() : -1, item ? item->GetName() : KxString(u""))) return false;
    }
  }
  if (!FollowIDs(objectClass, ids)) return false;
  // Has to wait until FollowIDs has matched the objects to the current annotations, since the
  // subtype is read from the annotation.
  if (type == 128)
    for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++)
      if (auto* note = dynamic_cast<MqPOAnnotation*>(objectClass->GetPropertiesObject(i)))
        note->UpdateSubTypeFromAnnotation();
  // Each object takes the name of the library object it stands for, found by ID (a
  // trace object belongs to the trace it adopted, not to a position).
  NameBlankObjects(objectClass, [&ids, &names](int id) {
    // `ids` still holds the entries FollowIDs dropped, so it lines up with `names`. With IDs 4,
    // -1, 9 the object for 9 is the second one, yet it finds index 2 and so the right name.
    const int index = ids.Find(id);
    return index >= 0 ? names[index] : KxString(u"");
  });
  return true;
}
