/*
 * Carries out the commands on the sets of the active case: showing and hiding them, set colors and
 * set mode, listing, creating and deleting, and filling them with elements. The public commands
 * with fixed IDs mostly pass their ID and a choice to a shared worker such as ChangeVisibility()
 * or FillFromPartitioner(). A worker checks what it needs, changes the sets or the frame
 * generator, regenerates the display model, redraws and reports. Filling the selected sets goes
 * through CollectTargets() and ends in FinishFilling(). A return of 17 means something needed is
 * absent, 257 that nothing changed and 256 that the command was carried out.
 */
#include "MqCMSet.h"

#include <algorithm>

#include "KxCommandHandlerBase.h"
#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDrawContext.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxIntPair.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxPartitioner.h"
#include "KxRange.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqViewCaseOCManager.h"
#include "MqPOSet.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
// The active case's set class, or null.
MqObjectClass* SetClassOf(MqViewCase* viewCase)
{
  // Each link may be null and passes null on, so a caller can hand over an unchecked case and test
  // just the result.
  MqObjectClassManager* classes = viewCase ? viewCase->GetOCManager() : nullptr;
  return classes ? classes->GetClass(16) : nullptr;
}

// Descriptions of the sets the case's database knows, or null if the case, its database or the
// description is absent. A non-null result therefore also proves that the case has a database.
const KxDatabaseMetaData* SetMetaOf(const MqViewCase* viewCase)
{
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  return database ? database->GetMetaData() : nullptr;
}

// Rebuilds the display model from the generator's present settings, so visible sets, set mode or
// color source must be changed before this call. False means that the model could not be
// generated.
bool Regenerate(KxFrameGenerator* generator)
{
  return generator->GenerateDisplayModel(nullptr, -1, false, false);
}

// A set mode of 0 (whole model) becomes 1, so that the changed sets show.
void SwitchSetsOn(KxFrameGenerator* generator)
{
  if (generator->GetSetMode() == 0) generator->SetSetMode(1);
}

// The set's items; a set of the file that has not been read yet is read first, so that
// filling commands work on every set the list shows.
KxDataSet* LoadedDataSet(MqViewCase* viewCase, MqPOSet* object)
{
  // A set already in memory is returned at once, without needing a case or a database.
  if (KxDataSet* set = object->GetDataSet()) return set;
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  KxIntArray ids;
  ids.Add(object->GetID());
  // The ID must be in the database's own set descriptions before AddSets() is asked to read it.
  // Null tells the caller that there is nothing to fill.
  if (!database || !database->GetMetaData() ||
      !database->GetMetaData()->m_apSetInfo.GetByID(object->GetID()) || !database->AddSets(ids))
    return nullptr;
  // AddSets() reports only success, so the object is asked again for the set that is now loaded.
  return object->GetDataSet();
}

// Redraws by the ID of the case, so views showing other cases are left alone. Without a view
// manager or a case it does nothing.
void RedrawCaseViews(MqViewManager* views, const MqViewCase* viewCase)
{
  if (views && viewCase) views->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
}
}  // namespace

MqCMSet::MqCMSet() : MqCommandModule(16)
{
  SetClassName("MqCMSet");
}

MqCMSet::~MqCMSet() = default;

// Shared worker of the six visibility commands. It works out a complete new list of visible set
// IDs, hands it to the generator in one step, then refreshes the user interface, regenerates and
// redraws. Since the new list is built apart from the old one, each decision is made on the state
// before the command.
int MqCMSet::ChangeVisibility(int commandID, MqVisibilityChange change)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator) return 17;
  MqWaitCursor wait;
  // These three changes can make sets visible that are neither visible nor selected now, so they
  // need the full list of sets. The others can do without it: hiding all with no descriptions
  // simply gives an empty list.
  const bool needsSets = change == MqVisibilityChange::kShowAll ||
                         change == MqVisibilityChange::kSwapAll ||
                         change == MqVisibilityChange::kAllButSelected;
  const KxDatabaseMetaData* meta = SetMetaOf(viewCase);
  if (needsSets && !meta) return 17;
  KxIntArray selected;
  if (MqObjectClass* sets = SetClassOf(viewCase)) sets->GetSelectedIDs(&selected);
  const KxIntArray& visible = generator->GetVisibleSetIDs();
  KxIntArray shown;
  // Adds the ID of each described set that the given test accepts, in the order of the
  // descriptions. Empty entries are skipped, and without descriptions nothing is added.
  auto everySet = [&](auto keep) {
    for (int i = 0; meta && i < meta->m_apSetInfo.GetSize(); i++) {
      const KxDataSetInfo* info = meta->m_apSetInfo.GetAt(i);
      if (info && keep(info->m_iID)) shown.Add(info->m_iID);
    }
  };
  if (change == MqVisibilityChange::kSwapSelected) {
    // The visible list keeps its order: a set shown again goes to its end.
    shown = visible;
    // With 3, 5, 7 visible and 5, 9 selected, 5 is found at position 1 and removed, then 9 is not
    // found and added, which gives 3, 7, 9.
    for (int i = 0; i < selected.GetCount(); i++) {
      const int at = shown.Find(selected[i]);
      if (at >= 0)
        shown.Remove(at, 1);
      else
        shown.Add(selected[i]);
    }
  } else if (change == MqVisibilityChange::kSelectedOnly) {
    shown = selected;
  } else {
    // The result follows the order of the descriptions, not the order in which the sets were shown
    // before.
    everySet([&](int id) {
      return MqChangedVisibility(change, visible.Find(id) >= 0, selected.Find(id) >= 0);
    });
  }
  generator->SetVisibleSetIDs(shown);
  if (MqUILink* link = GetUILink()) {
    link->RefreshObjectProperty(16, 100);
    link->UpdateProjectWorkspace();
  }
  // In mode 0 the whole model is drawn whatever the list holds, so the mode has to change before
  // the model is regenerated or the command would have no visible effect.
  SwitchSetsOn(generator);
  if (!Regenerate(generator)) return ReportError(generator, u"Error generating display model");
  RedrawCaseViews(GetViewManager(), viewCase);
  switch (change) {
    case MqVisibilityChange::kShowAll:
      ReportInfo(u"All sets are now visible");
      break;
    case MqVisibilityChange::kHideAll:
      ReportInfo(u"All sets are now invisible");
      break;
    case MqVisibilityChange::kSwapAll:
      ReportInfo(u"Swapped visibility status on all sets");
      break;
    case MqVisibilityChange::kSwapSelected:
      ReportInfo(u"Swapped visibility status on %d sets", selected.GetCount());
      break;
    case MqVisibilityChange::kSelectedOnly:
      ReportInfo(u"Only the selected sets are now visible");
      break;
    case MqVisibilityChange::kAllButSelected:
      ReportInfo(u"Only the non-selected sets are now visible");
      break;
  }
  LogCommand();
  return 256;
}

int MqCMSet::ShowAll()
{
  return ChangeVisibility(100150, MqVisibilityChange::kShowAll);
}

int MqCMSet::HideAll()
{
  return ChangeVisibility(100151, MqVisibilityChange::kHideAll);
}

int MqCMSet::SwapVisibilityAll()
{
  return ChangeVisibility(100152, MqVisibilityChange::kSwapAll);
}

int MqCMSet::SwapVisibilitySelected()
{
  return ChangeVisibility(100153, MqVisibilityChange::kSwapSelected);
}

int MqCMSet::ShowSelectedOnly()
{
  return ChangeVisibility(100154, MqVisibilityChange::kSelectedOnly);
}

int MqCMSet::ShowAllExceptSelected()
{
  return ChangeVisibility(100155, MqVisibilityChange::kAllButSelected);
}

// Turns coloring by set on or off. The case keeps the wish as a flag, while the generator gets
// color source 0 for on and 2 for off. A case without part attributes is refused with 17.
int MqCMSet::ShowSetColors(bool on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100147);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator || viewCase->GetNumPartAttributes() == 0) return 17;
  viewCase->SetShowSetColors(on);
  const int source = on ? 0 : 2;
  // Regenerating is skipped when the generator already uses the wanted source. The flag on the
  // case is still set, and the command is reported and logged, but returns 257.
  const bool changed = generator->GetItemColorSource() != source;
  if (changed) {
    generator->SetItemColorSource(source);
    if (!Regenerate(generator))
      return ReportError(generator, u"Error generating display model with the new set display");
    RedrawCaseViews(GetViewManager(), viewCase);
  }
  ReportInfo(u"Display of set colors %s", on ? u"enabled" : u"disabled");
  LogCommandSwitch(on);
  return changed ? 256 : 257;
}

// Chooses what the sets do to the display: 1 shows the visible sets, 2 their complement, 0 the
// whole model. Blank text changes nothing and just reports the current mode with 257.
int MqCMSet::SetMode(const KxString& text)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100148);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator) return 17;
  const int current = generator->GetSetMode();
  int mode = current;
  const KxString word = text.Trimmed();
  if (!word.IsBlank()) {
    // The typed word must be the beginning of the full word, in any case: "comp" gives 2 and "V"
    // gives 1, but "visibles" is longer than its keyword and is an error. The three keywords
    // differ in their first letter, so one letter is enough and the order of the tests does not
    // matter.
    auto prefixOf = [&](const char16_t* full) { return KxString(full).StartsWithNoCase(word); };
    if (prefixOf(u"visible"))
      mode = 1;
    else if (prefixOf(u"complement"))
      mode = 2;
    else if (prefixOf(u"wholemodel"))
      mode = 0;
    else
      return ReportError(u"No valid set display mode specified");
  }
  // Asking for the mode already in use skips the regeneration, but is still reported and logged.
  if (mode != current) {
    MqWaitCursor wait;
    generator->SetSetMode(mode);
    if (!Regenerate(generator))
      return ReportError(generator, u"Error generating display model with the new set display");
    RedrawCaseViews(GetViewManager(), viewCase);
  }
  ReportInfo(mode == 1   ? u"Showing visible sets"
             : mode == 2 ? u"Showing complement of visible sets"
                         : u"Showing whole model");
  LogCommandFormat(u"%s", ~text);
  return mode == current ? 257 : 256;
}

// Prints one line per set and changes nothing, so it returns 257 even on success. Sets now visible
// are marked with (*).
int MqCMSet::List()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100149);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  const KxDatabaseMetaData* meta = SetMetaOf(viewCase);
  if (!generator || !meta) return 17;
  if (meta->m_apSetInfo.GetSize() == 0) {
    ReportInfo(u"No sets available.");
    LogCommand();
    return 257;
  }
  const KxIntArray& visible = generator->GetVisibleSetIDs();
  // The database needs no test of its own here: the descriptions were reached through it and are
  // not null.
  const KxDataSetManager* sets = viewCase->GetDatabase()->GetDataSetManager();
  for (int i = 0; i < meta->m_apSetInfo.GetSize(); i++) {
    const KxDataSetInfo* info = meta->m_apSetInfo.GetAt(i);
    // An empty entry is left out but still uses up its number, so the printed number is always the
    // position in the descriptions plus one.
    if (!info) continue;
    // A set that has been read or filled tells its own type and count: the description
    // keeps what the file said, or nothing for a set made here.
    const KxDataSet* set = sets ? sets->GetSetByID(info->m_iID) : nullptr;
    const int type = set ? set->GetItemType() : info->m_type;
    const int items = set ? set->GetNumItems() : info->m_iNumItems;
    // Item type 4 is shown as element and every other value as node.
    ReportInfo(u"Set %d%s: ID %d, \"%s\", item type %s, #items %d", i + 1,
               visible.Find(info->m_iID) >= 0 ? u"(*)" : u"", info->m_iID, ~info->m_sName,
               type == 4 ? u"element" : u"node", items);
  }
  LogCommand();
  return 257;
}

// Creates an empty set in the active case, gives it a unique name and selects it, so that a
// following fill command has it as a target. If a step fails, the half-made object is taken out of
// the set class again.
int MqCMSet::NewSet(const KxString& name)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100156);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  MqObjectClass* sets = SetClassOf(viewCase);
  if (!sets) return 17;
  // A set belongs to the case's database: a case without one (its file refused on a
  // reload) has nowhere to keep it, which is no lack of memory.
  if (!viewCase->GetDatabase()) return ReportError(u"No database set for this case");
  int index = -1;
  auto* object = dynamic_cast<MqPOSet*>(sets->AddCreatePropertiesObject(-1, &index));
  if (!object) {
    // An index of 0 or more means that an entry was added although it is not usable as a set
    // object, so it is removed before the error is reported.
    if (index >= 0) sets->RemovePropertiesObject(index);
    return ReportError(u"Error adding new set, out of memory");
  }
  // A blank name is replaced by the translated word for a set. Either name then goes through
  // MakeUniqueName(), so the set may end up with a name other than the one typed.
  const KxString unique =
      sets->MakeUniqueName(name.IsBlank() ? sets->Tr(KxString(u"Set")) : name.Trimmed());
  object->SetName(unique);
  // The object is already in the class at this point. Without the removal a failure would leave a
  // listed set that has no data behind it.
  if (!object->CreateSet()) {
    sets->RemovePropertiesObject(index);
    return ReportError(u"Error adding new set, out of memory");
  }
  object->CreateValues();
  object->ReadAllValues();
  const int changed = sets->SelectObject(index, true, false, false);
  if (MqUILink* link = GetUILink()) {
    link->ObjectSelectionChanged(changed);
    link->ObjectAddedDeleted(16);
  }
  ReportInfo(u"Added new set \"%s\"", ~unique);
  // A given name is logged as typed, not in its unique form, while for a blank one the log gets
  // the name that was chosen.
  if (name.IsBlank())
    LogCommandFormat(u"%s", ~unique);
  else
    LogCommandQuoted(name);
  return 256;
}

// Deletes one set found by name. When several match, a warning gives their number and the first
// one is taken.
int MqCMSet::DeleteSet(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100157);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  MqObjectClass* sets = SetClassOf(viewCase);
  if (!generator || !sets) return 17;
  MqWaitCursor wait;
  std::vector<int> found;
  if (sets->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any sets matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) sets matching name, selecting first match", int(found.size()));
  LogCommandQuoted(name);
  // The object's own DeleteSet() has to run first, while the class still holds the object. Once
  // RemovePropertiesObject() has been called the pointer must not be used.
  if (auto* object = dynamic_cast<MqPOSet*>(sets->GetPropertiesObject(found.front())))
    object->DeleteSet();
  sets->RemovePropertiesObject(found.front());
  // With the last set gone there is nothing left to show by sets, so the display goes back to the
  // whole model. This is the counterpart of SwitchSetsOn().
  if (sets->GetNumPropertiesObjects() == 0 && generator->GetSetMode() != 0)
    generator->SetSetMode(0);
  Regenerate(generator);
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(16);
  return ReportInfo(u"Deleted set \"%s\"", ~name);
}

// Gathers the selected sets, reading those not yet loaded. Both lists grow together, so targets[i]
// is the data of objects[i]. On a failure the sets gathered before it stay in the lists, and the
// callers apply their change to these before they return the code.
int MqCMSet::CollectTargets(std::vector<KxDataSet*>& targets, std::vector<MqPOSet*>& objects)
{
  MqObjectClass* sets = SetClassOf(GetActiveViewCase(false));
  if (!sets) return 17;
  // The search includes its starting index, hence i + 1 to get past the set just handled. A
  // negative index ends the loop.
  for (int i = sets->FindNextSelected(0); i >= 0; i = sets->FindNextSelected(i + 1)) {
    auto* selected = dynamic_cast<MqPOSet*>(sets->GetPropertiesObject(i));
    if (!selected) break;
    std::vector<int> found;
    auto* object = sets->FindByName(selected->GetName(), false, &found) >= 0
                       ? dynamic_cast<MqPOSet*>(sets->GetPropertiesObject(found.front()))
                       : nullptr;
    if (!object)
      return ReportError(u"Couldn't find any sets matching name \"%s\"", ~selected->GetName());
    KxDataSet* set = LoadedDataSet(GetActiveViewCase(false), object);
    if (!set) return 17;
    targets.push_back(set);
    objects.push_back(object);
  }
  return 256;
}

// Common end of the filling commands. The set mode is switched on before regenerating so that the
// new contents show, and then all views are redrawn, not only those of this case.
void MqCMSet::FinishFilling(KxFrameGenerator* generator)
{
  SwitchSetsOn(generator);
  Regenerate(generator);
  if (MqViewManager* views = GetViewManager()) views->RedrawAll(false);
}

// Empties the selected sets but keeps the sets themselves, with their names. With none selected it
// reports so and returns 257.
int MqCMSet::ClearSelectedSets()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100158);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  MqObjectClass* sets = SetClassOf(viewCase);
  if (!generator || !sets) return 17;
  MqWaitCursor wait;
  if (sets->GetNumSelected() == 0) {
    ReportInfo(u"No selected sets");
    return 257;
  }
  std::vector<KxDataSet*> targets;
  std::vector<MqPOSet*> objects;
  const int found = CollectTargets(targets, objects);
  // The clearing comes before the test of the code, so sets gathered ahead of a failure are
  // cleared even though the command then returns that failure.
  for (MqPOSet* object : objects) object->ClearSet();
  if (found != 256) return found;
  SwitchSetsOn(generator);
  Regenerate(generator);
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(16);
  if (objects.size() == 1)
    ReportInfo(u"Cleared set \"%s\"", ~objects.front()->GetName());
  else
    ReportInfo(u"Cleared %d sets", int(objects.size()));
  LogCommand();
  return 256;
}

// Adds the elements picked in the case to the selected sets, or removes them. Two selections meet
// here: the selection manager holds the items, the set class tells which sets receive them. If
// either is empty, the command reports it and returns 257.
int MqCMSet::FillFromSelection(int commandID, bool add)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqWaitCursor wait;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator) return 17;
  MqView* view = GetActiveView(true);
  if (!view || !view->GetDrawContext()) return 17;
  MqObjectClass* sets = SetClassOf(viewCase);
  KxSelectionManager* selection = viewCase->GetSelectionManager();
  if (!sets || !selection) return 17;
  // Nothing can be added or removed: a file asked to stop on an error stops here.
  if (selection->GetSelectionType() != KX_SELECT_ELEMENT) {
    return ReportError(u"Invalid selection type! Current is \"%s\" but \"%s\" is required.",
                       ~KxSelectItem::GetItemTypeName(selection->GetSelectionType()),
                       ~KxSelectItem::GetItemTypeName(KX_SELECT_ELEMENT));
  }
  if (selection->GetNumItems() == 0) {
    ReportInfo(u"No elements selected");
    return 257;
  }
  if (sets->GetNumSelected() == 0) {
    ReportInfo(u"No selected sets");
    return 257;
  }
  std::vector<KxDataSet*> targets;
  std::vector<MqPOSet*> objects;
  const int found = CollectTargets(targets, objects);
  // Each set gathered is changed and marked as modified, also when a later one could not be
  // loaded. The failure is returned only after that.
  for (KxDataSet* set : targets) {
    if (add)
      selection->AddToDataSet(set);
    else
      selection->RemoveFromDataSet(set);
    set->SetModified(true);
  }
  if (found != 256) return found;
  FinishFilling(generator);
  // Both lists have the same length, so one target means that objects.front() exists and names
  // that very set.
  if (targets.size() == 1)
    return ReportInfo(add ? u"Elements added to set \"%s\"" : u"Elements removed from set \"%s\"",
                      ~objects.front()->GetName());
  return ReportInfo(add ? u"Elements added to %d sets" : u"Elements removed from %d sets",
                    int(targets.size()));
}

int MqCMSet::AddSelectedElements()
{
  return FillFromSelection(100161, true);
}

int MqCMSet::RemoveSelectedElements()
{
  return FillFromSelection(100162, false);
}

namespace {
// Adds the extracted elements to or removes them from every target.
void ApplyExtracted(const std::vector<KxDataSet*>& targets, const KxDataSet& extracted, bool add)
{
  for (KxDataSet* set : targets) {
    if (add)
      set->AddSet(extracted);
    else
      set->RemoveSet(extracted);
    set->SetModified(true);
  }
}

// The view volume of the view's camera as its next draw sets it up: a view drawn only off
// screen (a command file without a display) leaves its own draw context without one.
bool ViewVolumeOfCamera(MqView* view, KxPartitionerPlanes& frustum)
{
  // The camera's position and direction come from the navigation handler, so no volume can be set
  // up without one.
  const KxNavigationHandler* navigation = view->GetNavigationHandler();
  if (!navigation) return false;
  float nearDistance = 0.0f, farDistance = 0.0f;
  view->GetClippingPlanes(&nearDistance, &farDistance);
  // Zooming in narrows the window: at zoom 2 a window from -1 to 1 becomes -0.5 to 0.5. A zoom of
  // zero or less counts as 1, which keeps the divisions below valid.
  const float zoom = navigation->GetZoomFactor() > 0.0f ? navigation->GetZoomFactor() : 1.0f;
  const KxRect& window = view->GetFrustum();
  return frustum.SetFrustum(window.x0 / zoom, window.y0 / zoom, window.x1 / zoom, window.y1 / zoom,
                            nearDistance, farDistance, navigation->GetViewMatrix(),
                            view->IsPerspective());
}
}  // namespace

// Worker for two kinds of region: the planes passed in, or, if partitioner is null, the view
// volume of the active view. The elements inside are extracted once into a temporary set, which is
// then added to or removed from each selected set.
int MqCMSet::FillFromPartitioner(int commandID, KxPartitionerPlanes* partitioner, bool add)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqWaitCursor wait;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator) return 17;
  const bool inView = !partitioner;
  // A partitioner without planes bounds nothing, so it is refused.
  if (!inView && partitioner->GetNumPlanes() == 0) return 17;
  MqView* view = GetActiveView(true);
  // The draw context is needed only to ask for the view volume. With given planes a view without
  // one will do.
  if (!view || (inView && !view->GetDrawContext())) return 17;
  MqObjectClass* sets = SetClassOf(viewCase);
  if (!sets) return 17;
  KxDataSet extracted;
  // Type 4 makes the temporary set hold elements. It is set before the extraction fills the set.
  extracted.SetItemType(4);
  KxPartitionerPlanes frustum;
  if (inView) {
    if (sets->GetNumSelected() == 0) {
      ReportInfo(u"No selected sets");
      return 257;
    }
    // The draw context is asked first. If it gives no planes, they are worked out from the camera.
    // The result of that call is not needed, since the number of planes is tested next.
    if (!view->GetDrawContext()->GetFrustumPlanes(&frustum, false) || frustum.GetNumPlanes() == 0)
      ViewVolumeOfCamera(view, frustum);
    if (frustum.GetNumPlanes() == 0)
      return ReportError(u"Error retrieving view-volume partitioner planes");
    if (!view->SelectInPartitioner(&frustum, &extracted))
      return ReportError(add ? u"Unable to extract elements to be added to selected sets"
                             : u"Unable to extract elements to be removed from selected sets");
  } else {
    if (!view->SelectInPartitioner(partitioner, &extracted))
      return ReportError(
          u"Unable to extract elements from partitioner to be added to selected sets");
    // With given planes the extraction comes before this test, so an extraction error is reported
    // even when no set is selected. In the view case the order is the other way round.
    if (sets->GetNumSelected() == 0) {
      ReportInfo(u"No selected sets");
      return 257;
    }
  }
  std::vector<KxDataSet*> targets;
  std::vector<MqPOSet*> objects;
  const int found = CollectTargets(targets, objects);
  ApplyExtracted(targets, extracted, add);
  if (found != 256) return found;
  FinishFilling(generator);
  // Only given planes are an argument of the command and belong in its log entry. Each is written
  // as its four coefficients, with a comma between planes: two planes give "a b c d, a b c d".
  if (!inView) {
    KxString planes;
    for (int i = 0; i < partitioner->GetNumPlanes(); i++) {
      const KxPlane& plane = partitioner->GetPlane(i).GetPlane();
      planes += KxString::Formatted(u"%s%f %f %f %f", i ? u", " : u"", plane.a, plane.b, plane.c,
                                    plane.d);
    }
    LogCommandFormat(u"%s", ~planes);
  }
  const bool one = targets.size() == 1;
  // The name is fetched only for a single target, as the messages for several sets give their
  // number instead.
  const KxString name = one ? objects.front()->GetName() : KxString();
  if (inView) {
    if (one)
      return ReportInfo(add ? u"All elements in view added to set \"%s\""
                            : u"All elements in view removed from set \"%s\"",
                        ~name);
    return ReportInfo(add ? u"All elements in view added to %d sets"
                          : u"All elements in view removed from %d sets",
                      int(targets.size()));
  }
  if (one)
    return ReportInfo(add ? u"Added elements specified by partitioner to set \"%s\""
                          : u"Removed elements specified by partitioner to set \"%s\"",
                      ~name);
  return ReportInfo(add ? u"Added elements specified by partitioner to %d sets"
                        : u"Removed elements specified by partitioner to %d sets",
                    int(targets.size()));
}

int MqCMSet::AddRegion(KxPartitionerPlanes& partitioner)
{
  return FillFromPartitioner(100163, &partitioner, true);
}

int MqCMSet::RemoveRegion(KxPartitionerPlanes& partitioner)
{
  return FillFromPartitioner(100164, &partitioner, false);
}

int MqCMSet::AddAllInView()
{
  return FillFromPartitioner(100165, nullptr, true);
}

int MqCMSet::RemoveAllInView()
{
  return FillFromPartitioner(100166, nullptr, false);
}

// Adds or removes the elements whose current fringe result lies in the given range. The frame
// shown in the active view supplies the parts, and the element list is built once and used for
// each selected set.
int MqCMSet::FillFromScalarRange(int commandID, float from, float to, bool add)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqWaitCursor wait;
  MqViewCase* viewCase = GetActiveViewCase(true);
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!generator) return 17;
  MqView* view = GetActiveView(true);
  const KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  MqObjectClass* sets = SetClassOf(viewCase);
  if (!frame || !sets) return 17;
  if (sets->GetNumSelected() == 0) {
    ReportInfo(u"No selected sets");
    return 257;
  }
  // The scalar and the result section together identify the values to test, so the command follows
  // what the case currently displays as fringes.
  const KxIntCoord2D key(viewCase->GetFringeScalarID(), viewCase->GetCurrentResultSectionID());
  std::vector<KxPartItem> elements;
  CollectElementsInScalarRange(*frame, key, from, to, &elements);
  std::vector<KxDataSet*> targets;
  std::vector<MqPOSet*> objects;
  const int found = CollectTargets(targets, objects);
  // The calls for sorted items rely on the order that CollectElementsInScalarRange() has
  // established.
  for (KxDataSet* set : targets) {
    if (add)
      set->AddSortedItems(elements.data(), int(elements.size()));
    else
      set->RemoveSortedItems(elements.data(), int(elements.size()));
    set->SetModified(true);
  }
  if (found != 256) return found;
  FinishFilling(generator);
  LogCommandFormat(u"%f, %f", from, to);
  if (targets.size() == 1)
    return ReportInfo(add ? u"Added elements to set \"%s\" in scalar-range [%f, %f]"
                          : u"Removed elements from set \"%s\" in scalar-range [%f, %f]",
                      ~objects.front()->GetName(), from, to);
  return ReportInfo(add ? u"Added elements to %d sets in scalar-range [%f, %f]"
                        : u"Removed elements from %d sets in scalar-range [%f, %f]",
                    int(targets.size()), from, to);
}

// Fills the list with the matching elements of all parts in the frame and leaves it in strictly
// rising order, each element once. The filling calls for sorted items depend on this.
void MqCMSet::CollectElementsInScalarRange(const KxFrame& frame, const KxIntCoord2D& result,
                                           float from, float to, std::vector<KxPartItem>* items)
{
  const KxFloatRange range(from, to);
  for (int i = 0; i < frame.GetNumParts(); i++) {
    const KxPart* part = frame.GetPart(i);
    const KxDataFEMModel* model = part ? part->GetDataFEMModel() : nullptr;
    // Parts without a finite element model or without a part in it have no elements to test and
    // are passed over.
    if (model && part->GetFEMPart())
      model->GetElementsInScalarRange(result, part->GetFEMPartID(), range, *items);
  }
  // Each part's run is in order; the frame may hold the parts in another order. A list
  // in strict order (the usual case) has nothing to sort and no equal neighbours.
  const auto before = [](const KxPartItem& a, const KxPartItem& b) {
    return KxComparePartItems(a, b) < 0;
  };
  // Finds neighbours that are out of order or equal. For 1 2 3 there are none and the function is
  // done. For 1 2 2 the pair 2 2 is found, sorting is skipped and one 2 is dropped. For 3 1 2 1
  // the list is sorted to 1 1 2 3 and shortened to 1 2 3.
  const auto notBefore = [](const KxPartItem& a, const KxPartItem& b) {
    return KxComparePartItems(a, b) >= 0;
  };
  if (std::adjacent_find(items->begin(), items->end(), notBefore) == items->end()) return;
  if (!std::is_sorted(items->begin(), items->end(), before))
    std::sort(items->begin(), items->end(), before);
  // std::unique drops only equal items that stand next to each other, so the list has to be sorted
  // by now.
  items->erase(std::unique(items->begin(), items->end(),
                           [](const KxPartItem& a, const KxPartItem& b) { return a == b; }),
               items->end());
}

int MqCMSet::AddElementsInScalarRange(float from, float to)
{
  return FillFromScalarRange(100167, from, to, true);
}

int MqCMSet::RemoveElementsInScalarRange(float from, float to)
{
  return FillFromScalarRange(100168, from, to, false);
}

// Adds all elements of one part to one set, or removes them. Both are found by name, so unlike the
// other filling commands this one ignores which sets are selected.
int MqCMSet::FillFromPart(int commandID, const KxString& setName, const KxString& partName,
                          bool add)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  if (!IsProjectLoaded()) return 17;
  MqWaitCursor wait;
  if (setName.IsBlank() || partName.IsBlank()) return 17;
  MqView* view = GetActiveView(true);
  // A missing view leaves the case null, and that passes through generator, frame and classes to
  // the single test below.
  MqViewCase* viewCase = view ? GetActiveViewCase(true) : nullptr;
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  const KxFrame* frame = generator ? view->GetCurrentFrame() : nullptr;
  MqObjectClass* sets = SetClassOf(viewCase);
  MqObjectClass* parts =
      viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
  if (!frame || !sets || !parts) return 17;
  std::vector<int> found;
  auto* object = sets->FindByName(setName, false, &found) >= 0
                     ? dynamic_cast<MqPOSet*>(sets->GetPropertiesObject(found.front()))
                     : nullptr;
  if (!object) return ReportError(u"Couldn't find any sets matching name \"%s\"", ~setName);
  // The list of matches is used again for the parts. That is possible because the set object has
  // already been fetched through it.
  const int partIndex = parts->FindByName(partName, false, &found);
  if (partIndex < 0) return ReportError(u"Couldn't find any parts matching name \"%s\"", ~partName);
  // The index in the part class also serves as the index in the frame, so it is checked against
  // the number of parts the frame really holds.
  const KxPart* part = partIndex < frame->GetNumParts() ? frame->GetPart(partIndex) : nullptr;
  if (!part || !part->GetFEMPart())
    return ReportError(u"Part \"%s\" does not have any elements", ~partName);
  // The set is loaded only once the part is known to be usable, so a wrong part name does not
  // cause a set to be read.
  KxDataSet* set = LoadedDataSet(viewCase, object);
  if (!set) return 17;
  const int geometryID = part->GetFEMGeometryID(), femPartID = part->GetFEMPartID();
  std::vector<KxPartItem> elements;
  // A negative count would turn into a huge size_t, so it is raised to 0 before reserving. The
  // loop below does not run for such a count.
  elements.reserve(size_t(std::max(0, part->GetNumElements())));
  // The items differ only in the element index e, which rises from 0, so three elements give 0, 1,
  // 2. The list is thus in order as built and needs no sorting before the calls below.
  for (int e = 0; e < part->GetNumElements(); e++)
    elements.emplace_back(-1, -1, geometryID, femPartID, e, 255);
  if (add)
    set->AddSortedItems(elements.data(), int(elements.size()));
  else
    set->RemoveSortedItems(elements.data(), int(elements.size()));
  set->SetModified(true);
  FinishFilling(generator);
  ReportInfo(add ? u"Added part \"%s\" to set \"%s\"" : u"Removed part \"%s\" from set \"%s\"",
             ~partName, ~setName);
  // The log gives the set first and then the part, the order of the command's arguments, while the
  // message above names the part first.
  LogCommandFormat(u"\"%s\", \"%s\"", ~setName, ~partName);
  return 256;
}

int MqCMSet::AddPart(const KxString& set, const KxString& part)
{
  return FillFromPart(100159, set, part, true);
}

int MqCMSet::RemovePart(const KxString& set, const KxString& part)
{
  return FillFromPart(100160, set, part, false);
}
