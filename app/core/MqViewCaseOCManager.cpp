#include "MqViewCaseOCManager.h"

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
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
#include "MqPropertiesObject.h"
#include "MqViewCase.h"

MqViewCaseOCManager::MqViewCaseOCManager(MqViewCase* viewCase)
    : MqObjectClassManager(1), m_pViewCase(viewCase)
{
  SetClassName("MqViewCaseOCManager");
}

MqViewCaseOCManager::~MqViewCaseOCManager() = default;

bool MqViewCaseOCManager::CreateClasses()
{
  bool ok = true;
  for (int type : {1, 2, 4, 8, 16, 32, 64, 8192, 4096, 128}) ok &= CreateClass(type);
  return ok;
}

void MqViewCaseOCManager::OnSelectionChanged(int changedTypes)
{
  if (!m_pViewCase) return;
  bool redraw = false;
  for (int type : {32, 64, 8192}) {
    if (!(changedTypes & type)) continue;
    MqObjectClass* objects = GetClass(type);
    KxSceneItemListManager* items =
        type == 32   ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetCutPlaneManager())
        : type == 64 ? static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoSurfaceManager())
                     : static_cast<KxSceneItemListManager*>(m_pViewCase->GetIsoVolumeManager());
    if (!objects || !items) continue;
    for (int i = 0; i < objects->GetNumPropertiesObjects() && i < items->GetNumItems(); i++) {
      KxFrameSetPartAttributes* attributes = items->GetPartAttributes(i);
      if (!attributes) continue;
      attributes->SetBool(KX_PB_PA_OUTLINE_MESH, objects->IsObjectSelected(i));
      attributes->SetBool(KX_PB_PA_OUTLINE_MESH_PART_COLOR, false);
    }
    redraw = true;
  }
  KxViewManager* views = MqGetViewManager();
  if (redraw && views) views->RedrawViewsShowingFrameSet(m_pViewCase->GetID(), false);
}

bool MqViewCaseOCManager::SyncWithObjects(bool fromLibrary, bool resultClasses, bool objectClasses)
{
  if (!fromLibrary) return true;
  if (resultClasses && (!SyncResults(1) || !SyncResults(2) || !SyncResults(4))) return false;
  return !objectClasses || (SyncParts() && SyncSets());
}

bool MqViewCaseOCManager::SyncResults(int type)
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
    for (int i = 0; i < used.GetCount(); i++) ids.Add(used.Get(i).first);
  } else if (generator->GetDisplacementResultID() >= 0) {
    ids.Add(generator->GetDisplacementResultID());
  }
  if (!objectClass->SyncWithObjectIDArray(ids)) return false;
  KxDatabase* database = generator->GetDatabase();
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // Object types 1, 2, 3 are scalars, vectors, displacements.
  const KxDataResultInfoINPArray* list = MqResultList(meta, type - 1);
  for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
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

bool MqViewCaseOCManager::SyncParts()
{
  MqObjectClass* parts = GetClass(8);
  if (!parts || !m_pViewCase) return false;
  const int count = m_pViewCase->GetNumPartAttributes();
  if (count == 0) return true;
  KxIntArray ids, models;
  m_pViewCase->GetPartAttributeIDs(0, count - 1, &ids, &models);
  if (!parts->SyncWithObjectIDArray(ids)) return false;
  for (int i = 0; i < parts->GetNumPropertiesObjects() && i < count; i++) {
    MqPropertiesObject* object = parts->GetPropertiesObject(i);
    if (object->GetName().Trimmed().IsEmpty())
      object->SetName(parts->MakeUniqueName(m_pViewCase->GetPartName(i)));
  }
  return true;
}

bool MqViewCaseOCManager::SyncSets()
{
  MqObjectClass* sets = GetClass(16);
  KxFrameGenerator* generator = m_pViewCase ? m_pViewCase->GetFrameGenerator() : nullptr;
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!sets || !meta) return false;
  KxIntArray ids;
  meta->GetSetIDs(ids);
  if (!sets->SyncWithObjectIDArray(ids)) return false;
  for (int i = 0; i < sets->GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = sets->GetPropertiesObject(i);
    if (!object->GetName().Trimmed().IsEmpty()) continue;
    for (int k = 0; k < meta->m_apSetInfo.GetSize(); k++)
      if (meta->m_apSetInfo[k] && meta->m_apSetInfo[k]->m_iID == object->GetID())
        object->SetName(sets->MakeUniqueName(meta->m_apSetInfo[k]->m_sName));
  }
  return true;
}
