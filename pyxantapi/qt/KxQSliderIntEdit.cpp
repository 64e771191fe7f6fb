/*
 * Couples a slider and a number field so that a change in either reaches the other and is
 * announced once through signalValueChanged. Each slot passes its value to SetValue, which updates
 * both children with their signals blocked, and then emits. Both children start with the range 0
 * to 0, so SetRange has to come before any other value can be held.
 */
#include "KxQSliderIntEdit.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

KxQSliderIntEdit::KxQSliderIntEdit(QWidget* parent, bool followTyping, int editWidth,
                                   const char* name)
    : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setFocusPolicy(Qt::StrongFocus);
  m_pSlider->setRange(0, 0);
  m_pSlider->setValue(0);
  m_pEdit = new QLineEdit(QStringLiteral("0"), this);
  m_pValidator = new QIntValidator(0, 0, m_pEdit);
  m_pEdit->setValidator(m_pValidator);
  if (editWidth >= 0) m_pEdit->setFixedWidth(editWidth);
  layout->addWidget(m_pSlider, 0, 0);
  layout->addWidget(m_pEdit, 0, 1);
  connect(m_pSlider, &QSlider::valueChanged, this, &KxQSliderIntEdit::slotSliderValueChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &KxQSliderIntEdit::slotEditReturnPressed);
  if (followTyping)
    connect(m_pEdit, &QLineEdit::textChanged, this, &KxQSliderIntEdit::slotEditTextChanged);
}

KxQSliderIntEdit::~KxQSliderIntEdit() = default;

int KxQSliderIntEdit::GetValue() const
{
  return m_pSlider->value();
}

void KxQSliderIntEdit::SetValue(int value, bool skipSliderWithFocus, bool skipEditWithFocus)
{
  if (!(skipSliderWithFocus && m_pSlider->hasFocus())) {
    // Unblocked, valueChanged would run slotSliderValueChanged, which would call SetValue again
    // and emit for a change made by the program.
    const QSignalBlocker block(m_pSlider);
    m_pSlider->setValue(value);
  }
  if (!(skipEditWithFocus && m_pEdit->hasFocus())) {
    const QSignalBlocker block(m_pEdit);
    m_pEdit->setText(QString::number(value));
  }
}

void KxQSliderIntEdit::SetRange(int minimum, int maximum)
{
  {
    // Narrowing the range may move the slider silently: from 8 with a new range of 0 to 5 it goes
    // to 5, while the edit shows 8 until the next SetValue.
    const QSignalBlocker block(m_pSlider);
    m_pSlider->setRange(minimum, maximum);
  }
  m_pValidator->setRange(minimum, maximum);
}

std::pair<int, int> KxQSliderIntEdit::GetRange() const
{
  return {m_pSlider->minimum(), m_pSlider->maximum()};
}

void KxQSliderIntEdit::slotSliderValueChanged(int value)
{
  SetValue(value, false, false);
  emit signalValueChanged(value);
}

void KxQSliderIntEdit::slotEditTextChanged(const QString& text)
{
  QString copy = text;
  int position = 0;
  // Half-typed input, such as an empty field or a lone minus sign, leaves the slider where it is.
  if (m_pValidator->validate(copy, position) != QValidator::Acceptable) return;
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return;
  SetValue(value, false, false);
  emit signalValueChanged(value);
}

void KxQSliderIntEdit::slotEditReturnPressed()
{
  // QLineEdit emits returnPressed only for text its validator accepts, so the conversion isn't
  // checked here.
  const int value = m_pEdit->text().toInt(nullptr, 10);
  SetValue(value, false, false);
  emit signalValueChanged(value);
}
