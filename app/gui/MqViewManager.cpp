/*
 * Finds the application's views among those the base class keeps and acts on them together. The
 * loops cast each view to MqView and pass over those of another class. A case is matched by the ID
 * of a view's main case, so other cases in the same view do not count. SyncNavigation instead
 * starts from one source view, whose camera it copies to the others while the flag is on.
 */
#include "MqViewManager.h"

#include "KxArray.h"
#include "KxNavigationHandler.h"
#include "KxViewSettings.h"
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

bool MqViewManager::GetViewsShowingCase(int caseID, bool shownOnly, KxIntArray* ids) const
{
  if (ids) ids->Free();
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    if (!view || (shownOnly && !view->IsShown())) continue;
    MqViewCase* main = view->GetMainViewCase();
    if (!main || main->GetID() != caseID) continue;
    // Without a list the first match settles the answer, so the closing return sees a null list
    // only when nothing matched.
    if (!ids) return true;
    ids->Add(view->GetID());
  }
  return ids && ids->GetCount() > 0;
}

bool MqViewManager::IsCaseInCurrentView(int caseID) const
{
  MqViewCase* main = GetActiveViewCase();
  return main && main->GetID() == caseID;
}

void MqViewManager::RedrawViewsOfCases(const KxIntArray& caseIDs)
{
  for (int i = 0; i < caseIDs.GetCount(); i++) RedrawViewsShowingFrameSet(caseIDs[i], false);
}

int MqViewManager::ReplaceCaseInViews(int caseID, MqViewCase* viewCase, KxIntArray* indices)
{
  if (indices) indices->Free();
  int count = 0;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    MqViewCase* main = view ? view->GetMainViewCase() : nullptr;
    if (!main || main->GetID() != caseID) continue;
    view->ShowViewCase(viewCase);
    // These are positions, not the view IDs that GetViewsShowingCase collects, so they hold only
    // while the order of the views stays the same.
    if (indices) indices->Add(i);
    count++;
  }
  return count;
}

void MqViewManager::ApplyShaderSupport() {}

void MqViewManager::SyncNavigation(MqView* source)
{
  KxNavigationHandler* from = source ? source->GetNavigationHandler() : nullptr;
  if (!m_bSyncNavigation || !from) return;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    // The source gets a null handler here and is skipped, since it already has the camera.
    KxNavigationHandler* to = view && view != source ? view->GetNavigationHandler() : nullptr;
    if (!to || !view->IsShown() || view->IsPerspective() != source->IsPerspective() ||
        view->IsZoomNavigation() != source->IsZoomNavigation())
      continue;
    to->SetViewMatrix(from->GetViewMatrix());
    to->SetRotationPoint(from->GetRotationPoint(), KxNavigationHandler::kKeepNo);
    to->SetZoomFactor(from->GetZoomFactor());
    // The follower draws as the source does while it moves.
    KxViewSettings& settings = view->GetViewSettings();
    // The mode is changed for this one redraw and put back after it, so the follower keeps its own
    // setting.
    const int moveAs = settings.GetMoveAsMode();
    settings.SetMoveAsMode(source->GetViewSettings().GetMoveAsMode());
    view->Redraw(true);
    settings.SetMoveAsMode(moveAs);
  }
}
