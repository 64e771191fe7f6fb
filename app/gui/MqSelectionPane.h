#pragma once
// The selection pane: the panel beside the views that lists the selected items and
// offers measuring between them. The views read its measure choice when they draw.
#include <QWidget>

class MqSelectionPane : public QWidget {
  Q_OBJECT
 public:
  enum MeasureMode : int { kMeasureNone = 0, kMeasureDistance = 1, kMeasureAngle = 2 };

  explicit MqSelectionPane(QWidget* parent);
  ~MqSelectionPane() override;

  // Distances between pairs of selected items, angles over triples, or nothing.
  int GetMeasureMode() const { return m_iMeasureMode; }
  void SetMeasureMode(int mode) { m_iMeasureMode = mode; }

 private:
  int m_iMeasureMode = kMeasureNone;
};

// The measure choice of the main window's selection pane; 0 without a main window.
int MqGetMeasureMode();
