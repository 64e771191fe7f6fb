// The View menu and its two toolbars: the overlays of the active view, projection and
// navigation, the rotation point, fitting and viewing directions, the viewport layouts,
// full screen and stereo. Nearly every entry runs the view command the typed command
// runs, so it is logged and reports like it.
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <initializer_list>

#include "KxAxisCross.h"
#include "KxDrawContext.h"
#include "KxDropShadow.h"
#include "KxFrameSet.h"
#include "KxCutPlaneManager.h"
#include "KxInfoBox.h"
#include "KxNavigationCube.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "KxSideBySideStereo.h"
#include "KxString.h"
#include "KxVector.h"
#include "KxViewSettings.h"
#include "MqCMCutplane.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqMainWindowViewState.h"
#include "MqObjectClass.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "MqViewports.h"

namespace {

// The View object class's overlay switches, in menu order.
struct MqViewOverlayRow {
  const char* menuText;
  const char* tip;
  // This number selects the getter in MqViewOverlayShown and is also what MqViewOverlayApply
  // sends, so reading and switching have to use the same one.
  int property;
  const char* name;
  // Runs with the new checked state when the entry is toggled.
  void (MqMainWindow::*slot)(bool);
  // Runs when the entry is asked to bring its enabled and checked state up to date with the active
  // view.
  void (MqMainWindow::*refresh)();
};

// The row order is part of the contract: row i becomes m_pViewDisplayActions[i], and the refresh
// slots address these by fixed index. Row 6, the navigation cube, is refreshed through index 6
// with property 660, so moving a row means changing those indices too.
const MqViewOverlayRow kMqViewOverlayRows[8] = {
    {"Description", "Toggle Description on/off", 616, "m_pViewDescriptionAction",
     &MqMainWindow::slotViewDescription, &MqMainWindow::slotViewDescription_R},
    {"Frame Number", "Toggle Frame Number on/off", 624, "m_pViewFrameNumberAction",
     &MqMainWindow::slotViewFrameNumber, &MqMainWindow::slotViewFrameNumber_R},
    {"State Info", "Toggle State Info on/off", 617, "m_pViewStateInfoAction",
     &MqMainWindow::slotViewStateInfo, &MqMainWindow::slotViewStateInfo_R},
    {"Info Box", "Toggle Info Box on/off", 618, "m_pViewInfoBoxAction",
     &MqMainWindow::slotViewInfoBox, &MqMainWindow::slotViewInfoBox_R},
    {"Legend", "Toggle Legend on/off", 619, "m_pViewLegendAction", &MqMainWindow::slotViewLegend,
     &MqMainWindow::slotViewLegend_R},
    {"Axis", "Toggle Axis on/off", 620, "m_pViewAxisAction", &MqMainWindow::slotViewAxis,
     &MqMainWindow::slotViewAxis_R},
    {"Navigation Cube", "Toggle Navigation Cube on/off", 660, "m_pViewNavCubeAction",
     &MqMainWindow::slotViewNavCube, &MqMainWindow::slotViewNavCube_R},
    {"Drop Shadow", "Toggle Drop Shadow on/off", 650, "m_pViewDropShadowAction",
     &MqMainWindow::slotViewDropShadow, &MqMainWindow::slotViewDropShadow_R},
};

// The six layouts: the argument of "view viewportcfg" and the viewports' configuration code.
struct MqViewportRow {
  const char* menuText;
  // The text handed to the viewport command when the entry is chosen.
  const char16_t* argument;
  // The code the viewports report back. It is compared with their current configuration and is not
  // the row index.
  int configuration;
  const KxQIconSetRef* icon;
};

// Row i belongs to m_pViewViewportActions[i]. Choosing the fourth row sends "3V", and the entry is
// shown as checked once the viewports report 4. The codes have gaps, so a configuration of 5 or 7
// leaves all six entries unchecked.
const MqViewportRow kMqViewportRows[6] = {
    {"One Viewport", u"1", 1, &kMqIconSet3_12},     {"Two Viewports", u"2V", 2, &kMqIconSet3_13},
    {"Two Viewports", u"2H", 3, &kMqIconSet3_14},   {"Three Viewports", u"3V", 4, &kMqIconSet3_15},
    {"Three Viewports", u"3H", 6, &kMqIconSet3_16}, {"Four Viewports", u"4", 8, &kMqIconSet3_17},
};

// Gives null when there is no command handler; callers test for that and then do nothing.
MqCMView* MqViewMenuCommands()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  return handler ? &handler->GetViewModule() : nullptr;
}

unsigned char MqViewMenuSwitch(bool on)
{
  return on ? 1 : 0;
}

// The view must not be null. An unknown property number reads as switched off.
bool MqViewOverlayShown(MqView* view, int property)
{
  const KxViewSettings& settings = view->GetViewSettings();
  switch (property) {
    case 616:
      return settings.GetShowDescription();
    case 624:
      return settings.GetShowFrameNumber();
    case 617:
      return settings.GetShowStateInfo();
    case 618:
      return settings.GetInfoBox().GetShow();
    case 619:
      return settings.GetShowLegend();
    case 620:
      return settings.GetAxisCross().GetShowFixed();
    case 660:
      // The cube is asked from the view itself and not from its settings, and it may be absent,
      // which counts as hidden.
      return view->GetNavigationCube() && view->GetNavigationCube()->IsVisible();
    case 650:
      return settings.GetDropShadow() && settings.GetDropShadow()->GetShow();
    default:
      return false;
  }
}

// Switches an overlay by way of the object class, so the change runs as a property command and
// does not write to the view settings directly.
void MqViewOverlayApply(int property, bool on)
{
  MqObjectClass* views = MqGetGlobalObjectClass(256);
  MqCMView* commands = MqViewMenuCommands();
  if (!views || !commands) return;
  // ApplyBoolCommand is given no view, so the active one has to be selected before it runs.
  commands->ActiveSelect();
  views->ApplyBoolCommand(property, on, 0);
}

}  // namespace

// A view without frames counts as no view. Most refresh slots build on this, so their entries are
// disabled while the active view is empty.
MqView* MqViewMenuModelView()
{
  MqView* view = MqGetActiveView();
  return view && view->HasFrames() ? view : nullptr;
}

// The callers use mode 1 for setting the rotation point and 2 for the rubberband zoom. Switching
// off cancels the current interaction without looking at the mode.
void MqViewMenuSetInteraction(int mode, bool on)
{
  MqViewManager* views = MqGetViewManager();
  if (!views) return;
  if (on)
    views->SetInteractionMode(mode);
  else
    views->CancelInteraction();
}

// Makes a checkable entry owned by the window and wires it up; icon and refresh may be null.
KxQAction* MqMakeWindowToggle(MqMainWindow* window, const QString& tip, const QIcon* icon,
                              const QString& menuText, const QKeySequence& key, const char* name,
                              void (MqMainWindow::*slot)(bool), void (MqMainWindow::*refresh)())
{
  auto* action = icon ? new KxQAction(tip, *icon, menuText, key, window, name, true)
                      : new KxQAction(tip, menuText, key, window, name, true);
  // toggled is emitted for each change of the checked state, also one made by code. A refresh
  // therefore has to set the state with signals blocked, or it would run the command again.
  QObject::connect(action, &QAction::toggled, window, slot);
  if (refresh) QObject::connect(action, &KxQAction::signalRefreshState, window, refresh);
  return action;
}

// Puts the popup in front of the Help menu. With a null position insertMenu appends at the end,
// which is what happens while there is no Help menu in the bar.
void MqMainWindow::AddMenuBeforeHelp(QMenu* popup)
{
  QAction* help = nullptr;
  // The Help menu may exist without being in the menu bar yet, and then it is no valid position to
  // insert at.
  if (m_pHelpMenu && menuBar()->actions().contains(m_pHelpMenu->menuAction()))
    help = m_pHelpMenu->menuAction();
  menuBar()->insertMenu(help, popup);
}

// Makes the actions first, then the menu, then the two toolbars. Menu and toolbars share the same
// action objects, so one refresh updates an entry wherever it appears.
void MqMainWindow::CreateViewMenu()
{
  // Makes a checkable entry whose one text serves as both tip and menu text.
  const auto toggle = [this](const char* text, const KxQIconSetRef* icon, const QKeySequence& key,
                             const char* name, void (MqMainWindow::*slot)(bool),
                             void (MqMainWindow::*refresh)()) {
    const QIcon picture = icon ? KxQGetIconSet(*icon) : QIcon();
    return MqMakeWindowToggle(this, tr(text), icon ? &picture : nullptr, tr(text), key, name, slot,
                              refresh);
  };
  // Makes an entry without a checked state. It reacts to triggered, and its slot takes no
  // argument.
  const auto plain = [this](const char* text, const KxQIconSetRef* icon, const char* name,
                            void (MqMainWindow::*slot)(), void (MqMainWindow::*refresh)()) {
    auto* action =
        icon ? new KxQAction(tr(text), KxQGetIconSet(*icon), tr(text), QKeySequence(), this, name)
             : new KxQAction(tr(text), tr(text), QKeySequence(), this, name);
    connect(action, &QAction::triggered, this, slot);
    connect(action, &KxQAction::signalRefreshState, this, refresh);
    return action;
  };

  for (int i = 0; i < 8; i++) {
    const MqViewOverlayRow& row = kMqViewOverlayRows[i];
    m_pViewDisplayActions[i] = MqMakeWindowToggle(this, tr(row.tip), nullptr, tr(row.menuText),
                                                  QKeySequence(), row.name, row.slot, row.refresh);
  }

  m_pViewPerspectiveAction =
      toggle("Perspective Projection", &kMqIconSet3_0, QKeySequence(), "m_pViewPerspectiveAction",
             &MqMainWindow::slotViewPerspective, &MqMainWindow::slotViewPerspective_R);
  m_pViewSyncNavigationAction = toggle(
      "Synchronous Navigation", &kMqIconSet3_1, QKeySequence(), "m_pViewSyncNavigationAction",
      &MqMainWindow::slotViewSyncNavigation, &MqMainWindow::slotViewSyncNavigation_R);
  m_pViewWalkNavigationAction =
      toggle("Walk Navigation", &kMqIconSet3_2, QKeySequence(), "m_pViewWalkNavigationAction",
             &MqMainWindow::slotViewWalkNavigation, &MqMainWindow::slotViewWalkNavigation_R);
  m_pViewSpinAction = toggle("Spin", nullptr, QKeySequence(), "m_pViewSpinAction",
                             &MqMainWindow::slotViewSpin, &MqMainWindow::slotViewSpin_R);
  m_pViewClipPlaneAction =
      toggle("Clip Plane", nullptr, QKeySequence(), "m_pViewClipPlaneAction",
             &MqMainWindow::slotViewClipPlane, &MqMainWindow::slotViewClipPlane_R);
  m_pViewMoveAsOutlineAction =
      toggle("Move As Outline", &kMqIconSet3_3, QKeySequence(), "m_pViewMoveAsOutlineAction",
             &MqMainWindow::slotViewMoveAsOutline, &MqMainWindow::slotViewMoveAsOutline_R);
  m_pViewMoveAsBoundBoxAction =
      toggle("Move As Bounding Box", nullptr, QKeySequence(), "m_pViewMoveAsBoundBoxAction",
             &MqMainWindow::slotViewMoveAsBoundBox, &MqMainWindow::slotViewMoveAsBoundBox_R);
  m_pViewAutomaticRotPointAction = toggle(
      "Automatic Rotation Point", &kMqIconSet3_4, QKeySequence(), "m_pViewAutomaticRotPointAction",
      &MqMainWindow::slotViewAutomaticRotPoint, &MqMainWindow::slotViewAutomaticRotPoint_R);
  m_pViewSetRotPointAction = toggle(
      "Set Rotation Point", &kMqIconSet3_5, QKeySequence(tr("Ctrl+Q")), "m_pViewSetRotPointAction",
      &MqMainWindow::slotViewSetRotPoint, &MqMainWindow::slotViewSetRotPoint_R);
  m_pViewShowRotPointAction =
      toggle("Show Rotation Point", &kMqIconSet3_6, QKeySequence(), "m_pViewShowRotPointAction",
             &MqMainWindow::slotViewShowRotPoint, &MqMainWindow::slotViewShowRotPoint_R);
  m_pViewResetViewAction =
      plain("Reset View", nullptr, "m_pViewResetViewAction", &MqMainWindow::slotViewResetView,
            &MqMainWindow::slotViewResetView_R);
  m_pViewFrameModelAction =
      plain("Frame Model", &kMqIconSet3_7, "m_pViewFrameModelAction",
            &MqMainWindow::slotViewFrameModel, &MqMainWindow::slotViewFrameModel_R);
  m_pViewRubberbandZoomAction =
      toggle("Rubberband Zoom", &kMqIconSet3_8, QKeySequence(), "m_pViewRubberbandZoomAction",
             &MqMainWindow::slotViewRubberbandZoom, &MqMainWindow::slotViewRubberbandZoom_R);
  m_pViewFullScreenAction =
      toggle("Full Screen", &kMqIconSet3_9, QKeySequence(tr("F11")), "m_pViewFullScreenAction",
             &MqMainWindow::slotViewFullScreen, &MqMainWindow::slotViewFullScreen_R);
  m_pViewStereoAction =
      toggle("Stereo", &kMqIconSet3_11, QKeySequence(tr("F12")), "m_pViewStereoAction",
             &MqMainWindow::slotViewStereo, &MqMainWindow::slotViewStereo_R);
  m_pViewSBSStereoAction = toggle("Side-By-Side Stereo", nullptr, QKeySequence(tr("Shift+F12")),
                                  "m_pViewSBSStereoAction", &MqMainWindow::slotViewSBSStereo,
                                  &MqMainWindow::slotViewSBSStereo_R);

  // "View From": plain entries; the sender tells the direction.
  m_pViewFromActGrp = new KxQActionGroup(this, "m_pViewFromActGrp", false);
  // The order matters to slotViewFromActGrp: index 0 is the automatic choice, and 1 to 6 are the
  // directions in the order of its table.
  const char* const fromTexts[7] = {"Auto Select Axis", "+ X-Axis", "- X-Axis", "+ Y-Axis",
                                    "- Y-Axis",         "+ Z-Axis", "- Z-Axis"};
  for (int i = 0; i < 8; i++) {
    // The separator joins the group just before the last entry is made, which sets the cutting
    // plane apart from the axes. It is not stored in m_pViewFromActions, so the indices there stay
    // 0 to 7.
    if (i == 7) {
      auto* separator = new QAction(m_pViewFromActGrp);
      separator->setSeparator(true);
    }
    const char* text = i < 7 ? fromTexts[i] : "Active Cutting Plane Normal";
    auto* action = new KxQAction(tr(text), tr(text), QKeySequence(), m_pViewFromActGrp,
                                 QStringLiteral("m_pViewFrom%1").arg(i).toLatin1().constData());
    // Each action is connected by itself, so that sender() in the slot is the action and not the
    // group.
    connect(action, &QAction::triggered, this, &MqMainWindow::slotViewFromActGrp);
    m_pViewFromActions[i] = action;
  }
  connect(m_pViewFromActGrp, &KxQActionGroup::signalRefreshState, this,
          &MqMainWindow::slotViewFromActGrp_R);

  // This group is exclusive, with one layout checked at a time, whereas the directions above hold
  // no checked state.
  m_pViewViewportsActGrp = new KxQActionGroup(this, "m_pViewViewportsActGrp", true);
  for (int i = 0; i < 6; i++) {
    const MqViewportRow& row = kMqViewportRows[i];
    m_pViewViewportActions[i] =
        new KxQAction(tr(row.menuText), KxQGetIconSet(*row.icon), tr(row.menuText), QKeySequence(),
                      m_pViewViewportsActGrp,
                      QStringLiteral("m_pViewViewport%1").arg(i).toLatin1().constData(), true);
  }
  // triggered is emitted when the user picks an entry, not when code changes its check mark, so a
  // refresh does not send a viewport command.
  connect(m_pViewViewportsActGrp, &QActionGroup::triggered, this,
          &MqMainWindow::slotViewViewportsActGrp);
  connect(m_pViewViewportsActGrp, &KxQActionGroup::signalRefreshState, this,
          &MqMainWindow::slotViewViewportsActGrp_R);

  // The pick entries go into the menu and the view toolbar further down, so they have to be made
  // before that.
  CreatePickActions();

  auto* popup = new KxQPopupMenu(this, "View");
  popup->setTitle(tr("&View"));
  for (KxQAction* action : m_pViewDisplayActions) action->addTo(popup);
  // The separator comes first, so each block is set apart from whatever stands above it, and no
  // separator is left at the end of the menu.
  const auto block = [popup](std::initializer_list<KxQAction*> actions) {
    popup->addSeparator();
    for (KxQAction* action : actions) action->addTo(popup);
  };
  block({m_pViewPerspectiveAction, m_pViewSyncNavigationAction});
  block({m_pViewWalkNavigationAction, m_pViewSpinAction, m_pViewClipPlaneAction});
  block({m_pViewMoveAsOutlineAction, m_pViewMoveAsBoundBoxAction});
  block({m_pViewAutomaticRotPointAction, m_pViewSetRotPointAction, m_pViewShowRotPointAction});
  block({m_pObjectSelectAction, m_pPickModeActions[0], m_pPickModeActions[1], m_pPickModeActions[2],
         m_pPickModeActions[3], m_pPickModeActions[4], m_pAllowContinousPickingAction,
         m_pTogglePickSelectionAction, m_pRubberbandPartSelectionAction});
  block({m_pViewResetViewAction, m_pViewFrameModelAction, m_pViewRubberbandZoomAction});
  auto* from = new KxQPopupMenu(popup, "m_pViewFromMenu");
  from->setTitle(tr("View From"));
  m_pViewFromActGrp->addTo(from);
  popup->addMenu(from);
  m_pViewFromMenu = from;
  popup->addSeparator();
  auto* viewports = new KxQPopupMenu(popup, "m_pViewportsMenu");
  viewports->setTitle(tr("Viewports"));
  m_pViewViewportsActGrp->addTo(viewports);
  popup->addMenu(viewports);
  m_pViewportsMenu = viewports;
  block({m_pViewFullScreenAction, m_pViewStereoAction, m_pViewSBSStereoAction});
  m_pViewMenu = popup;
  AddMenuBeforeHelp(popup);

  auto* viewBar = new KxQToolBar(tr("View Toolbar"), this, this, false, "m_pViewToolBar");
  // The toolbar has an order of its own. m_pViewPickAction is placed here but not in the menu
  // built above.
  for (KxQAction* action :
       {m_pViewPickAction, m_pViewPerspectiveAction, m_pViewWalkNavigationAction,
        m_pViewSyncNavigationAction, m_pViewMoveAsOutlineAction, m_pViewAutomaticRotPointAction,
        m_pViewSetRotPointAction, m_pViewFrameModelAction, m_pViewRubberbandZoomAction})
    action->addTo(viewBar);
  m_pViewToolBar = viewBar;
  auto* viewportBar =
      new KxQToolBar(tr("Viewport Toolbar"), this, this, false, "m_pViewportToolBar");
  m_pViewViewportsActGrp->addTo(viewportBar);
  viewportBar->addSeparator();
  m_pViewFullScreenAction->addTo(viewportBar);
  m_pViewportToolBar = viewportBar;
}

// ---- overlays

void MqMainWindow::slotViewDescription(bool on)
{
  // This slot and the seven after it differ only in the property number, which has to match the
  // one in the entry's table row and in its refresh slot.
  MqViewOverlayApply(616, on);
}
void MqMainWindow::slotViewFrameNumber(bool on)
{
  MqViewOverlayApply(624, on);
}
void MqMainWindow::slotViewStateInfo(bool on)
{
  MqViewOverlayApply(617, on);
}
void MqMainWindow::slotViewInfoBox(bool on)
{
  MqViewOverlayApply(618, on);
}
void MqMainWindow::slotViewLegend(bool on)
{
  MqViewOverlayApply(619, on);
}
void MqMainWindow::slotViewAxis(bool on)
{
  MqViewOverlayApply(620, on);
}
void MqMainWindow::slotViewNavCube(bool on)
{
  MqViewOverlayApply(660, on);
}
void MqMainWindow::slotViewDropShadow(bool on)
{
  MqViewOverlayApply(650, on);
}

namespace {
// Without a view that has frames the entry is disabled and unchecked. The test on view also guards
// MqViewOverlayShown, which uses the view without checking it.
void MqViewOverlayRefresh(KxQAction* action, int property)
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(action, view != nullptr, view && MqViewOverlayShown(view, property));
}
}  // namespace

void MqMainWindow::slotViewDescription_R()
{
  // The index is the entry's row in kMqViewOverlayRows and the number is that row's property; the
  // two have to be kept in step here and in the seven refresh slots that follow.
  MqViewOverlayRefresh(m_pViewDisplayActions[0], 616);
}
void MqMainWindow::slotViewFrameNumber_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[1], 624);
}
void MqMainWindow::slotViewStateInfo_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[2], 617);
}
void MqMainWindow::slotViewInfoBox_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[3], 618);
}
void MqMainWindow::slotViewLegend_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[4], 619);
}
void MqMainWindow::slotViewAxis_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[5], 620);
}
void MqMainWindow::slotViewNavCube_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[6], 660);
}
void MqMainWindow::slotViewDropShadow_R()
{
  MqViewOverlayRefresh(m_pViewDisplayActions[7], 650);
}

// ---- projection and navigation

void MqMainWindow::slotViewPerspective(bool)
{
  MqCMView* commands = MqViewMenuCommands();
  if (!commands) return;
  // The checked state is not passed on: the command gets an empty argument, and what the view then
  // reports decides the next steps and the check mark.
  commands->SetPerspective(KxString(u""));
  // Walking needs a perspective camera.
  MqView* view = MqGetActiveView();
  // If the user was walking and perspective has just gone off, both tests are false and the view
  // returns to zoom navigation. The projection is read after the command, since its result is what
  // counts.
  if (view && !view->IsZoomNavigation() && !view->IsPerspective()) commands->ZoomNavigation();
}

void MqMainWindow::slotViewPerspective_R()
{
  MqView* view = MqViewMenuModelView();
  // The check mark comes from the view, so a projection changed by a typed command shows here as
  // well.
  MqSetActionState(m_pViewPerspectiveAction, view != nullptr, view && view->IsPerspective());
}

void MqMainWindow::slotViewSyncNavigation(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->SetSyncNavigation(MqViewMenuSwitch(on));
}

void MqMainWindow::slotViewSyncNavigation_R()
{
  MqViewManager* views = MqGetViewManager();
  int shown = 0;
  // The loop also tests the manager, so a missing one simply leaves the count at 0.
  for (int i = 0; views && i < views->GetNumViews(); i++) {
    MqView* view = views->GetView(i);
    // Only views that are visible and have frames count. With two viewports of which one is empty,
    // shown is 1 and the entry is disabled.
    if (view && view->IsWidgetVisible() && view->HasFrames()) shown++;
  }
  const bool enabled = shown >= 2 && MqViewMenuModelView();
  // views cannot be null when enabled is true, because a count of two needs a manager to have been
  // looped over.
  MqSetActionState(m_pViewSyncNavigationAction, enabled, enabled && views->GetSyncNavigation());
}

void MqMainWindow::slotViewWalkNavigation(bool on)
{
  // Walk and zoom navigation are the two states of this entry, so switching it off means going to
  // zoom navigation.
  MqCMView* commands = MqViewMenuCommands();
  if (!commands) return;
  if (on)
    commands->WalkNavigation();
  else
    commands->ZoomNavigation();
}

void MqMainWindow::slotViewWalkNavigation_R()
{
  MqView* view = MqViewMenuModelView();
  // The entry needs a perspective camera, in line with slotViewPerspective, which leaves walking
  // when perspective goes off. It is checked whenever the view is not in zoom navigation.
  MqSetActionState(m_pViewWalkNavigationAction, view && view->IsPerspective(),
                   view && !view->IsZoomNavigation());
}

void MqMainWindow::slotViewSpin(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->SetSpin(MqViewMenuSwitch(on));
}

void MqMainWindow::slotViewSpin_R()
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(m_pViewSpinAction, view != nullptr, view && view->GetSpin());
}

void MqMainWindow::slotViewClipPlane(bool on)
{
  // Clipping belongs to the cut plane commands, so this entry does not go through the view module
  // like its neighbours.
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetCutplaneModule().ClipView(on);
}

void MqMainWindow::slotViewClipPlane_R()
{
  MqView* view = MqViewMenuModelView();
  // Checked as long as the view has a camera cut plane, whichever way it came about.
  MqSetActionState(m_pViewClipPlaneAction, view != nullptr, view && view->HasCameraCutPlane());
}

void MqMainWindow::slotViewMoveAsOutline(bool on)
{
  // Outline is mode 4 and bounding box mode 1 of one setting, with 0 for neither. Choosing the
  // outline while the box is checked changes the mode from 1 to 4, so the two entries exclude each
  // other without a group.
  if (MqCMView* commands = MqViewMenuCommands()) commands->SetMoveAs(on ? 4 : 0);
}

void MqMainWindow::slotViewMoveAsOutline_R()
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(m_pViewMoveAsOutlineAction, view != nullptr,
                   view && view->GetViewSettings().GetMoveAsMode() == 4);
}

void MqMainWindow::slotViewMoveAsBoundBox(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->SetMoveAs(on ? 1 : 0);
}

void MqMainWindow::slotViewMoveAsBoundBox_R()
{
  MqView* view = MqViewMenuModelView();
  // Compares with the 1 that the slot above sends; the outline entry compares with 4 in the same
  // way, so at most one of them is checked.
  MqSetActionState(m_pViewMoveAsBoundBoxAction, view != nullptr,
                   view && view->GetViewSettings().GetMoveAsMode() == 1);
}

// ---- rotation point

void MqMainWindow::slotViewAutomaticRotPoint(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands())
    commands->SetAutoRotationPoint(MqViewMenuSwitch(on));
}

void MqMainWindow::slotViewAutomaticRotPoint_R()
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(m_pViewAutomaticRotPointAction, view != nullptr,
                   view && view->GetAutoRotationPoint());
}

void MqMainWindow::slotViewSetRotPoint(bool on)
{
  // This starts a mode and sets no point yet; the entry stays checked while the view manager is in
  // mode 1.
  MqViewMenuSetInteraction(1, on);
}

void MqMainWindow::slotViewSetRotPoint_R()
{
  MqViewManager* views = MqGetViewManager();
  // The check mark follows the view manager. If the rubberband zoom starts meanwhile, the mode is
  // 2, so a refresh unchecks this entry and checks the other.
  MqSetActionState(m_pViewSetRotPointAction, MqViewMenuModelView() != nullptr,
                   views && views->GetInteractionMode() == 1);
}

void MqMainWindow::slotViewShowRotPoint(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->ShowRotationPoint(MqViewMenuSwitch(on));
}

void MqMainWindow::slotViewShowRotPoint_R()
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(m_pViewShowRotPointAction, view != nullptr,
                   view && view->GetViewSettings().GetShowRotationPoint());
}

// ---- fitting

void MqMainWindow::slotViewResetView()
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->ResetView();
}

void MqMainWindow::slotViewResetView_R()
{
  // A plain entry has no checked state, so only its enabled state matters and false is passed for
  // the other.
  MqSetActionState(m_pViewResetViewAction, MqViewMenuModelView() != nullptr, false);
}

void MqMainWindow::slotViewFrameModel()
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->FrameModel();
}

void MqMainWindow::slotViewFrameModel_R()
{
  MqSetActionState(m_pViewFrameModelAction, MqViewMenuModelView() != nullptr, false);
}

void MqMainWindow::slotViewRubberbandZoom(bool on)
{
  MqViewMenuSetInteraction(2, on);
}

void MqMainWindow::slotViewRubberbandZoom_R()
{
  MqView* view = MqViewMenuModelView();
  MqViewManager* views = MqGetViewManager();
  // Enabled in zoom navigation only, so the entry is disabled while walking. The check mark needs
  // just the manager's mode, which is 2 during the zoom.
  MqSetActionState(m_pViewRubberbandZoomAction, view && view->IsZoomNavigation(),
                   views && views->GetInteractionMode() == 2);
}

// ---- full screen and stereo

void MqMainWindow::slotViewFullScreen(bool on)
{
  // The preference matters only on the way into full screen; on leaving, false is passed.
  bool hideToolbars = false;
  if (on) {
    MqSettings* settings = MqGetSettings();
    // Without settings, or when the value cannot be read, the toolbars stay visible. The variable
    // is set again because a failed read need not have left it alone.
    if (!settings ||
        !settings->ReadBool(KxString(u"Preferences/HideToolbarsInFullScreen"), &hideToolbars))
      hideToolbars = false;
  }
  SetFullScreen(on, hideToolbars);
}

void MqMainWindow::slotViewFullScreen_R()
{
  // Full screen does not depend on a model, so the entry can be used even with an empty view.
  MqSetActionState(m_pViewFullScreenAction, true, IsFullScreen());
}

void MqMainWindow::slotViewStereo(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands()) commands->EnableStereo(MqViewMenuSwitch(on));
  // Clicking has already changed the check mark. Refreshing at once puts it back if the viewports
  // did not take the new state, for example because there was no command handler.
  slotViewStereo_R();
}

void MqMainWindow::slotViewStereo_R()
{
  // The entry stays enabled in each case; without viewports it is merely unchecked.
  MqSetActionState(m_pViewStereoAction, true, m_pViewports && m_pViewports->GetStereo());
}

void MqMainWindow::slotViewSBSStereo(bool on)
{
  if (MqCMView* commands = MqViewMenuCommands())
    commands->EnableSideBySideStereo(MqViewMenuSwitch(on));
}

void MqMainWindow::slotViewSBSStereo_R()
{
  // Asks for the active view itself, with or without frames, because what counts here is its
  // drawing context.
  MqView* view = MqGetActiveView();
  KxDrawContext* draw = view ? view->GetDrawContext() : nullptr;
  KxSideBySideStereo* stereo = draw ? draw->GetSideBySideStereo() : nullptr;
  // stereo can be set only when draw is, so draw may be used after that test. The render context
  // has to exist before it is asked whether this kind of stereo is possible.
  const bool possible = stereo && draw->GetRenderContext() &&
                        KxSideBySideStereo::IsPossible(draw->GetRenderContext());
  MqSetActionState(m_pViewSBSStereoAction, possible, stereo && stereo->IsActive());
}

// ---- directions and layouts

void MqMainWindow::slotViewFromActGrp()
{
  MqCMView* commands = MqViewMenuCommands();
  // The slot has no argument that names the direction, so the sender is looked up among the stored
  // actions. It works only when called through a signal; otherwise the search ends at 8 and
  // nothing happens.
  QObject* origin = sender();
  int index = 0;
  while (index < 8 && m_pViewFromActions[index] != origin) index++;
  if (!commands || index == 8) return;
  // The last entry has no fixed direction: its command takes it from the active cut.
  if (index == 7) {
    commands->ViewFromActiveCut();
    return;
  }
  // Rows go in pairs, positive before negative, for x, y and z. That is the order of the menu
  // entries after the automatic one.
  static const float kDirections[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                          {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  int axis = index;
  if (index == 0) {
    // The positive side of the thinnest extent: 1, 3, 5 for x, y, z.
    MqView* view = MqGetActiveView();
    // With y as the thinnest extent the result is 3, which picks row 2 below, {0, 1, 0}. Without a
    // view, 1 gives the positive x direction.
    axis = view ? view->GetThinnestAxis(1) : 1;
  }
  // Axis numbers start at 1 and rows at 0. The entry "- Y-Axis" has index 4 and so takes row 3,
  // {0, -1, 0}. The axis has to lie between 1 and 6.
  const float* d = kDirections[axis - 1];
  commands->ViewFrom(KxVector(d[0], d[1], d[2]));
}

void MqMainWindow::slotViewFromActGrp_R()
{
  const bool model = MqViewMenuModelView() != nullptr;
  for (int i = 0; i < 7; i++) MqSetActionState(m_pViewFromActions[i], model, false);
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxCutPlaneManager* cuts = viewCase ? viewCase->GetCutPlaneManager() : nullptr;
  // This entry depends on a current cut plane and not on the model; a negative index means that
  // there is none.
  MqSetActionState(m_pViewFromActions[7], cuts && cuts->GetCurrentCutPlaneIndex() >= 0, false);
}

void MqMainWindow::slotViewViewportsActGrp(QAction* action)
{
  // The action's position gives the row, whose argument is sent as the typed command would have
  // it. An action that is not among the six does nothing.
  for (int i = 0; i < 6; i++) {
    if (m_pViewViewportActions[i] != action) continue;
    if (MqCMView* commands = MqViewMenuCommands())
      commands->SetViewportConfiguration(KxString(kMqViewportRows[i].argument));
    return;
  }
}

void MqMainWindow::slotViewViewportsActGrp_R()
{
  // Blocked signals keep the group from enforcing exclusivity: every entry is set.
  const int configuration = m_pViewports ? m_pViewports->GetConfiguration() : 0;
  // Without viewports the configuration is 0, which matches no row, so all six entries are
  // unchecked but can still be used.
  for (int i = 0; i < 6; i++)
    MqSetActionState(m_pViewViewportActions[i], true,
                     configuration == kMqViewportRows[i].configuration);
}

void MqMainWindow::slotViewLoadDefault() {}
void MqMainWindow::slotViewSaveDefault() {}
void MqMainWindow::slotViewZoomIn() {}
void MqMainWindow::slotViewZoomOut() {}
void MqMainWindow::slotViewPreviousView() {}
