// The view widget's context menus and their slots. The slots act through the command
// modules, so that each action is logged as the command it stands for.
#include <QAction>
#include <QIcon>
#include <QDialog>

#include "KxArray.h"
#include "KxAxisCross.h"
#include "KxColorLegend.h"
#include "KxDatabase.h"
#include "KxInfoBox.h"
#include "KxNavigationCube.h"
#include "KxQPopupMenu.h"
#include "KxSelectionManager.h"
#include "KxStereo.h"
#include "KxViewSettings.h"
#include "MqAPIViewWidget.h"
#include "MqCMAnnotation.h"
#include "MqCMSelection.h"
#include "MqCMView.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqCopyViewItems.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqSelectionPane.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewItemsDialog.h"
#include "MqViewManager.h"
#include "MqViewports.h"

namespace {

// Reads the string's buffer as UTF-16 up to its terminating zero. QString::fromUtf16 copies the
// characters, so the result does not depend on `text` afterwards and a temporary may be passed in.
QString MqMenuText(const KxString& text)
{
  return QString::fromUtf16(reinterpret_cast<const ushort*>(~text));
}

// The views other than `self` that have a current frame.
void MqOtherViewsWithFrames(const MqView* self, std::vector<MqView*>& views)
{
  MqViewManager* manager = MqGetViewManager();
  // Matches are appended to `views`, which is not cleared first. A null `self` excludes no view,
  // and without a view manager the list stays as it was.
  for (int i = 0; manager && i < manager->GetNumViews(); i++) {
    MqView* view = manager->GetView(i);
    if (view && view != self && view->GetCurrentFrame()) views.push_back(view);
  }
}

}  // namespace

// ---- menus

KxQPopupMenu* MqAPIViewWidget::CreateContextMenu(int hitCode, void* item)
{
  MqView* view = GetMqView();
  // This test comes before the hit code is looked at, so a view without a case or without frames
  // gets the reduced menu even for an overlay hit. CreateMainMenu relies on it: it uses the view
  // and its case without checking them again.
  if (!view || !view->GetViewCase() || view->GetViewCase()->GetNumFrames() == 0)
    return CreateNoCaseMenu();
  if (hitCode == 0) return CreateMainMenu();
  return CreateOverlayMenu(hitCode, item);
}

KxQPopupMenu* MqAPIViewWidget::CreateNoCaseMenu()
{
  // The submenus are created with this menu as their parent, so deleting it on the failure path
  // also deletes those already built.
  auto* menu = new KxQPopupMenu(this, "ViewNoCaseMenu");
  KxQPopupMenu* views = CreateChangeViewMenu(menu);
  KxQPopupMenu* cases = CreateAssignCaseMenu(menu);
  KxQPopupMenu* databases = CreateAssignDbMenu(menu);
  if (!views || !cases || !databases) {
    delete menu;
    return nullptr;
  }
  MqViewManager* manager = MqGetViewManager();
  const int viewItem = menu->insertItem(tr("Change View"), views);
  const int caseItem = menu->insertItem(tr("Assign Case"), cases);
  const int dbItem = menu->insertItem(tr("Assign Analysis File"), databases);
  // Change View needs only that some view exists, because it can give a view to a widget that has
  // none. The two Assign entries change something in the view shown here, so they are greyed while
  // m_pView is null.
  menu->setItemEnabled(viewItem, manager && manager->GetNumViews() > 0);
  menu->setItemEnabled(caseItem, m_pView != nullptr);
  menu->setItemEnabled(dbItem, m_pView != nullptr);
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateOverlayMenu(int hitCode, void* item)
{
  auto* menu = new KxQPopupMenu(this, "ViewOverlayMenu");
  // The entries reuse the toggling slots of the Show/Hide menu. An overlay that was hit is on
  // show, so the toggle amounts to hiding it: for the info box, GetShow() is true and the slot
  // sends property 618 with false.
  switch (hitCode) {
    case MqView::kHitInfoBox:
      menu->addAction(tr("Hide Info Box"), this, &MqAPIViewWidget::slotShowHideInfoBox);
      break;
    case MqView::kHitAxisCross:
      menu->addAction(tr("Hide Axis"), this, &MqAPIViewWidget::slotShowHideAxis);
      break;
    case MqView::kHitTitle:
      menu->addAction(tr("Hide Description"), this, &MqAPIViewWidget::slotShowHideDescription);
      break;
    case MqView::kHitStateInfo:
      menu->addAction(tr("Hide State Info"), this, &MqAPIViewWidget::slotShowHideStateInfo);
      break;
    case MqView::kHitFrameNumber:
      menu->addAction(tr("Hide Frame Number"), this, &MqAPIViewWidget::slotShowHideFrameNumber);
      break;
    case MqView::kHitLegend:
      menu->addAction(tr("Hide legend(s)"), this, &MqAPIViewWidget::slotShowHideLegends);
      // The overlay hit test hands a colour legend for a legend hit.
      if (item) {
        // The menu slot takes no argument, so the legend is remembered here for
        // slotShowLegendProperties. The widget does not own it, and the pointer keeps its value
        // until another legend hit replaces it. Without an item the menu offers only the hide
        // entry.
        m_pLegend = static_cast<KxColorLegend*>(item);
        menu->addAction(tr("Properties..."), this, &MqAPIViewWidget::slotShowLegendProperties);
      }
      break;
    default:
      // A code with no entry gives null rather than an empty menu, so callers must test the
      // result.
      delete menu;
      return nullptr;
  }
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateMainMenu()
{
  // Called only after CreateContextMenu has found a view with a case that has frames; neither
  // pointer is tested here.
  MqView* view = GetMqView();
  MqViewCase* viewCase = view->GetViewCase();
  MqViewManager* manager = MqGetViewManager();
  auto* menu = new KxQPopupMenu(this, "ViewMainMenu");

  // Object selection takes precedence over the pick type, so at most one mode is ticked. With
  // object selection on and item type 4, only Object Select has the tick; with it off, Pick
  // Element(s) has it. A case without a selection manager counts as type 0, which matches no
  // entry.
  const bool objectSelect = manager && manager->GetObjectSelection();
  const KxSelectionManager* selection = viewCase->GetSelectionManager();
  const int itemType = selection ? selection->GetSelectionType() : 0;
  const struct {
    const char* text;
    void (MqAPIViewWidget::*slot)();
    bool checked;
    const char* toolbarAction;  // whose icon the entry shows
  } modes[] = {
      {"Object Select", &MqAPIViewWidget::slotObjectSelectMode, objectSelect,
       "m_pObjectSelectAction"},
      {"Pick Node(s)", &MqAPIViewWidget::slotPickModeNodes, !objectSelect && itemType == 1,
       "m_pPickModeNodesAction"},
      {"Pick Element(s)", &MqAPIViewWidget::slotPickModeElements, !objectSelect && itemType == 4,
       "m_pPickModeElementsAction"},
      {"Pick Element Node(s)", &MqAPIViewWidget::slotPickModeElementNodes,
       !objectSelect && itemType == 5, "m_pPickModeElementNodesAction"},
      {"Pick Polygon(s)", &MqAPIViewWidget::slotPickModePolygons, !objectSelect && itemType == 2,
       "m_pPickModePolygonsAction"},
      {"Pick Coordinate(s)", &MqAPIViewWidget::slotPickModeCoordinates,
       !objectSelect && itemType == 11, "m_pPickMode3DCoordinatesAction"},
  };
  // The entries show the pictures of the main window's toolbar buttons.
  MqMainWindow* window = MqGetMainWindow();
  // The toolbar actions are found by their Qt object names, so renaming one there loses the
  // picture here. A missing window or action gives an empty icon and the entry still works.
  auto toolbarIcon = [window](const char* name) {
    const QAction* action = window ? window->findChild<QAction*>(QLatin1String(name)) : nullptr;
    return action ? action->icon() : QIcon();
  };
  for (const auto& mode : modes) {
    // addAction connects the slot to the action's triggered signal. setChecked below emits toggled
    // but not triggered, so setting the tick while the menu is built does not switch the mode.
    QAction* action = menu->addAction(tr(mode.text), this, mode.slot);
    action->setIcon(toolbarIcon(mode.toolbarAction));
    action->setCheckable(true);
    action->setChecked(mode.checked);
  }
  // The main window's freeze-node and part-visibility entries; their slots are its own.
  if (window) {
    window->AddFreezeNodeItems(window, menu);
    window->AddPartVisibilityItems(window, menu);
  }
  menu->addSeparator();
  menu->addAction(tr("View Properties..."), this, &MqAPIViewWidget::slotViewProperties);
  menu->addAction(tr("Case Properties..."), this, &MqAPIViewWidget::slotCaseProperties);
  menu->addSeparator();
  menu->addAction(tr("Reset View"), this, &MqAPIViewWidget::slotResetView);
  menu->addAction(tr("Frame Model"), this, &MqAPIViewWidget::slotFrameModel)
      ->setIcon(toolbarIcon("m_pViewFrameModelAction"));
  menu->addSeparator();
  // The main window's plot entries for what is picked.
  if (window && window->FillPlotMenu(menu, false)) menu->addSeparator();

  // Null means that no other view has a current frame, and then both copy entries are left out.
  // The second call looks at the same views, so it is not tested again.
  if (KxQPopupMenu* all = CreateCopySettingsMenu(menu, false)) {
    menu->insertItem(tr("Copy All Settings From"), all);
    menu->insertItem(tr("Copy Settings From"), CreateCopySettingsMenu(menu, true));
    menu->addSeparator();
  }
  if (KxQPopupMenu* selections = CreateCopySelectionsMenu(menu)) {
    menu->insertItem(tr("Copy Selections From"), selections);
    menu->addSeparator();
  }
  KxQPopupMenu* showHide = CreateShowHideMenu(menu);
  KxQPopupMenu* views = CreateChangeViewMenu(menu);
  KxQPopupMenu* cases = CreateAssignCaseMenu(menu);
  KxQPopupMenu* databases = CreateAssignDbMenu(menu);
  // The Show/Hide menu is null when no view is active, and then the whole menu is given up. The
  // entries and submenus added so far go with their parent.
  if (!showHide || !views || !cases || !databases) {
    delete menu;
    return nullptr;
  }
  menu->insertItem(tr("Show/Hide"), showHide);
  menu->addSeparator();
  menu->insertItem(tr("Change View"), views);
  menu->insertItem(tr("Assign Case"), cases);
  menu->insertItem(tr("Assign Analysis File"), databases);

  // The measuring entries appear from two selected items on, but are enabled by measure mode and
  // count. Two items in mode 1 enable distances; two items in mode 2 leave both grey, since angles
  // need at least three.
  const int count = selection ? selection->GetNumItems() : 0;
  const int measure = MqGetMeasureMode();
  if (count > 1) {
    menu->addSeparator();
    menu->addAction(tr("Add Selected Items As Distances"), this,
                    &MqAPIViewWidget::slotAddSelectedItemsAsDistances)
        ->setEnabled(measure == 1 && count > 1);
    menu->addAction(tr("Add Selected Items As Angels"), this,
                    &MqAPIViewWidget::slotAddSelectedItemsAsAngles)
        ->setEnabled(measure == 2 && count > 2);
  }
  // Notes need neither a measure mode nor a second item, so a single picked item is enough.
  if (count > 0) {
    menu->addSeparator();
    menu->addAction(tr("Add Selected Items As Notes"), this,
                    &MqAPIViewWidget::slotAddSelectedItemsAsNotes);
  }
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateShowHideMenu(QWidget* parent)
{
  // The ticks are read from the active view, and without one there is no menu to return.
  MqView* active = MqGetActiveView();
  if (!active) return nullptr;
  const KxViewSettings& settings = active->GetViewSettings();
  // A view may have no navigation cube; its entry is then unticked, the same as for a disabled
  // cube.
  const KxNavigationCube* cube = active->GetNavigationCube();
  auto* menu = new KxQPopupMenu(parent, "ShowHideMenu");
  const struct {
    const char* text;
    void (MqAPIViewWidget::*slot)();
    bool checked;
  } entries[] = {
      {"Description", &MqAPIViewWidget::slotShowHideDescription, settings.GetShowDescription()},
      {"Frame Number", &MqAPIViewWidget::slotShowHideFrameNumber, settings.GetShowFrameNumber()},
      {"State Info", &MqAPIViewWidget::slotShowHideStateInfo, settings.GetShowStateInfo()},
      {"Info Box", &MqAPIViewWidget::slotShowHideInfoBox, settings.GetInfoBox().GetShow()},
      {"Legend(s)", &MqAPIViewWidget::slotShowHideLegends, settings.GetShowLegend()},
      {"Axis", &MqAPIViewWidget::slotShowHideAxis, settings.GetAxisCross().GetShowFixed()},
      {"Navigation Cube", &MqAPIViewWidget::slotShowHideNavCube, cube && cube->GetEnabled()},
  };
  // The ticks only display the state at the time the menu is built. The slots do not look at them
  // but read the view's settings again and send the opposite value.
  for (const auto& entry : entries) {
    QAction* action = menu->addAction(tr(entry.text), this, entry.slot);
    action->setCheckable(true);
    action->setChecked(entry.checked);
  }
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateChangeViewMenu(QWidget* parent)
{
  MqViewManager* manager = MqGetViewManager();
  // Without a view manager the menu is empty but not null, so the callers, which take null for a
  // failure, still show the rest of their entries.
  auto* menu = new KxQPopupMenu(parent, "ChangeViewMenu");
  for (int i = 0; manager && i < manager->GetNumViews(); i++) {
    MqView* view = manager->GetView(i);
    if (!view) continue;
    // The view's ID doubles as the menu item's ID. That is what the activated slot receives and
    // looks the view up by, so a position in the list must not be used here.
    const int id = menu->insertItem(MqMenuText(view->GetDisplayName(false)), view->GetID());
    if (view == m_pView) menu->setItemChecked(id, true);
  }
  KxQMenuItems::ConnectActivated(menu, this, &MqAPIViewWidget::slotChangeViewSubMenuItemActivated);
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateAssignCaseMenu(QWidget* parent)
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  MqView* view = GetMqView();
  // Stands for no case when the widget has no view, so that no entry is ticked. slotCaseProperties
  // likewise takes a negative ID for no case.
  const int shown = view ? view->GetViewCaseID() : -1;
  auto* menu = new KxQPopupMenu(parent, "AssignCaseMenu");
  KxIntArray ids;
  // Without a case manager `ids` stays empty, so the loop below never reaches the null `cases`.
  if (cases) cases->GetCaseIDs(&ids);
  for (int i = 0; i < ids.GetCount(); i++) {
    MqViewCase* viewCase = cases->GetCaseByID(ids[i]);
    if (!viewCase) continue;
    const int id = menu->insertItem(MqMenuText(viewCase->GetName()), ids[i]);
    if (ids[i] == shown) menu->setItemChecked(id, true);
  }
  KxQMenuItems::ConnectActivated(menu, this, &MqAPIViewWidget::slotAssignCaseSubMenuItemActivated);
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateAssignDbMenu(QWidget* parent)
{
  MqDataManager* data = MqGetDataManager();
  MqView* view = GetMqView();
  // The database belongs to the view's case, not to the view itself, so a view without a case
  // ticks nothing.
  const int shown = view && view->GetViewCase() ? view->GetViewCase()->GetDatabaseID() : -1;
  auto* menu = new KxQPopupMenu(parent, "AssignDatabaseMenu");
  for (int i = 0; data && i < data->GetNumDatabases(); i++) {
    KxDatabase* database = data->GetDatabaseAt(i);
    if (!database) continue;
    const int id = menu->insertItem(MqMenuText(database->GetName()), database->GetID());
    if (database->GetID() == shown) menu->setItemChecked(id, true);
  }
  KxQMenuItems::ConnectActivated(menu, this, &MqAPIViewWidget::slotAssignDbSubMenuItemActivated);
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateCopySettingsMenu(QWidget* parent, bool withDialog)
{
  std::vector<MqView*> views;
  MqOtherViewsWithFrames(GetMqView(), views);
  // An empty submenu would be useless, so null tells CreateMainMenu to leave the entry out.
  if (views.empty()) return nullptr;
  auto* menu = new KxQPopupMenu(parent, withDialog ? "CopySettingsMenu" : "CopyAllSettingsMenu");
  for (MqView* view : views) {
    QString text = MqMenuText(view->GetDisplayName(false));
    // The dots mark the variant that asks in a dialog first; the same flag selects the slot that
    // opens it. The other variant copies at once.
    if (withDialog) text += QStringLiteral("...");
    menu->insertItem(text, view->GetID());
  }
  KxQMenuItems::ConnectActivated(
      menu, this,
      withDialog ? &MqAPIViewWidget::slotCopySettings : &MqAPIViewWidget::slotCopyAllSettings);
  return menu;
}

KxQPopupMenu* MqAPIViewWidget::CreateCopySelectionsMenu(QWidget* parent)
{
  MqViewCase* active = MqGetActiveViewCase();
  KxIntArray ids;
  // A failed query and an empty list are treated alike: there is nothing to copy from and the
  // entry is dropped.
  if (!active || !active->GetCasesWithSelection(&ids) || ids.GetCount() == 0) return nullptr;
  auto* menu = new KxQPopupMenu(parent, "CopySelectionsMenu");
  for (int i = 0; i < ids.GetCount(); i++) menu->insertItem(tr("View Case %1").arg(ids[i]), ids[i]);
  KxQMenuItems::ConnectActivated(menu, this, &MqAPIViewWidget::slotCopySelectionsFromCase);
  return menu;
}

// ---- slots

void MqAPIViewWidget::slotChangeViewSubMenuItemActivated(int iViewID)
{
  MqViewManager* manager = MqGetViewManager();
  MqView* view = manager ? manager->GetViewByID(iViewID) : nullptr;
  // Choosing the ticked entry, or a view that has gone since the menu was built, does nothing and
  // sends no command.
  if (!view || view == m_pView) return;
  MqMainWindow* window = MqGetMainWindow();
  MqViewports* viewports = window ? window->GetViewports() : nullptr;
  // With viewports, they do the switch, as they manage which widget shows which view. SetView is
  // the fallback for a widget used without a main window. Either way the view is in place before
  // the command activates it by name.
  if (viewports) {
    viewports->ShowViewInWidget(view, this);
    viewports->update();
  } else {
    SetView(view);
  }
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetViewModule().Activate(view->GetName(), false);
}

void MqAPIViewWidget::slotAssignCaseSubMenuItemActivated(int iViewCaseID)
{
  MqViewManager* manager = MqGetViewManager();
  MqCommandHandler* commands = MqGetCommandHandler();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  // AssignCase below is given no view: it works on what ActiveSelect selects. The slot therefore
  // goes on only when this widget's view is the active one; otherwise the case would be assigned
  // to a different view.
  if (!manager || !commands || !cases || !m_pView || manager->GetActiveView() != m_pView) return;
  MqViewCase* viewCase = cases->GetCaseByID(iViewCaseID);
  if (!viewCase) return;
  const KxString name = viewCase->GetName();
  commands->GetViewModule().ActiveSelect();
  commands->GetViewModule().AssignCase(name, false, false);
}

void MqAPIViewWidget::slotAssignDbSubMenuItemActivated(int iMenuID)
{
  MqView* view = GetMqView();
  MqViewCase* viewCase = view ? view->GetViewCase() : nullptr;
  MqDataManager* data = MqGetDataManager();
  MqCommandHandler* commands = MqGetCommandHandler();
  // Choosing the database the case already has ends here, so no command is sent for a change that
  // changes nothing.
  if (iMenuID == -1 || !viewCase || !data || !commands || viewCase->GetDatabaseID() == iMenuID)
    return;
  KxDatabase* database = data->GetDatabase(iMenuID);
  if (!database) return;
  const KxString name = database->GetName();
  // SetDatabase gets only the name of the database, so the case it applies to has to be selected
  // first.
  commands->GetViewcaseModule().ActiveSelect();
  commands->GetViewcaseModule().SetDatabase(name, false, false);
}

void MqAPIViewWidget::slotObjectSelectMode()
{
  // The flag lives in the view manager, not in this widget or its view, so it holds for the other
  // views too.
  if (MqViewManager* manager = MqGetViewManager()) manager->SetObjectSelection(true);
  UpdateCursor();
}

void MqAPIViewWidget::SetPickMode(int itemType)
{
  MqViewManager* manager = MqGetViewManager();
  MqView* view = GetMqView();
  // Object selection has to go off as well, since it overrides the pick type. The type itself is
  // kept by the view case; without a case only the flag and the cursor change.
  if (manager) manager->SetObjectSelection(false);
  if (view && view->GetViewCase()) view->GetViewCase()->SetSelectionMode(itemType);
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetSelectionPane()) window->GetSelectionPane()->RequestRefresh(-1);
  // Comes last because the cursor depends on the interaction mode set above.
  UpdateCursor();
}

void MqAPIViewWidget::slotPickModeNodes()
{
  // The numbers passed by these five slots must agree with the item types CreateMainMenu compares
  // for its ticks. If one is changed alone, the mode still switches but the wrong entry, or none,
  // is ticked.
  SetPickMode(1);
}

void MqAPIViewWidget::slotPickModeElements()
{
  SetPickMode(4);
}

void MqAPIViewWidget::slotPickModeElementNodes()
{
  SetPickMode(5);
}

void MqAPIViewWidget::slotPickModePolygons()
{
  SetPickMode(2);
}

void MqAPIViewWidget::slotPickModeCoordinates()
{
  SetPickMode(11);
}

void MqAPIViewWidget::slotViewProperties()
{
  MqObjectClass* views = MqGetGlobalObjectClass(256);
  if (!views || !m_pView) return;
  // The view is selected first and the result handed to the UI link, which then brings up the
  // workspace page. Without a link the selection still changes but no page is shown.
  const int changed = views->SelectObjectByID(m_pView->GetID(), true, false, true);
  if (MqUILink* link = MqGetUILink()) {
    link->ObjectSelectionChanged(changed);
    link->ShowProjectWorkspacePage(1);
  }
}

void MqAPIViewWidget::slotCaseProperties()
{
  MqObjectClass* cases = MqGetGlobalObjectClass(512);
  MqView* view = GetMqView();
  // A negative case ID means that the view has no case, so there is nothing to select.
  if (!cases || !view || view->GetViewCaseID() < 0) return;
  const int changed = cases->SelectObjectByID(view->GetViewCaseID(), true, false, true);
  if (MqUILink* link = MqGetUILink()) {
    link->ObjectSelectionChanged(changed);
    link->ShowProjectWorkspacePage(1);
  }
}

void MqAPIViewWidget::slotResetView()
{
  if (MqCommandHandler* commands = MqGetCommandHandler()) commands->GetViewModule().ResetView();
}

void MqAPIViewWidget::slotFrameModel()
{
  if (MqCommandHandler* commands = MqGetCommandHandler()) commands->GetViewModule().FrameModel();
}

void MqAPIViewWidget::slotStereoModeToggle()
{
  KxStereo* stereo = m_pView ? m_pView->GetViewSettings().GetStereo() : nullptr;
  if (!stereo) return;
  // The switch is made directly on the view settings rather than by a command, so the repaint is
  // requested here.
  stereo->SetEnabled(!stereo->IsEnabled());
  update();
}

namespace {

// Annotations of the kind from the selected items; a success clears the selection.
void MqAddSelectedItemsAs(int kind)
{
  MqCommandHandler* commands = MqGetCommandHandler();
  // A result below 256 counts as a failure and leaves the selection as it is, so the picked items
  // are not lost.
  if (commands && commands->GetAnnotationModule().AddSelectedItems(kind) >= 256)
    commands->GetSelectionModule().Clear();
}

}  // namespace

void MqAPIViewWidget::slotAddSelectedItemsAsDistances()
{
  MqAddSelectedItemsAs(2);
}

void MqAPIViewWidget::slotAddSelectedItemsAsAngles()
{
  MqAddSelectedItemsAs(5);
}

void MqAPIViewWidget::slotAddSelectedItemsAsNotes()
{
  MqAddSelectedItemsAs(1);
}

void MqAPIViewWidget::CopySettingsFrom(int viewID, const MqCopyViewItems& items)
{
  MqViewManager* manager = MqGetViewManager();
  MqView* source = manager ? manager->GetViewByID(viewID) : nullptr;
  MqCommandHandler* commands = MqGetCommandHandler();
  // Only the source is named, by its name rather than its ID; the view that receives the settings
  // is not passed.
  if (source && commands) commands->GetViewModule().CopySettings(source->GetName(), items);
}

void MqAPIViewWidget::slotCopySettings(int iViewID)
{
  MqViewManager* manager = MqGetViewManager();
  // Tested before the dialog so that it does not open for a view that is gone. CopySettingsFrom
  // looks the ID up again afterwards, because the view list can change while the dialog is open.
  if (!manager || !manager->GetViewByID(iViewID)) return;
  MqCopyViewItems items;
  // The dialog starts from the stored choice of items. An accepted dialog stores its choice again,
  // so the next one opens with it; a cancelled one leaves the stored choice alone and copies
  // nothing.
  MqReadCopyViewItems(&items);
  QPointer<MqAPIViewWidget> self(this);
  MqViewItemsDialog dialog(this, "Copy View Items", true);
  dialog.SetViewItems(items);
  const int result = dialog.exec();
  if (result != QDialog::Accepted || !self) return;
  dialog.GetViewItems(&items);
  MqWriteCopyViewItems(items);
  CopySettingsFrom(iViewID, items);
}

void MqAPIViewWidget::slotCopyAllSettings(int iViewID)
{
  // A default-constructed item set takes the place of the user's choice, so the stored choice of
  // slotCopySettings is neither read nor changed.
  CopySettingsFrom(iViewID, MqCopyViewItems());
}

void MqAPIViewWidget::slotCopySelectionsFromCase(int iViewCaseID)
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetViewcaseModule().CopySelections(iViewCaseID);
}

void MqAPIViewWidget::SetViewProperty(int propertyID, bool on)
{
  MqCommandHandler* commands = MqGetCommandHandler();
  MqObjectClass* views = MqGetGlobalObjectClass(256);
  if (!commands || !views) return;
  // ApplyBoolCommand works on the selected view objects, so the active view is selected first. If
  // that fails, with a result below 256, nothing is sent, as the property would otherwise go to
  // whatever was selected before.
  if (commands->GetViewModule().ActiveSelect() < 256) return;
  views->ApplyBoolCommand(propertyID, on, 0);
}

void MqAPIViewWidget::ShowHide(int propertyID, bool current)
{
  // `current` is the state before the click and its opposite is sent: a shown legend, true,
  // becomes 619 with false.
  if (m_pView) SetViewProperty(propertyID, !current);
}

void MqAPIViewWidget::slotShowHideDescription()
{
  if (m_pView) ShowHide(616, m_pView->GetViewSettings().GetShowDescription());
}

void MqAPIViewWidget::slotShowHideStateInfo()
{
  if (m_pView) ShowHide(617, m_pView->GetViewSettings().GetShowStateInfo());
}

void MqAPIViewWidget::slotShowHideFrameNumber()
{
  if (m_pView) ShowHide(624, m_pView->GetViewSettings().GetShowFrameNumber());
}

void MqAPIViewWidget::slotShowHideInfoBox()
{
  if (m_pView) ShowHide(618, m_pView->GetViewSettings().GetInfoBox().GetShow());
}

void MqAPIViewWidget::slotShowHideLegends()
{
  if (m_pView) ShowHide(619, m_pView->GetViewSettings().GetShowLegend());
}

void MqAPIViewWidget::slotShowHideAxis()
{
  // GetShowFixed is also what the Axis entry takes its tick from; the two must read the same
  // setting, or the entry would toggle a state other than the one it shows.
  if (m_pView) ShowHide(620, m_pView->GetViewSettings().GetAxisCross().GetShowFixed());
}

void MqAPIViewWidget::slotShowHideNavCube()
{
  KxNavigationCube* cube = m_pView ? m_pView->GetNavigationCube() : nullptr;
  // A missing cube counts as hidden, so the command then asks for it to be shown: 660 with true.
  if (m_pView) ShowHide(660, cube && cube->GetEnabled());
}

void MqAPIViewWidget::slotShowLegendProperties()
{
  MqObjectClass* scalars = MqGetViewCaseObjectClass(1);
  // The legend is the one CreateOverlayMenu remembered for its Properties entry; before any such
  // hit it is null and nothing happens.
  if (!m_pLegend || !scalars) return;
  // The first part of the legend's result ID serves as the object ID of the scalar to select. The
  // page shown afterwards is 3, not the 1 used for view and case properties.
  const int changed = scalars->SelectObjectByID(m_pLegend->GetResultID().first, true, false, true);
  if (MqUILink* link = MqGetUILink()) {
    link->ObjectSelectionChanged(changed);
    link->ShowProjectWorkspacePage(3);
  }
}
