/*
 * Looks after the views as a group: it finds them, relates them to the cases they show, and passes
 * shared settings, navigation and animation on to them. The lookups cast the base class's views to
 * MqView and give null for a view of another class. An animation is set up by having each case's
 * frame generator build its frames once, after which each view's animation control gets its own
 * animation frames and is started. Starting, stopping and stepping later work on those controls
 * alone. The pending interaction is held in a few members that CancelInteraction resets before a
 * new one is stored.
 */
#include "MqViewManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QGuiApplication>
#include <QString>

#include "platform/Input.h"
#include "KxAnimationControl.h"
#include "KxDrawContext.h"
#include "KxParticleTraceManager.h"
#include "KxOGLExtensions.h"
#include "KxRenderContext.h"
#include "KxSelection.h"
#include "KxString.h"
#include "KxAnimationFrame.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxNavigationHandler.h"
#include "KxViewSettings.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

MqViewManager::MqViewManager(KxDisplayManager* displayManager) : KxViewManager(displayManager)
{
  SetClassName("MqViewManager");
}

MqViewManager::~MqViewManager() = default;

// Null when there is no current view or when it is not an MqView, so callers have to check.
MqView* MqViewManager::GetActiveView() const
{
  return dynamic_cast<MqView*>(GetCurrentView());
}

MqViewCase* MqViewManager::GetActiveCase() const
{
  MqView* view = GetActiveView();
  return view ? view->GetViewCase() : nullptr;
}

MqView* MqViewManager::GetView(int index) const
{
  return dynamic_cast<MqView*>(KxViewManager::GetView(index));
}

MqView* MqViewManager::GetViewByID(int id) const
{
  return dynamic_cast<MqView*>(KxViewManager::GetViewByID(id));
}

// Fills the array with the view IDs in index order. No views is a success with an empty array;
// false means a null argument or a failed allocation.
bool MqViewManager::GetIDArray(KxIntArray* ids) const
{
  if (!ids) return false;
  const int n = GetNumViews();
  ids->Free();
  if (n == 0) return true;
  if (!ids->Resize(n, -1, true))
    return KxReportAllocError("MqViewManager::GetIDArray", "MqViewManager", 806);
  // Goes through the base class, because the MqView lookup of this class would give null for a
  // view of another class.
  for (int i = 0; i < n; i++) (*ids)[i] = KxViewManager::GetView(i)->GetID();
  return true;
}

// Makes the frame set the only one in each view. A null frame set just empties the views. The
// return value is the number of views.
int MqViewManager::SetCaseInAllViews(KxFrameSet* frameSet)
{
  for (int i = 0; i < GetNumViews(); i++) {
    KxView* view = KxViewManager::GetView(i);
    view->RemoveFrameSets(0);
    if (frameSet) view->AddFrameSet(frameSet);
  }
  return GetNumViews();
}

// Lists the cases that at least one view shows. The outer loop runs over the cases, so the IDs
// come in case order and each appears once, however many views share the case.
int MqViewManager::GetCaseIDsInViews(KxIntArray* ids, bool visibleOnly) const
{
  if (!ids) return 0;
  ids->Free();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  KxIntArray caseIDs;
  if (cases) cases->GetCaseIDs(&caseIDs);
  for (int c = 0; c < caseIDs.GetCount(); c++) {
    const MqViewCase* viewCase = cases->GetCaseByID(caseIDs[c]);
    for (int i = 0; viewCase && i < GetNumViews(); i++) {
      MqView* view = GetView(i);
      if (!view || view->GetViewCase() != viewCase || (visibleOnly && !view->IsWidgetVisible()))
        continue;
      ids->Add(viewCase->GetID());
      // One view is enough; going on would add the same case again.
      break;
    }
  }
  return ids->GetCount();
}

// Keeps the order of GetViewIDsInOrder, which FindViewToReplace relies on. The argument is handed
// back, null included.
KxIntArray* MqViewManager::GetVisibleViewIDs(KxIntArray* ids)
{
  if (!ids) return ids;
  ids->Free();
  const KxIntArray& order = GetViewIDsInOrder();
  for (int i = 0; i < order.GetCount(); i++) {
    MqView* view = GetViewByID(order[i]);
    if (view && view->IsWidgetVisible()) ids->Add(order[i]);
  }
  return ids;
}

// Picks the visible view that a new case should take over and returns its index, not its ID, or -1
// when no view is visible. A view without a case is preferred, then one without frames, then the
// one that has not been current for longest.
int MqViewManager::FindViewToReplace()
{
  KxIntArray visible;
  GetVisibleViewIDs(&visible);
  if (visible.GetCount() == 0) return -1;
  // The least recently current view goes first.
  std::vector<MqView*> order;
  // Reverses the order, so visible IDs 5, 2, 9 are tried as 9, 2, 5. The pointers are valid, since
  // GetVisibleViewIDs adds only IDs that it could resolve to a view.
  for (int i = visible.GetCount() - 1; i >= 0; i--) order.push_back(GetViewByID(visible[i]));
  MqView* chosen = nullptr;
  // The test on chosen makes the first match win, and it also turns the second loop into a no-op
  // once this one has found a view.
  for (MqView* view : order)
    if (!chosen && !view->GetViewCase()) chosen = view;
  for (MqView* view : order)
    if (!chosen && !view->HasFrames()) chosen = view;
  if (!chosen) chosen = order.front();
  return GetViewIndex(chosen->GetID());
}

// Serves two questions. Without an array it stops at the first view that shows the case and
// answers yes or no; with one it collects the IDs of all such views, and true means there is at
// least one.
bool MqViewManager::GetViewsShowingCase(int caseID, bool shownOnly, KxIntArray* ids) const
{
  if (ids) ids->Free();
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    if (!view || (shownOnly && !view->IsWidgetVisible())) continue;
    MqViewCase* main = view->GetViewCase();
    if (!main || main->GetID() != caseID) continue;
    if (!ids) return true;
    ids->Add(view->GetID());
  }
  return ids && ids->GetCount() > 0;
}

bool MqViewManager::IsCaseInCurrentView(int caseID) const
{
  MqViewCase* main = GetActiveCase();
  return main && main->GetID() == caseID;
}

void MqViewManager::RedrawViewsOfCases(const KxIntArray& caseIDs)
{
  for (int i = 0; i < caseIDs.GetCount(); i++) RedrawViewsShowingFrameSet(caseIDs[i], false);
}

// Puts another case into each view that shows the given one, matched by ID. The array receives
// view indices, not view IDs, and the return value is the number of views changed.
int MqViewManager::ReplaceCaseInViews(int caseID, MqViewCase* viewCase, KxIntArray* indices)
{
  if (indices) indices->Free();
  int count = 0;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    MqViewCase* main = view ? view->GetViewCase() : nullptr;
    if (!main || main->GetID() != caseID) continue;
    view->SetViewCase(viewCase);
    if (indices) indices->Add(i);
    count++;
  }
  return count;
}

// Passes the detected shader support on to the views, except those with a setting of their own.
// Nothing happens until DetectFastDrawingDefault or another caller has stored a value.
void MqViewManager::ApplyShaderSupport()
{
  if (!IsShaderSupportKnown()) return;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = GetView(i);
    if (view && !view->IsShaderSupportOwn()) view->SetShaderSupport(false, GetShaderSupport());
  }
}

// Reads from the render context what the graphics driver can do and stores two defaults. No view
// is changed here; ApplyShaderSupport and ApplyFastDrawingDefault do that. Without a render
// context nothing is stored, so a default that was unknown stays unknown.
void MqViewManager::DetectFastDrawingDefault(KxDrawContext* drawContext)
{
  KxRenderContext* render = drawContext ? drawContext->GetRenderContext() : nullptr;
  if (!render) return;
  const KxOGLExtensions* extensions = render->GetExtensions();
  KxStringArray words;
  render->GetExtensionList(words);
  bool fragmentShader = false;
  // Compares whole names, so a longer extension name that merely contains this one does not count.
  for (int i = 0; i < words.GetCount() && !fragmentShader; i++)
    fragmentShader = words[i] == "GL_ARB_fragment_shader";
  const bool shaders = KxOGLExtensions::IsGL20Supported(extensions) || fragmentShader;
  SetShaderSupport(shaders);
  // Fast drawing needs both vertex buffers and shaders; one of them alone leaves the default off.
  SetFastDrawingDefault(KxOGLExtensions::IsVBOSupported(extensions) && shaders);
}

// Works like ApplyShaderSupport: a view with its own fast drawing setting keeps it, and an unknown
// default changes nothing.
void MqViewManager::ApplyFastDrawingDefault()
{
  if (!IsFastDrawingDefaultKnown()) return;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = GetView(i);
    if (view && !view->IsFastSingleFrameOwn())
      view->SetFastSingleFrame(false, GetFastDrawingDefault());
  }
}

// Stops at the first view whose logo cannot be loaded, so the views after it keep the logo they
// had.
bool MqViewManager::ApplyLogoPreferences()
{
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = GetView(i);
    if (view && !view->ApplyLogoPreferences()) return false;
  }
  return true;
}

// Modes without an instruction give an empty text, which clears the status message when it is
// shown.
KxString MqViewManager::GetInteractionText(int mode)
{
  switch (mode) {
    case 1:
      return KxString(u"Select a rotation point");
    case 2:
      return KxString(u"Drag a rubber band to zoom");
    case 3:
      return KxString(u"Drag a rubber band around the elements to be added to the selected sets");
    case 4:
      return KxString(
          u"Drag a rubber band around the elements to be removed from the selected sets");
    case 7:
      return KxString(u"Pick the first point of the distance measurement");
    case 8:
      return KxString(u"Pick the last point of the distance measurement");
    default:
      return KxString(u"");
  }
}

// The old interaction is cancelled first, because cancelling sets the mode back to 0 and empties
// the status message. Done afterwards, it would wipe out the new mode and its text.
void MqViewManager::SetInteractionMode(int mode)
{
  CancelInteraction();
  m_iInteractionMode = mode;
  if (MqUILink* link = MqGetUILink()) link->ShowStatusMessage(GetInteractionText(mode));
}

// Returns to mode 0 with no pick pending. It can be called when nothing is active and then only
// clears the status message.
void MqViewManager::CancelInteraction()
{
  MqUILink* link = MqGetUILink();
  // The pick button is released before the members are reset, as the property ID is what tells the
  // interface which button to release.
  if (m_pPickTarget && link) link->SetPropWidgetPickButton(m_iPickPropertyID, false);
  m_iPickPropertyID = -1;
  m_iInteractionMode = 0;
  m_pPickTarget = nullptr;
  m_iPickItemType = 0;
  if (link) link->ShowStatusMessage(KxString(u""));
}

// Starts picking an item whose value goes to a property of the target. As in SetInteractionMode,
// cancelling comes first, which also releases the button of an earlier pick; the four members are
// set only after that. The target is kept until CancelInteraction clears it.
void MqViewManager::StartPropertyPick(int propertyID, const KxString& label, int itemType, int mode,
                                      MqObjectClass* target)
{
  CancelInteraction();
  m_iInteractionMode = mode;
  m_pPickTarget = target;
  m_iPickPropertyID = propertyID;
  m_iPickItemType = itemType;
  if (MqUILink* link = MqGetUILink())
    link->ShowStatusMessage(KxString::Formatted(u"Pick %s to specify %s",
                                                ~KxSelectItem::GetItemTypeName(itemType), ~label));
}

// The argument is not used. Platforms other than X11, Wayland included, report no pending input.
bool MqViewManager::IsUserInputPending(void*)
{
  // Only a window system can have pressed buttons; Qt's offscreen platform has none.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  return platform::MouseButtonPressedSinceLastCheck();
}

// Carries the source's view matrix, rotation point and zoom factor over to the other visible views
// while synchronisation is on. A view follows only if it has the same projection and the same kind
// of zoom, since the copied values would otherwise give it a different picture.
void MqViewManager::SyncNavigation(MqView* source)
{
  KxNavigationHandler* from = source ? source->GetNavigationHandler() : nullptr;
  if (!m_bSyncNavigation || !from) return;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    KxNavigationHandler* to = view && view != source ? view->GetNavigationHandler() : nullptr;
    if (!to || !view->IsWidgetVisible() || view->IsPerspective() != source->IsPerspective() ||
        view->IsZoomNavigation() != source->IsZoomNavigation())
      continue;
    to->SetViewMatrix(from->GetViewMatrix());
    to->SetRotationPoint(from->GetRotationPoint(), KxNavigationHandler::kKeepNo);
    to->SetZoomFactor(from->GetZoomFactor());
    // The follower draws as the source does while it moves.
    KxViewSettings& settings = view->GetViewSettings();
    // The follower's own mode is only lent for the redraw. It is put back right after, so the
    // source's setting never becomes the follower's.
    const int moveAs = settings.GetMoveAsMode();
    settings.SetMoveAsMode(source->GetViewSettings().GetMoveAsMode());
    view->Redraw(true);
    settings.SetMoveAsMode(moveAs);
  }
}

namespace {
// Reference values above this limit count as undefined. The tests use <=, so a value that is not a
// number fails them too.
const float kUndefinedStateValue = 2.99e38f;

// Goes through the case's database ID rather than the frame generator, so it also works for a case
// without a generator.
const KxDatabaseMetaData* StateMetaOf(const MqViewCase* viewCase)
{
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  return database ? database->GetMetaData() : nullptr;
}

// Passes the object that failed along with the text when there is one. Without a user interface
// link the error is not shown.
void ReportAnimationError(const KxString& text, KxErrorBase* cause)
{
  MqUILink* link = MqGetUILink();
  if (!link) return;
  if (cause)
    link->Error(cause, text);
  else
    link->Error(text);
}
}  // namespace

// Finds for each given state of the reference case a counterpart in the other case. States are
// matched by the nearest reference value if all values involved are defined, and otherwise by
// their position in the list. Several states may get the same counterpart, which keeps the number
// of steps equal. False means that nothing matched or that metadata is absent.
bool MqViewManager::MatchStates(const MqViewCase* reference, const MqViewCase* other,
                                const KxIntArray& stateIDs, KxIntArray* matched) const
{
  const KxDatabaseMetaData* from = StateMetaOf(reference);
  const KxDatabaseMetaData* to = StateMetaOf(other);
  if (!from || !to || !matched) return false;
  matched->Free();
  const auto& fromStates = from->m_apStateInfo;
  const auto& toStates = to->m_apStateInfo;
  bool byValue = true;
  // One state without a usable value switches the whole match to positions, so the two ways are
  // never mixed. These two loops also rule out null entries, which is why the matching by value
  // below can do without such checks.
  for (int i = 0; i < toStates.GetSize() && byValue; i++)
    byValue = toStates.GetAt(i) && toStates.GetAt(i)->m_fReferenceValue <= kUndefinedStateValue;
  for (int i = 0; i < stateIDs.GetCount() && byValue; i++) {
    const KxDataStateInfo* state = fromStates.GetByID(stateIDs[i]);
    byValue = state && state->m_fReferenceValue <= kUndefinedStateValue;
  }
  for (int i = 0; i < stateIDs.GetCount(); i++) {
    if (byValue) {
      const float value = fromStates.GetByID(stateIDs[i])->m_fReferenceValue;
      // Takes the smallest distance: a value of 0.5 against 0, 0.4 and 1 gives the state at 0.4.
      // The comparison is strict, so of two equally near states the earlier one wins.
      int best = -1;
      float distance = 1e30f;
      for (int k = 0; k < toStates.GetSize(); k++) {
        const float d = std::fabs(toStates.GetAt(k)->m_fReferenceValue - value);
        if (d < distance) {
          distance = d;
          best = toStates.GetAt(k)->m_iID;
        }
      }
      // Nothing is added when the other case has no states, which leads to a false return at the
      // end.
      if (best >= 0 || distance < 1e30f) matched->Add(best);
    } else {
      int position = -1;
      for (int k = 0; k < fromStates.GetSize(); k++)
        if (fromStates.GetAt(k) && fromStates.GetAt(k)->m_iID == stateIDs[i]) position = k;
      if (position < 0 || toStates.GetSize() == 0) continue;
      // A position past the end is held at the last state: the fifth state, position 4, matched
      // against a case with three states gives position 2.
      const KxDataStateInfo* state = toStates.GetAt(std::min(position, toStates.GetSize() - 1));
      if (state) matched->Add(state->m_iID);
    }
  }
  return matched->GetCount() > 0;
}

// Animates the given views through a series of states. The first view's case is the reference: it
// takes the state IDs as they are, and other cases get matching states of their own. At least two
// states are needed. Any failure returns before the last loop, so the views are started together
// or not at all.
bool MqViewManager::SetupStateAnimation(const KxIntArray& stateIDs, bool scaledRealTime,
                                        const KxIntArray& viewIDs)
{
  if (stateIDs.GetCount() < 2) return false;
  std::vector<MqView*> views;
  for (int i = 0; i < viewIDs.GetCount(); i++)
    if (auto* view = dynamic_cast<MqView*>(GetViewByID(viewIDs[i]))) views.push_back(view);
  // Animation is stopped and the old frames are removed in all the views before any model changes,
  // so no control keeps running on frames of the former states.
  for (MqView* view : views) {
    view->GetAnimationControl()->SetRunning(false);
    view->GetAnimationControl()->RemoveAllAnimationFrames();
    view->SetFrameSetAnimation(false);
  }
  const MqViewCase* reference = views.empty() ? nullptr : views.front()->GetViewCase();
  // Views can share a case. Its model is generated once, for the first of them, while each view
  // still gets animation frames of its own.
  std::vector<const MqViewCase*> handled;
  for (MqView* view : views) {
    MqViewCase* viewCase = view->GetViewCase();
    if (!viewCase) continue;
    if (std::find(handled.begin(), handled.end(), viewCase) == handled.end()) {
      handled.push_back(viewCase);
      KxIntArray states;
      if (viewCase == reference) {
        states = stateIDs;
      } else if (!MatchStates(reference, viewCase, stateIDs, &states)) {
        ReportAnimationError(KxString(u"Cannot find any compatible states in the given view case."),
                             nullptr);
        return false;
      }
      KxFrameGenerator* generator = viewCase->GetFrameGenerator();
      if (!generator) return false;
      // The pending selection and the generator get the same states, so SyncResultSelection will
      // not see the animation as a state change that still has to be applied.
      viewCase->SetSelectedStateIDs(&states);
      generator->SetStateIDs(states);
      // Mode shape frames from an earlier animation are turned off, so that the states supply the
      // frames.
      generator->SetNumModeShapeFrames(0);
      bool generated = false;
      {
        // The block limits the wait cursor to the generation; it is gone before an error message
        // can appear.
        MqWaitCursor wait;
        generated = generator->GenerateDisplayModel(nullptr, -1, false, false);
      }
      if (!generated) {
        ValidateCurrentFrames(0);
        const int code = generator->GetErrorCode();
        ReportAnimationError(
            KxString(code == 1101 || code == 1104
                         ? u"Result file not found, please reload the analysis files"
                         : u"Error setting up animation"),
            generator);
        return false;
      }
      view->ValidateCurrentFrame();
      RedrawViews(&viewIDs, true, false);
    }
    // Comes after the model has been generated, because the default animation frames are made from
    // the frames the view then has.
    KxAnimationControl* control = view->GetAnimationControl();
    if (!control->CreateDefaultAnimationFrames()) {
      ReportAnimationError(KxString(u"Error setting up animation"),
                           control->HasError() ? control : nullptr);
      return false;
    }
    if (scaledRealTime) {
      view->SetScaledRealTime(true);
      view->ApplyScaledRealTime();
    }
  }
  // Starts the views only after each of them has been prepared, all forward and from the first
  // frame, so that they run in step.
  for (MqView* view : views) {
    KxAnimationControl* control = view->GetAnimationControl();
    control->SetAnimationDirection(0);
    control->SetCurrentAnimationFrame(0);
    control->SetRunning(true);
  }
  // The property values and the interface are refreshed last, when the new states are in place.
  if (MqObjectClass* viewClass = MqGetGlobalObjectClass(256)) viewClass->ReadAllValues();
  if (MqUILink* link = MqGetUILink()) link->ResultStateChanged();
  return true;
}

// Animates the displacement of the current result in a number of steps. Unlike the state
// animation, it also stops the views that are not in the list and removes their animation frames.
bool MqViewManager::SetupModeShapeAnimation(int steps, bool onlyPositive, bool bounce,
                                            bool interpolateScalars, const KxIntArray& viewIDs)
{
  std::vector<const MqViewCase*> handled;
  for (int i = 0; i < GetNumViews(); i++) {
    auto* view = dynamic_cast<MqView*>(GetView(i));
    if (!view) continue;
    view->SetFrameSetAnimation(false);
    if (viewIDs.Find(view->GetID()) < 0) {
      view->GetAnimationControl()->SetRunning(false);
      view->GetAnimationControl()->RemoveAllAnimationFrames();
    }
  }
  for (int i = 0; i < viewIDs.GetCount(); i++) {
    auto* view = dynamic_cast<MqView*>(GetViewByID(viewIDs[i]));
    MqViewCase* viewCase = view ? view->GetViewCase() : nullptr;
    KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
    if (!generator) continue;
    // The settings belong to the case's generator, so for views that share a case they are set and
    // the model generated only once.
    if (std::find(handled.begin(), handled.end(), viewCase) == handled.end()) {
      handled.push_back(viewCase);
      generator->SetNumModeShapeFrames(steps);
      generator->SetModeShapeBounce(bounce);
      generator->SetModeShapeOnlyPositive(onlyPositive);
      generator->SetModeShapeInterpolateScalars(interpolateScalars ? 2 : 0);
      MqWaitCursor wait;
      generator->GenerateDisplayModel(nullptr, -1, false, false);
      view->ValidateCurrentFrame();
    }
    // Each view is started as soon as its frames exist. When a later one fails, the views before
    // it are already running.
    if (!view->GetAnimationControl()->CreateDefaultAnimationFrames()) return false;
    view->GetAnimationControl()->SetRunning(true);
  }
  return true;
}

// Animates particles along the traces without generating a new model, so the states and results
// shown stay the same. IDs that belong to no view are skipped.
bool MqViewManager::SetupParticleTraceAnimation(int steps, const KxIntArray& viewIDs)
{
  for (int i = 0; i < viewIDs.GetCount(); i++) {
    auto* view = dynamic_cast<MqView*>(GetViewByID(viewIDs[i]));
    if (!view) continue;
    KxAnimationControl* control = view->GetAnimationControl();
    // Set before the default frames are made, so that they are made for a particle animation.
    control->SetParticleAnimation(true);
    control->CreateDefaultAnimationFrames();
    for (int k = 0; k < control->GetNumAnimationFrames(); k++)
      control->GetAnimationFrame(k)->SetNumParticleSteps(steps);
    // The step counts were changed after the frames had been made, so the total time is worked out
    // again before the start.
    control->UpdateTotalTime();
    control->SetRunning(true);
    view->SetFrameSetAnimation(false);
  }
  return true;
}

// Runs the visible views that have more than one animation frame and stops the others, so hiding a
// view and calling this again halts it. True means that at least one control changed.
bool MqViewManager::StartAnimation()
{
  bool changed = false;
  for (int i = 0; i < GetNumViews(); i++) {
    auto* view = dynamic_cast<MqView*>(GetView(i));
    if (!view) continue;
    KxAnimationControl* control = view->GetAnimationControl();
    const bool run = view->IsWidgetVisible() && control->GetNumAnimationFrames() > 1;
    // SetRunning stands first in the expression on purpose. With changed in front, the short
    // circuit would skip the call for the views after the first change.
    changed = control->SetRunning(run) || changed;
  }
  return changed;
}

// Stops all views, hidden ones too. With rewind, views of more than one frame also go back to the
// start, and only those that really moved are redrawn.
bool MqViewManager::StopAnimation(bool rewind)
{
  bool changed = false;
  for (int i = 0; i < GetNumViews(); i++) {
    KxView* view = GetView(i);
    if (!view) continue;
    KxAnimationControl* control = view->GetAnimationControl();
    changed = control->SetRunning(false) || changed;
    if (rewind && control->GetNumAnimationFrames() > 1 && control->Rewind()) {
      changed = true;
      KxIntArray one;
      one.Add(view->GetID());
      RedrawViews(&one, true, false);
    }
  }
  return changed;
}

// Stops each view and moves it one frame on or back, wrapping around at the ends. Views with fewer
// than two frames are stopped but do not move.
bool MqViewManager::StepAnimation(bool forward)
{
  bool changed = false;
  for (int i = 0; i < GetNumViews(); i++) {
    KxView* view = KxViewManager::GetView(i);
    KxAnimationControl* control = view->GetAnimationControl();
    control->SetRunning(false);
    const int n = control->GetNumAnimationFrames();
    if (n < 2) continue;
    const int current = control->GetCurrentAnimationFrameIndex();
    // With 5 frames, forward from 4 gives 0, and back from 0 gives (0 + 5 - 1) % 5 = 4. Adding n
    // keeps the left side from going negative, for which % would give a negative index.
    const int next = forward ? (current + 1) % n : (current + n - 1) % n;
    if (next == current || !control->SetCurrentAnimationFrame(next)) continue;
    changed = true;
    KxIntArray one;
    one.Add(view->GetID());
    RedrawViews(&one, true, false);
  }
  return changed;
}

// Moves the views to the same frame index without stopping them. A hidden view is moved too but
// not redrawn.
bool MqViewManager::GoToAnimationFrame(int index)
{
  bool changed = false;
  for (int i = 0; i < GetNumViews(); i++) {
    MqView* view = GetView(i);
    if (!view) continue;
    KxAnimationControl* control = view->GetAnimationControl();
    // An index that a view does not have sends it to its first frame: index 7 gives frame 0 in a
    // view with 5 frames and frame 7 in one with 10.
    const int frame = index < 0 || index >= control->GetNumAnimationFrames() ? 0 : index;
    if (frame == control->GetCurrentAnimationFrameIndex()) continue;
    if (!control->SetCurrentAnimationFrame(frame)) continue;
    changed = true;
    if (view->IsWidgetVisible()) {
      KxIntArray one;
      one.Add(view->GetID());
      RedrawViews(&one, true, false);
    }
  }
  return changed;
}

bool MqViewManager::SetCycleAnimation(bool cycle)
{
  for (int i = 0; i < GetNumViews(); i++)
    KxViewManager::GetView(i)->GetAnimationControl()->SetCycle(cycle);
  return true;
}

namespace {
// The IDs of the manager's views other than the source whose case passes the test.
template <class Test>
void MqCollectOtherViews(const MqViewManager& manager, const MqView* source, KxIntArray* ids,
                         Test passes)
{
  if (!ids) return;
  ids->Free();
  for (int i = 0; i < manager.GetNumViews(); i++) {
    MqView* view = manager.GetView(i);
    // A null source excludes no view. Views without a case never reach the test, so it can take
    // both by reference.
    MqViewCase* viewCase = view && view != source ? view->GetViewCase() : nullptr;
    if (viewCase && passes(*view, *viewCase)) ids->Add(view->GetID());
  }
}
}  // namespace

// Offers the other visible views whose case has a database, since states can be matched only
// through its metadata.
void MqViewManager::GetAnimationViewCandidates(MqView* source, KxIntArray* ids) const
{
  MqCollectOtherViews(*this, source, ids, [](const MqView& view, const MqViewCase& viewCase) {
    return view.IsWidgetVisible() && viewCase.GetDatabase();
  });
}

// Visibility does not matter here, so a hidden view with traces is offered as well.
void MqViewManager::GetParticleTraceViewCandidates(MqView* source, KxIntArray* ids) const
{
  MqCollectOtherViews(*this, source, ids, [](const MqView&, const MqViewCase& viewCase) {
    const KxParticleTraceManager* traces = viewCase.GetParticleTraceManager();
    return traces && traces->GetNumParticleTraces() > 0;
  });
}

void MqViewManager::GetModeShapeViewCandidates(MqView* source, KxIntArray* ids) const
{
  MqCollectOtherViews(*this, source, ids, [](const MqView&, const MqViewCase& viewCase) {
    const KxFrameGenerator* generator = viewCase.GetFrameGenerator();
    // A mode shape swings one displaced state, so the case must have exactly one frame and a
    // displacement result. Hidden views are included.
    return generator && generator->GetNumFrames() == 1 && generator->GetDisplacementResultID() >= 0;
  });
}

// Uses the direction values of SetupStateAnimation, where 0 is forward. It sets all views, whether
// or not they are running.
bool MqViewManager::SetAnimationBackward(bool backward)
{
  for (int i = 0; i < GetNumViews(); i++)
    if (KxView* view = GetView(i))
      view->GetAnimationControl()->SetAnimationDirection(backward ? 1 : 0);
  return true;
}

// One running view is enough, hidden or not.
bool MqViewManager::IsAnimationRunning() const
{
  for (int i = 0; i < GetNumViews(); i++)
    if (KxView* view = GetView(i); view && view->GetAnimationControl()->IsRunning()) return true;
  return false;
}
