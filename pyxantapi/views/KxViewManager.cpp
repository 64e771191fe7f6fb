/*
 * Keeps the list of views and runs commands over it: switching the current view, redrawing,
 * sharing settings and cameras, and stepping animations. The current view is kept as a list index,
 * whereas the view order and the targets are kept as IDs, which can outlive their views and are
 * matched against the list when used. AddView, RemoveView and SetView end in UpdateAnimationTimer,
 * which starts or stops the timer when the need for it changes. On expiry OnTimer advances the
 * target view, makes the other targets follow, shows the result and rearms the timer for the next
 * step.
 */
#include "KxViewManager.h"

#include "KxDrawContext.h"
#include "KxNavigationHandler.h"
#include "KxReplaceOwned_p.h"
#include "KxTimerControl.h"

KxViewManager::KxViewManager(KxDisplayManager* displayManager)
    : m_displayManager(displayManager), m_valueFormat("%g")
{
  SetClassName("KxViewManager");
  m_views.SetParent(this);
}

KxViewManager::~KxViewManager()
{
  // The control stops its timer as it goes, so no expiry follows the views.
  delete m_timerControl;
  m_timerControl = nullptr;
  m_valueFormat = KxString();
  m_targetIDs.Free();
  m_views.RemoveAll();
  m_viewOrder.Free();
}

// ---------------------------------------------------------------------------------------
// Views

KxView* KxViewManager::GetView(int index) const
{
  // The test also covers the -1 that m_currentIndex holds without a current view, so
  // GetCurrentView gives null then.
  if (index < 0 || index >= m_views.GetSize()) return nullptr;
  return m_views.GetAt(index);
}

int KxViewManager::AddView(KxView* view)
{
  if (!view || m_views.FindIndexByID(view->GetID()) >= 0) return -1;
  int index = m_views.Add(view);
  if (index < 0) {
    // Not held after all: the view must not point at a manager that does not own it.
    view->SetViewManager(nullptr);
    return -1;
  }
  // Without a current view the first in the list is taken. That need not be the view just added,
  // since removals can also reset the index to -1 while other views remain.
  if (m_currentIndex < 0) SetCurrentView(0, false);
  UpdateAnimationTimer();
  return index;
}

bool KxViewManager::RemoveView(KxView* view)
{
  if (!view) return false;
  int index = m_views.FindIndexByID(view->GetID());
  // Another view with the same ID (one the manager refused) is not this one to remove.
  if (index < 0 || m_views.GetAt(index) != view) return false;
  // The false keeps the list from destroying the view, which the caller owns from here on;
  // DeleteView relies on this and deletes it itself.
  m_views.RemoveAt(index, 1, false);
  view->SetViewManager(nullptr);
  // With three views and current index 2, removing one leaves two and resets the index to -1; a
  // current index of 1 would stay.
  if (m_currentIndex >= m_views.GetSize()) m_currentIndex = -1;
  UpdateAnimationTimer();
  return true;
}

bool KxViewManager::DeleteView(KxView* view)
{
  // RemoveView fails for a view that is not held, so such a view is not deleted and stays with the
  // caller.
  if (!RemoveView(view)) return false;
  delete view;
  return true;
}

bool KxViewManager::SetView(int index, KxView* view)
{
  if (index < 0 || index >= m_views.GetSize()) return false;
  m_views.SetAt(index, view);
  if (m_currentIndex < 0) SetCurrentView(0, false);
  UpdateAnimationTimer();
  return true;
}

void KxViewManager::RemoveAllViews()
{
  m_views.RemoveAll();
  m_currentIndex = -1;
  m_viewOrder.Free();
  UpdateAnimationTimer();
}

void KxViewManager::RemoveViewsFrom(int first)
{
  if (first < 0) first = 0;
  if (first < m_views.GetSize()) m_views.SetSize(first);
  if (m_currentIndex >= m_views.GetSize()) m_currentIndex = -1;
}

// ---------------------------------------------------------------------------------------
// Current view and target view

bool KxViewManager::SetCurrentView(int index, bool redraw)
{
  // Making the current view current again counts as a change, so that it is redrawn.
  bool changed = index == m_currentIndex;
  m_currentIndex = index;
  int count = m_views.GetSize();
  // A border marks the current view only among several; with a single view or the option off, the
  // views' border settings are left as they are.
  bool borders = count > 1 && m_showCurrentViewBorder;
  for (int i = 0; i < count; i++) {
    KxView* view = m_views.GetAt(i);
    if (!view) continue;
    bool current = i == m_currentIndex;
    if (view->IsCurrentView() != current) {
      view->SetIsCurrentView(current);
      changed = true;
    }
    if (borders && view->GetShowBorder() != current) {
      view->SetShowBorder(current);
      changed = true;
    }
  }
  KxView* view = GetView(m_currentIndex);
  if (view) {
    // Removing the ID before inserting it moves it to the front without a duplicate: the order 3,
    // 1, 2 becomes 2, 3, 1 when view 2 is made current.
    m_viewOrder.RemoveValue(view->GetID());
    m_viewOrder.Insert(0, view->GetID());
  }
  // The redraw depends on the borders too, but the return value does not: it reports a change even
  // when no redraw was requested.
  if (redraw && changed && borders) RedrawAll(false);
  return changed;
}

bool KxViewManager::SetCurrentViewByID(int id, bool redraw)
{
  int index = m_views.FindIndexByID(id);
  if (index < 0) return false;
  SetCurrentView(index, redraw);
  return true;
}

int KxViewManager::GetCurrentViewID() const
{
  KxView* view = GetCurrentView();
  return view ? view->GetID() : -1;
}

const KxIntArray& KxViewManager::GetViewIDsInOrder()
{
  // The order is rebuilt at each call, because RemoveView leaves the ID in it and AddView enters
  // none for a view that does not become current. With views 1, 2, 4 held, a stored order of 4, 9,
  // 2 becomes 4, 2, 1. The returned reference is to the member, so its content changes with later
  // calls.
  KxIntArray order;
  for (int i = 0; i < m_viewOrder.GetCount(); i++) {
    int id = m_viewOrder[i];
    if (m_views.FindIndexByID(id) >= 0) order.AddUnique(id);
  }
  for (int i = 0; i < m_views.GetSize(); i++)
    if (m_views.GetAt(i)) order.AddUnique(m_views.GetAt(i)->GetID());
  m_viewOrder = order;
  return m_viewOrder;
}

KxView* KxViewManager::GetTargetView() const
{
  KxView* current = GetCurrentView();
  // An empty target list admits any current view. With the preference off, or the current view not
  // among the targets, the fallback ID decides.
  if (m_preferCurrentView && current &&
      (m_targetIDs.GetCount() == 0 || m_targetIDs.Find(current->GetID()) >= 0))
    return current;
  return m_views.GetByID(m_fallbackTargetID);
}

void KxViewManager::SetTargetViewIDs(const KxIntArray& ids, int fallbackID)
{
  m_targetIDs = ids;
  // An empty list discards the fallback passed in. Otherwise a negative fallback means the first
  // target: 7, 3 with -1 gives 7.
  if (m_targetIDs.GetCount() == 0)
    m_fallbackTargetID = -1;
  else
    m_fallbackTargetID = fallbackID >= 0 ? fallbackID : m_targetIDs[0];
}

void KxViewManager::ClearTargetViewIDs()
{
  m_targetIDs.Free();
  m_fallbackTargetID = -1;
}

bool KxViewManager::IsTarget(const KxView* view) const
{
  return m_targetIDs.GetCount() == 0 || m_targetIDs.Find(view->GetID()) >= 0;
}

// ---------------------------------------------------------------------------------------
// Drawing

void KxViewManager::SelectViews(const KxIntArray* list, bool byID, KxIntArray& indices) const
{
  indices.Free();
  if (!list) {
    indices.SetSequence(m_views.GetSize());
    return;
  }
  for (int i = 0; i < list->GetCount(); i++) {
    int index = byID ? m_views.FindIndexByID((*list)[i]) : (*list)[i];
    // Dropped entries leave no gap, and duplicates are kept: 0, 5, 0 with three views gives 0, 0,
    // so that view is handled twice.
    if (index >= 0 && index < m_views.GetSize()) indices.Add(index);
  }
}

void KxViewManager::RedrawAll(bool now)
{
  RedrawViews(nullptr, false, now);
}

void KxViewManager::RedrawViews(const KxIntArray* list, bool byID, bool now)
{
  KxIntArray indices;
  SelectViews(list, byID, indices);
  for (int i = 0; i < indices.GetCount(); i++)
    if (KxView* view = m_views.GetAt(indices[i])) view->Redraw(now);
}

void KxViewManager::RedrawViewsShowingFrameSet(int frameSetID, bool now)
{
  for (int i = 0; i < m_views.GetSize(); i++) {
    KxView* view = m_views.GetAt(i);
    if (view && view->GetFrameSetByID(frameSetID)) view->Redraw(now);
  }
}

bool KxViewManager::DrawViews(const KxIntArray* list, bool byID, bool draw, bool swap,
                              bool interruptible)
{
  KxIntArray indices;
  SelectViews(list, byID, indices);
  if (draw)
    for (int i = 0; i < indices.GetCount(); i++) {
      KxView* view = m_views.GetAt(indices[i]);
      if (!view || !view->HasRenderContext() || view->IsDrawingDisabled()) continue;
      // The result of Draw counts only for interruptible drawing. Returning here skips the swap
      // loop below, so the views drawn so far are not swapped by this call.
      if (!view->Draw(true, interruptible) && interruptible) return false;
    }
  if (swap)
    for (int i = 0; i < indices.GetCount(); i++) {
      KxView* view = m_views.GetAt(indices[i]);
      if (!view || !view->HasRenderContext() || view->IsDrawingDisabled()) continue;
      if (!view->IsCurrentFrameSetBlocked()) view->SwapBuffers(false);
    }
  return true;
}

// ---------------------------------------------------------------------------------------
// Settings handed to every view

void KxViewManager::SetBorderColor(const unsigned char* rgb)
{
  for (int i = 0; i < 3; i++) m_borderColor[i] = rgb[i];
  for (int i = 0; i < m_views.GetSize(); i++)
    if (m_views.GetAt(i)) m_views.GetAt(i)->SetBorderColor(m_borderColor);
}

void KxViewManager::SetBorderWidth(int width)
{
  m_borderWidth = width;
  for (int i = 0; i < m_views.GetSize(); i++)
    if (m_views.GetAt(i)) m_views.GetAt(i)->SetBorderWidth(width);
}

// ---------------------------------------------------------------------------------------
// Content of all views

void KxViewManager::ClearViews()
{
  for (int i = 0; i < m_views.GetSize(); i++)
    if (KxView* view = m_views.GetAt(i)) {
      view->RemoveFrameSets(0);
      view->RemovePlots(0);
    }
}

void KxViewManager::RemoveAllFrameSets()
{
  for (int i = 0; i < m_views.GetSize(); i++)
    if (KxView* view = m_views.GetAt(i)) {
      view->RemoveFrameSets(0);
      view->SetCurrentFrameIndex(-1, -1);
    }
}

void KxViewManager::SetCurrentFrameByID(int frameID, bool now)
{
  for (int i = 0; i < m_views.GetSize(); i++) {
    KxView* view = m_views.GetAt(i);
    if (!view) continue;
    // The flag ends both inner loops at the first match, so each view is redrawn at most once; a
    // view without the frame keeps its current one.
    bool found = false;
    for (int s = 0; s < view->GetNumFrameSets() && !found; s++)
      for (int f = 0; f < view->GetNumFrames(s) && !found; f++) {
        KxFrame* frame = view->GetFrame(s, f);
        if (frame && frame->GetID() == frameID) {
          view->SetCurrentFrameIndex(s, f);
          view->Redraw(now);
          found = true;
        }
      }
  }
}

void KxViewManager::CreateDefaultAnimations(int frameSetID)
{
  for (int i = 0; i < m_views.GetSize(); i++) {
    KxView* view = m_views.GetAt(i);
    // A frame set ID of -1 selects every view.
    if (view && (frameSetID == -1 || view->GetFrameSetByID(frameSetID)))
      view->CreateDefaultAnimation();
  }
}

void KxViewManager::FitAllViews()
{
  for (int i = 0; i < m_views.GetSize(); i++)
    if (KxView* view = m_views.GetAt(i)) view->FitToView(false);
}

void KxViewManager::ValidateCurrentFrames(int)
{
  for (int i = 0; i < m_views.GetSize(); i++)
    if (KxView* view = m_views.GetAt(i)) view->ValidateCurrentFrame();
}

void KxViewManager::SyncCameras(KxView* source)
{
  if (!source || !source->GetNavigationHandler()) return;
  KxNavigationHandler* from = source->GetNavigationHandler();
  for (int i = 0; i < m_views.GetSize(); i++) {
    KxView* view = m_views.GetAt(i);
    if (!view || view == source || !view->HasRenderContext()) continue;
    KxNavigationHandler* to = view->GetNavigationHandler();
    if (!to) continue;
    // The repaint draws as the source does (simplified while it is being navigated);
    // afterwards the view keeps only the camera.
    int moveAsMode = view->GetViewSettings().GetMoveAsMode();
    bool navigating = to->IsNavigating();
    view->GetViewSettings().SetMoveAsMode(source->GetViewSettings().GetMoveAsMode());
    to->SetNavigating(from->IsNavigating());
    to->SetViewMatrix(from->GetViewMatrix());
    to->SetZoomFactor(from->GetZoomFactor());
    // The repaint has to happen at once: a deferred one would run after the two restoring calls
    // below and draw with the view's own mode.
    view->Redraw(true);
    view->GetViewSettings().SetMoveAsMode(moveAsMode);
    to->SetNavigating(navigating);
  }
}

// ---------------------------------------------------------------------------------------
// Animation timer

void KxViewManager::SetTimerControl(KxTimerControl* control)
{
  // Passing the installed control again leaves it running; only a control about to be replaced is
  // stopped.
  if (control != m_timerControl && m_timerControl) m_timerControl->Stop();
  KxReplaceOwned(m_timerControl, control);
}

void KxViewManager::StopTimer()
{
  if (m_timerControl) m_timerControl->Stop();
}

void KxViewManager::UpdateAnimationTimer()
{
  bool running = false;
  for (int i = 0; i < m_views.GetSize() && !running; i++) {
    KxView* view = m_views.GetAt(i);
    running = view && view->GetAnimationControl()->IsRunning();
  }
  // Only a change of state reaches the control. Otherwise each added or removed view would start a
  // running timer anew and could delay its next expiry.
  if (running == m_timerActive) return;
  if (m_timerControl) {
    if (running)
      m_timerControl->Start();
    else
      m_timerControl->Stop();
  }
  m_timerActive = running;
}

void KxViewManager::RearmTimer()
{
  // The timer fires once per start, so each step has to start it again; once m_timerActive is
  // false the chain of steps ends here.
  if (m_timerActive && m_timerControl) m_timerControl->Start();
}

bool KxViewManager::OnTimer()
{
  if (m_views.GetSize() == 0) return false;
  KxView* target = GetTargetView();
  // Without a target nothing can be stepped, but the timer goes on so that stepping resumes when a
  // target is found again. Without views, above, it is not rearmed.
  if (!target) {
    RearmTimer();
    return false;
  }
  KxIntArray listed;
  KxAnimationControl* control = target->GetAnimationControl();
  if (control->UpdateAnimation(nullptr)) listed.Add(m_views.FindIndexByID(target->GetID()));
  int c = control->GetCurrentAnimationFrameIndex();
  int s = control->GetCurrentFrameNumber();
  bool navigating = false;
  for (int i = 0; i < m_views.GetSize(); i++) {
    KxView* view = m_views.GetAt(i);
    if (!view || view == target) continue;
    if (!IsTarget(view)) continue;
    KxAnimationControl* follower = view->GetAnimationControl();
    // A follower takes over the frame number only if it differs and the target's animation index
    // exists in it: at index 7, a follower with 5 animation frames is left alone.
    if (follower->GetCurrentFrameNumber() != s && c < follower->GetNumAnimationFrames()) {
      follower->SetCurrentFrameNumber(s);
      listed.Add(i);
    } else {
      // A view that did not step is still repainted if one of its plots shows marker lines; the
      // break lists it once however many such plots it has.
      for (int p = 0; p < view->GetNumPlots(); p++) {
        KxPlot* plot = view->GetPlot(p);
        if (plot && plot->GetShowMarkerLines()) {
          listed.Add(i);
          break;
        }
      }
    }
    KxNavigationHandler* handler = view->GetNavigationHandler();
    if (handler && handler->IsNavigating()) navigating = true;
  }
  if (navigating) {
    // The window system repaints the listed views once the navigation lets it.
    for (int k = 0; k < listed.GetCount(); k++)
      if (KxView* view = GetView(listed[k])) view->Redraw(false);
  } else {
    // All views are drawn before any is swapped, so that they show the new step together.
    for (int k = 0; k < listed.GetCount(); k++) {
      KxView* view = GetView(listed[k]);
      if (view && view->HasRenderContext() && !view->IsDrawingDisabled()) view->Draw(true, false);
    }
    for (int k = 0; k < listed.GetCount(); k++) {
      KxView* view = GetView(listed[k]);
      if (view && view->HasRenderContext() && !view->IsDrawingDisabled() &&
          !view->IsCurrentFrameSetBlocked())
        view->SwapBuffers(false);
    }
  }
  RearmTimer();
  return listed.GetCount() > 0;
}

// ---------------------------------------------------------------------------------------
// User input

bool KxViewManager::IsUserInputPending(void*)
{
  return false;
}

bool KxViewManager::CheckUserInput(void* context)
{
  return m_inputCallback ? m_inputCallback(context) : IsUserInputPending(context);
}

bool KxViewManager::SetValueFormat(const KxString& format)
{
  int conversions = 0;
  if (format.IsNull() || !KxIsSingleFloatFormat(format, &conversions) || conversions != 1)
    return false;
  m_valueFormat = format;
  return true;
}

KxView* KxViewManager::GetAnimationView() const
{
  KxView* view = GetCurrentView();
  return view ? view : GetView(0);
}
