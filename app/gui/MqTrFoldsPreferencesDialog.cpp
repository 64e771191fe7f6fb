#include "MqTrFoldsPreferencesDialog.h"

#include "KxQColorWell.h"
#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"

namespace {

KxString FoldsKey(const char16_t* name)
{
  return KxString(u"Preferences/Transvalor/") + KxString(name);
}

void ReadFoldsCheck(MqSettings* settings, const char16_t* name, QCheckBox* box)
{
  bool on = false;
  if (settings->ReadBool(FoldsKey(name), &on)) box->setChecked(on);
}

void ReadFoldsColor(MqSettings* settings, const char16_t* name, KxQColorWell* well)
{
  unsigned char rgb[3];
  if (settings->ReadColor(FoldsKey(name), rgb)) well->SetColor(KxColor3ub(rgb[0], rgb[1], rgb[2]));
}

void WriteFoldsColor(MqSettings* settings, const char16_t* name, const KxQColorWell* well)
{
  const KxColor3ub color = well->GetColor();
  const unsigned char rgb[3] = {color.r, color.g, color.b};
  settings->WriteColor(FoldsKey(name), rgb);
}

// A stored index minus `offset` is taken only when it names an item.
void ReadFoldsIndex(MqSettings* settings, const char16_t* name, QComboBox* combo, int offset)
{
  int value = 0;
  if (!settings->ReadInt(FoldsKey(name), &value)) return;
  const long long index = static_cast<long long>(value) - offset;
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(static_cast<int>(index));
}

}  // namespace

MqTrFoldsPreferencesDialog::MqTrFoldsPreferencesDialog(QWidget* parent, const char* name,
                                                       bool modal, Qt::WindowFlags flags)
    : MqTrFoldsPreferencesDialog_base(parent, name, modal, flags)
{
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
  ReadFoldsCheck(settings, u"FoldsShowDefault", m_pFoldsShowDefault);
  ReadFoldsColor(settings, u"FoldsColor", m_pFoldsColorWell);
  ReadFoldsIndex(settings, u"FoldsPointSize", m_pFoldsPointSizeComboBox, 1);
  ReadFoldsCheck(settings, u"FoldsPartTransparent", m_pPartTransparentCheckBox);
  ReadFoldsColor(settings, u"FoldsPartColor", m_pPartColorWell);
  ReadFoldsIndex(settings, u"FoldsPartDrawStyle", m_pPartDrawStyleComboBox, 0);
  ReadFoldsCheck(settings, u"FoldsDieTransparent", m_pDieTransparentCheckBox);
  ReadFoldsColor(settings, u"FoldsDieColor", m_pDieColorWell);
  ReadFoldsIndex(settings, u"FoldsDieDrawStyle", m_pDieDrawStyleComboBox, 0);
}

void MqTrFoldsPreferencesDialog::WriteSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  settings->WriteBool(FoldsKey(u"FoldsShowDefault"), m_pFoldsShowDefault->isChecked());
  WriteFoldsColor(settings, u"FoldsColor", m_pFoldsColorWell);
  settings->WriteInt(FoldsKey(u"FoldsPointSize"), m_pFoldsPointSizeComboBox->currentIndex() + 1);
  WriteFoldsColor(settings, u"FoldsPartColor", m_pPartColorWell);
  settings->WriteBool(FoldsKey(u"FoldsPartTransparent"), m_pPartTransparentCheckBox->isChecked());
  settings->WriteInt(FoldsKey(u"FoldsPartDrawStyle"), m_pPartDrawStyleComboBox->currentIndex());
  WriteFoldsColor(settings, u"FoldsDieColor", m_pDieColorWell);
  settings->WriteBool(FoldsKey(u"FoldsDieTransparent"), m_pDieTransparentCheckBox->isChecked());
  settings->WriteInt(FoldsKey(u"FoldsDieDrawStyle"), m_pDieDrawStyleComboBox->currentIndex());
}

void MqTrFoldsPreferencesDialog::slotOK()
{
  WriteSettings();
  accept();
}
