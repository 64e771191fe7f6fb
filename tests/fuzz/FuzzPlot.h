#pragma once
// A plot of the fuzz application's project with three data curves ("a", "b b", "c|d"; the
// second with an undefined value), made once and found again as the active plot; the
// project is opened when another target closed it.
#include "FuzzApplication.h"
#include "KxArray.h"
#include "MqCommandHandler.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"

namespace fuzz {

inline MqPOPlot* PlotWithCurves(MqApplication* application)
{
  MqProject* project = application->GetProject();
  MqPOPlot* plot = project && project->GetPlotManager()
                       ? project->GetPlotManager()->GetActivePlotObject()
                       : nullptr;
  if (plot) return plot;
  MqCommandHandler* handler = application->GetCommandHandler();
  if (!project) handler->ExecuteCommand(KxString(u"project new"));
  if (handler->GetPlotModule().New(KxString(u"Fuzz")) != 256) return nullptr;
  plot = application->GetProject()->GetPlotManager()->GetActivePlotObject();
  if (!plot) return nullptr;
  const float xs[3][3] = {{0, 1, 2}, {0.5f, 1.5f, 2.5f}, {0, 1, 2}};
  const float ys[3][3] = {{1, 2, 3}, {4, 3.0e38f, 6}, {-1, -2, -3}};
  const char16_t* names[3] = {u"a", u"b b", u"c|d"};
  for (int c = 0; c < 3; c++) {
    KxFloatArray x, y;
    for (int i = 0; i < 3; i++) {
      x.Add(xs[c][i]);
      y.Add(ys[c][i]);
    }
    plot->AddDataCurve(KxString(names[c]), x, y);
  }
  return plot;
}

}  // namespace fuzz
