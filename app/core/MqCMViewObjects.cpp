// The view commands that create, activate and select views and give them their case.
#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxFrameGenerator.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqDatabase.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqUILinkWindow.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

// Turns a name into an object ID: FindByName fills found with positions in the class, and the
// object at the first position gives the ID. Position and ID are different numbers, so
// found.front() must not be used as an ID. A failure is reported here and gives -1, which is why
// callers return kError without a message of their own.
int MqCMView::FindObjectID(MqObjectClass* objectClass, const char16_t* kind, const KxString& name,
                           bool bestMatch)
{
  std::vector<int> found;
  // The view manager is required for case names too, because Activate, AssignCase and
  // ChangeAdditionalCase use GetViewManager() without a null test once a lookup has succeeded.
  if (!objectClass || !GetViewManager() || objectClass->FindByName(name, bestMatch, &found) < 0) {
    ReportError(u"Couldn't find any %s matching name \"%s\"", kind, ~name);
    return -1;
  }
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) %s matching name, selecting first match", int(found.size()),
                  kind);
  return objectClass->GetPropertiesObject(found.front())->GetID();
}

int MqCMView::FindViewID(const KxString& name, bool bestMatch)
{
  return FindObjectID(GetGlobalObjectClass(), u"views", name, bestMatch);
}

// GetGlobalObjectClass() holds the views in this module, so the cases are fetched as class 512
// from the global manager. Without that manager the class is null, and FindObjectID reports the
// name as not found.
int MqCMView::FindCaseID(const KxString& name, bool bestMatch)
{
  MqGlobalOCManager* global = GetGlobalOCManager();
  return FindObjectID(global ? global->GetClass(512) : nullptr, u"cases", name, bestMatch);
}

int MqCMView::Activate(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100030);
  if (!IsProjectLoaded()) return 17;
  MqViewManager* views = GetViewManager();
  const int id = FindViewID(name, bestMatch);
  if (id < 0) return KxCommandHandlerBase::kError;
  MqView* view = views->GetViewByID(id);
  if (!view) return ReportError(u"Unable to set view \"%s\" active", ~name);
  // The current view and case are noted before the switch, since the notices further down depend
  // on what really changed. Activating the view that is already current sends no notice but is
  // still logged and reported as a success.
  const int previousID = views->GetCurrentViewID();
  MqViewCase* previousCase = GetActiveViewCase(false);
  // Without a main window (batch runs) there are no viewports to show the view in.
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (window && window->HasMainWindow() && !view->IsWidgetVisible()) {
    if (!window->HasViewports() || !window->MapViewIntoViewport(view))
      return ReportError(u"Cannot set view \"%s\" active, unable to map it into a viewport",
                         ~view->GetName());
  }
  if (!views->SetCurrentViewByID(id, true))
    return ReportError(u"Unable to set view \"%s\" active", ~view->GetName());
  if (views->GetCurrentViewID() != previousID) {
    if (GetUILink()) GetUILink()->ActiveViewChanged();
    MqViewCase* activeCase = GetActiveViewCase(false);
    // Two views can show the same case. Going from view 1 to view 2 when both show case 5 sends
    // ActiveViewChanged but leaves the current folder alone and skips ActiveViewcaseChanged.
    if (activeCase != previousCase) {
      if (activeCase && activeCase->GetFrameGenerator())
        MqDatabase::SetCurrentFolderToDatabase(
            dynamic_cast<MqDatabase*>(activeCase->GetFrameGenerator()->GetDatabase()));
      if (GetUILink()) GetUILink()->ActiveViewcaseChanged();
    }
  }
  LogCommandQuoted(name);
  ReportInfo(u"View \"%s\" set active", ~view->GetName());
  return 256;
}

int MqCMView::ActiveSelect()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100031);
  if (!IsProjectLoaded()) return 17;
  auto* active = GetActiveView(true);
  return SelectActiveObject(active ? active->GetID() : -1, u"No view is currently active");
}

int MqCMView::AssignCase(const KxString& name, bool bestMatch, bool allViews)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100032);
  if (!IsProjectLoaded()) return 17;
  MqViewManager* views = GetViewManager();
  const int caseID = FindCaseID(name, bestMatch);
  if (caseID < 0) return KxCommandHandlerBase::kError;
  MqView* active = GetActiveView(false);
  KxIntArray targets;
  MqObjectClass* viewClass = GetGlobalObjectClass();
  if (viewClass) {
    if (allViews)
      viewClass->GetIDs(&targets);
    else
      viewClass->GetSelectedIDs(&targets);
  }
  bool fallback = false;
  // The list is empty when nothing is selected, when there are no views at all or when the class
  // is missing. The active view then takes the case, so from here on there is at least one target.
  if (targets.GetCount() == 0) {
    if (!active) return ReportError(u"Unable to assign case, no views selected and no view active");
    ReportWarning(u"No views selected, case will be assigned for active view");
    targets.Add(active->GetID());
    fallback = true;
  }
  MqViewCase* viewCase = GetFrameSetManager() ? GetFrameSetManager()->GetCaseByID(caseID) : nullptr;
  KxString failed;
  int failures = 0;
  for (int i = 0; i < targets.GetCount(); i++) {
    MqView* view = dynamic_cast<MqView*>(views->GetViewByID(targets[i]));
    if (view && view->SetViewCase(viewCase)) {
      view->FitToView(true);
      continue;
    }
    // The comma goes in front of every failed name but the first: if A and C fail out of A, B and
    // C, the text becomes "A, C". An ID without a view is counted but adds no name.
    if (failures++ > 0) failed += u", ";
    if (view) failed += view->GetName();
  }
  if (GetUILink()) GetUILink()->ViewcaseAssigmentChanged();
  const KxString caseText =
      viewCase ? KxString::Formatted(u"\"%s\"", ~viewCase->GetName()) : KxString(u"none");
  KxString targetText(allViews ? u"all views" : u"selected views");
  if (targets.GetCount() == 1) {
    KxView* only = views->GetViewByID(targets[0]);
    targetText = KxString::Formatted(u"%s\"%s\"", fallback ? u"active view " : u"selected view ",
                                     only ? ~only->GetName() : u"");
  }
  // As targets is never empty here, equal counts mean that every view failed, not that there was
  // nothing to do. With 1 failure out of 3 the command warns, is logged and still returns 256.
  if (failures == targets.GetCount())
    return ReportError(u"Assigning case %s to %s failed", ~caseText, ~targetText);
  if (failures == 0)
    ReportInfo(u"Case %s assigned to %s", ~caseText, ~targetText);
  else
    ReportWarning(u"Unable to assign case %s to view(s):\n  %s", ~caseText, ~failed);
  LogCommandQuoted(name);
  return 256;
}

int MqCMView::AddAdditionalCase(const KxString& name, bool bestMatch)
{
  return ChangeAdditionalCase(name, bestMatch, true);
}

int MqCMView::RemoveAdditionalCase(const KxString& name, bool bestMatch)
{
  return ChangeAdditionalCase(name, bestMatch, false);
}

// Adding and removing share the whole path and differ in command ID, message and the call on the
// view. A null case is an error here, whereas AssignCase passes it on, because the case is
// dereferenced below.
int MqCMView::ChangeAdditionalCase(const KxString& name, bool bestMatch, bool add)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(add ? 100052 : 100053);
  if (!IsProjectLoaded()) return 17;
  MqViewManager* views = GetViewManager();
  const int caseID = FindCaseID(name, bestMatch);
  if (caseID < 0) return KxCommandHandlerBase::kError;
  MqViewCase* viewCase = GetFrameSetManager() ? GetFrameSetManager()->GetCaseByID(caseID) : nullptr;
  if (!viewCase) return ReportError(u"Couldn't find any cases matching name \"%s\"", ~name);
  KxIntArray selected;
  if (MqObjectClass* viewClass = GetGlobalObjectClass()) viewClass->GetSelectedIDs(&selected);
  // Just the first selected view is changed, unlike AssignCase, which walks through the whole
  // selection. The active view steps in when nothing is selected or the first ID has no view.
  KxView* view = selected.GetCount() > 0 ? views->GetViewByID(selected[0]) : nullptr;
  if (!view) view = GetActiveView(false);
  if (!view) return ReportError(u"Unable to assign case, no views selected and no view active");
  if (add)
    view->AddSuperimposedFrameSet(viewCase);
  else
    view->RemoveSuperimposedFrameSetByID(viewCase->GetID());
  RedrawActiveView();
  LogCommandQuoted(name);
  ReportInfo(add ? u"Case %s added to list of additional cases to superimpose on the current case "
                   u"in view %d"
                 : u"Case %s removed from the list of additional cases to superimpose on the "
                   u"current case in view %d",
             ~viewCase->GetName(), view->GetID());
  return 256;
}

int MqCMView::NewView(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100033);
  if (!IsProjectLoaded()) return 17;
  MqViewManager* views = GetViewManager();
  MqObjectClass* viewClass = GetGlobalObjectClass();
  if (!views || !viewClass) return 17;
  // Takes the lowest free ID, filling gaps: with views 0, 1 and 3 the loop stops at 2.
  int id = 0;
  while (views->GetViewByID(id)) id++;
  auto* view = new (std::nothrow) MqView(id);
  if (!view) return ReportError(u"Unable to create a new view");
  const KxString base = name.Trimmed().IsEmpty() ? KxString(u"New View") : name;
  const KxString unique = viewClass->MakeUniqueName(base);
  view->SetName(unique);
  if (views->AddView(view) < 0) {
    // A view that the manager did not accept still belongs to this method and has to be freed
    // here.
    delete view;
    return ReportError(u"Unable to create a new view");
  }
  views->ApplyShaderSupport();
  views->ApplyLogoPreferences();
  // The classes are brought in line with the objects before SelectByNames runs, because the
  // selection looks for the new view in its class by the unique name.
  if (GetGlobalOCManager()) GetGlobalOCManager()->SyncWithObjects(true);
  if (GetUILink()) GetUILink()->ObjectAddedDeleted(256);
  KxStringArray names;
  names.Add(unique);
  viewClass->SelectByNames(names, false, false);
  ReportInfo(u"Added new view \"%s\"", ~unique);
  // The log gets the name the view ended up with, which differs from the argument when that was
  // blank or already taken.
  LogCommandQuoted(unique);
  return 256;
}
