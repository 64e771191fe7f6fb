/*
 * Runs the animation commands on the active case and its views. Each command sets its ID and asks
 * for a loaded project first, and a refused command returns before its log line. State, mode-shape
 * and particle animations collect view IDs and leave the work to the view manager. The two sweeps
 * build their frames here instead: they bring frame 0 up to date, clone it, give each clone its
 * own changed item and then start the view's animation control.
 */
#include "MqCMAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "KxAnimationControl.h"
#include "KxCommandHandlerBase.h"
#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxFrame.h"
#include "KxIsoSurface.h"
#include "KxIsoSurfaceManager.h"
#include "KxRenderContext.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqViewCaseOCManager.h"
#include "MqPropertiesObject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
// Step counts come from command text and each step is a frame (or a particle step) the
// case computes and keeps: more than this many is refused as an illegal step count
// rather than left to exhaust memory.
const int kMostAnimationSteps = 10000;

// Both bounds are allowed values: with a least of 2, the counts 2 to 10000 pass. The isosurface
// sweep divides by steps - 1 and relies on that least of 2.
bool IsStepCountAllowed(int steps, int least)
{
  return steps >= least && steps <= kMostAnimationSteps;
}

// Names separated by blanks; a double-quoted run is one name (quotes removed).
KxStringArray SplitViewNames(const KxString& list)
{
  KxStringArray names;
  KxString current;
  // A name can have begun without having any characters, which pending records: an empty pair of
  // quotes adds an empty name, while a run of blanks adds nothing.
  bool quoted = false, pending = false;
  for (int i = 0; i < list.GetLength(); i++) {
    const char16_t c = list[i];
    if (c == u'"') {
      // A quote switches the mode without ending the name, so A"b c"d is the single name Ab cd.
      // After an unclosed quote the rest of the text, blanks included, belongs to one name.
      quoted = !quoted;
      pending = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (pending) names.Add(current);
      current = KxString();
      pending = false;
    } else {
      current += c;
      pending = true;
    }
  }
  if (pending) names.Add(current);
  return names;
}

// The scene item of the type named exactly `name` in the active case, with its index in
// the library's manager (found by the object's ID); null when either is missing.
MqPropertiesObject* FindSweptItem(MqViewCase* viewCase, int type, const KxString& name)
{
  MqObjectClassManager* classes = viewCase->GetOCManager();
  MqObjectClass* items = classes ? classes->GetClass(type) : nullptr;
  std::vector<int> found;
  // When several items share the name, the first one found is used.
  if (!items || items->FindByName(name, false, &found) < 0) return nullptr;
  return items->GetPropertiesObject(found.front());
}

// Frame k (1 .. steps - 1) of the case becomes a copy of frame 0; false when frame 0 is
// missing or a copy cannot be made.
bool CloneFirstFrame(MqViewCase* viewCase, int steps)
{
  // The pointer is fetched before the resize and used after it, so this relies on SetNumFrames
  // leaving frame 0 in place.
  KxFrame* first = viewCase->GetNumFrames() > 0 ? viewCase->GetFrame(0) : nullptr;
  if (!first || !viewCase->SetNumFrames(steps)) return false;
  for (int k = 1; k < steps; k++) {
    KxFrame* copy = first->Clone();
    if (!copy) return false;
    // The copy is handed to the case and not deleted here.
    viewCase->SetFrame(k, copy);
  }
  return true;
}

// A frame recomputes an item when the definition's change count differs from the one it
// was computed from. The swept copies counted their own change (the moved point or the
// new value): the case's definition counts as far, so that frames changing during the
// animation keep their swept items. Frame 0 computes its item once more, unchanged.
void KeepSweptItems(KxSceneItemDefinition& definition, int counter)
{
  while (definition.GetChangeCounter() < counter) definition.Touch();
}

// Last step of both sweeps, called once all copies hold their items. The control gets its
// animation frames before it is set running.
void StartSweep(MqView* view)
{
  view->ValidateCurrentFrame();
  KxAnimationControl* control = view->GetAnimationControl();
  control->CreateDefaultAnimationFrames();
  control->SetRunning(true);
}
}  // namespace

MqCMAnimation::MqCMAnimation() : MqCommandModule(0)
{
  SetClassName("MqCMAnimation");
}

MqCMAnimation::~MqCMAnimation() = default;

bool MqCMAnimation::GetParticipatingViews(const KxString& list, KxIntArray* ids)
{
  // Emptied before the checks, so that a false result leaves no old IDs in the list.
  ids->Free();
  MqView* active = GetActiveView(true);
  MqViewManager* views = GetViewManager();
  if (!active || !views) return false;
  ids->Add(active->GetID());
  const KxStringArray names = SplitViewNames(list);
  for (int i = 0; i < views->GetNumViews(); i++) {
    KxView* view = views->GetView(i);
    // The active view is already in the list and must not enter twice when it is also named. As
    // the loop runs over views, two views of one name both take part, a name typed twice adds its
    // view once, and an unknown name is passed over without an error.
    if (!view || ids->Find(view->GetID()) >= 0) continue;
    for (int k = 0; k < names.GetCount(); k++)
      if (view->GetName().Compare(names[k]) == 0) {
        ids->Add(view->GetID());
        break;
      }
  }
  return true;
}

// Shared end of Setup and SetupManual. They go on only at 256 and return any other result at once,
// which keeps the log line and the completion message for setups that worked.
int MqCMAnimation::FinishStateSetup(const KxIntArray& states, bool scaledRealTime,
                                    const KxString& views)
{
  KxIntArray ids;
  if (!GetParticipatingViews(views, &ids)) return 16;
  // GetParticipatingViews returns true only when there is a view manager, so the pointer needs no
  // test of its own.
  MqViewManager* manager = GetViewManager();
  if (!manager->SetupStateAnimation(states, scaledRealTime, ids))
    return ReportError(u"Error setting up animation. %s", u"");
  return 256;
}

int MqCMAnimation::Setup(int from, int to, int step, bool scaledRealTime, const KxString& views)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100229);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 16;
  if (!viewCase->GetDatabase()) return ReportError(u"No database in view.");
  KxIntArray occurrences;
  viewCase->GetStateIDs(&occurrences, true);
  // This is -1 for a case without occurrences. A negative end then stays -1, and the range test
  // below refuses it, since from cannot be both at least 0 and at most -1.
  const int last = occurrences.GetCount() - 1;
  if (to < 0) to = last;
  // The message counts occurrences from 1, as the log line does. The addition is done in 64 bits
  // because it would overflow an int at the largest value.
  if (from < 0 || from > to || to > last || step <= 0)
    return ReportError(u"Illegal animation range specified: %d to %d, skipby: %d",
                       int(int64_t(from) + 1), int(int64_t(to) + 1), step);
  KxIntArray states;
  // The 64-bit index can pass the int range, so a very large step ends the loop instead of
  // overflowing. From 0 to 9 by 4 this takes 0, 4 and 8.
  for (int64_t i = from; i <= to; i += step) states.Add(occurrences[int(i)]);
  // Adds the end when the step jumps over it, here 9 after 8, but not twice when the step lands on
  // it. The range test ensures that the loop has added at least one state, so the last entry
  // exists.
  if (states[states.GetCount() - 1] != occurrences[to]) states.Add(occurrences[to]);
  const int result = FinishStateSetup(states, scaledRealTime, views);
  if (result != 256) return result;
  // A negative end has been resolved by now: with ten occurrences, -1 has become 9 and is logged
  // as 10.
  LogCommandFormat(u"%d, %d, %d, %d, %s", from + 1, to + 1, step, scaledRealTime ? 1 : 0, ~views);
  return ReportInfo(u"Animation setup completed");
}

int MqCMAnimation::SetupManual(const KxString& names, bool scaledRealTime, const KxString& views)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100230);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 16;
  const KxDatabase* database = viewCase->GetDatabase();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!meta) return ReportError(u"No database in view.");
  KxStringArray pieces;
  KxString current;
  // Runs one place past the end with a blank standing in, so that the last name is added by the
  // same branch as the others. Quotes do not group words here, unlike in the list of views.
  for (int i = 0; i <= names.GetLength(); i++) {
    const char16_t c = i < names.GetLength() ? names[i] : u' ';
    if (c == u' ' || c == u'\t') {
      if (!current.IsBlank()) pieces.Add(current);
      current = KxString();
    } else {
      current += c;
    }
  }
  KxIntArray states;
  // The outer loop follows the database, so the states come in its order and not in the order
  // typed. A name typed twice adds its state once, and an unknown name is passed over.
  for (int i = 0; i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* state = meta->m_apStateInfo.GetAt(i);
    for (int k = 0; state && k < pieces.GetCount(); k++)
      if (state->m_sName.Compare(pieces[k]) == 0) {
        states.Add(state->m_iID);
        break;
      }
  }
  const int result = FinishStateSetup(states, scaledRealTime, views);
  if (result != 256) return result;
  LogCommandFormat(u"%s, %s, %s", ~names, scaledRealTime ? u"on" : u"off", ~views);
  return ReportInfo(u"Animation setup completed");
}

int MqCMAnimation::SetupModeShape(int steps, bool onlyPositive, bool bounce,
                                  bool interpolateScalars, const KxString& views)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100231);
  if (!IsProjectLoaded()) return 17;
  KxIntArray ids;
  if (!GetParticipatingViews(views, &ids)) return 16;
  // A single step is accepted here, while the sweeps need two.
  if (!IsStepCountAllowed(steps, 1)) return ReportError(u"Illegal number of steps specified");
  if (!GetViewManager()->SetupModeShapeAnimation(steps, onlyPositive, bounce, interpolateScalars,
                                                 ids))
    return ReportError(u"Error setting up animation. %s", u"");
  LogCommandFormat(u"%d, %s, %s, %s, %s", steps, onlyPositive ? u"on" : u"off",
                   bounce ? u"on" : u"off", interpolateScalars ? u"on" : u"off", ~views);
  return ReportInfo(u"Mode shape animation setup complete");
}

int MqCMAnimation::SetupParticleTrace(int steps, const KxString& views)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100232);
  if (!IsProjectLoaded()) return 17;
  KxIntArray ids;
  if (!GetParticipatingViews(views, &ids)) return 16;
  if (!IsStepCountAllowed(steps, 1)) return ReportError(u"Illegal number of steps specified");
  // No result is read from this call, so the setup counts as complete once the arguments have
  // passed.
  GetViewManager()->SetupParticleTraceAnimation(steps, ids);
  LogCommandFormat(u"%d, %s", steps, ~views);
  return ReportInfo(u"Particle trace animation setup complete");
}

int MqCMAnimation::SetupCutplane(const KxString& name, int steps, float delta)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100233);
  if (!IsProjectLoaded()) return 17;
  if (!IsStepCountAllowed(steps, 2)) return ReportError(u"Illegal number of steps specified");
  MqViewCase* viewCase = GetActiveViewCase(false);
  MqView* view = GetActiveView(false);
  if (!viewCase || !view) return ReportError(u"No active view or case");
  MqPropertiesObject* object = FindSweptItem(viewCase, 32, name);
  KxCutPlaneManager* planes = viewCase->GetCutPlaneManager();
  // A missing object, manager or plane leaves the index at -1, so one message covers all three.
  const int index = object && planes ? planes->FindCutPlaneIndex(object->GetID()) : -1;
  if (index < 0) return ReportError(u"Cutplane \"%s\" not found.", ~name);
  // A copy, so that the starting position stays fixed while the manager's own plane is touched
  // further down.
  const KxCutPlane named = *planes->GetCutPlane(index);
  KxVector step = named.GetNormal();
  const float length = step.Length();
  // Scales the normal to the length delta: (0, 0, 2) with a delta of 0.5 becomes (0, 0, 0.5). A
  // zero normal is left alone to avoid dividing by zero, and the plane then stays where it is in
  // every frame.
  if (length > 0.0f) step = step * (delta / length);
  // Frame 0, the template, first shows the case's cut planes as they are now.
  if (viewCase->GetNumFrames() > 0) viewCase->GetFrame(0)->UpdateCutPlanes(*planes, false, nullptr);
  // Must come after the update of frame 0, because the clones take over what that frame holds now.
  if (!CloneFirstFrame(viewCase, steps)) return ReportError(u"Error setting up animation. %s", u"");
  // Rises to the highest change count among the copies, which KeepSweptItems needs after the loop.
  int counter = named.GetChangeCounter();
  for (int k = 1; k < steps; k++) {
    // A manager with just this one plane makes the frame show it alone. It lives for a single
    // pass, so the frame must not keep a pointer to it.
    KxCutPlaneManager sweep;
    sweep.SetFrameSet(viewCase);
    const int at = sweep.Add(named.GetID());
    if (at < 0) return ReportError(u"Error setting up animation. %s", u"");
    KxCutPlane* copy = sweep.GetCutPlane(at);
    *copy = named;
    // Must follow the assignment, which would overwrite the point. The shift is taken from the
    // starting point and not from the previous frame, so rounding errors do not add up: from z = 1
    // with a step of 0.5, frame 3 lies at 2.5.
    copy->SetPoint(named.GetPoint() + step * float(k));
    counter = std::max(counter, copy->GetChangeCounter());
    viewCase->GetFrame(k)->UpdateCutPlanes(sweep, true, nullptr);
  }
  // Takes the manager's own plane, since touching the local copy would leave the case's definition
  // behind the frames.
  KeepSweptItems(*planes->GetCutPlane(index), counter);
  StartSweep(view);
  view->SetFrameSetAnimation(true);
  KxAnimationControl* control = view->GetAnimationControl();
  // The control is also told the plane, distance and frame count of the sweep; the isosurface
  // sweep passes on no such values.
  control->SetCutPlaneIndex(index);
  control->SetCutPlaneDistance(delta);
  control->SetCutPlaneNumFrames(steps);
  LogCommandFormat(u"%s, %d, %f", ~name, steps, delta);
  return ReportInfo(u"Cutplane animation setup complete");
}

int MqCMAnimation::SetupIsosurface(const KxString& name, int steps, float from, float to)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100234);
  if (!IsProjectLoaded()) return 17;
  if (!IsStepCountAllowed(steps, 2)) return ReportError(u"Illegal number of steps specified");
  MqViewCase* viewCase = GetActiveViewCase(false);
  MqView* view = GetActiveView(false);
  if (!viewCase || !view) return ReportError(u"No active view or case");
  MqPropertiesObject* object = FindSweptItem(viewCase, 64, name);
  KxIsoSurfaceManager* surfaces = viewCase->GetIsoSurfaceManager();
  const int index = object && surfaces ? surfaces->FindIsoSurfaceIndex(object->GetID()) : -1;
  if (index < 0) return ReportError(u"Isosurface \"%s\" not found.", ~name);
  const KxIsoSurface named = *surfaces->GetIsoSurface(index);
  // The frames span steps - 1 intervals, so the last one lands on the end value: 0 to 10 in 5
  // steps gives 2.5, 5, 7.5 and 10 for frames 1 to 4. Frame 0 keeps the surface's present value,
  // not the start value. A falling range works too, with a negative h.
  const float h = (to - from) / float(steps - 1);
  // Frame 0 has to show the present surfaces before it is cloned, as in the cutplane sweep.
  if (viewCase->GetNumFrames() > 0)
    viewCase->GetFrame(0)->UpdateIsoSurfaces(*surfaces, false, nullptr);
  if (!CloneFirstFrame(viewCase, steps)) return ReportError(u"Error setting up animation. %s", u"");
  int counter = named.GetChangeCounter();
  for (int k = 1; k < steps; k++) {
    KxIsoSurfaceManager sweep;
    sweep.SetFrameSet(viewCase);
    const int at = sweep.Add(named.GetID());
    if (at < 0) return ReportError(u"Error setting up animation. %s", u"");
    KxIsoSurface* copy = sweep.GetIsoSurface(at);
    *copy = named;
    // Set after the assignment, which would otherwise bring back the named surface's own value.
    copy->SetIsoValue(from + float(k) * h);
    counter = std::max(counter, copy->GetChangeCounter());
    viewCase->GetFrame(k)->UpdateIsoSurfaces(sweep, true, nullptr);
  }
  KeepSweptItems(*surfaces->GetIsoSurface(index), counter);
  StartSweep(view);
  LogCommandFormat(u"%s, %d, %f, %f", ~name, steps, from, to);
  return ReportInfo(u"Isosurface animation setup complete");
}

int MqCMAnimation::Start(bool forward)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100235);
  if (!IsProjectLoaded()) return 17;
  MqViewManager* views = GetViewManager();
  if (views) {
    // The direction is set before the start, so that the animation does not begin the wrong way.
    views->SetAnimationBackward(!forward);
    views->StartAnimation();
  }
  LogCommand(forward ? 1 : 0);
  return ReportInfo(u"Animation started");
}

int MqCMAnimation::Stop()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100236);
  if (!IsProjectLoaded()) return 17;
  if (MqViewManager* views = GetViewManager()) {
    // Read before the stop, which changes it. Stopping a running animation passes false and keeps
    // the frame; stopping again passes true, which goes back to the first one.
    const bool wasRunning = views->IsAnimationRunning();
    views->StopAnimation(!wasRunning);
  }
  LogCommand();
  return ReportInfo(u"Animation stopped");
}

int MqCMAnimation::Flipbook(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100237);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(false);
  if (!view) return ReportError(u"No active view");
  KxDrawContext* dc = view->GetDrawContext();
  KxFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
  KxRenderContext* rc = dc ? dc->GetRenderContext() : nullptr;
  // A flipbook can only have come from a draw context, so past this test dc is not null either.
  if (!flipbook || !KxFlipbookAnimation::CanUse(rc))
    return ReportError(u"Active view doesn't support flipbook animation");
  // A toggle starts from the view's own setting: a value of 2 with the setting on switches it off.
  const bool wanted = on == 0 || on == 1 ? on == 1 : !view->GetUseFlipbook();
  if (!wanted) {
    flipbook->SetEnabled(rc, false);
    dc->SetInvalid(true);
  }
  view->SetUseFlipbook(wanted);
  if (!flipbook->SetEnabled(rc, wanted)) {
    // A failed switch is undone in the flipbook and in the view's setting alike, so that the two
    // agree and the next toggle starts from off.
    flipbook->SetEnabled(rc, false);
    view->SetUseFlipbook(false);
    return ReportError(u"Error enabling flipbook animation");
  }
  view->GetAnimationControl()->RefreshFlipbookAnimation();
  LogCommandSwitch(wanted);
  return ReportInfo(u"Flipbook animation turned %s", wanted ? u"on" : u"off");
}
