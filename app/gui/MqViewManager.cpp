#include "MqViewManager.h"

#include "KxArray.h"
#include "MqView.h"
#include "MqViewCase.h"

MqViewManager::MqViewManager(KxDisplayManager* displayManager) : KxViewManager(displayManager)
{
  SetClassName("MqViewManager");
}

MqViewManager::~MqViewManager() = default;

MqView* MqViewManager::GetActiveView() const
{
  return dynamic_cast<MqView*>(GetCurrentView());
}

MqViewCase* MqViewManager::GetActiveViewCase() const
{
  MqView* view = GetActiveView();
  return view ? view->GetMainViewCase() : nullptr;
}

void MqViewManager::FindViewsShowingCase(int caseID, bool shownOnly, KxIntArray& ids) const
{
  ids.Free();
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    if (!view || (shownOnly && !view->IsShown())) continue;
    MqViewCase* main = view->GetMainViewCase();
    if (main && main->GetID() == caseID) ids.Add(view->GetID());
  }
}

bool MqViewManager::IsCaseInCurrentView(int caseID) const
{
  MqViewCase* main = GetActiveViewCase();
  return main && main->GetID() == caseID;
}

void MqViewManager::RedrawCaseViews(int caseID, bool now)
{
  KxIntArray ids;
  FindViewsShowingCase(caseID, false, ids);
  if (ids.GetCount() > 0) RedrawViews(&ids, true, now);
}

void MqViewManager::DetachCase(int caseID, KxIntArray* indices)
{
  if (indices) indices->Free();
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    MqViewCase* main = view ? view->GetMainViewCase() : nullptr;
    if (!main || main->GetID() != caseID) continue;
    view->ShowViewCase(nullptr);
    if (indices) indices->Add(i);
  }
}

void MqViewManager::ApplyShaderSupport() {}
