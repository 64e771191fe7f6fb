/*
 * Carries out the commands on cases: activating, creating and deleting them, giving them a
 * database, switching their display options, freezing a node and copying selections. The public
 * commands first make sure a project is loaded, then resolve a name or take the active case,
 * change it, refresh views and interface, and log what succeeded. A case has no active state of
 * its own here; it is active through the current view, so activation works by switching views. The
 * two display switches share SwitchActiveCase, both ways of naming a node share FreezeNode, and
 * SetDatabase hands each case to ApplyDatabaseToCase.
 */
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
#include "MqUILinkWindow.h"
#include "MqPropertiesObject.h"
#include "MqViewCaseOCManager.h"
#include "KxAnimationControl.h"
#include "KxDataInterface.h"
#include "KxFrame.h"
#include "KxPropertyGroupAPI.h"
#include "KxPart.h"

// 512 is the class number under which MqCMView::FindCaseID looks up cases, and the methods below
// rely on GetGlobalObjectClass() being that class.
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
  auto* active = GetActiveViewCase(true);
  return SelectActiveObject(active ? active->GetID() : -1, u"No case is currently active");
}

// The database is found and opened before any target is gathered, so an unknown name or a failed
// open leaves all cases untouched. After that each case is handled on its own, and one failure
// does not stop the rest.
int MqCMViewcase::SetDatabase(const KxString& name, bool bestMatch, bool allCases)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100067);
  if (!IsProjectLoaded()) return 17;
  KxQWaitCursor wait;
  MqDataManager* data = GetDataManager();
  std::vector<int> found;
  if (data) data->GetDatabases().FindByName(name, bestMatch, &found);
  const int matches = int(found.size());
  // Without a data manager found stays empty and matches is 0, so data is dereferenced only when
  // it exists.
  KxDatabase* database = matches > 0 ? data->GetDatabaseAt(found.front()) : nullptr;
  if (!database) {
    ReportError(u"Couldn't find any databases matching \"%s\"", ~name);
    return 17;
  }
  if (matches > 1)
    ReportWarning(u"\"%s\" has multiple (%d) matches\nChoosing first match", ~name, matches);
  if (!database->IsOpen()) {
    // The flag is declared outside the inner block so that the busy guard is gone before an error
    // or a success is reported.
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
    // ApplyDatabaseToCase has already reported the reason; only the names are gathered here for
    // the closing message. For failing cases A and B the text is "A, B".
    if (failures++ > 0) failed += u", ";
    if (viewCase) failed += viewCase->GetName();
  }
  // The refresh comes before the failures are judged, because a failed case may already hold the
  // new database: SetDatabase on the case can succeed and the display model still fail.
  if (GetUILink()) GetUILink()->ViewcaseDatabaseChanged();
  // The sheets of views, cases, plots and curves show what the new database brought.
  if (GetGlobalOCManager()) GetGlobalOCManager()->ReadAllValues(3840);
  if (GetViewManager()) GetViewManager()->RedrawViewsOfCases(targets);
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
  // The current folder follows the database only if at least one case took it, as a complete
  // failure has returned above.
  MqDatabase::SetCurrentFolderToDatabase(dynamic_cast<MqDatabase*>(database));
  LogCommandQuoted(name);
  return 256;
}

// Needs a non-null case and an open database, which SetDatabase sees to. The steps are: assign the
// database, apply its stored properties, generate the display model, restore the animation and
// refit the views. A failing step returns false without undoing the earlier ones.
bool MqCMViewcase::ApplyDatabaseToCase(KxDatabase* database, MqViewCase* viewCase)
{
  // The order of the tests matters: a database without metadata or with 0 states is turned down
  // before the case is touched, so the case keeps the database it had.
  if (!database->GetMetaData() || database->GetMetaData()->GetNumStates() == 0 ||
      !viewCase->SetDatabase(database->GetID())) {
    ReportError(u"Couldn't find any states/occurrences in the given database \"%s\"",
                ~database->GetName());
    return false;
  }
  // The properties stored with the results: the active view takes them with the active
  // case (keeping its own name); another case takes them alone.
  MqView* activeView = GetActiveView(false);
  const bool active = GetActiveViewCase(false) == viewCase;
  KxDataInterface* reader = database->GetInterface();
  // The smart pointer releases the property group on every way out, including the error returns
  // below.
  KxRefPtr<KxPropertyGroupAPI> properties(new (std::nothrow) KxPropertyGroupAPI());
  // There are three outcomes: properties are read and applied, none are found and the work goes
  // on, or the reader holds an error and the case fails. A missing reader counts as having no
  // properties.
  if (reader && properties && reader->GetProperties(properties.get())) {
    if (active && activeView) {
      // The name is copied first because applying the groups to the view can replace it.
      const KxString viewName = activeView->GetName();
      activeView->ApplyAllPropertyGroups(properties.get());
      viewCase->ApplyAllPropertyGroups(properties.get());
      viewCase->GetFrameGenerator()->ValidateSettings();
      activeView->SetName(viewName);
    } else {
      viewCase->ApplyAllPropertyGroups(properties.get());
    }
  } else if (reader && reader->HasError()) {
    ReportError(reader, u"Error applying properties");
    return false;
  }
  // A running animation stops while the model is made; it then runs over every state.
  KxAnimationControl* animation =
      active && activeView ? activeView->GetAnimationControl() : nullptr;
  const bool wasRunning = animation && animation->IsRunning();
  if (animation) animation->SetRunning(false);
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  // One state would give a running animation nothing to step through, so the generator takes all
  // states of the new database. With 20 states the list grows from 1 entry to 20. A list of any
  // other length is kept, as is the list when no animation was running.
  if (wasRunning && generator->GetStateIDs().GetCount() == 1) {
    KxIntArray states;
    database->GetMetaData()->GetStateIDs(states);
    generator->SetStateIDs(states);
  }
  bool generated;
  {
    KxQBusyGuard busy;
    generated = generator->GenerateDisplayModel(busy.GetProgress());
  }
  if (!generated) {
    ReportError(generator, u"Error generating display model");
    return false;
  }
  if (animation) {
    // Default frames are made only if there is something to animate and no usable sequence yet. A
    // case with 20 frames and an animation with 1 gets them; with 20 and 20 the sequence is kept,
    // and with a single case frame nothing is made.
    if (viewCase->GetNumFrames() > 1 && animation->GetNumAnimationFrames() <= 1)
      animation->CreateDefaultAnimationFrames();
    animation->SetRunning(wasRunning);
  }
  MqViewManager* views = GetViewManager();
  // All views are visited, not just the active one, since several can show the case. Those that do
  // go back to their first frame, as the old frame index need not exist in the new model.
  for (int i = 0; views && i < views->GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(views->GetView(i));
    if (!view || !view->ShowsViewCase(viewCase)) continue;
    if (view->GetNumFrameSets() > 0) view->SetCurrentFrameIndex(0, 0);
    // Views keep no record of an unset camera: every view showing the case is fitted.
    view->FitToView(false);
  }
  return true;
}

// Works from the cheapest way to the dearest: nothing is switched if the current view already
// shows the case, otherwise a view found in a viewport becomes current, and only when there is
// none is an assigned view mapped into one. A case assigned to no view cannot be activated.
int MqCMViewcase::Activate(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100063);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* cases = GetGlobalObjectClass();
  std::vector<int> found;
  if (!cases || cases->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any cases matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) cases matching name, selecting first match", int(found.size()));
  const MqPropertiesObject* object = cases->GetPropertiesObject(found.front());
  const int id = object->GetID();
  MqViewManager* views = GetViewManager();
  if (!views) return 17;
  if (!views->IsCaseInCurrentView(id)) {
    // The list all takes every view the case is assigned to, shown only those found with the flag
    // set. With all = {2, 5} and shown = {5}, view 5 becomes current; with shown empty, view 2 is
    // mapped and the question is asked again.
    KxIntArray all, shown;
    if (!views->GetViewsShowingCase(id, false, &all))
      return ReportError(u"Cannot activate case \"%s\", the case is not assigned to any view",
                         ~name);
    if (!views->GetViewsShowingCase(id, true, &shown)) {
      MqUILinkWindow* window = MqGetUILinkWindow();
      MqView* first = dynamic_cast<MqView*>(views->GetViewByID(all[0]));
      if (!window || !window->HasViewports() || !window->MapViewIntoViewport(first))
        return ReportError(
            u"Cannot activate case \"%s\", unable to map assigned view into a viewport", ~name);
      views->GetViewsShowingCase(id, true, &shown);
    }
    // If the second query still finds nothing, the view that was just mapped is used. Reading
    // all[0] is possible because an empty list has already ended the command.
    views->SetCurrentViewByID(shown.GetCount() > 0 ? shown[0] : all[0], true);
    if (GetUILink()) GetUILink()->ActiveViewChanged();
  }
  KxView* current = views->GetCurrentView();
  ReportInfo(u"Case \"%s\" set active through view \"%s\"", ~object->GetName(),
             current ? ~current->GetName() : u"");
  MqViewCase* viewCase = GetFrameSetManager() ? GetFrameSetManager()->GetCaseByID(id) : nullptr;
  if (viewCase && viewCase->GetFrameGenerator())
    MqDatabase::SetCurrentFolderToDatabase(
        dynamic_cast<MqDatabase*>(viewCase->GetFrameGenerator()->GetDatabase()));
  LogCommandQuoted(name);
  return 256;
}

int MqCMViewcase::NewCase(const KxString& name, int id)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100065);
  if (!IsProjectLoaded()) return 17;
  MqViewCaseManager* cases = GetFrameSetManager();
  MqObjectClass* caseClass = GetGlobalObjectClass();
  if (!cases || !caseClass) return 17;
  // Any negative ID asks for a free one. A given ID that is taken is refused before anything is
  // created, so an existing case is never replaced.
  if (id < 0)
    id = cases->GetLowestFreeID();
  else if (cases->GetCaseByID(id))
    return ReportError(u"Case with ID: %d already in existing.", id);
  MqViewCase* viewCase = MqViewCase::Create(id);
  if (!viewCase) return ReportError(u"Unable to create a new case");
  const KxString base = name.Trimmed().IsEmpty() ? KxString(u"New Case") : name;
  const KxString unique = caseClass->MakeUniqueName(base);
  viewCase->SetName(unique);
  if (cases->AddCase(viewCase) < 0) {
    // The case is reference counted, so a rejected one is disposed of by taking a reference and
    // giving it back, where NewView can simply delete its view.
    KxRefCountClass::AddRef(viewCase);
    KxRefCountClass::Release(viewCase);
    return ReportError(u"Unable to create a new case");
  }
  // This has to come before SelectByNames, which looks for the new case in the class by its name.
  if (GetGlobalOCManager()) GetGlobalOCManager()->SyncWithObjects(true);
  if (GetUILink()) GetUILink()->ObjectAddedDeleted(512);
  KxStringArray names;
  names.Add(unique);
  caseClass->SelectByNames(names, false, false);
  ReportInfo(u"Added new case %s", ~unique);
  LogCommandQuoted(name);
  return 256;
}

int MqCMViewcase::DeleteCase(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100066);
  if (!IsProjectLoaded()) return 17;
  MqObjectClass* caseClass = GetGlobalObjectClass();
  MqViewCaseManager* cases = GetFrameSetManager();
  std::vector<int> found;
  if (!caseClass || !cases || caseClass->FindByName(name, bestMatch, &found) < 0) {
    ReportError(u"Couldn't find any cases matching \"%s\"", ~name);
    return 17;
  }
  // Several matches end the command, whereas Activate would warn and take the first.
  if (found.size() > 1) {
    ReportError(u"Case name ambiguous, \"%s\" has multiple (%d) matches", ~name, int(found.size()));
    return 17;
  }
  const MqPropertiesObject* object = caseClass->GetPropertiesObject(found.front());
  // ID, name and active state are read while the case still exists; after RemoveCase neither
  // object nor active may be relied on, and the message and notices below use these copies.
  const int id = object->GetID();
  const KxString caseName = object->GetName();
  MqViewCase* active = GetActiveViewCase(false);
  const bool wasActive = active && active->GetID() == id;
  MqViewManager* views = GetViewManager();
  LogCommandQuoted(name);
  KxIntArray detached;
  // The views let go of the case before the manager removes it, so that none is left pointing at
  // it. The views concerned are collected in detached and redrawn at the very end, once the
  // classes and the interface are up to date.
  if (views) views->ReplaceCaseInViews(id, nullptr, &detached);
  cases->RemoveCase(id);
  ReportInfo(u"Deleted case \"%s\"", ~caseName);
  if (GetGlobalOCManager()) GetGlobalOCManager()->SyncWithObjects(true);
  if (GetUILink()) GetUILink()->ObjectAddedDeleted(512);
  if (wasActive && GetUILink()) GetUILink()->ActiveViewcaseChanged();
  if (views && detached.GetCount() > 0) views->RedrawViews(&detached, false, false);
  return 256;
}

int MqCMViewcase::ShowLabelResults(unsigned char on)
{
  return SwitchActiveCase(100068, on, &MqViewCase::SetShowLabelResults,
                          KxString::Formatted(u"Results are now %s in the labels when in use",
                                              on == 1 ? u"shown" : u"not shown"));
}

// Every value but 0 turns the option on, both in the message and in the value that is set.
int MqCMViewcase::OutOfRangeUndefined(unsigned char on)
{
  return SwitchActiveCase(100069, on, &MqViewCase::SetOutOfRangeUndefined,
                          KxString::Formatted(u"%s showing out of range results as undefined",
                                              on != 0 ? u"Enable" : u"Disable"));
}

// The caller chooses the option by passing a member function of MqViewCase, so a new switch needs
// only a command ID, a setter and a message. For OutOfRangeUndefined(1) the call below becomes
// SetOutOfRangeUndefined(true). Without an active case nothing is set or logged.
int MqCMViewcase::SwitchActiveCase(int commandID, unsigned char on, void (MqViewCase::*set)(bool),
                                   const KxString& message)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* active = GetActiveViewCase(true);
  if (!active) return ReportInfo(u"There is no active case.");
  (active->*set)(on != 0);
  if (GetViewManager()) GetViewManager()->RedrawViewsOfCases(KxIntArray(active->GetID()));
  // The finished message goes through "%s" so that a percent sign in it is not read as a format
  // code.
  ReportInfo(u"%s", ~message);
  LogCommandSwitch(on != 0);
  return 256;
}

int MqCMViewcase::FreezeNodeByID(const KxString& part, int id)
{
  return FreezeNode(part, id, true);
}

int MqCMViewcase::FreezeNodeByIndex(const KxString& part, int index)
{
  return FreezeNode(part, index, false);
}

// Resolves the part by name and the node by ID or index, then freezes the node in the active case.
// The part is taken from the current frame of the active view, so without a view or a frame the
// command ends before any lookup.
int MqCMViewcase::FreezeNode(const KxString& partName, int number, bool byID)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(byID ? 100070 : 100071);
  if (!IsProjectLoaded()) return 17;
  if (partName.Trimmed().IsEmpty()) return 17;
  if (number < 0)
    return ReportError(byID ? u"Node ID %d must be greater or equal to zero"
                            : u"Node index %d must be greater or equal to zero",
                       number);
  MqViewCase* active = GetActiveViewCase(true);
  if (!active) return ReportInfo(u"There is no active case.");
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  KxFrame* frame = view->GetCurrentFrame();
  if (!frame) return 17;
  KxString name = partName.Trimmed();
  // One pair of surrounding quotes is removed: "Wheel" in quotes becomes Wheel, while a quote
  // found only at the end stays. The log line below adds its own quotes, so they would otherwise
  // be doubled.
  if (name.GetLength() > 0 && name[0] == u'"') {
    name = name.Mid(1);
    if (name.GetLength() > 0 && name[name.GetLength() - 1] == u'"')
      name = name.Left(name.GetLength() - 1);
  }
  MqObjectClass* parts = active->GetOCManager() ? active->GetOCManager()->GetClass(8) : nullptr;
  std::vector<int> found;
  if (!parts || parts->FindByName(name, false, &found) < 0)
    return ReportError(u"Couldn't find any parts matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) parts matching name, selecting first match", int(found.size()));
  // The position in the part class also serves as the position in the frame, and the frame can
  // hold fewer parts. Position 4 in a frame with 4 parts gives null and ends in the error below.
  KxPart* part = found.front() < frame->GetNumParts() ? frame->GetPart(found.front()) : nullptr;
  if (!part || part->GetPartID().a < 0 || part->GetPartID().b < 0)
    return ReportError(u"Couldn't find a valid part ID in part \"%s\"", ~name);
  // Freezing works with a node index in both modes. An ID is translated by the part and may have
  // no index; a given index must lie below the node count, so a part with 8 nodes accepts 0 to 7.
  int index = number;
  if (byID) {
    index = part->FindNodeIndex(number);
    if (index < 0)
      return ReportError(u"Couldn't find a valid node index for node ID %d in part \"%s\"", number,
                         ~name);
  } else if (index >= part->GetNumNodes()) {
    // An index from the command line must name a node of the part.
    return ReportError(u"Node index %d out of range in part \"%s\"", number, ~name);
  }
  if (!active->FreezeNode(part->GetPartID(), index))
    return ReportError(byID ? u"Unable to freeze node with ID %d and part \"%s\""
                            : u"Unable to freeze node with index %d and part \"%s\"",
                       number, ~name);
  LogCommandFormat(u"\"%s\", %d", ~name, number);
  return ReportInfo(byID ? u"Node with ID %d in part \"%s\" successfully freezed"
                         : u"Node with index %d in part \"%s\" successfully freezed",
                    number, ~name);
}

int MqCMViewcase::FreezeNodeOff()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100072);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* active = GetActiveViewCase(true);
  if (!active) return ReportInfo(u"There is no active case.");
  // Logged before the test, so the command appears in the log even when no node was frozen and 257
  // is returned.
  LogCommand();
  if (!active->IsNodeFrozen()) {
    ReportInfo(u"No node currently being freezed. Aborting!");
    return 257;
  }
  active->UnfreezeNode();
  return ReportInfo(u"Node unfreezed");
}

int MqCMViewcase::CopySelections(int id)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100073);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* active = GetActiveViewCase(true);
  if (!active) return ReportInfo(u"There is no active view case.");
  // The active case is ruled out first, so copying onto itself gets its own message and never
  // reaches CopySelectionsFrom.
  if (id == active->GetID())
    return ReportError(
        u"The given view case ID is the ID of the active view case. A view case can't copy its "
        u"own selections.");
  if (!GetFrameSetManager() || !GetFrameSetManager()->GetCaseByID(id))
    return ReportError(u"There is no view case with ID %d.", id);
  // The result is kept until the views are redrawn and the interface is told, which happens after
  // a failed copy as well. Only a successful copy is logged.
  const bool copied = active->CopySelectionsFrom(id);
  if (GetViewManager()) GetViewManager()->RedrawViewsShowingFrameSet(active->GetID(), true);
  if (GetUILink()) GetUILink()->ActiveViewcaseChanged();
  if (!copied)
    return ReportError(
        u"Unable to copy selections from view case with ID %d. The source view case and the "
        u"active case should be topologically compatible.",
        id);
  LogCommand(id);
  return ReportInfo(u"Copied selections from view case with ID %d.", id);
}
