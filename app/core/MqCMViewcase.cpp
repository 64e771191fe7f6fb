#include "MqCMViewcase.h"

#include "KxCommandHandlerBase.h"
#include "KxArray.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxQBusyGuard.h"
#include "KxView.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

int MqFindDatabasesByName(const KxString& name, bool bestMatch, KxDatabase** first)
{
  *first = nullptr;
  MqDataManager* data = MqGetDataManager();
  if (!data) return 0;
  for (int i = 0; i < data->GetNumDatabases(); i++) {
    KxDatabase* database = data->GetDatabaseAt(i);
    if (database && database->GetName() == name) {
      *first = database;
      return 1;
    }
  }
  int count = 0;
  for (int i = 0; bestMatch && i < data->GetNumDatabases(); i++) {
    KxDatabase* database = data->GetDatabaseAt(i);
    if (!database || name.IsEmpty() || !database->GetName().ContainsNoCase(name)) continue;
    if (count++ == 0) *first = database;
  }
  return count;
}

MqCMViewcase::MqCMViewcase() : MqCommandModule(512)
{
  SetClassName("MqCMViewcase");
}

MqCMViewcase::~MqCMViewcase() = default;

int MqCMViewcase::ActiveSelect()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100064);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* active = GetActiveViewCase(true);
  if (!active) {
    ReportError(u"No case is currently active");
    return 17;
  }
  MqObjectClass* cases = GetGlobalObjectClass();
  const int index = cases ? cases->FindPropertiesObjectIndex(active->GetID()) : -1;
  if (index < 0) return 17;
  const int bits = cases->SelectObject(index, true, false, true);
  if (GetUILink()) GetUILink()->ObjectSelectionChanged(bits);
  LogCommand();
  return bits ? 256 : 257;
}

int MqCMViewcase::SetDatabase(const KxString& name, bool bestMatch, bool allCases)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100067);
  if (!IsProjectLoaded()) return 17;
  KxQWaitCursor wait;
  KxDatabase* database = nullptr;
  const int matches = MqFindDatabasesByName(name, bestMatch, &database);
  if (matches == 0) {
    ReportError(u"Couldn't find any databases matching \"%s\"", ~name);
    return 17;
  }
  if (matches > 1)
    ReportWarning(u"\"%s\" has multiple (%d) matches\nChoosing first match", ~name, matches);
  if (!database->IsOpen()) {
    bool opened;
    {
      KxQBusyGuard busy;
      opened = database->Open(busy.GetProgress());
    }
    if (!opened) {
      KxError error;
      database->GetError(error, true);
      return ReportError(u"%s", ~error.GetText(false, -1));
    }
    ReportInfo(u"Database \"%s\" successfully opened", ~database->GetName());
  }
  KxIntArray targets;
  MqObjectClass* cases = GetGlobalObjectClass();
  if (cases) {
    if (allCases)
      cases->GetIDs(&targets);
    else
      cases->GetSelectedIDs(&targets);
  }
  bool fallback = false;
  if (targets.GetCount() == 0) {
    MqViewCase* active = GetActiveViewCase(false);
    if (!active)
      return ReportError(u"Unable to set database, no cases selected and no case active");
    ReportWarning(u"No cases selected, database will be set for active case");
    targets.Add(active->GetID());
    fallback = true;
  }
  KxString failed;
  int failures = 0;
  for (int i = 0; i < targets.GetCount(); i++) {
    MqViewCase* viewCase = GetFrameSetManager()->GetCaseByID(targets[i]);
    if (viewCase && ApplyDatabaseToCase(database, viewCase)) continue;
    if (failures++ > 0) failed += u", ";
    if (viewCase) failed += viewCase->GetName();
  }
  if (GetUILink()) GetUILink()->ViewcaseDatabaseChanged();
  if (GetViewManager()) GetViewManager()->RedrawAll(false);
  const KxString databaseText = KxString::Formatted(u"\"%s\"", ~database->GetName());
  KxString targetText(allCases ? u"all cases" : u"selected cases");
  if (targets.GetCount() == 1) {
    MqViewCase* only = GetFrameSetManager()->GetCaseByID(targets[0]);
    targetText = KxString::Formatted(u"%s\"%s\"", fallback ? u"active case " : u"selected case ",
                                     only ? ~only->GetName() : u"");
  }
  if (failures == targets.GetCount())
    return ReportError(u"Setting database to %s for %s failed", ~databaseText, ~targetText);
  if (failures == 0)
    ReportInfo(u"Database set to %s for %s", ~databaseText, ~targetText);
  else
    ReportWarning(u"Unable to set database to %s for case(s):\n  %s", ~databaseText, ~failed);
  MqDatabase::SetCurrentFolderToDatabase(dynamic_cast<MqDatabase*>(database));
  LogCommandQuoted(name);
  return 256;
}

bool MqCMViewcase::ApplyDatabaseToCase(KxDatabase* database, MqViewCase* viewCase)
{
  if (!database->GetMetaData() || database->GetMetaData()->GetNumStates() == 0) {
    ReportError(u"Couldn't find any states/occurrences in the given database \"%s\"",
                ~database->GetName());
    return false;
  }
  if (!viewCase->SetDatabase(database->GetID())) {
    ReportError(u"Couldn't find any states/occurrences in the given database \"%s\"",
                ~database->GetName());
    return false;
  }
  bool generated;
  {
    KxQBusyGuard busy;
    generated = viewCase->GetFrameGenerator()->GenerateDisplayModel(busy.GetProgress());
  }
  if (!generated) {
    ReportError(viewCase->GetFrameGenerator(), u"Error generating display model");
    return false;
  }
  MqViewManager* views = GetViewManager();
  for (int i = 0; views && i < views->GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(views->GetView(i));
    if (!view || !view->ShowsViewCase(viewCase)) continue;
    if (view->GetNumFrameSets() > 0) view->SetCurrentFrameIndex(0, 0);
    // Views keep no record of an unset camera: every view showing the case is fitted.
    view->FitToView(false);
  }
  return true;
}
