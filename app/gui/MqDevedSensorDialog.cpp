/*
 * Ties the dialog to one reader while it is open: Init stores the pointer and adds the file kind
 * to the title, and whichever comes first, closing or destruction, makes the reader forget the
 * dialog.
 */
#include "MqDevedSensorDialog.h"

#include <QCloseEvent>

#include "KxQString.h"
#include "MqDevedReader.h"

MqDevedSensorDialog::MqDevedSensorDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqDevedSensorDialog_base(parent, name, modal, flags)
{
  // In a dialog, Qt lets the Enter key press an auto-default button.
  m_pAddBtn->setAutoDefault(false);
  m_pDeleteBtn->setAutoDefault(false);
  m_pCloseBtn->setAutoDefault(false);
  m_pList->clear();
  m_pList->setSortingEnabled(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setHeaderHidden(true);
  connect(m_pCloseBtn, &QPushButton::clicked, this, &QWidget::close);
}

MqDevedSensorDialog::~MqDevedSensorDialog()
{
  // Covers destruction without a close event; after a close the pointer is already null and the
  // reader is left alone.
  if (m_pReader) m_pReader->ForgetSensorDialog(this);
}

bool MqDevedSensorDialog::Init(MqDevedReader* reader)
{
  if (!reader) return false;
  m_pReader = reader;
  setWindowTitle(windowTitle() + QStringLiteral(" - ") + KxQToQString(reader->GetFileKindName()));
  return true;
}

void MqDevedSensorDialog::closeEvent(QCloseEvent* event)
{
  // The reader may go before the deferred delete: it must not be touched after this.
  if (m_pReader) m_pReader->ForgetSensorDialog(this);
  m_pReader = nullptr;
  MqDevedSensorDialog_base::closeEvent(event);
}
