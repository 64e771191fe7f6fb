#pragma once
// The project's 2D plots, each in a dock window of its own. Plots are not built yet: the
// manager holds none, and closing them has nothing to do.
#include "KxObject.h"

class MqPlotManager : public KxObject {
 public:
  MqPlotManager();
  ~MqPlotManager() override;

  int GetNumPlots() const { return 0; }
  // Removes every plot's dock window and the plot.
  void CloseAllPlots() {}
};
