// The picking block of the View menu and the toolbar's "Pick" button: whether a click in
// a view selects objects or picks nodes, elements, element nodes, polygons or points for
// the active case's selection.
#include <QIcon>
#include <QKeySequence>

#include "KxFrameGenerator.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxSelectionManager.h"
#include "MqCMSelection.h"
#include "MqCMView.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqMainWindowViewState.h"
#include "MqSelectionPane.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// The pick-mode codes of the five entries, in menu order.
const int kMqPickModes[5] = {1, 4, 5, 2, 11};

bool MqPickProjectOpen()
{
  return MqGetProject() != nullptr;
}

// Null when no view case is active, so callers test the result before they read a selection type
// or toggle state from it.
KxSelectionManager* MqPickSelectionManager()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase ? viewCase->GetSelectionManager() : nullptr;
}

}  // namespace

// Each action gets a pair of slots: the one taking a bool carries out the click, and the one
// ending in _R writes the enabled and checked state back from the model. The index in
// m_pPickModeActions must match the one in kMqPickModes, because the mode slots use the same
// number for both.
void MqMainWindow::CreatePickActions()
{
  // The text serves as both the tip and the menu text. The picture is a local of the lambda, so
  // the address passed on is valid only during that call.
  const auto toggle = [this](const char* text, const KxQIconSetRef& icon, const char* name,
                             void (MqMainWindow::*slot)(bool), void (MqMainWindow::*refresh)()) {
    const QIcon picture = KxQGetIconSet(icon);
    return MqMakeWindowToggle(this, tr(text), &picture, tr(text), QKeySequence(), name, slot,
                              refresh);
  };
  m_pObjectSelectAction =
      toggle("Object Select", kMqIconSet3_18, "m_pObjectSelectAction",
             &MqMainWindow::slotObjectSelectMode, &MqMainWindow::slotObjectSelectMode_R);
  m_pPickModeActions[0] =
      toggle("Pick Node(s)", kMqIconSet3_19, "m_pPickModeNodesAction",
             &MqMainWindow::slotPickModeNodes, &MqMainWindow::slotPickModeNodes_R);
  m_pPickModeActions[1] =
      toggle("Pick Element(s)", kMqIconSet3_20, "m_pPickModeElementsAction",
             &MqMainWindow::slotPickModeElements, &MqMainWindow::slotPickModeElements_R);
  m_pPickModeActions[2] =
      toggle("Pick Element Node(s)", kMqIconSet3_21, "m_pPickModeElementNodesAction",
             &MqMainWindow::slotPickModeElementNodes, &MqMainWindow::slotPickModeElementNodes_R);
  m_pPickModeActions[3] =
      toggle("Pick Polygon(s)", kMqIconSet3_22, "m_pPickModePolygonsAction",
             &MqMainWindow::slotPickModePolygons, &MqMainWindow::slotPickModePolygons_R);
  // Index 4 pairs with code 11. The codes do not follow the index, so a mode has to be read from
  // the table rather than computed from the position.
  m_pPickModeActions[4] =
      toggle("Pick Coordinate(s)", kMqIconSet3_25, "m_pPickMode3DCoordinatesAction",
             &MqMainWindow::slotPickMode3DCoordinates, &MqMainWindow::slotPickMode3DCoordinates_R);
  m_pAllowContinousPickingAction =
      toggle("Allow Continuous Picking Info", kMqIconSet3_26, "m_pAllowContinousPickingAction",
             &MqMainWindow::slotAllowContinousPicking, &MqMainWindow::slotAllowContinousPicking_R);
  m_pTogglePickSelectionAction =
      toggle("Toggle Picking Selection", kMqIconSet3_27, "m_pTogglePickSelectionAction",
             &MqMainWindow::slotTogglePickSelection, &MqMainWindow::slotTogglePickSelection_R);
  m_pRubberbandPartSelectionAction =
      toggle("Select Parts By Rubberband", kMqIconSet3_28, "m_pRubberbandPartSelectionAction",
             &MqMainWindow::slotToggleRubberbandPartSelection,
             &MqMainWindow::slotToggleRubberbandPartSelection_R);
  // A toolbar button only: no menu text.
  m_pViewPickAction = new KxQAction(tr("Pick"), KxQGetIconSet(kMqIconSet2_0), QString(),
                                    QKeySequence(), this, "m_pViewPickAction", true);
  // This action is not made by the toggle helper, so both halves of its slot pair are connected by
  // hand. Without the refresh connection the button would not follow a mode change made from the
  // menu.
  connect(m_pViewPickAction, &QAction::toggled, this, &MqMainWindow::slotViewPick);
  connect(m_pViewPickAction, &KxQAction::signalRefreshState, this, &MqMainWindow::slotViewPick_R);
}

// The new check state is ignored. A second click on the checked entry unchecks it in Qt but still
// asks for object selection, and the next refresh checks it again.
void MqMainWindow::slotObjectSelectMode(bool)
{
  if (MqViewManager* views = MqGetViewManager()) views->SetObjectSelection(true);
}

void MqMainWindow::slotObjectSelectMode_R()
{
  MqViewManager* views = MqGetViewManager();
  MqSetActionState(m_pObjectSelectAction, MqPickProjectOpen(),
                   views && views->GetObjectSelection());
}

// Leaves object selection, then stores the mode in the active case, then asks the selection pane
// to refresh so that it sees both changes. With a view manager but no active case, object
// selection is still switched off and no mode is stored.
void MqMainWindow::PickWithMode(int mode)
{
  MqViewManager* views = MqGetViewManager();
  if (!views) return;
  // This flag belongs to the view manager while the mode belongs to one case, so both must be set
  // for a pick entry to show as checked.
  views->SetObjectSelection(false);
  if (MqViewCase* viewCase = MqGetActiveViewCase()) viewCase->SetSelectionMode(mode);
  if (m_pSelectionPane) m_pSelectionPane->RequestRefresh(-1);
}

// Checks the entry only if object selection is off and the active case's selection type equals the
// mode. The five codes differ, so at most one entry is checked: type 5 checks "Pick Element
// Node(s)" alone, and with object selection on none is.
void MqMainWindow::RefreshPickMode(KxQAction* action, int mode)
{
  MqViewManager* views = MqGetViewManager();
  KxSelectionManager* selection = MqPickSelectionManager();
  MqSetActionState(
      action, MqPickProjectOpen(),
      views && !views->GetObjectSelection() && selection && selection->GetSelectionType() == mode);
}

// Like the other four mode slots, this drops the bool: clicking the current mode again sets it
// again instead of leaving picking.
void MqMainWindow::slotPickModeNodes(bool)
{
  PickWithMode(kMqPickModes[0]);
}
void MqMainWindow::slotPickModeElements(bool)
{
  PickWithMode(kMqPickModes[1]);
}
void MqMainWindow::slotPickModeElementNodes(bool)
{
  PickWithMode(kMqPickModes[2]);
}
void MqMainWindow::slotPickModePolygons(bool)
{
  PickWithMode(kMqPickModes[3]);
}
void MqMainWindow::slotPickMode3DCoordinates(bool)
{
  PickWithMode(kMqPickModes[4]);
}
void MqMainWindow::slotPickModeNodes_R()
{
  RefreshPickMode(m_pPickModeActions[0], kMqPickModes[0]);
}
void MqMainWindow::slotPickModeElements_R()
{
  RefreshPickMode(m_pPickModeActions[1], kMqPickModes[1]);
}
void MqMainWindow::slotPickModeElementNodes_R()
{
  RefreshPickMode(m_pPickModeActions[2], kMqPickModes[2]);
}
void MqMainWindow::slotPickModePolygons_R()
{
  RefreshPickMode(m_pPickModeActions[3], kMqPickModes[3]);
}
void MqMainWindow::slotPickMode3DCoordinates_R()
{
  RefreshPickMode(m_pPickModeActions[4], kMqPickModes[4]);
}

// The change goes through the command handler's view module rather than straight to a view. It
// does nothing unless a view manager exists too.
void MqMainWindow::slotAllowContinousPicking(bool on)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (handler && MqGetViewManager()) handler->GetViewModule().SetContinuousPicking(on ? 1 : 0);
}

// The state is read from the active view that shows a model, so the check mark can change when
// another view becomes active.
void MqMainWindow::slotAllowContinousPicking_R()
{
  MqView* view = MqViewMenuModelView();
  MqSetActionState(m_pAllowContinousPickingAction, view != nullptr,
                   view && view->GetContinuousPicking());
}

void MqMainWindow::slotTogglePickSelection(bool on)
{
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetSelectionModule().SetToggleSelect(on ? 1 : 0);
}

// Enabled only with both a selection manager and a view that shows a model, but the check mark
// depends on the selection manager alone.
void MqMainWindow::slotTogglePickSelection_R()
{
  KxSelectionManager* selection = MqPickSelectionManager();
  MqSetActionState(m_pTogglePickSelectionAction, selection && MqViewMenuModelView(),
                   selection && selection->GetToggleSelection());
}

// The 5 must stay equal to the one compared in the refresh slot below, or the check mark would no
// longer follow the mode entered here.
void MqMainWindow::slotToggleRubberbandPartSelection(bool on)
{
  MqViewMenuSetInteraction(5, on);
}

// Any null on the way from view to frame generator disables the action, as does a set mode other
// than 0. The check mark comes from the view manager independently, so the action can be disabled
// and still checked.
void MqMainWindow::slotToggleRubberbandPartSelection_R()
{
  MqView* view = MqViewMenuModelView();
  MqViewCase* viewCase = view ? view->GetViewCase() : nullptr;
  KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  MqViewManager* views = MqGetViewManager();
  MqSetActionState(m_pRubberbandPartSelectionAction, generator && generator->GetSetMode() == 0,
                   views && views->GetInteractionMode() == 5);
}

// The sense is inverted: button on sends 0 for object selection, button off sends 1. Unlike
// PickWithMode, no mode is set here, so the active case's own selection type decides which pick
// entry is checked.
void MqMainWindow::slotViewPick(bool on)
{
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetViewModule().SetObjectSelection(on ? 0 : 1);
}

// The opposite of the "Object Select" test: with a view manager one of the two is checked, without
// one neither is.
void MqMainWindow::slotViewPick_R()
{
  MqViewManager* views = MqGetViewManager();
  MqSetActionState(m_pViewPickAction, MqPickProjectOpen(), views && !views->GetObjectSelection());
}
