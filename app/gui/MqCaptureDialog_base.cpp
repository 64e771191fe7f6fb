/*
 * Builds the generated form, numbers its radio buttons and gives the dialog its texts and starting
 * size.
 */
#include "MqCaptureDialog_base.h"

MqCaptureDialog_base::MqCaptureDialog_base(QWidget* parent, const char* name, bool modal,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  // This comes first because it creates the button groups and radio buttons that get their ids
  // below.
  setupUi(this);
  if (name && *name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  m_pCaptureModeGroup->setId(m_pNewSitRadio, 0);
  m_pCaptureModeGroup->setId(m_pReplaceSitRadio, 2);
  m_pCaptureTypeGroup->setId(m_pImageRadio, 0);
  m_pCaptureTypeGroup->setId(m_p3DRadio, 1);
  m_pCaptureTypeGroup->setId(m_pPlotRadio, 2);
  languageChange();
  resize(QSize(523, 592).expandedTo(minimumSizeHint()));
}

MqCaptureDialog_base::~MqCaptureDialog_base() = default;

void MqCaptureDialog_base::languageChange()
{
  retranslateUi(this);
}
