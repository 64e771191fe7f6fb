/*
 * Keeps a slider with its number field and a total label in step. The setters push the range and
 * position in, and a change in the slider edit comes back out through the signal. The shift by one
 * between index and shown number is made in SetCurrentFrame and undone in
 * slotSliderIntEditValueChanged.
 */
#include "MqAnimCurrFrameTBWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <cmath>

#include "KxMath.h"
#include "KxQSliderIntEdit.h"

MqAnimCurrFrameTBWidget::MqAnimCurrFrameTBWidget(QWidget* parent, const char* name)
    : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("pLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pSliderIntEdit = new KxQSliderIntEdit(this, false, 35);
  m_pSliderIntEdit->GetSlider()->setSingleStep(1);
  layout->addWidget(m_pSliderIntEdit);
  m_pLabel = new QLabel(tr("of XXXX"), this);
  m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
  layout->addWidget(m_pLabel);
  // Range and position are set before the connect, so building the widget announces no frame
  // change.
  SetNumFrames(1);
  SetCurrentFrame(0);
  connect(m_pSliderIntEdit, &KxQSliderIntEdit::signalValueChanged, this,
          &MqAnimCurrFrameTBWidget::slotSliderIntEditValueChanged);
}

MqAnimCurrFrameTBWidget::~MqAnimCurrFrameTBWidget() = default;

void MqAnimCurrFrameTBWidget::SetNumFrames(int n)
{
  const int m = n >= 2 ? n : 1;
  m_pSliderIntEdit->SetRange(1, m);
  int page = 1;
  if (n >= 21) page = int(std::lround(KxNiceNumber(float(n) / 20.0f)));
  m_pSliderIntEdit->GetSlider()->setPageStep(page);
  // QString::arg does not fill a %d, so the number replaces it as plain text after translation.
  m_pLabel->setText(tr("of %d").replace(QLatin1String("%d"), QString::number(m)));
}

void MqAnimCurrFrameTBWidget::SetCurrentFrame(int index)
{
  m_pSliderIntEdit->SetValue(index + 1, false, true);
}

void MqAnimCurrFrameTBWidget::slotSliderIntEditValueChanged(int value)
{
  emit signalCurrFrameChangedByUser(value - 1);
}
