/*
 * Shows the result names of one reader and limits what can be typed into the input fields; Init
 * fills the list, and closing or destruction makes the reader forget the dialog.
 */
#include "MqDevedTensorDialog.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <climits>

#include "KxQString.h"
#include "MqDevedReader.h"

MqDevedTensorDialog::MqDevedTensorDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqDevedTensorDialog_base(parent, name, modal, flags)
{
  // The edit field is the validator's parent and so deletes it. With a bottom of 0.0, zero is
  // accepted and a minus sign is refused.
  auto* validator = new QDoubleValidator(m_pEditScalingFactor);
  validator->setBottom(0.0);
  m_pEditScalingFactor->setValidator(validator);
  m_pSpinSkipBy->setRange(1, INT_MAX);
  connect(m_pBtnClose, &QPushButton::clicked, this, &QWidget::close);
}

MqDevedTensorDialog::~MqDevedTensorDialog()
{
  if (m_pReader) m_pReader->ForgetTensorDialog(this);
}

bool MqDevedTensorDialog::Init(MqDevedReader* reader)
{
  if (!reader) return false;
  m_pReader = reader;
  // Emptied first, so that a repeated Init doesn't list the names twice.
  m_pListBoxTensors->clear();
  setWindowTitle(windowTitle() + QStringLiteral(" - ") + KxQToQString(reader->GetFileKindName()));
  const KxStringArray& names = reader->GetResultNames();
  for (int i = 0; i < names.GetCount(); i++) m_pListBoxTensors->addItem(KxQToQString(names[i]));
  return true;
}

void MqDevedTensorDialog::closeEvent(QCloseEvent* event)
{
  // The reader may go before the deferred delete: it must not be touched after this.
  if (m_pReader) m_pReader->ForgetTensorDialog(this);
  // The destructor tests this pointer and skips its own call once it is null.
  m_pReader = nullptr;
  MqDevedTensorDialog_base::closeEvent(event);
}
