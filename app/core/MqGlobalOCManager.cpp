/*
 * Makes the project's object classes, collects their commands together with those of curves, and
 * brings the view and case classes in line with the two managers. SetManagers has to come before a
 * sync that should see views or cases, because a class whose manager is not set is passed over
 * without an error.
 */
#include "MqGlobalOCManager.h"

#include <algorithm>
#include <vector>

#include "KxArray.h"
#include "KxCommandItem.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

MqGlobalOCManager::MqGlobalOCManager() : MqObjectClassManager(1)
{
  SetClassName("MqGlobalOCManager");
}

MqGlobalOCManager::~MqGlobalOCManager() = default;

int MqGlobalOCManager::AddCommands(KxCommandItemArray& list, bool keep)
{
  const int added = MqObjectClassManager::AddCommands(list, keep);
  MqObjectClass* curves = MqCreateObjectClass(2048, nullptr, nullptr);
  if (!curves) return added;
  // The reference holds the class while its commands are collected; afterwards the collected list
  // alone is used.
  KxRefCountClass::AddRef(curves);
  KxCommandItemArray collected;
  curves->AddCommands(collected, true);
  KxRefCountClass::Release(curves);
  std::vector<int> kept;  // sorted
  int keptCount = 0;
  for (int i = 0; i < collected.GetSize(); i++) {
    KxCommandItem* item = collected.GetAt(i);
    if (!item) continue;
    // `kept` stays sorted because a new ID goes in where the search ended. For IDs 7, 3, 7 it
    // grows to {7} and {3, 7}, and the third item is skipped. Items of the base are not compared.
    auto at = std::lower_bound(kept.begin(), kept.end(), item->GetID());
    if (at != kept.end() && *at == item->GetID()) continue;  // deleted with the list
    // The slot is emptied first so that the item does not have two owners; if the target list then
    // refuses it, it is deleted here.
    collected.SetAt(i, nullptr, false);
    if (list.Add(item) < 0) {
      delete item;
      continue;
    }
    kept.insert(at, item->GetID());
    keptCount++;
  }
  return added + keptCount;
}

void MqGlobalOCManager::SetManagers(KxViewManager* views, MqViewCaseManager* cases)
{
  m_pViewManager = views;
  m_pViewCaseManager = cases;
}

bool MqGlobalOCManager::CreateClasses()
{
  bool ok = true;
  // `&=` does not short-circuit, so the later classes are still created after one fails.
  for (int type : {256, 512, 1024}) ok &= CreateClass(type);
  return ok;
}

bool MqGlobalOCManager::SyncWithObjects(bool fromLibrary)
{
  if (!fromLibrary) return true;
  MqObjectClass* views = GetClass(256);
  if (views && m_pViewManager) {
    KxIntArray ids;
    std::vector<KxView*> listed;
    for (int i = 0; i < m_pViewManager->GetNumViews(); i++) {
      KxView* view = m_pViewManager->GetView(i);
      if (!view) continue;
      // Both lists skip the same null views, so index i means the same view in each when the names
      // are set below.
      ids.Add(view->GetID());
      listed.push_back(view);
    }
    if (!views->SyncWithObjectIDArray(ids)) return false;
    for (size_t i = 0; i < listed.size(); i++)
      views->GetPropertiesObject(int(i))->SetName(listed[i]->GetName());
  }
  MqObjectClass* cases = GetClass(512);
  if (cases && m_pViewCaseManager) {
    KxIntArray ids;
    m_pViewCaseManager->GetCaseIDs(&ids);
    if (!cases->SyncWithObjectIDArray(ids)) return false;
    for (int i = 0; i < cases->GetNumPropertiesObjects(); i++) {
      MqPropertiesObject* object = cases->GetPropertiesObject(i);
      // Cases are matched by ID rather than by position; an object whose case is not found keeps
      // its name.
      MqViewCase* viewCase = m_pViewCaseManager->GetCaseByID(object->GetID());
      if (viewCase) object->SetName(viewCase->GetName());
    }
  }
  return true;
}
