/*
 * Carries out the commands that choose what the active view case shows: its state, result section,
 * scalars, vectors and displacements. A setter turns the typed name into an ID and stores it in
 * the view case. While auto apply is on, ApplyResultSelection then builds the display model at
 * once; otherwise the choice waits for Apply. Finish gives most setters their return code and
 * their notification. Of the codes, 256 means changed, 257 unchanged, 16 and 17 failed, and the
 * tests for an even result rely on 256 being even and 257 odd.
 */
#include "MqCMResult.h"

#include <cmath>
#include <vector>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFrameGenerator.h"
#include "KxNameMatch.h"
#include "KxQBusyGuard.h"
#include "KxView.h"
#include "MqDatabase.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {

// Notifications of a selection change.
enum { kStateChanged = 0, kSectionChanged = 1, kVariableChanged = 2 };

// The reader whose state names carry times and step numbers.
const int kDevedInterface = 1009;

// The word that clears a selection, in any mix of case: "None" and "NONE" both match. ResolveName
// answers it with the ID -1.
bool IsNone(const KxString& name)
{
  return name.CompareNoCase(KxString(u"none")) == 0;
}

// The states (no group entries) or the result sections of the metadata, in list order.
struct NamedID {
  // The ID goes to the view case, while the searches return positions in the vector. The two must
  // not be mixed: the state with ID 12 may well sit at index 0.
  int id;
  KxString name;
};

// Null metadata gives an empty list, so callers need no check of their own. Since groups are
// dropped, positions differ from those in m_apStateInfo: with a group followed by two states, the
// first state is 0 here and 1 there.
std::vector<NamedID> StatesOf(const KxDatabaseMetaData* meta)
{
  std::vector<NamedID> states;
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* state = meta->m_apStateInfo[i];
    if (state && !state->m_bGroup) states.push_back({state->m_iID, state->m_sName});
  }
  return states;
}

// Null entries are skipped, so a position here counts only the sections kept and fits this list
// alone.
std::vector<NamedID> SectionsOf(const KxDatabaseMetaData* meta)
{
  std::vector<NamedID> sections;
  for (int i = 0; meta && i < meta->m_apResultSectionInfo.GetSize(); i++)
    if (const auto* section = meta->m_apResultSectionInfo[i])
      sections.push_back({section->GetID(), section->GetName()});
  return sections;
}

// Returns a position in the list, negative when nothing matches, and collects the matches in
// `found`, so that SetState can warn about several and SetSection can refuse them.
int FindNamed(const std::vector<NamedID>& list, const KxString& text, bool bestMatch,
              std::vector<int>* found)
{
  return KxFindNameMatches(
      int(list.size()),
      [&list](int i, KxString& name) {
        name = list[size_t(i)].name;
        return true;
      },
      text, bestMatch, found);
}

// A missing database or interface counts as no, which keeps SetState from trying the search by
// number.
bool ReadsDeved(const KxDatabase* database)
{
  return database && database->GetInterface() &&
         database->GetInterface()->GetInterfaceType() == kDevedInterface;
}

}  // namespace

// Compares the number in the text with the number in each name and returns the index of the
// nearest, or -1. For "0.2" against names holding 0.1 and 0.25 the differences are 0.1 and 0.05,
// so the result is 1.
int MqCMResult::ClosestStateByNumber(const std::vector<KxString>& names, const KxString& text)
{
  const float wanted = text.ExtractFloat(0);
  // A value above 2.99e38 is taken as no number found. Without this test a text without a number
  // would still be compared with the names.
  if (wanted > 2.99e38f) return -1;
  int best = -1;
  double smallest = 1e30;
  for (size_t i = 0; i < names.size(); i++) {
    const float number = names[i].ExtractFloat(0);
    if (number > 2.99e38f) continue;
    const double difference = std::fabs(double(number) - double(wanted));
    // Strictly smaller, so the earlier name wins a tie: for 2 against 1 and 3 both differences are
    // 1 and index 0 stays.
    if (difference < smallest) {
      smallest = difference;
      best = int(i);
    }
  }
  return best;
}

MqCMResult::MqCMResult() : MqCommandModule(0)
{
  SetClassName("MqCMResult");
}

MqCMResult::~MqCMResult() = default;

// Without an active view case the answer is false, so nothing is applied by itself.
bool MqCMResult::GetAutoApply()
{
  MqViewCase* viewCase = GetActiveViewCase(false);
  return viewCase && viewCase->GetAutoApplyResultSelection();
}

// Null when the case or its database is missing; StatesOf and SectionsOf accept that and return
// empty lists.
const KxDatabaseMetaData* MqCMResult::GetCaseMetaData()
{
  MqViewCase* viewCase = GetActiveViewCase(false);
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  return database ? database->GetMetaData() : nullptr;
}

// Null means that the error has already been reported, so callers only return their code. A
// database that is not an MqDatabase fails the cast and is reported like a missing one.
const KxDataResultInfo* MqCMResult::FindResult(MqViewCase* viewCase, int kind, const KxString& name,
                                               bool bestMatch)
{
  MqDatabase* database = viewCase ? dynamic_cast<MqDatabase*>(viewCase->GetDatabase()) : nullptr;
  if (!database) {
    ReportError(u"No database set for this case");
    return nullptr;
  }
  // The lookup can explain its failure here; a blank text is replaced by a general message so that
  // the user is told something in any case.
  KxString message;
  const KxDataResultInfo* found = database->FindResult(kind, name, bestMatch, &message);
  if (!found)
    ReportError(u"%s",
                message.IsBlank() ? u"Unknown error occurred during database lookup" : ~message);
  return found;
}

// The kind is 0 for scalars, 1 for vectors and 2 for displacements. True leaves the ID to select,
// -1 for "none"; false leaves the command's return code in `result`, with the error already
// reported. The view case itself is not changed, so a refused name keeps the old selection.
bool MqCMResult::ResolveName(MqViewCase* viewCase, int kind, const KxString& name, bool bestMatch,
                             bool sectionCheck, const char16_t* noneMessage,
                             const char16_t* selectedMessage, int* id, int* result)
{
  if (IsNone(name)) {
    ReportInfo(noneMessage);
    *id = -1;
    return true;
  }
  const KxDataResultInfo* found = FindResult(viewCase, kind, name, bestMatch);
  if (!found) {
    *result = 17;
    return false;
  }
  // An empty list means that the result is not tied to sections, and the check is passed over.
  // With sections 2 and 5 listed and 3 current, the result is refused and the error lists the
  // available ones.
  const KxIntArray& sections = found->m_aiResultSectionIDs;
  if (sectionCheck && sections.GetCount() > 0 &&
      sections.Find(viewCase->GetCurrentResultSectionID()) < 0) {
    KxString text = KxString::Formatted(u"\nResult section \"%s\" is not defined for result \"%s\"",
                                        ~viewCase->GetCurrentSectionName(), ~found->GetName());
    text += u"\nAvailable sections:\n";
    text += viewCase->GetResultSectionsText(found->GetID(), kind == 0 ? 0 : 1);
    *result = ReportError(u"%s", ~text);
    return false;
  }
  ReportInfo(selectedMessage, ~found->GetName());
  *id = found->GetID();
  return true;
}

// Selects the object that stands for the chosen result. When there is no object of this type with
// the ID, the selection stays as it is.
void MqCMResult::SelectAlone(MqViewCase* viewCase, int objectType, int id)
{
  MqObjectClass* objects =
      viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(objectType) : nullptr;
  const int index = objects ? objects->FindPropertiesObjectIndex(id) : -1;
  if (index < 0) return;
  const int changed = objects->SelectObject(index, true, false, false);
  if (GetUILink()) GetUILink()->ObjectSelectionChanged(changed);
}

// The setter has run by the time this is called, as its result is the first argument, so an
// automatic apply already works with the new selection. The apply's code then replaces the one
// derived from `changed`.
int MqCMResult::Finish(bool changed, int notification)
{
  int result = changed ? 256 : 257;
  if (GetAutoApply()) result = ApplyResultSelection(false, false);
  MqUILink* link = GetUILink();
  // An unchanged selection is still announced when the apply gave an even code such as 256. With
  // `changed` false and 257 from the apply, nothing is sent.
  if (link && (changed || result % 2 == 0)) {
    if (notification == kStateChanged)
      link->ResultStateChanged();
    else if (notification == kSectionChanged)
      link->ResultSectionChanged();
    else
      link->ResultVariableChanged();
  }
  return result;
}

int MqCMResult::SetFringes(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100077);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  int id = -1, result = 16;
  if (!ResolveName(viewCase, 0, name, bestMatch, true, u"Selected no scalar for display as fringes",
                   u"Selected scalar \"%s\" for display as fringes", &id, &result))
    return result;
  LogCommandQuoted(name);
  const bool changed = viewCase->SetFringeScalarID(id);
  // With auto apply off this command ends here, before the notification and the object selection,
  // which is where it differs from the setters that go through Finish.
  if (!GetAutoApply()) return changed ? 256 : 257;
  result = ApplyResultSelection(false, false);
  if (changed || result % 2 == 0) {
    if (GetUILink()) GetUILink()->ResultVariableChanged();
    SelectAlone(viewCase, 1, id);
  }
  return result;
}

int MqCMResult::SetContourLines(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100078);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  int id = -1, result = 16;
  if (!ResolveName(viewCase, 0, name, bestMatch, true,
                   u"Selected no scalar for display as contour lines",
                   u"Selected scalar \"%s\" for display as contour lines", &id, &result))
    return result;
  LogCommandQuoted(name);
  return Finish(viewCase->SetContourScalarID(id), kVariableChanged);
}

int MqCMResult::SetDisplacement(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100079);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  int id = -1, result = 16;
  // The section check is switched off for displacements, so the current section does not limit the
  // choice.
  if (!ResolveName(viewCase, 2, name, bestMatch, false,
                   u"Selected no result for display as displacements",
                   u"Selected result \"%s\" for display as displacements", &id, &result))
    return result;
  LogCommandQuoted(name);
  const bool changed = viewCase->SetDisplacementID(id);
  result = Finish(changed, kVariableChanged);
  // The object is selected only while auto apply is on, when the result has been handed on for
  // display and not merely noted.
  if ((changed || result % 2 == 0) && viewCase->GetAutoApplyResultSelection())
    SelectAlone(viewCase, 4, id);
  return result;
}

int MqCMResult::SetVector(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100080);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  int id = -1, result = 16;
  if (!ResolveName(viewCase, 1, name, bestMatch, true, u"Selected no vector for display as vectors",
                   u"Selected vector \"%s\" for display as vectors", &id, &result))
    return result;
  LogCommandQuoted(name);
  const bool changed = viewCase->SetSelectedVectorID(id);
  result = Finish(changed, kVariableChanged);
  if ((changed || result % 2 == 0) && viewCase->GetAutoApplyResultSelection())
    SelectAlone(viewCase, 2, id);
  return result;
}

// Works on a copy of the selected IDs and hands the whole list back. "none" has no special meaning
// here and is looked up like any other name.
int MqCMResult::AddVector(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100081);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const KxDataResultInfo* found = FindResult(viewCase, 1, name, bestMatch);
  if (!found) return 17;
  ReportInfo(u"Added vector \"%s\" for display as vectors", ~found->GetName());
  KxIntArray vectors;
  viewCase->GetSelectedVectorIDs(&vectors);
  // A vector already selected is not added twice: adding 5 to {3, 5} leaves the list as it is.
  if (vectors.Find(found->GetID()) < 0) vectors.Add(found->GetID());
  LogCommandQuoted(name);
  return Finish(viewCase->SetSelectedVectorIDs(&vectors), kVariableChanged);
}

// "all" empties the list without a lookup and works on an empty one too. A name needs at least one
// selected vector; otherwise the command warns and returns 257 before the log line.
int MqCMResult::DeleteVector(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100082);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  KxIntArray vectors;
  viewCase->GetSelectedVectorIDs(&vectors);
  if (name.CompareNoCase(KxString(u"all")) == 0) {
    ReportInfo(u"Selected no vectors for display as vectors");
    vectors.Free();
  } else {
    if (vectors.GetCount() == 0) {
      ReportWarning(u"Unable to delete vector, no vectors currently selected");
      return 257;
    }
    // The name is searched among the database's vectors, not just the selected ones, so a partial
    // name may match one that is not selected.
    const KxDataResultInfo* found = FindResult(viewCase, 1, name, bestMatch);
    if (!found) return 17;
    vectors.RemoveValue(found->GetID());
    ReportInfo(u"Removed vector \"%s\" from display as vectors", ~found->GetName());
  }
  LogCommandQuoted(name);
  return Finish(viewCase->SetSelectedVectorIDs(&vectors), kVariableChanged);
}

// A match by name comes first. The nearest number is tried only when that fails and the database
// comes from the reader whose state names carry numbers; the user is then warned which state was
// taken.
int MqCMResult::SetState(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100074);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const std::vector<NamedID> states = StatesOf(GetCaseMetaData());
  std::vector<int> found;
  int index = FindNamed(states, name, bestMatch, &found);
  if (index < 0 && ReadsDeved(viewCase->GetDatabase())) {
    // The names are copied in the order of `states`, so the index that comes back is valid for
    // both lists.
    std::vector<KxString> names;
    for (const NamedID& state : states) names.push_back(state.name);
    index = ClosestStateByNumber(names, name);
    if (index >= 0)
      ReportWarning(u"State: \"%s\" not found. Selecting closest match: \"%s\"", ~name,
                    ~states[size_t(index)].name);
  }
  if (index < 0) {
    ReportError(u"Couldn't find any states matching \"%s\"", ~name);
    return 17;
  }
  if (found.size() > 1)
    ReportWarning(u"\"%s\" has multiple (%d) matches\nChoosing first match", ~name,
                  int(found.size()));
  ReportInfo(u"Selected state \"%s\"", ~states[size_t(index)].name);
  LogCommandQuoted(name);
  return Finish(viewCase->SetSelectedStateID(states[size_t(index)].id), kStateChanged);
}

int MqCMResult::FirstState()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100075);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const std::vector<NamedID> states = StatesOf(GetCaseMetaData());
  // Must come before front(), which is undefined on an empty vector. Metadata holding only groups
  // ends here as well.
  if (states.empty()) return ReportError(u"No states found");
  ReportInfo(u"Selected first state: \"%s\"", ~states.front().name);
  LogCommand();
  return Finish(viewCase->SetSelectedStateID(states.front().id), kStateChanged);
}

int MqCMResult::LastState()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100076);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const std::vector<NamedID> states = StatesOf(GetCaseMetaData());
  // The same guard as in FirstState, here for back(). Last means last in list order; the names and
  // times are not compared.
  if (states.empty()) return ReportError(u"No states found");
  ReportInfo(u"Selected last state: \"%s\"", ~states.back().name);
  LogCommand();
  return Finish(viewCase->SetSelectedStateID(states.back().id), kStateChanged);
}

int MqCMResult::SetSection(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100083);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const std::vector<NamedID> sections = SectionsOf(GetCaseMetaData());
  std::vector<int> found;
  const int index = FindNamed(sections, name, bestMatch, &found);
  if (index < 0) {
    ReportError(u"Couldn't find any result sections matching \"%s\"", ~name);
    return 17;
  }
  // Several matches are refused here, whereas SetState warns and takes the first.
  if (found.size() > 1)
    return ReportError(u"\"%s\" has multiple (%d) matches.", ~name, int(found.size()));
  ReportInfo(u"Selected result section \"%s\"", ~sections[size_t(index)].name);
  LogCommandQuoted(name);
  KxString reset;
  // Changing the section can drop selections that it does not allow; `reset` receives their names
  // for the warning below.
  const bool changed = viewCase->SetResultSection(sections[size_t(index)].id, reset);
  int result = changed ? 256 : 257;
  // Does the work of Finish in place, so that the warning about dropped selections comes after the
  // apply and before the notification.
  if (GetAutoApply()) result = ApplyResultSelection(false, false);
  if (!reset.IsEmpty())
    ReportWarning(
        u"The following items specified a result that is not allowed for the selected "
        u"section,\nand they are all set to \"None\":\n%s",
        ~reset);
  if (GetUILink() && (changed || result % 2 == 0)) GetUILink()->ResultSectionChanged();
  return result;
}

int MqCMResult::Apply()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100084);
  if (!IsProjectLoaded()) return 17;
  if (!GetActiveViewCase(true)) return 17;
  LogCommand();
  // Forced, so the display model is built again even when the selection has not changed since the
  // last apply.
  const int result = ApplyResultSelection(true, true);
  ReportInfo(u"Result selections applied");
  return result;
}

int MqCMResult::SetAutoApply(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100085);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  const bool value = on != 0;
  // Only the switch is set: no apply is started here, and choices made while it was off wait for
  // Apply or the next setter.
  const bool changed = viewCase->SetAutoApplyResultSelection(value);
  ReportInfo(u"Auto apply of result selection %s", value ? u"enabled" : u"disabled");
  LogCommandSwitch(value);
  if (!changed) return 257;
  if (GetUILink()) GetUILink()->ResultVariableChanged();
  return 256;
}

// Checks the selection, hands it to the frame generator and builds the frames. `force` builds even
// without a change, and `verbose` adds the messages that an automatic apply leaves out; warnings
// about reset results and errors are reported either way.
int MqCMResult::ApplyResultSelection(bool force, bool verbose)
{
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  // Runs before the hand-over, so that results missing in the selected state are reset first and
  // do not reach the generator.
  if (viewCase->ValidateResultSelection())
    ReportWarning(
        u"Some of the selected results are not available in the selected state\n"
        u"Result selection for these results has been reset");
  const bool handed = viewCase->SyncResultSelection(true);
  if (!handed && !force) {
    if (verbose) ReportWarning(u"Nothing to apply, no change in result selection");
    return 257;
  }
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  if (!generator) return 16;
  bool generated;
  {
    KxQWaitCursor wait;
    // The frames are built without mode-shape or interpolated animation frames.
    generator->SetNumModeShapeFrames(0);
    // Progress is shown only for two or more states; a single state is built with the wait cursor
    // alone.
    if (generator->GetStateIDs().GetCount() >= 2) {
      KxQBusyGuard busy;
      generated = generator->GenerateDisplayModel(busy.GetProgress(), -1, false, false);
    } else {
      generated = generator->GenerateDisplayModel(nullptr, -1, false, false);
    }
  }
  if (generated) {
    if (verbose) ReportInfo(u"Selected results applied");
    // The switches are set after the model is built and before the redraw, so the views draw the
    // new frames with the right parts switched on.
    FollowPartSwitches(viewCase, verbose);
    if (GetViewManager()) GetViewManager()->RedrawViewsShowingFrameSet(viewCase->GetID(), false);
    return 256;
  }
  MqViewManager* views = GetViewManager();
  // A failed build may leave a view on a frame that no longer fits, so each view checks its
  // current frame before the error is reported.
  for (int i = 0; views && i < views->GetNumViews(); i++)
    if (KxView* view = views->GetView(i)) view->ValidateCurrentFrame();
  // The code is read before the error is cleared. These two codes get a message telling the user
  // what to do; any other failure is reported with the generator's own error.
  const int code = generator->GetErrorCode(false);
  if (code == 1101 || code == 1104) {
    ReportError(u"Result file not found, please reload the analysis files");
    generator->ClearError();
    viewCase->SyncResultSelection(false);
    return 16;
  }
  return ReportError(generator, u"Error applying selected results");
}

void MqCMResult::FollowPartSwitches(MqViewCase* viewCase, bool verbose)
{
  // Each part draws fringes, contour lines and vectors while the case selects any.
  struct Switch {
    // The part property to switch; `on` is its new value for all parts, and the message takes
    // "enabled" or "disabled" for its %s.
    int property;
    bool on;
    const char16_t* message;
  };
  // A scalar ID of -1 means none selected, while vectors go by their count. With fringe scalar 7,
  // no contour scalar and no vectors, 52 is switched on and 53 and 55 off.
  const Switch switches[] = {
      {52, viewCase->GetFringeScalarID() != -1, u"Display of scalars as fringes %s for all parts"},
      {53, viewCase->GetContourScalarID() != -1, u"Display of contour lines %s for all parts"},
      {55, viewCase->GetSelectedVectorIDs().GetCount() > 0, u"Display of vectors %s for all parts"},
  };
  MqViewCaseOCManager* classes = viewCase->GetOCManager();
  MqObjectClass* parts = classes ? classes->GetClass(8) : nullptr;
  // Without a parts class or part attributes there is nothing to switch, and no message claims
  // otherwise.
  if (!parts || viewCase->GetNumPartAttributes() == 0) return;
  for (const Switch& item : switches) {
    // The objects first take what the parts draw now: a command skips the objects whose
    // value it would not change, and a regenerated model may have reset the parts.
    parts->ReadValue(item.property);
    // As "part <keyword> on | all": the objects keep the value, so a saved workspace
    // writes what the parts draw.
    parts->ApplyBoolCommand(item.property, item.on,
                            MqObjectClass::kApplyToAll | MqObjectClass::kApplyQuietly);
    if (verbose) ReportInfo(item.message, item.on ? u"enabled" : u"disabled");
  }
}
