/*
 * Computes a new curve from selected curves of a plot and hands it to the curve module under the
 * typed name. Sum, average, minimum and maximum combine the curves selected on the left;
 * difference, product and quotient work on the sum of the left curves and the sum of the right
 * ones. The selection and the checked operator button are the only input, read again when the
 * curve is created. X values come from the first left curve, and points are matched by index, not
 * by X.
 */
#include "MqDerivedCurveDialog.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

#include "KxArray.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqCMCurve.h"
#include "MqCommandHandler.h"
#include "MqDerivedCurveEvaluator.h"
#include "MqGlobals.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqUILink.h"

MqDerivedCurveDialog::MqDerivedCurveDialog(MqPlot* plot, QWidget* parent, const char* name,
                                           bool modal, Qt::WindowFlags flags)
    : MqDerivedCurveDialog_base(parent, name, modal, flags), m_pPlot(plot)
{
  connect(m_pListBoxCurvesLeft, &QListWidget::itemSelectionChanged, this,
          &MqDerivedCurveDialog::SlotHandleSelectionChange);
  connect(m_pListBoxCurvesRight, &QListWidget::itemSelectionChanged, this,
          &MqDerivedCurveDialog::SlotHandleSelectionChange);
  for (QPushButton* button : OperatorButtons())
    connect(button, &QPushButton::toggled, this,
            &MqDerivedCurveDialog::SlotHandleOperatorButtonToggle);
  connect(m_pButtonCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(m_pButtonCreate, &QPushButton::clicked, this, &MqDerivedCurveDialog::SlotCreate);
  // Without a plot the lists stay empty and the buttons keep the state the form gave them.
  if (m_pPlot) InitDialog();
}

MqDerivedCurveDialog::~MqDerivedCurveDialog()
{
  // The plot is not owned; only the pointer is dropped.
  m_pPlot = nullptr;
}

// The order is a contract with ComputeCurve, which uses the position as the operator number: 0 to
// 3 combine the left curves, 4 to 6 set left against right. A button moved here would run another
// operation.
std::vector<QPushButton*> MqDerivedCurveDialog::OperatorButtons() const
{
  return {m_pButtonAdd,      m_pButtonAverage,  m_pButtonMinimum, m_pButtonMaximum,
          m_pButtonSubtract, m_pButtonMultiply, m_pButtonDivide};
}

void MqDerivedCurveDialog::InitDialog()
{
  FillCurveList(m_pListBoxCurvesLeft);
  FillCurveList(m_pListBoxCurvesRight);
  for (QPushButton* button : OperatorButtons()) button->setEnabled(false);
  m_pButtonCreate->setEnabled(false);
  m_pLineEditName->setText(QStringLiteral("NewCurve"));
}

void MqDerivedCurveDialog::FillCurveList(QListWidget* list)
{
  list->clear();
  const MqPOPlot* plot = m_pPlot ? m_pPlot->GetPlotObject() : nullptr;
  for (int i = 0; plot && i < plot->GetNumCurves(); i++)
    if (const MqPOCurve* curve = plot->GetCurve(i)) list->addItem(KxQToQString(curve->GetName()));
  // Several rows can be selected, which the combining operators need.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

std::vector<int> MqDerivedCurveDialog::GetSelectedIndices(const QListWidget* list) const
{
  std::vector<int> indices;
  for (int i = 0; i < list->count(); i++)
    if (list->item(i)->isSelected()) indices.push_back(i);
  return indices;
}

bool MqDerivedCurveDialog::IsAnyOperatorOn() const
{
  for (const QPushButton* button : OperatorButtons())
    if (button->isChecked()) return true;
  return false;
}

// Two curves on the left and none on the right enable the first four operators only. One on each
// side enables the last three only, and two on the left with one on the right enable all seven.
void MqDerivedCurveDialog::UpdateControls()
{
  const size_t left = GetSelectedIndices(m_pListBoxCurvesLeft).size();
  const size_t right = GetSelectedIndices(m_pListBoxCurvesRight).size();
  const bool combine = left > 1;
  const bool binary = left > 0 && right > 0;
  for (QPushButton* button : {m_pButtonAdd, m_pButtonAverage, m_pButtonMinimum, m_pButtonMaximum})
    button->setEnabled(combine);
  for (QPushButton* button : {m_pButtonSubtract, m_pButtonMultiply, m_pButtonDivide})
    button->setEnabled(binary);
  // A button that is on counts even while it is disabled.
  m_pButtonCreate->setEnabled((combine || binary) && IsAnyOperatorOn());
}

void MqDerivedCurveDialog::SlotHandleSelectionChange()
{
  UpdateControls();
}

// Keeps at most one operator on. Switching a button on switches the others off; switching it off
// leaves none on, which disables Create.
void MqDerivedCurveDialog::SlotHandleOperatorButtonToggle(bool on)
{
  if (on) {
    const QObject* source = sender();
    for (QPushButton* button : OperatorButtons()) {
      // Without the blocker each button switched off here would call this slot again before the
      // loop is done.
      const QSignalBlocker blocker(button);
      if (button != source) button->setChecked(false);
    }
  }
  UpdateControls();
}

// Adds each selected left curve with weight 1 and lowers count to the shortest array met. With Y
// arrays of 100 and 80 points count ends at 80.
void MqDerivedCurveDialog::AddLeftSources(MqAbstractDerivedCurveEvaluator& evaluator,
                                          KxFloatArray& x, int& count)
{
  const MqPOPlot* plot = m_pPlot ? m_pPlot->GetPlotObject() : nullptr;
  bool first = true;
  for (int index : GetSelectedIndices(m_pListBoxCurvesLeft)) {
    const MqPOCurve* curve = plot ? plot->GetCurve(index) : nullptr;
    if (!curve) continue;
    // The evaluator gets the address of the curve's own Y array, so the plot's curves have to stay
    // in place until the evaluation is done.
    evaluator.AddSource(&curve->GetY(), 1.0f);
    count = std::min(count, curve->GetY().GetCount());
    if (first) {
      // Only the first curve supplies the X values; those of the others are not looked at.
      x.Set(curve->GetX());
      count = std::min(count, x.GetCount());
      first = false;
    }
  }
}

// Works like AddLeftSources but takes no X values, since the output uses those of the left side.
void MqDerivedCurveDialog::AddRightSources(MqAbstractDerivedCurveEvaluator& evaluator, int& count)
{
  const MqPOPlot* plot = m_pPlot ? m_pPlot->GetPlotObject() : nullptr;
  for (int index : GetSelectedIndices(m_pListBoxCurvesRight)) {
    const MqPOCurve* curve = plot ? plot->GetCurve(index) : nullptr;
    if (!curve) continue;
    evaluator.AddSource(&curve->GetY(), 1.0f);
    count = std::min(count, curve->GetY().GetCount());
  }
}

bool MqDerivedCurveDialog::SizeOutput(int count, KxFloatArray& x, KxFloatArray& y)
{
  // Points are combined by index: every source is read at every output point, so the
  // output ends with the shortest of them.
  if (count < x.GetCount()) {
    x.Remove(count);
    if (MqUILink* link = MqGetUILink())
      link->Warning(KxString::Formatted(u"The chosen curves have different numbers of points: the "
                                        u"derived curve has the %d points they have in common.",
                                        count),
                    false);
  }
  y.Free();
  // The size is checked as well as the result, because the evaluators go on to fill y point by
  // point.
  return y.Resize(count, -1, true) && y.GetCount() == count;
}

bool MqDerivedCurveDialog::CreateCombinedCurve(int op, KxFloatArray& x, KxFloatArray& y)
{
  std::shared_ptr<MqAbstractDerivedCurveEvaluator> evaluator;
  switch (op) {
    case 0:
      evaluator = std::make_shared<MqDerivedCurveEvaluatorSum>();
      break;
    case 1:
      evaluator = std::make_shared<MqDerivedCurveEvaluatorAverage>();
      break;
    case 2:
      evaluator = std::make_shared<MqDerivedCurveEvaluatorMinimum>();
      break;
    default:
      evaluator = std::make_shared<MqDerivedCurveEvaluatorMaximum>();
      break;
  }
  // Starts at the largest int, so the first source sets the real count.
  int count = 2147483647;
  AddLeftSources(*evaluator, x, count);
  // The test for sources comes first: without any, count would still be the largest int and
  // SizeOutput would try to allocate that many points.
  if (evaluator->GetNumSources() == 0 || !SizeOutput(count, x, y)) return false;
  MqDerivedCurveEvaluator(evaluator, nullptr).EvaluateSingle(y);
  return true;
}

// Each side is summed into one operand before the operator is applied. Left values 2 and 3 with a
// right value 4 give the operands 5 and 4.
bool MqDerivedCurveDialog::CreateBinaryCurve(int op, KxFloatArray& x, KxFloatArray& y)
{
  auto first = std::make_shared<MqDerivedCurveEvaluatorSum>();
  auto second = std::make_shared<MqDerivedCurveEvaluatorSum>();
  int count = 2147483647;
  AddLeftSources(*first, x, count);
  // Both sides lower the same count, so a short curve on the right also shortens the output.
  AddRightSources(*second, count);
  if (first->GetNumSources() == 0 || second->GetNumSources() == 0 || !SizeOutput(count, x, y))
    return false;
  const MqDerivedCurveEvaluator evaluator(first, second);
  if (op == 0)
    evaluator.EvaluateDifference(y);
  else if (op == 1)
    evaluator.EvaluateProduct(y);
  else
    evaluator.EvaluateQuotient(y);
  return true;
}

bool MqDerivedCurveDialog::CreateDifferenceCurve(KxFloatArray& x, KxFloatArray& y)
{
  return CreateBinaryCurve(0, x, y);
}

bool MqDerivedCurveDialog::CreateProductCurve(KxFloatArray& x, KxFloatArray& y)
{
  return CreateBinaryCurve(1, x, y);
}

bool MqDerivedCurveDialog::CreateQuotientCurve(KxFloatArray& x, KxFloatArray& y)
{
  return CreateBinaryCurve(2, x, y);
}

bool MqDerivedCurveDialog::ComputeCurve(KxFloatArray& x, KxFloatArray& y)
{
  const std::vector<QPushButton*> buttons = OperatorButtons();
  for (int op = 0; op < int(buttons.size()); op++) {
    // The first checked button decides; if none is on, the loop runs out and no curve is computed.
    if (!buttons[size_t(op)]->isChecked()) continue;
    if (op < 4) return CreateCombinedCurve(op, x, y);
    if (op == 4) return CreateDifferenceCurve(x, y);
    if (op == 5) return CreateProductCurve(x, y);
    return CreateQuotientCurve(x, y);
  }
  return false;
}

bool MqDerivedCurveDialog::CreateCurve(const KxString& name, const KxFloatArray& x,
                                       const KxFloatArray& y)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  // Only a return value of 256 counts as success; without a command handler the result is false.
  return handler && handler->GetCurveModule().AddDerivedCurve(name, x, y) == 256;
}

void MqDerivedCurveDialog::SlotCreate()
{
  KxFloatArray x, y;
  // Nothing is added when the computation fails, and the dialog closes in either case.
  if (ComputeCurve(x, y)) CreateCurve(KxQToKxString(m_pLineEditName->text()), x, y);
  close();
}
