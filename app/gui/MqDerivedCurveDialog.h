#pragma once
// The derived-curve dialog: a new curve of a plot from curves the plot has, as the sum,
// average, minimum or maximum of the curves chosen on the left, or the difference,
// product or quotient of the sums of the left and right choices. The new curve is made
// through the curve commands, in the active plot.
#include <vector>

#include "MqDerivedCurveDialog_base.h"  // base class

class KxFloatArray;
class KxString;
class MqAbstractDerivedCurveEvaluator;
class MqPlot;
class QListWidget;

class MqDerivedCurveDialog : public MqDerivedCurveDialog_base {
  Q_OBJECT
 public:
  // The plot window lists the curves (not owned; may be null).
  MqDerivedCurveDialog(MqPlot* plot, QWidget* parent, const char* name, bool modal,
                       Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqDerivedCurveDialog() override;

  void InitDialog();
  void FillCurveList(QListWidget* list);
  void UpdateControls();
  bool IsAnyOperatorOn() const;
  std::vector<int> GetSelectedIndices(const QListWidget* list) const;
  // The curve through the curve commands; true when it was made.
  bool CreateCurve(const KxString& name, const KxFloatArray& x, const KxFloatArray& y);
  // The values of the chosen operation (x from the first curve chosen on the left); false
  // when no operator is on or nothing is chosen.
  bool ComputeCurve(KxFloatArray& x, KxFloatArray& y);
  // Operator 0 sum, 1 average, 2 minimum, 3 maximum of the left curves.
  bool CreateCombinedCurve(int op, KxFloatArray& x, KxFloatArray& y);
  bool CreateDifferenceCurve(KxFloatArray& x, KxFloatArray& y);
  bool CreateProductCurve(KxFloatArray& x, KxFloatArray& y);
  bool CreateQuotientCurve(KxFloatArray& x, KxFloatArray& y);

 public slots:
  void SlotHandleSelectionChange();
  void SlotHandleOperatorButtonToggle(bool on);
  void SlotCreate();

 private:
  std::vector<QPushButton*> OperatorButtons() const;
  // The y values of the chosen curves as sources (weight 1); the left ones' first x
  // values into `x`. The smallest point count among them and x, through `count`.
  void AddLeftSources(MqAbstractDerivedCurveEvaluator& evaluator, KxFloatArray& x, int& count);
  void AddRightSources(MqAbstractDerivedCurveEvaluator& evaluator, int& count);
  // Operator 0 difference, 1 product, 2 quotient of the two sums.
  bool CreateBinaryCurve(int op, KxFloatArray& x, KxFloatArray& y);
  // The output sized to the common point count, x cut to it; a warning when the chosen
  // curves' counts differed.
  bool SizeOutput(int count, KxFloatArray& x, KxFloatArray& y);

  MqPlot* m_pPlot;  // not owned
};
