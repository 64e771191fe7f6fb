#pragma once
// The selection pane: the dock below the views that lists the selected items and offers
// measuring between them. The views read its measure choice when they draw.
#include <QDockWidget>

class MqSelectionPane : public QDockWidget {
  Q_OBJECT
 public:
  enum MeasureMode : int { kMeasureNone = 0, kMeasureDistance = 1, kMeasureAngle = 2 };

  MqSelectionPane(QWidget* parent, const char* name = "m_pSelectionPane");
  ~MqSelectionPane() override;

  // Distances between pairs of selected items, angles over triples, or nothing.
  int GetMeasureMode() const { return m_iMeasureMode; }
  void SetMeasureMode(int mode) { m_iMeasureMode = mode; }

  // The selection changed: every view is redrawn and the list is rebuilt when the pane
  // next paints; a row of 0 or more becomes the current one, -1 leaves none current.
  void Refresh(int currentRow = -1);
  bool IsRefreshPending() const { return m_bRefreshPending; }
  int GetCurrentRow() const { return m_iCurrentRow; }
  static const char* GetHelpPage() { return "selection_pane.html"; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_iMeasureMode = kMeasureNone;
  int m_iCurrentRow = -1;
  bool m_bRefreshPending = false;
};

// The measure choice of the main window's selection pane; 0 without a main window.
int MqGetMeasureMode();

// The position of a selection item type in the pane's item-type choice ("Nodes",
// "Elements", "Elt Nodes", "Polygons", "Coordinates": types 1, 4, 5, 2, 11); -1 for any
// other type.
int MqSelectionPaneItemTypeIndex(int itemType);
