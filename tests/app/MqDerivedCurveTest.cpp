// Derived curves: the point-wise evaluators over weighted sources, and the dialog that
// chooses curves and an operation and makes the new curve in the active plot.
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "KxArray.h"
#include "MqDerivedCurveDialog.h"
#include "MqDerivedCurveEvaluator.h"
#include "PlotFixture.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// The evaluators take a source by address, so a test keeps each result in a named local that lives
// as long as the evaluator reading it.
KxFloatArray DerivedArray(const std::vector<float>& values)
{
  KxFloatArray out;
  for (float v : values) out.Add(v);
  return out;
}

// Copying into a std::vector lets one EXPECT_EQ check the length and every element exactly, and
// print both sides on failure.
std::vector<float> DerivedValues(const KxFloatArray& a)
{
  return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(MqDerivedCurveEvaluatorTest, CombinationsAtEachPoint)
{
  const KxFloatArray a = DerivedArray({-5, 1, 0});
  const KxFloatArray b = DerivedArray({-2, 4, 0});
  const KxFloatArray c = DerivedArray({-9, 2, 0});
  MqDerivedCurveEvaluatorSum sum;
  MqDerivedCurveEvaluatorAverage average;
  MqDerivedCurveEvaluatorMinimum minimum;
  MqDerivedCurveEvaluatorMaximum maximum;
  for (MqAbstractDerivedCurveEvaluator* e : std::initializer_list<MqAbstractDerivedCurveEvaluator*>{
           &sum, &average, &minimum, &maximum}) {
    e->AddSource(&a, 1.0f);
    e->AddSource(&b, 1.0f);
    e->AddSource(&c, 1.0f);
  }
  // Point 0 adds -5, -2 and -9.
  EXPECT_FLOAT_EQ(-16, sum.GetValue(0));
  // Point 1 holds 1, 4 and 2, so the divisor is the number of sources.
  EXPECT_FLOAT_EQ(7.0f / 3.0f, average.GetValue(1));
  EXPECT_FLOAT_EQ(-9, minimum.GetValue(0));
  // All terms at point 0 are negative, so a maximum that started from zero would wrongly give 0
  // here.
  EXPECT_FLOAT_EQ(-2, maximum.GetValue(0));
  EXPECT_FLOAT_EQ(4, maximum.GetValue(1));

  // Weights scale each term; a single source is its own minimum.
  MqDerivedCurveEvaluatorSum weighted;
  weighted.AddSource(&a, 2.0f);
  weighted.AddSource(&b, -1.0f);
  // 2 * -5 + -1 * -2 = -8: a negative weight turns the sum into a difference.
  EXPECT_FLOAT_EQ(-8, weighted.GetValue(0));
  MqDerivedCurveEvaluatorMinimum single;
  single.AddSource(&b, 1.0f);
  for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(b[i], single.GetValue(i));

  // Without sources.
  EXPECT_FLOAT_EQ(0, MqDerivedCurveEvaluatorSum().GetValue(0));
  // With no terms the average is 0 / 0, which is not a number, while the plain sum above stays 0.
  EXPECT_TRUE(std::isnan(MqDerivedCurveEvaluatorAverage().GetValue(0)));
  // The extremes return their start values when nothing was compared, so a caller must not take
  // the result for a real point.
  EXPECT_EQ(std::numeric_limits<float>::max(), MqDerivedCurveEvaluatorMinimum().GetValue(0));
  EXPECT_EQ(std::numeric_limits<float>::lowest(), MqDerivedCurveEvaluatorMaximum().GetValue(0));

  // Not a number never becomes the minimum or maximum but spoils the sum.
  const KxFloatArray nan = DerivedArray({std::numeric_limits<float>::quiet_NaN()});
  const KxFloatArray one = DerivedArray({1});
  MqDerivedCurveEvaluatorMinimum low;
  MqDerivedCurveEvaluatorSum total;
  for (MqAbstractDerivedCurveEvaluator* e :
       std::initializer_list<MqAbstractDerivedCurveEvaluator*>{&low, &total}) {
    // The NaN goes in first on purpose: a minimum seeded with its first term would keep it,
    // because every ordering comparison with NaN is false.
    e->AddSource(&nan, 1.0f);
    e->AddSource(&one, 1.0f);
  }
  EXPECT_FLOAT_EQ(1, low.GetValue(0));
  EXPECT_TRUE(std::isnan(total.GetValue(0)));
  // Two sources were added, yet the count is 1: it matches the length of the arrays, which hold
  // one point each, and not the number of sources.
  EXPECT_EQ(1, low.GetMinSourceCount());
}

TEST(MqDerivedCurveEvaluatorTest, BlocksOfPointsEqualPointByPointValues)
{
  // Six weighted sources over more points than one block, with a NaN and equal terms.
  std::vector<KxFloatArray> sources(6);
  // The vector has its six arrays from the start, so their addresses stay valid once handed to the
  // evaluators. Values run from -8 to 8; for example i = 5, k = 2 gives 25 % 17 - 8 = 0.
  for (int k = 0; k < 6; k++)
    for (int i = 0; i < 1300; i++)
      sources[size_t(k)].Add(i == 700 && k == 3 ? std::numeric_limits<float>::quiet_NaN()
                                                : float((i * (k + 3)) % 17) - 8.0f);
  std::vector<std::shared_ptr<MqAbstractDerivedCurveEvaluator>> evaluators = {
      std::make_shared<MqDerivedCurveEvaluatorSum>(),
      std::make_shared<MqDerivedCurveEvaluatorAverage>(),
      std::make_shared<MqDerivedCurveEvaluatorMinimum>(),
      std::make_shared<MqDerivedCurveEvaluatorMaximum>()};
  for (auto& e : evaluators) {
    // Weights run from 0.5 to 3 in steps of 0.5, so each term is a small multiple of 0.5 and float
    // sums are exact in whatever order they are added. That is why the results can be compared
    // with EXPECT_EQ.
    for (int k = 0; k < 6; k++) e->AddSource(&sources[size_t(k)], 0.5f * float(k + 1));
    KxFloatArray out;
    // The evaluator is given no point count, so the output has its 1300 elements before the call.
    ASSERT_TRUE(out.Resize(1300, -1, true));
    // The second operand may be null here, since this evaluation uses the first one alone.
    MqDerivedCurveEvaluator(e, nullptr).EvaluateSingle(out);
    for (int i = 0; i < 1300; i++) {
      const float expected = e->GetValue(i);
      // NaN is unequal to itself, so EXPECT_EQ would fail at point 700 of the sum and the average
      // even when both ways agree.
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(out[i])) << i;
      else
        EXPECT_EQ(expected, out[i]) << i;
    }
  }
}

TEST(MqDerivedCurveEvaluatorTest, OperationsOfTwoOperands)
{
  // The four points pair up as an ordinary division, 1 / 0, 0 / 0 and another ordinary division.
  const KxFloatArray a = DerivedArray({6, 1, 0, 3});
  const KxFloatArray b = DerivedArray({2, 0, 0, 1});
  auto first = std::make_shared<MqDerivedCurveEvaluatorSum>();
  auto second = std::make_shared<MqDerivedCurveEvaluatorSum>();
  first->AddSource(&a, 1.0f);
  second->AddSource(&b, 1.0f);
  const MqDerivedCurveEvaluator evaluator(first, second);
  // One output array serves all four calls, which shows that each overwrites it: the product at
  // point 0 is 6 * 2 = 12, not the 4 left by the difference times 2.
  KxFloatArray out = DerivedArray({0, 0, 0, 0});
  evaluator.EvaluateSingle(out);
  EXPECT_EQ(std::vector<float>({6, 1, 0, 3}), DerivedValues(out));
  evaluator.EvaluateDifference(out);
  EXPECT_EQ(std::vector<float>({4, 1, 0, 2}), DerivedValues(out));
  evaluator.EvaluateProduct(out);
  EXPECT_EQ(std::vector<float>({12, 0, 0, 3}), DerivedValues(out));
  evaluator.EvaluateQuotient(out);
  // Division by zero follows floating-point rules; other points are unaffected.
  EXPECT_FLOAT_EQ(3, out[0]);
  EXPECT_TRUE(std::isinf(out[1]));
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_FLOAT_EQ(3, out[3]);
  // The operands are shared with their builders.
  EXPECT_EQ(2, first.use_count());
}

// Each test gets a fresh plot whose curves A, B, C and Short fill list rows 0 to 3; the tests
// choose curves by these row numbers, so the order of the AddCurve calls matters.
class MqDerivedCurveDialogTest : public apptest::PlotTest {
 protected:
  void SetUp() override
  {
    apptest::PlotTest::SetUp();
    m_plot = NewPlot("P");
    ASSERT_NE(nullptr, m_plot);
    AddCurve(m_plot, "A", {0, 1, 2}, {6, 8, 10});
    AddCurve(m_plot, "B", {5, 6, 7}, {1, 2, 3});
    AddCurve(m_plot, "C", {0, 1, 2}, {2, 2, 2});
    AddCurve(m_plot, "Short", {0, 1}, {1, 1});
    m_dialog = std::make_unique<MqDerivedCurveDialog>(m_plot->GetPlotWindow(), nullptr,
                                                      "derivedcurvedialog", true);
  }
  void TearDown() override
  {
    // Fixture members are destroyed only after TearDown, so the dialog is deleted by hand to go
    // before the base class takes its things down.
    m_dialog.reset();
    apptest::PlotTest::TearDown();
  }
  // Replaces the whole selection. Rows must exist, because item() returns null outside the list
  // and the result is used unchecked.
  static void Choose(QListWidget* list, std::initializer_list<int> rows)
  {
    list->clearSelection();
    for (int row : rows) list->item(row)->setSelected(true);
  }
  // New curves are appended, so the last one is the newest. If SlotCreate made nothing, this
  // returns an older curve, such as Short.
  MqPOCurve* Created() const { return m_plot->GetCurve(m_plot->GetNumCurves() - 1); }
  MqPOPlot* m_plot = nullptr;
  std::unique_ptr<MqDerivedCurveDialog> m_dialog;
};

TEST_F(MqDerivedCurveDialogTest, TheFormHasItsNamesTextsAndOrder)
{
  MqDerivedCurveDialog& d = *m_dialog;
  EXPECT_EQ("Create Derived Curve", d.windowTitle().toStdString());
  EXPECT_EQ("derivedcurvedialog", d.objectName().toStdString());
  // The layout may make the form larger than its minimum, so only the minimum size is compared
  // exactly.
  EXPECT_GE(d.width(), 510);
  EXPECT_GE(d.height(), 359);
  EXPECT_EQ(QSize(510, 359), d.minimumSize());
  EXPECT_EQ(d.m_pLineEditName, d.m_pLabelName->buddy());
  EXPECT_EQ("NewCurve", d.m_pLineEditName->text().toStdString());
  EXPECT_TRUE(d.m_pButtonCreate->isDefault());
  const struct {
    QPushButton* button;
    const char* text;
    const char* key;
  } buttons[] = {
      {d.m_pButtonAdd, "&Add", "Alt+A"},           {d.m_pButtonAverage, "A&verage", "Alt+V"},
      {d.m_pButtonMinimum, "M&inimum", "Alt+I"},   {d.m_pButtonMaximum, "Ma&ximum", "Alt+X"},
      {d.m_pButtonSubtract, "&Subtract", "Alt+S"}, {d.m_pButtonMultiply, "&Multiply", "Alt+M"},
      {d.m_pButtonDivide, "&Divide", "Alt+D"},     {d.m_pButtonCreate, "Crea&te", "Alt+T"},
      {d.m_pButtonCancel, "&Cancel", "Alt+C"}};
  // Qt derives the shortcut from the letter after the ampersand. The nine letters must differ, or
  // a key press becomes ambiguous; Average uses V because Add has A.
  for (const auto& b : buttons) {
    EXPECT_EQ(b.text, b.button->text().toStdString());
    EXPECT_EQ(QKeySequence(QString::fromLatin1(b.key)), b.button->shortcut()) << b.text;
  }
  for (QListWidget* list : {d.m_pListBoxCurvesLeft, d.m_pListBoxCurvesRight}) {
    ASSERT_EQ(4, list->count());
    EXPECT_EQ("Short", list->item(3)->text().toStdString());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, list->selectionMode());
  }
  // Tab order from the name field round to Cancel.
  const QWidget* expected[] = {d.m_pLineEditName,       d.m_pListBoxCurvesLeft, d.m_pButtonAdd,
                               d.m_pButtonAverage,      d.m_pButtonMinimum,     d.m_pButtonMaximum,
                               d.m_pButtonSubtract,     d.m_pButtonMultiply,    d.m_pButtonDivide,
                               d.m_pListBoxCurvesRight, d.m_pButtonCreate,      d.m_pButtonCancel};
  const std::vector<const QWidget*> order(std::begin(expected), std::end(expected));
  std::vector<const QWidget*> chain;
  const QWidget* at = d.m_pLineEditName;
  // The focus chain is a ring, so the name field is both the start and the stop; testing the
  // condition last lets the walk leave it. The size check ends the walk once all twelve widgets
  // are found.
  do {
    // The lists' own parts (their viewports) sit in the chain as well.
    if (std::find(order.begin(), order.end(), at) != order.end()) chain.push_back(at);
    at = at->nextInFocusChain();
  } while (at && at != d.m_pLineEditName && chain.size() < order.size());
  EXPECT_EQ(order, chain);
  // The language changes: the texts come back from the form.
  d.m_pButtonAdd->setText(QStringLiteral("x"));
  QEvent change(QEvent::LanguageChange);
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // the text can be checked on the next line.
  QApplication::sendEvent(&d, &change);
  EXPECT_EQ("&Add", d.m_pButtonAdd->text().toStdString());
}

TEST_F(MqDerivedCurveDialogTest, OperatorsFollowTheSelectionsAndExcludeEachOther)
{
  MqDerivedCurveDialog& d = *m_dialog;
  const std::vector<QPushButton*> combine = {d.m_pButtonAdd, d.m_pButtonAverage, d.m_pButtonMinimum,
                                             d.m_pButtonMaximum};
  const std::vector<QPushButton*> binary = {d.m_pButtonSubtract, d.m_pButtonMultiply,
                                            d.m_pButtonDivide};
  // One left curve with nothing on the right is too few for combining and lacks the second operand
  // for the binary operators.
  Choose(d.m_pListBoxCurvesLeft, {0});
  for (QPushButton* b : combine) EXPECT_FALSE(b->isEnabled());
  for (QPushButton* b : binary) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(d.m_pButtonCreate->isEnabled());
  Choose(d.m_pListBoxCurvesLeft, {0, 2});
  for (QPushButton* b : combine) EXPECT_TRUE(b->isEnabled());
  // Enough curves are selected, but Create also waits for an operator to be on.
  EXPECT_FALSE(d.m_pButtonCreate->isEnabled());
  d.m_pButtonAdd->setChecked(true);
  d.m_pButtonAverage->setChecked(true);
  EXPECT_FALSE(d.m_pButtonAdd->isChecked());
  EXPECT_TRUE(d.m_pButtonAverage->isChecked());
  EXPECT_TRUE(d.m_pButtonCreate->isEnabled());
  // Average stays on while disabled; the average of the single left curve is its own.
  Choose(d.m_pListBoxCurvesLeft, {0});
  Choose(d.m_pListBoxCurvesRight, {1});
  EXPECT_FALSE(d.m_pButtonAverage->isEnabled());
  EXPECT_TRUE(d.m_pButtonAverage->isChecked());
  EXPECT_TRUE(d.m_pButtonCreate->isEnabled());
  d.SlotCreate();
  EXPECT_EQ(5, m_plot->GetNumCurves());
  EXPECT_EQ(128, Created()->GetKind());
  EXPECT_EQ("NewCurve", Utf8(Created()->GetName()));
  // Only A is averaged; had B on the right been included, the first value would be (6 + 1) / 2 =
  // 3.5.
  EXPECT_EQ(std::vector<float>({6, 8, 10}),
            std::vector<float>(Created()->GetY().GetData(), Created()->GetY().GetData() + 3));
  // Turning the last button off leaves none on.
  d.m_pButtonAverage->setChecked(false);
  EXPECT_FALSE(d.IsAnyOperatorOn());
  EXPECT_FALSE(d.m_pButtonCreate->isEnabled());
}

TEST_F(MqDerivedCurveDialogTest, CreateMakesTheQuotientWithTheFirstCurvesXValues)
{
  MqDerivedCurveDialog& d = *m_dialog;
  Choose(d.m_pListBoxCurvesLeft, {0});
  // The right-hand curves are summed before dividing: 6 / (1 + 2), 8 / (2 + 2) and 10 / (3 + 2)
  // are all 2.
  Choose(d.m_pListBoxCurvesRight, {1, 2});
  d.m_pButtonDivide->setChecked(true);
  d.m_pLineEditName->setText(QStringLiteral("A over B+C"));
  d.SlotCreate();
  MqPOCurve* curve = Created();
  EXPECT_EQ("A over B+C", Utf8(curve->GetName()));
  // B has x values 5 to 7, yet the points are paired by index and the x values come from A.
  EXPECT_EQ(std::vector<float>({0, 1, 2}), DerivedValues(curve->GetX()));
  EXPECT_EQ(std::vector<float>({2, 2, 2}), DerivedValues(curve->GetY()));

  // Curves of different lengths: the shorter count, with a warning.
  std::unique_ptr<MqDerivedCurveDialog> again = std::make_unique<MqDerivedCurveDialog>(
      m_plot->GetPlotWindow(), nullptr, "derivedcurvedialog", true);
  // The quotient curve was appended after the first four, so row 3 is still Short.
  Choose(again->m_pListBoxCurvesLeft, {0, 3});
  again->m_pButtonMaximum->setChecked(true);
  std::string out, err;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  again->SlotCreate();
  // Both captures end before any check, so failure messages reach the real output; the two texts
  // are joined because the warning may go to either stream.
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, (out + err).find("different numbers of points")) << out << err;
  EXPECT_EQ(std::vector<float>({0, 1}), DerivedValues(Created()->GetX()));
  // The larger of 6 and 1, then of 8 and 1; A's third point has no partner in Short and is
  // dropped.
  EXPECT_EQ(std::vector<float>({6, 8}), DerivedValues(Created()->GetY()));
}

}  // namespace
