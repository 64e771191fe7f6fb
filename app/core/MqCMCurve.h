#pragma once
// The "curve" commands: a curve of a kind added to the active plot and a curve of the
// active plot deleted by name, and the curve the derived-curve dialog computes from the
// values of other curves.
#include "MqCommandModule.h"  // base class

class KxFloatArray;
class MqPOPlot;

class MqCMCurve : public MqCommandModule {
 public:
  MqCMCurve();
  ~MqCMCurve() override;

  // The kind word (without case; whole keywords only: "history", "cross", "length", "kxf",
  // "cutplanearea", "historyall"); a blank name lets the plot choose one. The new curve is
  // the only selected curve of its plot.
  int New(const KxString& name, const KxString& kind);
  // The first curve of the active plot with exactly that name.
  int Delete(const KxString& name);
  // The derived-curve dialog's curve: no nesting, project check or log line.
  int AddDerivedCurve(const KxString& name, const KxFloatArray& x, const KxFloatArray& y);

  // The curve kind of the keyword (any letter case); 0 for none.
  static int KindOfWord(const KxString& word);

 private:
  // The active plot's properties object; null when no plot is active.
  MqPOPlot* GetActivePlot() const;
  // The plot's last curve selected alone, with the notifications.
  void SelectLastCurve(MqPOPlot* plot);
};
