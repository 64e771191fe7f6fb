/*
 * Builds the widgets that show and edit integers, floats, a float with a check box and a pair of
 * bounds, using text fields, a spin box and a slider. Filling a widget by SetValue does not count
 * as an edit, while input by the user is reported through EmitValueChanged. For typed text the
 * widgets listen for Return and for the loss of focus. The slider maps its float range onto the
 * whole positions 0 to kPositions but keeps the value itself as a float. MqPWFloatEditSlider joins
 * a slider and a field, keeps them in step and takes its value from the field.
 */
#include "MqPWNumeric.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>

#include <cfloat>

#include "KxQFloatEdit.h"
#include "KxQIntEdit.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxString.h"
#include "MqPropInfo.h"

namespace {
// The grid of the one-field widgets: the field in column 1, which takes the width.
QGridLayout* NumberFieldGrid(QWidget* owner, QWidget* field)
{
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(field, 0, 1);
  grid->setColumnStretch(1, 10);
  return grid;
}

QPushButton* SliderButton(QWidget* owner, const char* text)
{
  auto* button = new QPushButton(QString::fromLatin1(text), owner);
  // As narrow as the style lets the button be with its whole sign on it.
  QStyleOptionButton option;
  option.initFrom(button);
  option.rect = QRect(0, 0, 100, 100);
  // The trial button of 100 by 100 shows how much the style's frame takes away: if 90 of the width
  // are left for the contents, the frame needs 10, and a sign 8 wide gives a maximum width of 18.
  const QRect inside =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  const QSize sign = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
  button->setMaximumSize(qMax(10, sign.width() + 100 - inside.width()),
                         qMax(16, sign.height() + 100 - inside.height()));
  return button;
}

// The largest step the slider takes as a step.
const float kLargestSliderStep = 2.99e38f;
}  // namespace

// ---- MqPWIntEdit

MqPWIntEdit::MqPWIntEdit(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  m_pEdit = new KxQIntEdit(this, false, 0, 0, 0);
  NumberFieldGrid(this, m_pEdit);
  connect(m_pEdit, &KxQIntEdit::signalIntValueChanged, this, &MqPWIntEdit::slotEditValueChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWIntEdit::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
}

MqPWIntEdit::~MqPWIntEdit() = default;

void MqPWIntEdit::SetValue(int value)
{
  m_pEdit->SetValue(value);
  KxQShowTextWhole(m_pEdit);
  // Cleared last, so that a change the field may report while it is filled does not leave the
  // widget marked as edited.
  m_bChanged = false;
}

int MqPWIntEdit::GetValue() const
{
  return m_pEdit->GetValue();
}

void MqPWIntEdit::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  // An empty field stands for a mixed selection. False puts no number back; SetValue does.
  if (indeterminate) m_pEdit->ClearText();
}

// ---- MqPWIntSpin

MqPWIntSpin::MqPWIntSpin(QWidget* parent, int minimum, int maximum, int step, const char* name)
    : MqPWBase(parent, name)
{
  m_pSpin = new QSpinBox(this);
  // Fixed to the C locale, so that the form of the number does not depend on the user's system
  // settings.
  m_pSpin->setLocale(QLocale::c());
  m_pSpin->setRange(minimum, maximum);
  m_pSpin->setSingleStep(step);
  NumberFieldGrid(this, m_pSpin);
  connect(m_pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqPWIntSpin::slotSpinValueChanged);
}

MqPWIntSpin::~MqPWIntSpin() = default;

void MqPWIntSpin::SetValue(int value)
{
  // Blocked, since valueChanged also fires for changes by code and slotSpinValueChanged would
  // report them as edits. QSpinBox holds the number to its range: with 0 to 10, 15 becomes 10.
  const QSignalBlocker blocker(m_pSpin);
  m_pSpin->setValue(value);
}

int MqPWIntSpin::GetValue() const
{
  return m_pSpin->value();
}

void MqPWIntSpin::SetIndeterminate(bool indeterminate)
{
  // The spin box goes on showing its last number; the flag alone tells that the selection is
  // mixed.
  m_bIndeterminate = indeterminate;
}

void MqPWIntSpin::slotSpinValueChanged(int)
{
  MarkEdited();
  EmitValueChanged();
}

// ---- MqPWFloatEdit

MqPWFloatEdit::MqPWFloatEdit(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  m_pEdit = new KxQFloatEdit(this, true, -1e30f, 1e30f, 0.0f, 2);
  NumberFieldGrid(this, m_pEdit);
  connect(m_pEdit, &KxQFloatEdit::signalFloatValueChanged, this,
          &MqPWFloatEdit::slotEditValueChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWFloatEdit::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
}

MqPWFloatEdit::~MqPWFloatEdit() = default;

void MqPWFloatEdit::SetValue(float value)
{
  m_pEdit->SetValue(value);
  KxQShowTextWhole(m_pEdit);
  m_bChanged = false;
}

double MqPWFloatEdit::GetValue() const
{
  return m_pEdit->GetValue();
}

void MqPWFloatEdit::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (indeterminate) m_pEdit->ClearText();
}

// ---- MqPWFloatCheck

MqPWFloatCheck::MqPWFloatCheck(QWidget* parent, const QString& text, const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  m_pCheckBox = new QCheckBox(text, this);
  m_pCheckBox->setMinimumWidth(18);
  grid->addWidget(m_pCheckBox, 0, 0);
  m_pEdit = new KxQFloatEdit(this, false, 0.0f, 0.0f, 0.0f, 8);
  m_pEdit->setEnabled(false);
  grid->addWidget(m_pEdit, 0, 1);
  // QLineEdit sends textChanged for text set by code as well as for typing, so SetValue clears the
  // changed flag after it has filled the field.
  connect(m_pEdit, &QLineEdit::textChanged, this, &MqPWFloatCheck::slotEditTextChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWFloatCheck::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
  connect(m_pCheckBox, &QCheckBox::stateChanged, this, &MqPWFloatCheck::slotCheckStateChanged);
}

MqPWFloatCheck::~MqPWFloatCheck() = default;

void MqPWFloatCheck::SetValue(float value)
{
  m_pEdit->SetValue(value);
  KxQShowTextWhole(m_pEdit);
  m_bChanged = false;
}

void MqPWFloatCheck::SetChecked(bool on)
{
  {
    // Blocked, the box does not run slotCheckStateChanged, so setting the state by code reports
    // nothing.
    const QSignalBlocker blocker(m_pCheckBox);
    m_pCheckBox->setChecked(on);
  }
  m_pEdit->setEnabled(on);
  m_bChanged = false;
}

double MqPWFloatCheck::GetValue() const
{
  return m_pEdit->GetValue();
}

bool MqPWFloatCheck::IsChecked() const
{
  return m_pCheckBox->checkState() != Qt::Unchecked;
}

void MqPWFloatCheck::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
}

void MqPWFloatCheck::slotCheckStateChanged(int)
{
  m_bIndeterminate = false;
  EmitValueChanged();
}

// ---- MqPWFloatSlider

MqPWFloatSlider::MqPWFloatSlider(QWidget* parent, const char* name)
    : MqPWBase(parent, name), m_fValue(FLT_MAX)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  QPushButton* plus = SliderButton(this, "+");
  QPushButton* left = SliderButton(this, "<");
  QPushButton* right = SliderButton(this, ">");
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setRange(0, kPositions);
  m_pSlider->setPageStep(0);
  m_pSlider->setValue(0);
  m_pSlider->setFocusPolicy(Qt::StrongFocus);
  grid->addWidget(plus, 0, 0);
  grid->addWidget(left, 0, 1);
  grid->addWidget(m_pSlider, 0, 2);
  grid->addWidget(right, 0, 3);
  connect(m_pSlider, &QSlider::valueChanged, this, &MqPWFloatSlider::slotSliderValueChanged);
  connect(plus, &QPushButton::clicked, this, &MqPWFloatSlider::slotSetStepSize);
  connect(left, &QPushButton::clicked, this, &MqPWFloatSlider::slotAddSmallStepLeft);
  connect(right, &QPushButton::clicked, this, &MqPWFloatSlider::slotAddSmallStepRight);
}

MqPWFloatSlider::~MqPWFloatSlider() = default;

// Maps the range evenly onto 0 to kPositions and adds 0.5 to round to the nearest position: on a
// range of 0 to 10, the value 2.5 lies at a quarter of kPositions.
int MqPWFloatSlider::ValueToPosition(float value) const
{
  const double length = double(m_range.max) - double(m_range.min);
  // An empty range has no length to divide by, so all values lie at position 0.
  if (!(length > 0.0)) return 0;
  // Held to the positions before the conversion: an unset value (the largest float)
  // lies far beyond them.
  double position = (double(value) - double(m_range.min)) / length * kPositions + 0.5;
  // Written as a negation so that a NaN, which fails the comparison, also ends at 0 and does not
  // reach the conversion to int, which is undefined for it.
  if (!(position > 0.0)) return 0;
  if (position > kPositions) return kPositions;
  return int(position);
}

float MqPWFloatSlider::PositionToValue(int position) const
{
  // The two end positions return the bounds themselves, so dragging to an end gives exactly the
  // minimum or maximum, free of rounding.
  if (position < 1) return m_range.min;
  if (position > kPositions - 1) return m_range.max;
  const float length = m_range.max - m_range.min;
  return float(double(position) / kPositions * double(length) + double(m_range.min));
}

void MqPWFloatSlider::ApplyStep()
{
  // In single precision, as the range and step are: a range of 10 holds 50 steps of 0.2.
  const float length = m_range.max - m_range.min;
  int steps = 0;
  if (m_fStep > 0.0f) {
    // Divided in double, 10 by the float 0.2 gives about 49.9999993, which the conversion to int
    // would cut to 49; in float it rounds to 50.
    const float count = length / m_fStep;
    // More steps than positions leave no whole position per step.
    steps = count > float(kPositions) ? kPositions + 1 : (count > 0.0f ? int(count) : 0);
  }
  // Whole positions per step: 50 steps make kPositions / 50. The count was limited before its
  // conversion to int, which a huge quotient would overflow; kPositions + 1 divides to 0, and then
  // keys and page clicks do not move the slider.
  const int positions = steps > 0 ? kPositions / steps : 0;
  m_pSlider->setSingleStep(positions);
  m_pSlider->setPageStep(positions);
}

void MqPWFloatSlider::MoveSlider()
{
  // Without the block, slotSliderValueChanged would overwrite m_fValue with the value of the
  // nearest position and report an edit nobody made.
  const QSignalBlocker blocker(m_pSlider);
  m_pSlider->setValue(ValueToPosition(m_fValue));
}

void MqPWFloatSlider::SetRange(float a, float b)
{
  // Bounds in the wrong order shrink to the second one: 5 and 3 become the range 3 to 3.
  if (a > b) a = b;
  const bool isNew = a != m_range.min || b != m_range.max;
  const bool stepValid = m_fStep > 0.0f && m_fStep <= kLargestSliderStep;
  // An unchanged range keeps a usable step, so a step entered in slotSetStepSize survives repeated
  // calls until the range changes.
  if (!isNew && stepValid) return;
  // A fiftieth of the length, 0.2 for 0 to 10, unless a float property brings its own step. A step
  // above the limit, such as FLT_MAX, does not replace it. The kind is tested first because the
  // cast itself checks nothing.
  float defaultStep = (b - a) / 50.0f;
  if (m_pPropInfo && m_pPropInfo->GetKind() == MqPropInfo::kFloat) {
    const float given = static_cast<const MqPropInfoFloat*>(m_pPropInfo)->m_fSliderStep;
    if (given <= kLargestSliderStep) defaultStep = given;
  }
  if (isNew) {
    // Range and step are both set before ApplyStep, which divides the length of one by the other.
    m_range = KxFloatRange(a, b);
    m_fStep = defaultStep;
    ApplyStep();
    // The same value lies elsewhere on a new range.
    if (m_fValue != FLT_MAX) MoveSlider();
  } else if (defaultStep != m_fStep) {
    m_fStep = defaultStep;
    ApplyStep();
  }
}

void MqPWFloatSlider::SetValue(float value)
{
  // Cleared before the early return, since a value set by code ends the edited state even when it
  // is the one already held.
  m_bChanged = false;
  if (value == m_fValue) return;
  m_fValue = value;
  MoveSlider();
}

void MqPWFloatSlider::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
}

void MqPWFloatSlider::slotSliderValueChanged(int position)
{
  MarkEdited();
  // The value now comes from a whole position, so it is as coarse as the slider's positions,
  // unlike one from SetValue or AddStep, which is kept exactly.
  m_fValue = PositionToValue(position);
  EmitValueChanged();
}

void MqPWFloatSlider::AddStep(float step)
{
  // Steps from the exact value and not from the slider's position, so small steps add up even when
  // the handle does not move. On 0 to 10 with a step of 0.2, 9.9 goes to 10; the next step to the
  // right changes nothing and is not reported. An unset value goes to the maximum with either
  // arrow.
  float value = m_fValue + step;
  m_range.Clamp(value);
  if (value == m_fValue) return;
  MarkEdited();
  m_fValue = value;
  MoveSlider();
  EmitValueChanged();
}

void MqPWFloatSlider::slotAddSmallStepLeft()
{
  AddStep(-m_fStep);
}

void MqPWFloatSlider::slotAddSmallStepRight()
{
  AddStep(m_fStep);
}

void MqPWFloatSlider::slotSetStepSize()
{
  // The dialog takes steps from a 200th of the length to the whole of it, 0.05 to 10 for a range
  // of 0 to 10. If the current step lies outside, (10 - 0.05) / 50 = 0.199 is offered in its
  // place. Cancelling keeps the old step.
  const double length = double(m_range.max) - double(m_range.min);
  const double smallest = length / 200.0;
  double shown = m_fStep;
  if (shown < smallest || shown > length) shown = (length - smallest) / 50.0;
  const KxString prompt =
      KxString::Formatted(u"New step size (legal range: %g - %g):", smallest, length);
  bool ok = false;
  const double step = QInputDialog::getDouble(this, tr("Enter new step size"), KxQToQString(prompt),
                                              shown, smallest, length, 8, &ok);
  if (!ok) return;
  m_fStep = NarrowToFloat(step);
  ApplyStep();
}

// ---- MqPWFloatEditSlider

MqPWFloatEditSlider::MqPWFloatEditSlider(QWidget* parent, bool useRange, const char* name)
    : MqPWBase(parent, name), m_bUseRange(useRange)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_pSlider = new MqPWFloatSlider(this);
  m_pEdit = new KxQFloatEdit(this, useRange, 0.0f, 1.0f, 0.0f, 8);
  grid->addWidget(m_pSlider, 0, 0);
  grid->addWidget(m_pEdit, 0, 1);
  connect(m_pSlider, &MqPWBase::signalWidgetValueChanged, this,
          &MqPWFloatEditSlider::slotSliderWidgetValueChanged);
  connect(m_pEdit, &KxQFloatEdit::signalFloatValueChanged, this,
          &MqPWFloatEditSlider::slotEditValueChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWFloatEditSlider::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
}

MqPWFloatEditSlider::~MqPWFloatEditSlider() = default;

void MqPWFloatEditSlider::SetPropInfo(MqPropInfo* info)
{
  MqPWBase::SetPropInfo(info);
  // The slider needs the property as well, because its SetRange reads the step from it. Set the
  // property before the range: for an unchanged range with a valid step, SetRange returns before
  // it looks at the property.
  m_pSlider->SetPropInfo(info);
}

void MqPWFloatEditSlider::SetValue(float value)
{
  m_pEdit->SetValue(value);
  KxQShowTextWhole(m_pEdit);
  // The slider sends nothing here, as its SetValue moves the handle with signals blocked.
  m_pSlider->SetValue(value);
  m_bChanged = false;
}

double MqPWFloatEditSlider::GetValue() const
{
  return m_pEdit->GetValue();
}

void MqPWFloatEditSlider::SetRange(float a, float b)
{
  m_pSlider->SetRange(a, b);
  // Without useRange the field is not given the range, so a typed number may lie outside it; the
  // handle then rests at the nearer end, while GetValue still gives the field's number.
  if (m_bUseRange) m_pEdit->SetRange(a, b);
}

void MqPWFloatEditSlider::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (indeterminate) m_pEdit->ClearText();
}

void MqPWFloatEditSlider::CommitEdit()
{
  // Return and the loss of focus both arrive here; without an edit neither reports anything.
  if (!m_bChanged) return;
  {
    // The slider follows the field before the report, so that listeners find the two in step.
    // Blocked, it cannot send its value back to the field.
    const QSignalBlocker blocker(m_pSlider);
    m_pSlider->SetValue(NarrowToFloat(m_pEdit->GetValue()));
  }
  EmitValueChanged();
}

void MqPWFloatEditSlider::slotEditReturnPressed()
{
  CommitEdit();
}

void MqPWFloatEditSlider::slotEditLostFocus()
{
  CommitEdit();
}

void MqPWFloatEditSlider::slotSliderWidgetValueChanged(MqPWBase*)
{
  // The field is filled first because GetValue reads it: a listener called by EmitValueChanged
  // would otherwise get the old number.
  m_pEdit->SetValue(m_pSlider->GetValue());
  MarkEdited();
  EmitValueChanged();
}

// ---- MqPWFloatRange

MqPWFloatRange::MqPWFloatRange(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  m_pGrid = new QGridLayout(this);
  auto* minLabel = new QLabel(tr("min:"), this);
  minLabel->setObjectName(QStringLiteral("pLabelMin"));
  m_pMaxLabel = new QLabel(tr("max:"), this);
  m_pMaxLabel->setObjectName(QStringLiteral("pLabelMax"));
  m_pMin = new QLineEdit(this);
  m_pMax = new QLineEdit(this);
  m_pGrid->addWidget(minLabel, 0, 0);
  m_pGrid->addWidget(m_pMin, 0, 1);
  // Places the label and field of the maximum for the first time; removeWidget then finds nothing
  // to take out.
  SetNarrow(false);
  for (QLineEdit* edit : {m_pMin, m_pMax}) {
    connect(edit, &QLineEdit::textChanged, this, &MqPWFloatRange::slotEditTextChanged);
    connect(edit, &QLineEdit::returnPressed, this, &MqPWFloatRange::slotEditReturnPressed);
    WatchFocusLoss(edit);
  }
}

MqPWFloatRange::~MqPWFloatRange() = default;

void MqPWFloatRange::SetNarrow(bool narrow)
{
  // Both widgets leave the grid before they get new cells. Wide, they stand in row 0, columns 2
  // and 3; narrow, in row 1, columns 0 and 1, under the minimum.
  m_pGrid->removeWidget(m_pMaxLabel);
  m_pGrid->removeWidget(m_pMax);
  m_pGrid->addWidget(m_pMaxLabel, narrow ? 1 : 0, narrow ? 0 : 2);
  m_pGrid->addWidget(m_pMax, narrow ? 1 : 0, narrow ? 1 : 3);
}

void MqPWFloatRange::SetValue(float minimum, float maximum)
{
  {
    // Blocked, the fields do not send textChanged, which would count the filling as an edit. The
    // format %g gives six significant digits and GetValue reads the texts back, so 0.1234567 is
    // shown and returned as 0.123457.
    const QSignalBlocker minBlocker(m_pMin);
    const QSignalBlocker maxBlocker(m_pMax);
    KxQSetFloat(m_pMin, minimum, u"%g");
    KxQSetFloat(m_pMax, maximum, u"%g");
  }
  KxQShowTextWhole(m_pMin);
  KxQShowTextWhole(m_pMax);
  m_bChanged = false;
}

KxFloatRange MqPWFloatRange::GetValue() const
{
  // An empty field leaves its bound as a new KxFloatRange has it, so one bound can be given
  // without the other.
  KxFloatRange range;
  // A text that does not read keeps the bound.
  if (!m_pMin->text().isEmpty()) range.min = KxQGetFloat(m_pMin, range.min);
  if (!m_pMax->text().isEmpty()) range.max = KxQGetFloat(m_pMax, range.max);
  return range;
}

void MqPWFloatRange::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (!indeterminate) return;
  // With both fields empty, GetValue returns a default KxFloatRange until something is typed.
  ShowTextQuietly(m_pMin, QString());
  ShowTextQuietly(m_pMax, QString());
}

void MqPWFloatRange::slotEditLostFocus()
{
  // Moving from one field to the other keeps the focus inside, so a half-entered pair is not
  // reported; the commit waits until the focus leaves the widget.
  if (!HasInnerFocus()) CommitIfChanged();
}
