#include "MqPreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"

MqPreferencesDialog::MqPreferencesDialog(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setWindowTitle(tr("Preferences"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_pFastSingleFrame = new QComboBox(this);
  m_pFastSingleFrame->addItems({tr("Automatic"), tr("Off"), tr("On")});
  form->addRow(tr("Fast single-frame drawing"), m_pFastSingleFrame);
  m_pSoftwareRenderer = new QCheckBox(tr("Use software renderer"), this);
  form->addRow(m_pSoftwareRenderer);
  m_pHideToolbars = new QCheckBox(tr("Hide toolbars in full screen"), this);
  form->addRow(m_pHideToolbars);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &MqPreferencesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &MqPreferencesDialog::reject);
  layout->addWidget(buttons);

  MqSettings* settings = MqGetSettings();
  unsigned char fast = 255;
  bool software = false, hide = false;
  if (settings) {
    settings->ReadTriState(KxString(u"Preferences/FastSingleFrameDrawing"), &fast);
    settings->ReadBool(KxString(u"Preferences/UseSoftwareRenderer"), &software);
    settings->ReadBool(KxString(u"Preferences/HideToolbarsInFullScreen"), &hide);
  }
  SetFastSingleFrameDrawing(fast);
  SetUseSoftwareRenderer(software);
  SetHideToolbarsInFullScreen(hide);
}

MqPreferencesDialog::~MqPreferencesDialog() = default;

void MqPreferencesDialog::SetFastSingleFrameDrawing(unsigned char value)
{
  m_pFastSingleFrame->setCurrentIndex(value == 0 ? 1 : value == 1 ? 2 : 0);
}

unsigned char MqPreferencesDialog::GetFastSingleFrameDrawing() const
{
  const int index = m_pFastSingleFrame->currentIndex();
  return index == 1 ? 0 : index == 2 ? 1 : 255;
}

void MqPreferencesDialog::SetUseSoftwareRenderer(bool on)
{
  m_pSoftwareRenderer->setChecked(on);
}

bool MqPreferencesDialog::GetUseSoftwareRenderer() const
{
  return m_pSoftwareRenderer->isChecked();
}

void MqPreferencesDialog::SetHideToolbarsInFullScreen(bool on)
{
  m_pHideToolbars->setChecked(on);
}

bool MqPreferencesDialog::GetHideToolbarsInFullScreen() const
{
  return m_pHideToolbars->isChecked();
}

void MqPreferencesDialog::accept()
{
  if (MqSettings* settings = MqGetSettings()) {
    settings->WriteTriState(KxString(u"Preferences/FastSingleFrameDrawing"),
                            GetFastSingleFrameDrawing());
    settings->WriteBool(KxString(u"Preferences/UseSoftwareRenderer"), GetUseSoftwareRenderer());
    settings->WriteBool(KxString(u"Preferences/HideToolbarsInFullScreen"),
                        GetHideToolbarsInFullScreen());
  }
  QDialog::accept();
}

void MqPreferencesDialog::reject()
{
  QDialog::reject();
}
