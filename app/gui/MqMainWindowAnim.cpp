// The Animation menu and toolbar: the set-up dialogs, clearing an animation, the
// animation settings, playback and the current-frame widget. Play, play backward, stop
// and the flip-book go through the animation commands and are logged; stepping, cycling
// and choosing a frame go to the view manager directly.
#include <QKeySequence>
#include <QMenuBar>
#include <cfloat>

#include "KxAnimationControl.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDrawContext.h"
#include "KxCutPlaneManager.h"
#include "KxFlipbookAnimation.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxParticleTraceManager.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "MqAnimCurrFrameTBWidget.h"
#include "MqAnimSetup.h"
#include "MqCMAnimation.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqPropertiesWidget.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// Null when there is no command handler. The playback slots test the result, so a click without a
// handler does nothing.
MqCMAnimation* MqAnimModule()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  return handler ? &handler->GetAnimationModule() : nullptr;
}

// The active view's animation control when its animation has more than one frame.
KxAnimationControl* MqPlayableControl()
{
  MqView* view = MqGetActiveView();
  KxAnimationControl* control = view ? view->GetAnimationControl() : nullptr;
  // A control with one frame counts as nothing to play: 1 > 1 is false, so the result is null.
  // Callers therefore need a single null test to cover no view, no control and too few frames.
  return control && control->GetTotalNumFrames() > 1 ? control : nullptr;
}

// Finds the flip-book through the active view's draw context. The context is handed out as well,
// null included, unless the caller passes null because it has no use for it. A non-null result
// implies a non-null context, and slotAnimFlipbookAnimation_R depends on that.
KxFlipbookAnimation* MqActiveFlipbook(KxDrawContext** context)
{
  MqView* view = MqGetActiveView();
  KxDrawContext* dc = view ? view->GetDrawContext() : nullptr;
  if (context) *context = dc;
  return dc ? dc->GetFlipbookAnimation() : nullptr;
}

const Qt::WindowFlags kMqAnimSetupFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

}  // namespace

// Builds the actions from a table, then puts the same action objects in the menu and in the
// toolbar. One enabled state and one check mark therefore serve both places. The actions must
// exist before either container is filled, and the frame widget before its signal is connected.
void MqMainWindow::CreateAnimationMenu()
{
  // One action to make. The member field is the address of the window's own pointer, so the loop
  // can store the new action there. A null icon, slot or refresh means that the loop leaves that
  // part out.
  struct Row {
    KxQAction** member;
    const char* menuText;
    const char* text;
    int key;
    bool toggle;
    const KxQIconSetRef* icon;
    void (MqMainWindow::*slot)();
    // Null for stepping, playing, stopping and cycling: those six get their state together from
    // slotRefreshAnimStateButtons.
    void (MqMainWindow::*refresh)();
  };
  const Row rows[] = {
      {&m_pAnimSetupAction, "Animation &Setup...", "Animation Setup", 0, false, &kMqIconSet4_8,
       &MqMainWindow::slotAnimAnimationSetup, &MqMainWindow::slotAnimAnimationSetup_R},
      {&m_pAnimModeShapeSetupAction, "&Mode Shape Animation Setup...", "Mode Shape Animation Setup",
       0, false, &kMqIconSet4_9, &MqMainWindow::slotAnimModeShapeSetup,
       &MqMainWindow::slotAnimModeShapeSetup_R},
      {&m_pAnimParticleTraceSetupAction, "&Particle Trace Animation Setup...",
       "Particle Trace Animation Setup", 0, false, &kMqIconSet4_9,
       &MqMainWindow::slotAnimParticleTraceSetup, &MqMainWindow::slotAnimParticleTraceSetup_R},
      {&m_pAnimCutplaneSetupAction, "&Cutplane Animation Setup...", "Cutplane Animation Setup", 0,
       false, &kMqIconSet4_8, &MqMainWindow::slotAnimCutplaneSetup,
       &MqMainWindow::slotAnimCutplaneSetup_R},
      {&m_pAnimClearAction, "&Clear Animation", "Clear Animation", 0, false, nullptr,
       &MqMainWindow::slotAnimClearAnimation, &MqMainWindow::slotAnimClearAnimation_R},
      {&m_pAnimSettingsAction, "&Animation Settings...", "Animation Settings", 0, false, nullptr,
       &MqMainWindow::slotAnimSettings, &MqMainWindow::slotAnimSettings_R},
      {&m_pAnimStepBwdAction, "Step &Backward", "Step Backward", Qt::CTRL + Qt::ALT + Qt::Key_B,
       false, &kMqIconSet4_10, &MqMainWindow::slotAnimStepBwd, nullptr},
      {&m_pAnimPlayBwdAction, "Play Back&ward", "Play Backward", 0, true, &kMqIconSet4_11,
       &MqMainWindow::slotAnimPlayBwd, nullptr},
      {&m_pAnimStopAction, "S&top", "Stop", Qt::CTRL + Qt::ALT + Qt::Key_S, false, &kMqIconSet4_12,
       &MqMainWindow::slotAnimStop, nullptr},
      {&m_pAnimPlayAction, "&Play", "Play", Qt::CTRL + Qt::ALT + Qt::Key_Space, true,
       &kMqIconSet5_0, &MqMainWindow::slotAnimPlay, nullptr},
      {&m_pAnimStepFwdAction, "Step &Forward", "Step Forward", Qt::CTRL + Qt::ALT + Qt::Key_F,
       false, &kMqIconSet5_1, &MqMainWindow::slotAnimStepFwd, nullptr},
      {&m_pAnimCycleAction, "&Cycle Animation", "Cycle Animation", 0, true, &kMqIconSet5_2, nullptr,
       nullptr},
      {&m_pAnimFlipbookAction, "F&lipbook Animation", "Flipbook Animation", 0, true, &kMqIconSet5_3,
       &MqMainWindow::slotAnimFlipbookAnimation, &MqMainWindow::slotAnimFlipbookAnimation_R},
  };
  for (const Row& row : rows) {
    // A key of 0 means no shortcut and gives an empty sequence; Qt::CTRL + Qt::ALT + Qt::Key_F
    // gives Ctrl+Alt+F.
    const QKeySequence key = row.key ? QKeySequence(row.key) : QKeySequence();
    // The icon pointer is dereferenced only in the second branch, so a row without a picture needs
    // the constructor that takes none.
    auto* action =
        !row.icon ? new KxQAction(tr(row.text), tr(row.menuText), key, this, nullptr, row.toggle)
                  : new KxQAction(tr(row.text), KxQGetIconSet(*row.icon), tr(row.menuText), key,
                                  this, nullptr, row.toggle);
    // QAction emits triggered when the user activates it, not when code changes its check mark.
    // The slots take no argument, so Play and Play Backward do not read the mark that the click
    // has just flipped.
    if (row.slot) connect(action, &QAction::triggered, this, row.slot);
    if (row.refresh) connect(action, &KxQAction::signalRefreshState, this, row.refresh);
    *row.member = action;
  }
  // Cycling is connected by hand because its slot needs the new on or off value. Unlike triggered,
  // toggled is also emitted when code changes the mark, which is why the refresh uses SetOnQuietly
  // instead of setChecked.
  connect(m_pAnimCycleAction, &QAction::toggled, this, &MqMainWindow::slotAnimCycle);

  m_pAnimPopup = new KxQPopupMenu(this, "Animation");
  m_pAnimPopup->setTitle(tr("&Animation"));
  for (KxQAction* action :
       {m_pAnimSetupAction, m_pAnimModeShapeSetupAction, m_pAnimParticleTraceSetupAction,
        m_pAnimCutplaneSetupAction, m_pAnimClearAction, m_pAnimSettingsAction})
    action->addTo(m_pAnimPopup);
  m_pAnimPopup->addSeparator();
  for (KxQAction* action : {m_pAnimStepBwdAction, m_pAnimPlayBwdAction, m_pAnimStopAction,
                            m_pAnimPlayAction, m_pAnimStepFwdAction})
    action->addTo(m_pAnimPopup);
  m_pAnimPopup->addSeparator();
  m_pAnimCycleAction->addTo(m_pAnimPopup);
  m_pAnimFlipbookAction->addTo(m_pAnimPopup);
  // The playback actions have no refresh slot of their own, so their state is brought up to date
  // just before the menu appears.
  connect(m_pAnimPopup, &QMenu::aboutToShow, this, &MqMainWindow::slotRefreshAnimStateButtons);
  menuBar()->addMenu(m_pAnimPopup);

  m_pAnimToolBar = new KxQToolBar(tr("Animation Toolbar"), this, this, false, "Animation Toolbar");
  m_pAnimSetupAction->addTo(m_pAnimToolBar);
  m_pAnimToolBar->addSeparator();
  for (KxQAction* action : {m_pAnimStepBwdAction, m_pAnimPlayBwdAction, m_pAnimStopAction,
                            m_pAnimPlayAction, m_pAnimStepFwdAction})
    action->addTo(m_pAnimToolBar);
  m_pAnimCurrFrameTBWidget =
      new MqAnimCurrFrameTBWidget(m_pAnimToolBar, "m_pAnimCurrFrameTBWidget");
  m_pAnimToolBar->addWidget(m_pAnimCurrFrameTBWidget);
  m_pAnimToolBar->addSeparator();
  m_pAnimCycleAction->addTo(m_pAnimToolBar);
  m_pAnimFlipbookAction->addTo(m_pAnimToolBar);
  // The toolbar's refresh signal drives two slots: one for the buttons it shares with the menu,
  // one for the frame widget that exists only here.
  connect(m_pAnimToolBar, &KxQToolBar::signalRefreshState, this,
          &MqMainWindow::slotRefreshAnimStateButtons);
  connect(m_pAnimToolBar, &KxQToolBar::signalRefreshState, this,
          &MqMainWindow::slotRefreshAnimCurrFrameTBWidget);
  connect(m_pAnimCurrFrameTBWidget, &MqAnimCurrFrameTBWidget::signalCurrFrameChangedByUser, this,
          &MqMainWindow::slotAnimSetCurrAnimFrame);
}

// Runs one set-up dialog modally and tells whether it was accepted. The dialog lives on the stack
// and is destroyed on return, so nothing may keep a pointer to it. The template is defined in this
// source file, so the calls that instantiate it belong here too.
template <class Dialog>
bool MqMainWindow::RunAnimSetupDialog(const char* name)
{
  Dialog dialog(this, name, true, kMqAnimSetupFlags);
  return dialog.exec() == QDialog::Accepted;
}

void MqMainWindow::slotAnimAnimationSetup()
{
  MqAnimSetup dialog(this, "pAnimSetup", true, kMqAnimSetupFlags);
  // The dialog object outlives exec(), so its settings can still be applied after it has closed.
  // Cancelling skips the apply step.
  if (dialog.exec() == QDialog::Accepted) dialog.slotApply();
}

void MqMainWindow::slotAnimModeShapeSetup()
{
  RunAnimSetupDialog<MqAnimSetupModeShape>("pAnimSetupModeShape");
}

void MqMainWindow::slotAnimParticleTraceSetup()
{
  RunAnimSetupDialog<MqAnimSetupParticleTrace>("pAnimSetupParticleTrace");
}

void MqMainWindow::slotAnimCutplaneSetup()
{
  RunAnimSetupDialog<MqAnimSetupCutplane>("pAnimSetupCutplane");
}

// Takes the view back from an animation to a single state. Playback stops before the frames are
// removed, the generator then rebuilds the display model for the state that was shown, and the
// redraw comes last. With a view but no case, the generator part is skipped and the rest still
// runs.
void MqMainWindow::slotAnimClearAnimation()
{
  MqView* view = MqGetActiveView();
  if (!view) return;
  KxAnimationControl* control = view->GetAnimationControl();
  control->SetRunning(false);
  control->RemoveAllAnimationFrames();
  view->SetFrameSetAnimation(false);
  // Read before the generator rebuilds the display model, so that the index still refers to the
  // frames the case has now.
  const int frameIndex = view->GetCurrentFrameIndex().frameIndex;
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (generator) {
    generator->SetNumModeShapeFrames(0);
    // The state that was visible; an index the case no longer has counts as none.
    const KxFrame* frame = frameIndex >= 0 && frameIndex < viewCase->GetNumFrames()
                               ? viewCase->GetFrame(frameIndex)
                               : nullptr;
    // The state ID comes from the frame, not from its index. With 3 frames and index 5, the test 5
    // < 3 fails, frame is null and -1 is passed, as it is for a negative index.
    generator->SetStateID(frame ? frame->GetStateID() : -1);
    generator->GenerateDisplayModel(nullptr, -1, false, false);
    view->ValidateCurrentFrame();
  }
  // The position is fetched again because the code above may have changed it since frameIndex was
  // read. Only the particle trace time is replaced, by the largest float; the other fields go back
  // as they were.
  KxFrameRef position = view->GetCurrentFrameIndex();
  position.particleTraceTime = FLT_MAX;
  view->SetCurrentFrame(position);
  view->Redraw(false);
}

// Brings up the view's settings: the workspace page first, then the active view is selected, the
// selection change is announced, and last the property page is shown. Each helper is tested
// separately, so a missing one skips its own step and not the others.
void MqMainWindow::slotAnimSettings()
{
  MqUILink* link = MqGetUILink();
  if (link) link->ShowProjectWorkspacePage(1);
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetViewModule().ActiveSelect();
  if (link) link->ObjectSelectionChanged(256);
  if (m_pProperties) m_pProperties->ShowPropertyPage(1);
}

void MqMainWindow::slotAnimStepBwd()
{
  if (MqViewManager* views = MqGetViewManager()) views->StepAnimation(false);
}

void MqMainWindow::slotAnimPlayBwd()
{
  // False plays backward and true forward, the same sense as in StepAnimation.
  if (MqCMAnimation* module = MqAnimModule()) module->Start(false);
}

void MqMainWindow::slotAnimStop()
{
  if (MqCMAnimation* module = MqAnimModule()) module->Stop();
}

void MqMainWindow::slotAnimPlay()
{
  if (MqCMAnimation* module = MqAnimModule()) module->Start(true);
}

void MqMainWindow::slotAnimStepFwd()
{
  if (MqViewManager* views = MqGetViewManager()) views->StepAnimation(true);
}

void MqMainWindow::slotAnimCycle(bool on)
{
  if (MqViewManager* views = MqGetViewManager()) views->SetCycleAnimation(on);
}

// Switches the flip-book to the opposite of its current state. The state is read from the
// flip-book itself, not from the action's check mark: enabled sends 0, disabled sends 1. A view
// without a flip-book also sends 0, and without a view no command is sent.
void MqMainWindow::slotAnimFlipbookAnimation()
{
  if (!MqGetActiveView()) return;
  const KxFlipbookAnimation* flipbook = MqActiveFlipbook(nullptr);
  const bool on = flipbook && !flipbook->IsEnabled();
  if (MqCMAnimation* module = MqAnimModule()) module->Flipbook(on ? 1 : 0);
}

void MqMainWindow::slotAnimSetCurrAnimFrame(int frame)
{
  MqViewManager* views = MqGetViewManager();
  if (!views) return;
  // Playback is stopped before the jump; a running animation would otherwise move on from the
  // frame the user has just chosen.
  views->StopAnimation(false);
  views->GoToAnimationFrame(frame);
}

void MqMainWindow::slotAnimAnimationSetup_R()
{
  MqViewCase* viewCase = MqGetActiveView() ? MqGetActiveViewCase() : nullptr;
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // An animation over states needs at least two of them: with one state, 1 > 1 is false and the
  // action is disabled.
  m_pAnimSetupAction->setEnabled(meta && meta->m_apStateInfo.GetSize() > 1);
}

// Mode shape animation is offered for exactly one generated frame that has a displacement result.
// A negative result ID counts as no result.
void MqMainWindow::slotAnimModeShapeSetup_R()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  const KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  m_pAnimModeShapeSetupAction->setEnabled(generator && generator->GetNumFrames() == 1 &&
                                          generator->GetDisplacementResultID() >= 0);
}

// One particle trace is enough here, unlike the state animation, which needs two states.
void MqMainWindow::slotAnimParticleTraceSetup_R()
{
  MqViewCase* viewCase = MqGetActiveView() ? MqGetActiveViewCase() : nullptr;
  const KxParticleTraceManager* traces = viewCase ? viewCase->GetParticleTraceManager() : nullptr;
  m_pAnimParticleTraceSetupAction->setEnabled(traces && traces->GetNumParticleTraces() > 0);
}

void MqMainWindow::slotAnimCutplaneSetup_R()
{
  MqViewCase* viewCase = MqGetActiveView() ? MqGetActiveViewCase() : nullptr;
  const KxCutPlaneManager* planes = viewCase ? viewCase->GetCutPlaneManager() : nullptr;
  m_pAnimCutplaneSetupAction->setEnabled(planes && planes->GetNumCutPlanes() > 0);
}

void MqMainWindow::slotAnimClearAnimation_R()
{
  MqView* view = MqGetActiveView();
  // One remaining frame is enough for clearing, while playback needs more than one. An animation
  // too short to play can therefore still be cleared.
  m_pAnimClearAction->setEnabled(view && MqGetActiveViewCase() &&
                                 view->GetAnimationControl()->GetNumAnimationFrames() > 0);
}

void MqMainWindow::slotAnimSettings_R()
{
  m_pAnimSettingsAction->setEnabled(MqGetActiveView() && MqGetActiveViewCase());
}

void MqMainWindow::slotAnimFlipbookAnimation_R()
{
  KxDrawContext* dc = nullptr;
  const KxFlipbookAnimation* flipbook = MqActiveFlipbook(&dc);
  // The context is dereferenced only after the flip-book test, since a flip-book is found only
  // through a context. The check mark below does not depend on CanUse.
  m_pAnimFlipbookAction->setEnabled(flipbook &&
                                    KxFlipbookAnimation::CanUse(dc->GetRenderContext()));
  m_pAnimFlipbookAction->SetOnQuietly(flipbook && flipbook->IsEnabled());
}

// Sets the six playback actions from the control. A null control disables them and clears their
// marks, so a menu opened without an animation shows nothing as playing.
void MqMainWindow::slotRefreshAnimStateButtons()
{
  const KxAnimationControl* control = MqPlayableControl();
  for (KxQAction* action : {m_pAnimStepBwdAction, m_pAnimPlayBwdAction, m_pAnimStopAction,
                            m_pAnimPlayAction, m_pAnimStepFwdAction, m_pAnimCycleAction})
    action->setEnabled(control != nullptr);
  const bool running = control && control->IsRunning();
  // Direction 1 means backward. Running with direction 1 marks Play Backward alone, running with
  // another value marks Play alone, and a stopped control marks neither.
  const bool backward = control && control->GetAnimationDirection() == 1;
  m_pAnimPlayAction->SetOnQuietly(running && !backward);
  m_pAnimPlayBwdAction->SetOnQuietly(running && backward);
  m_pAnimCycleAction->SetOnQuietly(control && control->GetCycle());
}

void MqMainWindow::slotRefreshAnimCurrFrameTBWidget()
{
  if (!m_pAnimCurrFrameTBWidget) return;
  const KxAnimationControl* control = MqPlayableControl();
  m_pAnimCurrFrameTBWidget->setEnabled(control != nullptr);
  // Without a playable control the widget is set to 0 frames and frame 0, so it keeps no numbers
  // from the view shown before.
  m_pAnimCurrFrameTBWidget->SetNumFrames(control ? control->GetTotalNumFrames() : 0);
  m_pAnimCurrFrameTBWidget->SetCurrentFrame(control ? control->GetCurrentFrameNumber() : 0);
}
