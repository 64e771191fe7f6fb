#pragma once
// The selection pane: the dock below the views that lists the items picked in the active
// case in the order they were picked, beside a report on the chosen ones. Its controls set
// the pick kind, multi-selection and the drawing of distances or angles; its menu turns
// items into curves, deletes them or loads node positions from a file. The list is
// rebuilt when the pane next paints after a notification; every change goes through a
// "selection" or plot command.
#include <QDockWidget>  // base class

#include "MqSelectionPanel_base.h"  // base class of the panel
#include "MqUILinkWindow.h"         // the draw modes

class KxIntArray;
class MqTextBrowser;
class MqViewCase;
class QBoxLayout;
class QMenu;
class QSplitter;
class QTreeWidgetItem;

// The controls beside the list of picked items.
class MqSelectionPanel : public MqSelectionPanel_base {
  Q_OBJECT
 public:
  explicit MqSelectionPanel(QWidget* parent, const char* name = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqSelectionPanel() override;
};

class MqSelectionPane : public QDockWidget {
  Q_OBJECT
 public:
  enum MeasureMode : int {
    kMeasureNone = kMqMeasureNone,
    kMeasureDistance = kMqMeasureDistance,
    kMeasureAngle = kMqMeasureAngle
  };
  // Entry ids of the list's menu (the action data).
  enum MenuID : int {
    kAddToActivePlot = 1,
    kPlotInNewPlot,
    kNewLengthPlot,
    kActiveLengthPlot,
    kDeleteItems,
    kLoadFromFile,
  };

  MqSelectionPane(QWidget* parent, const char* name = "m_pSelectionPane",
                  Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqSelectionPane() override;

  // The list is rebuilt at the next paint and every view redrawn; an index of 0 or more
  // is the item to select then.
  void RequestRefresh(int selectIndex = -1);
  bool IsRefreshPending() const { return m_bRefreshPending; }
  int GetPendingSelection() const { return m_iPendingSelection; }
  void Rebuild();
  // The active case's report on the chosen items; nothing without an active case.
  void ShowDetails();
  // Indices (in the selection manager) of the chosen rows, in list order.
  void GetSelectedItemIDs(KxIntArray* ids) const;
  // Exactly the rows of the indices are chosen; with none only the report is shown again.
  void SelectItems(const KxIntArray& ids);
  // 0 none, 1 distances, 2 angles.
  int GetDrawMode() const;
  void SetDrawMode(int mode);
  bool GetShowDetails() const { return m_bShowDetails; }
  static const char* GetHelpPage() { return "selection_window.html"; }

  // The list's menu (caller owns it; null when none is shown) and its entries' actions.
  QMenu* CreateContextMenu();
  void ActOnMenuItem(int id);
  // A history curve of the case's scalar result at the item (index in the selection
  // manager) in the plot with the id, or a new plot when no plot has it.
  bool CreateHistoryCurve(int itemIndex, int plotID, bool allLoadCases);
  // A length curve over the selected items in the plot, or in a new one.
  bool CreateLengthCurve(int plotID);
  // Asks for a positions file, then selects at each position the nearest node of the
  // frame's parts.
  void LoadItemsFromFile(MqViewCase* viewCase, int frameIndex);
  // As above with the file given; false when it cannot be read (the selection stays).
  bool LoadItemsFromPath(MqViewCase* viewCase, int frameIndex, const QString& path);

  MqSelectionPanel* GetPanel() const { return m_pSelectionPanel; }
  MqTextBrowser* GetTextBrowser() const { return m_pTextBrowser; }
  QSplitter* GetSplitter() const { return m_pSplitter; }
  void SetOrientation(Qt::Orientation orientation);

 public slots:
  void slotSelectionChanged();
  void slotItemType(int index);
  void slotDrawMode(int index);
  void slotSelectMultiple(bool on);
  void slotDetailsSelect(bool on);
  void slotSearch();
  void slotClear();
  void slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition, int column);
  void slotLinkSelected(const QString& link);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetControlsEnabled(bool on);

  bool m_bRefreshPending = false;
  int m_iPendingSelection = -1;
  bool m_bUpdating = false;
  MqSelectionPanel* m_pSelectionPanel;
  MqTextBrowser* m_pTextBrowser;
  QSplitter* m_pSplitter;
  QBoxLayout* m_pLeftLayout;
  QBoxLayout* m_pRightLayout;
  bool m_bShowDetails = false;
};

// The draw mode of the main window's selection pane; 0 without a main window.
int MqGetMeasureMode();
// Whether the main window's selection pane reports details; false without one.
bool MqGetSelectionPaneShowDetails();

// The position of a selection item type in the pane's item-type choice ("Nodes",
// "Elements", "Elt Nodes", "Polygons", "Coordinates": types 1, 4, 5, 2, 11); -1 for any
// other type.
int MqSelectionPaneItemTypeIndex(int itemType);
