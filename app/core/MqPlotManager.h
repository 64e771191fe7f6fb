#pragma once
// The project's 2D plot windows, one per plot object, each in a floating dock window of
// its own, in the order of creation; and the ID of the active plot (-1 for none). The
// manager does not own the plots: the window layer makes and deletes them through the UI
// link, and each belongs to its dock window.
#include "KxOTemplateArray.h"  // the plot list is held by value
#include "KxObject.h"          // base class

class KxIntArray;
class MqPOPlot;
class MqPlot;
class MqPlotWindow;

using MqPlotIDPtrArray = KxTemplateIPArray_NDP<MqPlotWindow*>;

class MqPlotManager : public KxObject {
 public:
  MqPlotManager();
  // Forgets the plots without deleting them.
  ~MqPlotManager() override;

  int GetNumPlots() const { return m_aPlots.GetSize(); }
  // No range check.
  MqPlotWindow* GetWindowAt(int index) const { return m_aPlots.GetAt(index); }
  MqPlotWindow* GetWindowByID(int id) const;
  // The window layer's widgets of the windows. No range check.
  MqPlot* GetPlotAt(int index) const;
  // The first plot with the ID; with `indices` only those positions, in their order. -1.
  int IndexOfPlotID(int id, const KxIntArray* indices = nullptr) const;
  MqPlot* GetPlotByID(int id) const;
  int GetActivePlotID() const { return m_iActivePlotID; }
  // Not checked against the plots.
  void SetActivePlotID(int id) { m_iActivePlotID = id; }
  MqPlot* GetActivePlot() const;
  MqPOPlot* GetActivePlotObject() const;
  // The plot object of the plot with the ID; when there is none and `create` is set, a new
  // plot through "plot new", selected and active.
  MqPOPlot* GetPlotObject(int id, bool create);
  // The window of the object in a new floating dock at the top right of the main window;
  // false for an ID that has a window already or when memory runs out.
  bool CreatePlot(MqPOPlot* object);
  // The plot's dock window (and with it the plot) is deleted; false for an unknown ID.
  bool DeletePlot(int id);
  // Every plot, from the last to the first.
  void DeleteAllPlots();

 private:
  MqPlotIDPtrArray m_aPlots;
  int m_iActivePlotID = -1;
};
