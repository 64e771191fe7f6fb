#pragma once
// The widget one application view is drawn and operated in: it paints the view (or a grey
// background with a hint), turns buttons, modifiers and the wheel into navigation, carries
// out the view manager's interaction modes, object selection and item picking, drags the
// plane and box locators with Ctrl+Shift, shows the context menus and keeps the cursor in
// step. Actions run through the command modules, so that each is logged like a typed
// command. GUI thread only.
//
// Drawing stays with the library: the base keeps a native window with its own GL context
// that the view makes current and swaps.
#include <QCursor>
#include <QPointer>

#include "KxQAPIViewWidget.h"  // base class

class KxColorLegend;
class KxPickResult;
class KxQPopupMenu;
class KxVector;
class MqCopyViewItems;
class MqView;
class MqViewCase;
struct KxQIconStrip;

// The picture strip the fourteen cursors are cut from.
extern const KxQIconStrip kMqViewCursorStrip;

class MqAPIViewWidget : public KxQAPIViewWidget {
  Q_OBJECT
 public:
  enum { kNumCursors = 14 };
  // Failed draws in a row that are retried before the hint shows the failure instead.
  enum { kMaxDrawRetries = 3 };

  // Without a render context: the viewports make it afterwards.
  MqAPIViewWidget(QWidget* parent, const char* name);
  ~MqAPIViewWidget() override;

  // An off-screen context for a display without GL (Qt's offscreen platform), so that a
  // view still has a size and can be drawn and exported; false when none can be made.
  bool CreateOffscreenContext();
  // Draws with `context`, an off-screen context the caller owns and keeps until the widget
  // is gone; false when the widget has a context already or `context` is not valid.
  bool ShareOffscreenContext(KxRenderContextWin* context);

  void SetWheelZoomToCursor(bool on) { m_bWheelZoomToCursor = on; }
  bool GetWheelZoomToCursor() const { return m_bWheelZoomToCursor; }

  // The view shown before forgets the widget; a view attached remembers it and takes the
  // view manager's fast-drawing default when it has no setting of its own.
  bool SetView(KxView* view) override;
  MqView* GetMqView() const;

  // Navigation operation for a button state after the event (library bits): 0 pan,
  // 1 rotate, 2 zoom, 3 walk, 4 none (also without a view).
  int NavigationFromButtons(int buttonState) const;
  // The cursor for the running navigation, else for the interaction mode; `modifiers`
  // (library bits, -1 the current ones) tells Shift in object select mode.
  void UpdateCursor(int modifiers = -1);
  // The cursor the widget now shows, as an index 0..13 (-1 for another).
  int GetCursorIndex() const { return m_iCursor; }
  static QCursor GetCursorPicture(int index);

  // The context menu for an overlay hit (0 none: the main menu), null when it cannot be
  // built. The caller owns it; it is a child of the widget.
  KxQPopupMenu* CreateContextMenu(int hitCode, void* item);
  // The rotation point from picks at five points around the centre; false without a hit.
  bool ComputeRotationPoint();
  void SelectObjectAt(int x, int y, bool add);
  void PickItemAt(int x, int y);
  // The status-bar report of continuous picking at the point.
  void ReportPick(int x, int y);
  // Locators under Ctrl+Shift.
  void BeginLocatorDrag(int x, int y);
  void DragLocators(int x, int y, int buttonState);
  void WheelLocators(int x, int y, int delta);
  void WriteBoxToParticleTrace();
  // Failed draws since the last one that succeeded.
  int GetDrawFailures() const { return m_iDrawFailures; }
  bool IsRetryPending() const { return m_bRepaintRetryPending; }

  // KxViewRedrawCallback: also a fresh start after failed draws.
  void Redraw(bool immediate) override;

 public slots:
  void slotChangeViewSubMenuItemActivated(int iViewID);
  void slotAssignCaseSubMenuItemActivated(int iViewCaseID);
  void slotAssignDbSubMenuItemActivated(int iMenuID);
  void slotObjectSelectMode();
  void slotPickModeNodes();
  void slotPickModeElements();
  void slotPickModeElementNodes();
  void slotPickModePolygons();
  void slotPickModeCoordinates();
  void slotViewProperties();
  void slotCaseProperties();
  void slotResetView();
  void slotFrameModel();
  void slotStereoModeToggle();
  void slotAddSelectedItemsAsDistances();
  void slotAddSelectedItemsAsAngles();
  void slotAddSelectedItemsAsNotes();
  void slotCopySettings(int iViewID);
  void slotCopyAllSettings(int iViewID);
  void slotCopySelectionsFromCase(int iViewCaseID);
  void slotShowHideDescription();
  void slotShowHideStateInfo();
  void slotShowHideFrameNumber();
  void slotShowHideInfoBox();
  void slotShowHideLegends();
  void slotShowHideAxis();
  void slotShowHideNavCube();
  void slotShowLegendProperties();
  void slotKeyboardModifiersChanged();
  void slotInvalidateTimerReceived();
  void slotSpinTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEvent* event) override;

 private:
  void PaintHint(const QString& text);
  // Whether the view draws with GL now (it has content and its draws have not failed).
  bool DrawsWithGL() const;
  bool PaintsOnScreen() const;
  void SyncPaintOnScreen();
  // Runs a modal context menu at the global position and deletes it.
  void ExecMenu(KxQPopupMenu* menu, const QPoint& global);
  // The rubber-band modes 2 to 5 on a left press.
  void RunRubberBand(int mode, int x, int y);
  // The clicks of the interaction modes on a left release; true when the release ends.
  bool HandleModeClick(int mode, int x, int y, bool shift);
  void HandleRightControlClick(int x, int y);
  bool PickAt(int x, int y, KxPickResult* result);
  // Makes this widget's view the active one through the command, by its name.
  void ActivateView();
  void SetCursorIndex(int index);
  // The view property of the selected view objects becomes `on`.
  void SetViewProperty(int propertyID, bool on);
  void ShowHide(int propertyID, bool current);
  // The one selected cut plane's point and normal; false unless exactly one is selected.
  bool GetSelectedCutPlane(KxVector* point, KxVector* normal) const;
  void WritePlaneLocatorToCutPlane();
  void CopySettingsFrom(int viewID, const MqCopyViewItems& items);
  // Menu parts.
  KxQPopupMenu* CreateNoCaseMenu();
  KxQPopupMenu* CreateOverlayMenu(int hitCode, void* item);
  KxQPopupMenu* CreateMainMenu();
  KxQPopupMenu* CreateShowHideMenu(QWidget* parent);
  KxQPopupMenu* CreateChangeViewMenu(QWidget* parent);
  KxQPopupMenu* CreateAssignCaseMenu(QWidget* parent);
  KxQPopupMenu* CreateAssignDbMenu(QWidget* parent);
  KxQPopupMenu* CreateCopySettingsMenu(QWidget* parent, bool withDialog);
  KxQPopupMenu* CreateCopySelectionsMenu(QWidget* parent);
  void SetPickMode(int itemType);

  bool m_bPressPending = false;
  int m_aiPressPosition[2] = {0, 0};
  int m_iCursor = -1;
  bool m_bRepaintRetryPending = false;
  int m_iDrawFailures = 0;
  KxColorLegend* m_pLegend = nullptr;
  bool m_bWheelZoomToCursor = true;
  // Control alone switched object selection off; it goes on again when Control goes.
  bool m_bObjectSelectSuspended = false;
  // The box locator was dragged since Ctrl+Shift went down.
  bool m_bBoxMoved = false;
};
