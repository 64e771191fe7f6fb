#include "MqGlobalOCManager.h"

#include "KxArray.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

MqGlobalOCManager::MqGlobalOCManager()
{
  SetClassName("MqGlobalOCMana");
}

MqGlobalOCManager::~MqGlobalOCManager() = default;

void MqGlobalOCManager::SetManagers(KxViewManager* views, MqViewCaseManager* cases)
{
  m_pViewManager = views;
  m_pViewCaseManager = cases;
}

bool MqGlobalOCManager::CreateClasses()
{
  bool ok = true;
  for (int type : {256, 512, 1024}) ok &= CreateClass(type);
  return ok;
}

bool MqGlobalOCManager::SyncWithObjects(bool names)
{
  bool ok = true;
  MqObjectClass* views = GetClass(256);
  if (views && m_pViewManager) {
    KxIntArray ids;
    for (int i = 0; i < m_pViewManager->GetNumViews(); i++)
      if (m_pViewManager->GetView(i)) ids.Add(m_pViewManager->GetView(i)->GetID());
    ok &= views->SyncWithObjectIDArray(ids);
    for (int i = 0; names && i < views->GetNumPropertiesObjects(); i++) {
      MqPropertiesObject* o = views->GetPropertiesObject(i);
      KxView* view = m_pViewManager->GetViewByID(o->GetID());
      if (view) o->SetName(view->GetName());
    }
  }
  MqObjectClass* cases = GetClass(512);
  if (cases && m_pViewCaseManager) {
    KxIntArray ids;
    m_pViewCaseManager->GetCaseIDs(&ids);
    ok &= cases->SyncWithObjectIDArray(ids);
    for (int i = 0; names && i < cases->GetNumPropertiesObjects(); i++) {
      MqPropertiesObject* o = cases->GetPropertiesObject(i);
      MqViewCase* viewCase = m_pViewCaseManager->GetCaseByID(o->GetID());
      if (viewCase) o->SetName(viewCase->GetName());
    }
  }
  return ok;
}
