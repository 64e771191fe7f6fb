#pragma once
// The object class of the project's 2D plots: titles, axis bounds, grid, legend and
// colours of each plot window, and the view a plot is also drawn in. Each plot owns a
// curve class of its own.
#include "MqObjectClass.h"  // base class

class MqOCPlot : public MqObjectClass {
 public:
  MqOCPlot();
  bool CreatePropInfos() override;

 protected:
  ~MqOCPlot() override;
};
