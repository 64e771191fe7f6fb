/*
 * Carries nine preferences between the widgets and the application's settings. The constructor
 * gives the widgets their defaults and then calls ReadSettings, which replaces those that are
 * stored, so this order decides what shows on first use. ReadSettings and WriteSettings must agree
 * on the key names and on the offset of the point size. OK writes and closes; Cancel closes
 * without writing.
 */
#include "MqTrFoldsPreferencesDialog.h"

#include "KxQColorWell.h"
#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqSettingsWidgets.h"

namespace {

// Reading and writing both build their keys here, so the prefix cannot differ between them.
KxString FoldsKey(const char16_t* name)
{
  return KxString(u"Preferences/Transvalor/") + KxString(name);
}

}  // namespace

MqTrFoldsPreferencesDialog::MqTrFoldsPreferencesDialog(QWidget* parent, const char* name,
                                                       bool modal, Qt::WindowFlags flags)
    : MqTrFoldsPreferencesDialog_base(parent, name, modal, flags)
{
  // The colour wells are made in code and placed in the form's layouts; their group boxes are
  // their parents and delete them.
  m_pFoldsColorWell =
      new KxQColorWell(m_pFoldsSettingsGroupBox, KxColor3ub(255, 0, 0), "foldscolorwell");
  m_pPartColorWell =
      new KxQColorWell(m_pPartSettingsGroupBox, KxColor3ub(128, 128, 128), "partcolorwell");
  m_pDieColorWell =
      new KxQColorWell(m_pDieSettingsGroupBox, KxColor3ub(128, 128, 128), "diecolorwell");
  m_pFoldsColorWell->setMaximumSize(40, 20);
  m_pFoldsDataLayout->addWidget(m_pFoldsColorWell);
  m_pPartColorWell->setMaximumSize(40, 20);
  m_pPartDataLayout->addWidget(m_pPartColorWell);
  m_pDieColorWell->setMaximumSize(40, 20);
  m_pDieDataLayout->addWidget(m_pDieColorWell);

  // Defaults for keys that are not stored. They must be set before ReadSettings() below, or they
  // would cover the stored values.
  m_pFoldsShowDefault->setChecked(false);
  m_pFoldsPointSizeComboBox->setCurrentIndex(9);
  m_pPartDrawStyleComboBox->setCurrentIndex(0);
  m_pPartTransparentCheckBox->setChecked(false);
  m_pDieDrawStyleComboBox->setCurrentIndex(3);
  m_pDieTransparentCheckBox->setChecked(false);

  connect(m_pBtnCancel, &QPushButton::clicked, this, &MqTrFoldsPreferencesDialog::close);
  connect(m_pBtnOK, &QPushButton::clicked, this, &MqTrFoldsPreferencesDialog::slotOK);
  ReadSettings();
}

MqTrFoldsPreferencesDialog::~MqTrFoldsPreferencesDialog() = default;

void MqTrFoldsPreferencesDialog::ReadSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  MqReadSettingCheck(*settings, FoldsKey(u"FoldsShowDefault"), m_pFoldsShowDefault);
  MqReadSettingColorWell(*settings, FoldsKey(u"FoldsColor"), m_pFoldsColorWell);
  // The last argument goes with the + 1 in WriteSettings, where index 9 is stored as 10. The draw
  // styles are stored as plain indexes and pass no such argument.
  MqReadSettingComboIndex(*settings, FoldsKey(u"FoldsPointSize"), m_pFoldsPointSizeComboBox, 1);
  MqReadSettingCheck(*settings, FoldsKey(u"FoldsPartTransparent"), m_pPartTransparentCheckBox);
  MqReadSettingColorWell(*settings, FoldsKey(u"FoldsPartColor"), m_pPartColorWell);
  MqReadSettingComboIndex(*settings, FoldsKey(u"FoldsPartDrawStyle"), m_pPartDrawStyleComboBox);
  MqReadSettingCheck(*settings, FoldsKey(u"FoldsDieTransparent"), m_pDieTransparentCheckBox);
  MqReadSettingColorWell(*settings, FoldsKey(u"FoldsDieColor"), m_pDieColorWell);
  MqReadSettingComboIndex(*settings, FoldsKey(u"FoldsDieDrawStyle"), m_pDieDrawStyleComboBox);
}

void MqTrFoldsPreferencesDialog::WriteSettings()
{
  MqSettings* settings = MqGetSettings();
  // Without settings nothing is written, and slotOK still closes the dialog.
  if (!settings) return;
  // All nine keys are written, changed or not, so after an OK the stored values take the place of
  // the constructor's defaults.
  settings->WriteBool(FoldsKey(u"FoldsShowDefault"), m_pFoldsShowDefault->isChecked());
  MqWriteSettingColorWell(*settings, FoldsKey(u"FoldsColor"), m_pFoldsColorWell);
  settings->WriteInt(FoldsKey(u"FoldsPointSize"), m_pFoldsPointSizeComboBox->currentIndex() + 1);
  MqWriteSettingColorWell(*settings, FoldsKey(u"FoldsPartColor"), m_pPartColorWell);
  settings->WriteBool(FoldsKey(u"FoldsPartTransparent"), m_pPartTransparentCheckBox->isChecked());
  settings->WriteInt(FoldsKey(u"FoldsPartDrawStyle"), m_pPartDrawStyleComboBox->currentIndex());
  MqWriteSettingColorWell(*settings, FoldsKey(u"FoldsDieColor"), m_pDieColorWell);
  settings->WriteBool(FoldsKey(u"FoldsDieTransparent"), m_pDieTransparentCheckBox->isChecked());
  settings->WriteInt(FoldsKey(u"FoldsDieDrawStyle"), m_pDieDrawStyleComboBox->currentIndex());
}

void MqTrFoldsPreferencesDialog::slotOK()
{
  WriteSettings();
  accept();
}
