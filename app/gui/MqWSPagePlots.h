#pragma once
// The workspace's plots page: the project's plots above the curves of the active plot.
// Rows are kept by object id and brought in line with the objects at every update; the
// active plot is bold. Selecting rows selects the objects; the menus make plots and
// curves through the plot and curve commands.
#include "MqWSPagePlots_base.h"  // base class

class MqObjectClass;
class MqListView;
class MqPOPlot;
class QMenu;
class QTreeWidgetItem;

class MqWSPagePlots : public MqWSPagePlots_base {
  Q_OBJECT
 public:
  // Entry ids of both menus (the action data).
  enum MenuID : int {
    kNewHistory = 1,
    kNewHistoryAll,
    kNewCross,
    kNewLength,
    kNewKxF,
    kNewCutplaneArea,
    kNewDerived,
    kDeletePlot,
    kExportPlot,
    kNewPlot,
    kDeleteCurve,
  };

  explicit MqWSPagePlots(QWidget* parent, const char* name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqWSPagePlots() override;

  void UpdatePlotList();
  void UpdatePlotSelection();
  void UpdateCurveList();
  void UpdateCurveSelection();

  // The menus for a row (null: empty space); the caller owns them. Null when no menu is
  // shown. ActOn… runs the chosen entry for the row.
  QMenu* CreatePlotMenu(QTreeWidgetItem* row);
  QMenu* CreateCurveMenu(QTreeWidgetItem* row);
  void ActOnPlotMenuItem(QTreeWidgetItem* row, int id);
  void ActOnCurveMenuItem(QTreeWidgetItem* row, int id);

  MqListView* GetPlotList() const { return m_pListViewPlots; }
  MqListView* GetCurveList() const { return m_pListViewCurves; }

 public slots:
  void slotPlotSelectionChanged();
  void slotPlotDoubleClicked(QTreeWidgetItem* row);
  void slotCurveSelectionChanged();
  void slotPlotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition, int column);
  void slotCurveContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition,
                                     int column);

 private:
  // The plot of a row of the plot list; null when it has none.
  MqPOPlot* PlotOfRow(QTreeWidgetItem* row) const;
  void RunCurveCommand(MqPOPlot* plot, int id);
};

// The project's plot objects and the active plot's curve objects; null when there are none.
MqObjectClass* MqWSPlotClass();
MqObjectClass* MqWSActiveCurveClass();
