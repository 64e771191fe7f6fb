/*
 * Lets the user edit the persistent preferences and applies some of them to what is already open.
 * The constructor completes the form inherited from the base class, fills combo boxes and then
 * loads the stored values; from there on, edits live in the widgets until OK. OK writes the form
 * to the settings, pushes a few values into the open frame sets and views, and closes, while
 * Cancel closes without doing either. Several combo boxes are stored by index, so the order of
 * their items is part of the stored format. FillDocInfo turns the same form into documentation
 * text.
 */
#include "MqPreferencesDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <cmath>
#include <initializer_list>

#include "MqMainWindow.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxFrameSet.h"
#include "KxFrameSetAttributes.h"
#include "KxLocators.h"
#include "KxQAction.h"
#include "KxQColorWell.h"
#include "KxQRGBImage.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxQValidators.h"
#include "KxString.h"
#include "MqAPIViewWidget.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqSettingsWidgets.h"
#include "MqTrFoldsPreferencesDialog.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

KxString PrefKey(const char16_t* key)
{
  return KxString(key);
}

// A value that is not a finite number leaves the field as it is.
void ReadFloatField(MqSettings* settings, const char16_t* key, QLineEdit* edit)
{
  float value = 0.0f;
  // The read has to succeed before the value is tested, hence the order of the two conditions. The
  // %g format drops trailing zeros, so 0.5 is shown as 0.5 and not as 0.500000.
  if (settings->ReadFloat(PrefKey(key), &value) && std::isfinite(value))
    KxQSetFloat(edit, value, u"%g");
}

// Unlike the float version this does not test the value itself: an integer that can be read is
// shown whatever its size, and a failed read leaves the field untouched.
void ReadIntField(MqSettings* settings, const char16_t* key, QLineEdit* edit)
{
  int value = 0;
  if (settings->ReadInt(PrefKey(key), &value)) KxQSetInt(edit, value);
}

// Joins the items of a combo box for the documentation: each item after the first is
// preceded by ",<BR> " where a new line starts (every `perLine` items), else by ", ".
QString JoinComboItems(const QComboBox* combo, int perLine)
{
  QString text;
  for (int i = 0; i < combo->count(); i++) {
    // With perLine 5, the items A to G become "A, B, C, D, E,<BR> F, G", because i = 5 is the
    // first multiple after 0. With perLine 1 each item after the first starts a line. perLine must
    // not be 0, since it is the divisor from the second item on.
    if (i > 0) text += (i % perLine == 0) ? QStringLiteral(",<BR> ") : QStringLiteral(", ");
    text += combo->itemText(i);
  }
  return text;
}

// Puts the lead sentence, a heading and the joined items on separate lines. An empty list gives
// the lead alone, so that no heading stands without items below it.
QString ListDescription(const QString& lead, const QString& heading, const QString& list)
{
  if (list.isEmpty()) return lead;
  return lead + QStringLiteral("<BR>") + heading + QStringLiteral("<BR>") + list;
}

}  // namespace

// The order of the steps matters. ReadSettings comes last because it selects combo items by index
// or text, checks the frame rate against the limits set here, and fills the colour wells; all of
// these must exist by then.
MqPreferencesDialog::MqPreferencesDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqPreferencesDialog_base(parent, name, modal, flags)
{
  // The form has only a layout for the colour wells, so they are created here. The group box is
  // their parent and deletes them. The loop below adds them in the order background, text, mesh,
  // which is also the order of the colour rows in FillDocInfo.
  m_pBackgroundColorWell =
      new KxQColorWell(m_pDefaultColorsGroupBox, KxColor3ub(255, 0, 0), "bgrcolorwell");
  m_pTextColorWell =
      new KxQColorWell(m_pDefaultColorsGroupBox, KxColor3ub(0, 255, 0), "textcolorwell");
  m_pMeshColorWell =
      new KxQColorWell(m_pDefaultColorsGroupBox, KxColor3ub(0, 0, 255), "meshcolorwell");
  for (KxQColorWell* well : {m_pBackgroundColorWell, m_pTextColorWell, m_pMeshColorWell}) {
    well->setMaximumSize(40, 20);
    m_pDefColorsWellLayout->addWidget(well);
  }

  connect(m_pLogoFilenameBrowse, &QPushButton::clicked, this,
          &MqPreferencesDialog::slotLogoFilenameBrowse);
  // Closing a visible QDialog this way ends in a rejected result, and nothing has been written by
  // then, so the edits are simply dropped.
  connect(m_pBtnCancel, &QPushButton::clicked, this, &MqPreferencesDialog::close);
  connect(m_pBtnOK, &QPushButton::clicked, this, &MqPreferencesDialog::slotOK);
  connect(m_pBtnDefaultCloudUrl, &QPushButton::clicked, this,
          &MqPreferencesDialog::slotSetDefaultCloudUrl);
  // The action has no text and appears nowhere; it exists for its F1 key. It must be added to the
  // dialog for the shortcut to be active, and the context lets it fire while the dialog or one of
  // its child widgets has the focus.
  auto* help = new KxQAction(QString(), QString(), QKeySequence(Qt::Key_F1), this);
  help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(help);
  connect(help, &QAction::triggered, this, &MqPreferencesDialog::slotHelp);

  // The limits are kept in members because three places share them: the validator below, the check
  // in ReadSettings and the check in WriteSettings. Changing them here changes all three. The
  // field starts at the lower limit and keeps it when no usable rate is stored.
  m_iMinFPS = 1;
  m_iMaxFPS = 100;
  m_pMaxFpsEdit->setValidator(new KxQIntValidator(m_iMinFPS, m_iMaxFPS, m_pMaxFpsEdit));
  KxQSetInt(m_pMaxFpsEdit, m_iMinFPS);

  // The texts of the main window's "View From" entries, in their order.
  for (const char* direction :
       {"Auto Select Axis", "+ X-Axis", "- X-Axis", "+ Y-Axis", "- Y-Axis", "+ Z-Axis", "- Z-Axis"})
    m_asViewDirections.Add(KxQToKxString(tr(direction)));
  // The combo box is filled from the array in the same order, so an index means the same direction
  // in both. The setting stores that index: 0 is "Auto Select Axis" and 3 is "+ Y-Axis". A new
  // entry in the middle would change the meaning of stored values.
  for (int i = 0; i < m_asViewDirections.GetCount(); i++)
    m_pViewDirectionComboBox->addItem(KxQToQString(m_asViewDirections[i]));

  // The formats come from a library call, so their number and order are not fixed here. That is
  // why this choice is stored by name, unlike the view direction, which is stored by index.
  KxQGetImageOutputFormats(m_asImageFormats);
  for (int i = 0; i < m_asImageFormats.GetCount(); i++)
    m_pImageFileFormatComboBox->addItem(KxQToQString(m_asImageFormats[i]));

  // The index of this box is both stored and assigned directly to m_iPartHighlightMode of the
  // frame sets, so 0, 1 and 2 must keep matching the modes the drawing code expects.
  m_pPartHighlightModeComboBox->addItems(
      {tr("None"), tr("Bounding boxes"), tr("Transparent/outline")});
  m_pProjectionComboBox->addItems({tr("Parallel"), tr("Perspective")});
  m_pComboFastSingleFrameDrawing->addItems({tr("No"), tr("Yes"), tr("Auto")});
  // Stored by index as well: 0 and 1 are the left corners, 2 and 3 the right ones, 4 is the full
  // screen background.
  m_pLogoPositionCB->addItems({tr("Top left"), tr("Bottom left"), tr("Top right"),
                               tr("Bottom right"), tr("Full screen (background)")});

  // QLineEdit does not take ownership of a validator, so both sensitivity validators get the
  // dialog as their parent. The lower limit is slightly above zero, which keeps a sensitivity of 0
  // or a negative one from being accepted as typed input.
  m_pRotSensValidator = new KxQDoubleValidator(this);
  m_pRotSensValidator->SetRange(1e-8f, 1000.0f);
  m_p3DConnexion3DMouseRotationSensitivityLineEdit->setValidator(m_pRotSensValidator);
  m_pTransSensValidator = new KxQDoubleValidator(this);
  m_pTransSensValidator->SetRange(1e-8f, 1000.0f);
  m_p3DConnexion3DMouseTranslationSensitivityLineEdit->setValidator(m_pTransSensValidator);
  connect(m_p3DConnexion3DMouseRotationSensitivityResetBtn, &QToolButton::pressed, this,
          &MqPreferencesDialog::slot3DConnexion3DMouseRotSensReset);
  connect(m_p3DConnexion3DMouseTranslationSensitivityResetBtn, &QToolButton::pressed, this,
          &MqPreferencesDialog::slot3DConnexion3DMouseTransSensReset);

  // The combo boxes were measured while the form was built, still empty: they follow their
  // items from now on, and none is narrower than its longest one.
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    // The policy has to be set before sizeHint is asked, as the hint depends on it. The loop also
    // has to stay after the last addItems call; a box filled later would get a minimum width that
    // ignores its new items. It also reaches boxes that are filled by the form itself.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumWidth(combo->sizeHint().width());
  }

  m_pFoldsPrefsBtn->hide();
  ReadSettings();
}

MqPreferencesDialog::~MqPreferencesDialog() = default;

// Reads the default address from the settings. ReadSettings uses it when no address of the user's
// own is stored, and slotSetDefaultCloudUrl when the user asks for it. Without a settings store
// the initial string is returned.
KxString MqPreferencesDialog::GetDefaultCloudUrl()
{
  KxString url(u"");
  if (MqSettings* settings = MqGetSettings())
    settings->ReadString(PrefKey(u"TarvolkCloud/DefaultURL"), url);
  return url;
}

// Builds the page name from the class name, so a class named X gives "dialog_X.html". Renaming the
// class therefore also changes the page that F1 looks for. The static meta object is used, so a
// derived class would still get this page.
KxString MqPreferencesDialog::GetHelpPage()
{
  return KxString(u"dialog_") + KxString(staticMetaObject.className()) + KxString(u".html");
}

// Copies the stored values into the widgets and changes nothing else. Without a settings store the
// form stays as the constructor left it. Keys and encodings must match those in WriteSettings,
// which is the reverse of this method.
void MqPreferencesDialog::ReadSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  MqReadSettingColorWell(*settings, PrefKey(u"Preferences/BackgroundColor"),
                         m_pBackgroundColorWell);
  MqReadSettingColorWell(*settings, PrefKey(u"Preferences/TextColor"), m_pTextColorWell);
  MqReadSettingColorWell(*settings, PrefKey(u"Preferences/MeshColor"), m_pMeshColorWell);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/SmoothShading"), m_pSmoothShadingCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/NodalAveragingScalar"),
                     m_pNodalAveragingCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/ShowOutOfRangeAsUndefined"),
                     m_pOutOfRangeAsUndefined);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/AutoRotationPoint"), m_pAutoRotPntCheckBox);
  int value = 0;
  // A validator restricts typing but not text set from code, so the stored rate is checked here.
  // With limits 1 and 100, a stored 250 is ignored and the field keeps its starting value. The
  // variable is reused further down, where it is again looked at only after a successful read.
  if (settings->ReadInt(PrefKey(u"Preferences/MaxFPS"), &value) && value >= m_iMinFPS &&
      value <= m_iMaxFPS)
    KxQSetInt(m_pMaxFpsEdit, value);
  MqReadSettingComboIndex(*settings, PrefKey(u"Preferences/ViewDirection"),
                          m_pViewDirectionComboBox);
  MqReadSettingComboIndex(*settings, PrefKey(u"Preferences/PartHighlightMode"),
                          m_pPartHighlightModeComboBox);
  // QSpinBox::setValue would move a value outside its range to the nearest limit. The check makes
  // such a stored value be ignored instead, leaving the radius the form started with.
  if (settings->ReadInt(PrefKey(u"Preferences/BoxLocatorPickRadius"), &value) &&
      value >= m_pBoxLocatorPickRadiusSpinBox->minimum() &&
      value <= m_pBoxLocatorPickRadiusSpinBox->maximum())
    m_pBoxLocatorPickRadiusSpinBox->setValue(value);
  KxString text;
  if (settings->ReadString(PrefKey(u"Preferences/ImageFileFormat"), text)) {
    // WriteSettings stores the name in upper case while the items keep their own spelling, so the
    // comparison ignores case: a stored "PNG" selects an item "png". A name that matches no item
    // leaves the selection alone, for example when a format is no longer offered.
    const QString format = KxQToQString(text);
    for (int i = 0; i < m_pImageFileFormatComboBox->count(); i++)
      if (m_pImageFileFormatComboBox->itemText(i).compare(format, Qt::CaseInsensitive) == 0)
        m_pImageFileFormatComboBox->setCurrentIndex(i);
  }
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/HideToolbarsInFullScreen"),
                     m_pCheckHideToolbarsInFullScreen);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/UseSoftwareRenderer"),
                     m_pCheckSoftwareRenderer);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/MouseWheelZoomToCursor"),
                     m_pMouseWheelZoomToCursor);
  MqReadSettingComboIndex(*settings, PrefKey(u"Preferences/Projection"), m_pProjectionComboBox);
  unsigned char tri = 255;
  // The stored numbers are not the item indexes. The items are "No", "Yes", "Auto": 1 selects
  // index 1, 255 selects the last item, which is index 2, and any other value selects index 0.
  if (settings->ReadTriState(PrefKey(u"Preferences/FastSingleFrameDrawing"), &tri))
    m_pComboFastSingleFrameDrawing->setCurrentIndex(
        tri == 1     ? 1
        : tri == 255 ? m_pComboFastSingleFrameDrawing->count() - 1
                     : 0);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/FlipbookAnimation"), m_pFlipbookAnimCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/NewCutPlaneShowAsOutline"),
                     m_pNewCutPlaneShowAsOutlineCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/NewCutPlaneClip"),
                     m_pNewCutPlaneClipCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/NewIsoSurfaceShowAsOutline"),
                     m_pNewIsoSurfaceShowAsOutlineCheckBox);
  MqReadSettingCheck(*settings, PrefKey(u"Preferences/NewParticleTraceShowAsOutline"),
                     m_pNewParticleTraceShowAsOutlineCheckBox);
  if (settings->ReadString(PrefKey(u"Preferences/LogoFilename"), text))
    m_pLogoFilenameEdit->setText(KxQToQString(text));
  MqReadSettingComboIndex(*settings, PrefKey(u"Preferences/LogoPosition"), m_pLogoPositionCB);
  ReadFloatField(settings, u"Preferences/LogoXScale", m_pLogoScalingXEdit);
  ReadFloatField(settings, u"Preferences/LogoYScale", m_pLogoScalingYEdit);
  ReadIntField(settings, u"Preferences/LogoXOffset", m_pLogoOffsetXEdit);
  ReadIntField(settings, u"Preferences/LogoYOffset", m_pLogoOffsetYEdit);
  // Items "On", "Off", "Ask"; an absent key asks.
  tri = 255;
  // The result is not tested here, unlike for fast drawing above. Setting tri to 255 first is what
  // makes this work, because the variable may still hold the value read for that earlier setting.
  settings->ReadTriState(PrefKey(u"AbaqusODB/AutoConvert"), &tri);
  // The item order differs from the numbers: a stored 1 selects index 0 ("On"), 0 selects index 1
  // ("Off"), and anything else index 2 ("Ask").
  m_pAutoConvertODBComboBox->setCurrentIndex(tri == 1 ? 0 : tri == 0 ? 1 : 2);
  MqReadSettingCheck(*settings, PrefKey(u"Marc/MentatLinearExpansion"),
                     m_pMarcUseMentatLinearExtrapolation);
  ReadFloatField(settings, u"Preferences/3DConnexion3DMouseRotationSensitivity",
                 m_p3DConnexion3DMouseRotationSensitivityLineEdit);
  ReadFloatField(settings, u"Preferences/3DConnexion3DMouseTranslationSensitivity",
                 m_p3DConnexion3DMouseTranslationSensitivityLineEdit);
  // text is shared by several reads and may still hold the logo file name, so a failed read must
  // replace it before it is shown. The default address then appears in the field and is stored as
  // the user's own on OK.
  if (!settings->ReadString(PrefKey(u"TarvolkCloud/URL"), text)) text = GetDefaultCloudUrl();
  m_pCloudUrlEdit->setText(KxQToQString(text));
  if (settings->ReadString(PrefKey(u"TarvolkCloud/UploadId"), text))
    m_pUploadIdEdit->setText(KxQToQString(text));
}

// Stores the whole form, whether or not a value was changed. It reads the widgets only and does
// not touch open views; ApplyToViews does that afterwards. Without a settings store nothing is
// saved.
void MqPreferencesDialog::WriteSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  // The pointer is captured by value after the null check above, so the lambda can use it without
  // a test. Taking QAbstractButton lets it accept any checkable button.
  const auto writeCheck = [settings](const char16_t* key, const QAbstractButton* box) {
    settings->WriteBool(PrefKey(key), box->isChecked());
  };
  MqWriteSettingColorWell(*settings, PrefKey(u"Preferences/BackgroundColor"),
                          m_pBackgroundColorWell);
  MqWriteSettingColorWell(*settings, PrefKey(u"Preferences/TextColor"), m_pTextColorWell);
  MqWriteSettingColorWell(*settings, PrefKey(u"Preferences/MeshColor"), m_pMeshColorWell);
  writeCheck(u"Preferences/SmoothShading", m_pSmoothShadingCheckBox);
  writeCheck(u"Preferences/NodalAveragingScalar", m_pNodalAveragingCheckBox);
  writeCheck(u"Preferences/ShowOutOfRangeAsUndefined", m_pOutOfRangeAsUndefined);
  writeCheck(u"Preferences/AutoRotationPoint", m_pAutoRotPntCheckBox);
  // The validator still lets a half-typed or empty field stand, so the rate is checked again
  // before it is stored. The -1 passed here lies below the lower limit; a result of -1 or 0 is
  // skipped and the rate stored earlier remains.
  const int fps = KxQGetInt(m_pMaxFpsEdit, -1);
  if (fps >= m_iMinFPS && fps <= m_iMaxFPS) settings->WriteInt(PrefKey(u"Preferences/MaxFPS"), fps);
  settings->WriteInt(PrefKey(u"Preferences/ViewDirection"),
                     m_pViewDirectionComboBox->currentIndex());
  settings->WriteInt(PrefKey(u"Preferences/PartHighlightMode"),
                     m_pPartHighlightModeComboBox->currentIndex());
  settings->WriteInt(PrefKey(u"Preferences/BoxLocatorPickRadius"),
                     m_pBoxLocatorPickRadiusSpinBox->value());
  // The name is stored rather than the index because the list of formats can vary. ReadSettings
  // ignores case when it looks the name up, so the upper case form still finds its item.
  settings->WriteString(PrefKey(u"Preferences/ImageFileFormat"),
                        KxQToKxString(m_pImageFileFormatComboBox->currentText().toUpper()));
  writeCheck(u"Preferences/HideToolbarsInFullScreen", m_pCheckHideToolbarsInFullScreen);
  writeCheck(u"Preferences/UseSoftwareRenderer", m_pCheckSoftwareRenderer);
  writeCheck(u"Preferences/MouseWheelZoomToCursor", m_pMouseWheelZoomToCursor);
  settings->WriteInt(PrefKey(u"Preferences/Projection"), m_pProjectionComboBox->currentIndex());
  const int fast = m_pComboFastSingleFrameDrawing->currentIndex();
  // The reverse of the mapping in ReadSettings: index 0 is stored as 0, index 1 as 1, and the
  // "Auto" item as 255.
  settings->WriteTriState(PrefKey(u"Preferences/FastSingleFrameDrawing"), fast == 0   ? 0
                                                                          : fast == 1 ? 1
                                                                                      : 255);
  writeCheck(u"Preferences/FlipbookAnimation", m_pFlipbookAnimCheckBox);
  writeCheck(u"Preferences/NewCutPlaneShowAsOutline", m_pNewCutPlaneShowAsOutlineCheckBox);
  writeCheck(u"Preferences/NewCutPlaneClip", m_pNewCutPlaneClipCheckBox);
  writeCheck(u"Preferences/NewIsoSurfaceShowAsOutline", m_pNewIsoSurfaceShowAsOutlineCheckBox);
  writeCheck(u"Preferences/NewParticleTraceShowAsOutline",
             m_pNewParticleTraceShowAsOutlineCheckBox);
  settings->WriteString(PrefKey(u"Preferences/LogoFilename"),
                        KxQToKxString(m_pLogoFilenameEdit->text()));
  settings->WriteInt(PrefKey(u"Preferences/LogoPosition"), m_pLogoPositionCB->currentIndex());
  // The numbers are parsed back from the text of the fields, so what is stored is what the user
  // sees, including the rounding done when the field was filled.
  settings->WriteFloat(PrefKey(u"Preferences/LogoXScale"), KxQGetFloat(m_pLogoScalingXEdit, 0.0f));
  settings->WriteFloat(PrefKey(u"Preferences/LogoYScale"), KxQGetFloat(m_pLogoScalingYEdit, 0.0f));
  settings->WriteInt(PrefKey(u"Preferences/LogoXOffset"), KxQGetInt(m_pLogoOffsetXEdit, 0));
  settings->WriteInt(PrefKey(u"Preferences/LogoYOffset"), KxQGetInt(m_pLogoOffsetYEdit, 0));
  const int convert = m_pAutoConvertODBComboBox->currentIndex();
  // Here the first two are swapped: index 0 ("On") is stored as 1 and index 1 ("Off") as 0, while
  // "Ask" becomes 255. Reordering the items in the form means changing this line and its
  // counterpart in ReadSettings together.
  settings->WriteTriState(PrefKey(u"AbaqusODB/AutoConvert"), convert == 0   ? 1
                                                             : convert == 1 ? 0
                                                                            : 255);
  writeCheck(u"Marc/MentatLinearExpansion", m_pMarcUseMentatLinearExtrapolation);
  settings->WriteFloat(PrefKey(u"Preferences/3DConnexion3DMouseRotationSensitivity"),
                       KxQGetFloat(m_p3DConnexion3DMouseRotationSensitivityLineEdit, 0.0f));
  settings->WriteFloat(PrefKey(u"Preferences/3DConnexion3DMouseTranslationSensitivity"),
                       KxQGetFloat(m_p3DConnexion3DMouseTranslationSensitivityLineEdit, 0.0f));
  settings->WriteString(PrefKey(u"TarvolkCloud/URL"), KxQToKxString(m_pCloudUrlEdit->text()));
  settings->WriteString(PrefKey(u"TarvolkCloud/UploadId"), KxQToKxString(m_pUploadIdEdit->text()));
}

// Brings open frame sets and views in line with the form for the highlight mode, pick radius,
// flipbook use, wheel zoom and logo. Other preferences, such as the default colours or the
// projection, are only stored and are not pushed into open views here.
void MqPreferencesDialog::ApplyToViews()
{
  const int highlight = m_pPartHighlightModeComboBox->currentIndex();
  const int radius = m_pBoxLocatorPickRadiusSpinBox->value();
  const bool flipbook = m_pFlipbookAnimCheckBox->isChecked();
  // Frame sets are handled before the view manager is checked, so they get the new highlight mode
  // even when there are no views to update.
  if (MqViewCaseManager* frameSets = MqGetFrameSetManager())
    for (int i = 0; i < frameSets->GetNumFrameSets(); i++)
      if (KxFrameSet* frameSet = frameSets->GetFrameSet(i))
        frameSet->GetAttributes().m_iPartHighlightMode = highlight;
  MqViewManager* views = MqGetViewManager();
  if (!views) return;
  for (int i = 0; i < views->GetNumViews(); i++) {
    // The manager may return a view of another type or none at all; the cast gives null in both
    // cases and the view is skipped.
    auto* view = dynamic_cast<MqView*>(views->GetView(i));
    if (!view) continue;
    if (KxBoxLocator* locator = view->GetBoxLocator()) locator->SetPickRadiusPercent(radius);
    // The choice is recorded on the view even if it has no render context yet. An existing
    // flipbook animation is switched separately below.
    view->SetUseFlipbook(flipbook);
    if (auto* widget = qobject_cast<MqAPIViewWidget*>(view->GetWidget()))
      widget->SetWheelZoomToCursor(m_pMouseWheelZoomToCursor->isChecked());
    KxDrawContext* dc = view->GetDrawContext();
    // SetEnabled is given the render context, so the context must exist as well as the animation.
    // The tests run from left to right, which keeps a null draw context from being used.
    if (dc && dc->GetRenderContext() && dc->GetFlipbookAnimation())
      dc->GetFlipbookAnimation()->SetEnabled(dc->GetRenderContext(), flipbook);
  }
  // The logo is handled once for the whole manager, not per view. A failure is reported to the
  // user if there is a UI link, but it does not stop the dialog from closing or the other changes
  // from being drawn.
  if (!views->ApplyLogoPreferences())
    if (MqUILink* link = MqGetUILink()) link->Error(KxString(u"Unable to load logo image"));
  // Drawn once at the end, so that the views show all the changes together instead of being
  // redrawn after each one.
  views->RedrawAll(false);
}

void MqPreferencesDialog::slotOK()
{
  // The settings are written first so that code called from ApplyToViews that reads them finds the
  // new values. This matters for the logo, as ApplyLogoPreferences is given nothing from the form.
  WriteSettings();
  ApplyToViews();
  accept();
}

void MqPreferencesDialog::slotLogoFilenameBrowse()
{
  // The path is kept with the platform's separators; a cancelled chooser empties the field.
  const QString path =
      QFileDialog::getOpenFileName(this, tr("Select file to use as user logo"), QString(),
                                   KxQToQString(KxQGetImageOpenFilter()));
  // Only the field changes here; the logo is stored and loaded when the user presses OK.
  m_pLogoFilenameEdit->setText(path);
}

// Reads the stored sensitivity into the field again, dropping what was typed since the last save.
// The field stays as it is when no finite number is stored. It is connected to the pressed signal,
// so it acts as the button goes down, before release.
void MqPreferencesDialog::slot3DConnexion3DMouseRotSensReset()
{
  if (MqSettings* settings = MqGetSettings())
    ReadFloatField(settings, u"Preferences/3DConnexion3DMouseRotationSensitivity",
                   m_p3DConnexion3DMouseRotationSensitivityLineEdit);
}

// Works like the rotation counterpart, for the translation key and field.
void MqPreferencesDialog::slot3DConnexion3DMouseTransSensReset()
{
  if (MqSettings* settings = MqGetSettings())
    ReadFloatField(settings, u"Preferences/3DConnexion3DMouseTranslationSensitivity",
                   m_p3DConnexion3DMouseTranslationSensitivityLineEdit);
}

// Reached through the F1 action set up in the constructor; without a main window the key does
// nothing.
void MqPreferencesDialog::slotHelp()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

void MqPreferencesDialog::slotFoldsPreferences()
{
  // The dialog lives on the stack, which is fine because exec blocks until it is closed. exec also
  // makes it modal, whatever is passed for the modal argument. CustomizeWindowHint switches off
  // the default title bar buttons, leaving the title and the system menu.
  MqTrFoldsPreferencesDialog dialog(
      this, nullptr, false,
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  dialog.exec();
}

void MqPreferencesDialog::slotSetDefaultCloudUrl()
{
  // Changes the field only, so Cancel still keeps the stored address.
  m_pCloudUrlEdit->setText(KxQToQString(GetDefaultCloudUrl()));
}

// Describes the dialog as groups of rows, each pairing a label with an explanation. Titles and
// labels are taken from the widgets, so they follow the form when its wording changes, while the
// explanations are written here and have to be updated by hand. Returns false only when info is
// null.
bool MqPreferencesDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  // These three descriptions list the actual items of the combo boxes, which the constructor has
  // filled. Directions and projections get a line each; the formats are usually short names and
  // are set five to a line.
  const QString directions =
      ListDescription(tr("Default view direction used."), tr("Supported view directions:"),
                      JoinComboItems(m_pViewDirectionComboBox, 1));
  const QString formats =
      ListDescription(tr("Image format used when exporting."), tr("Supported formats:"),
                      JoinComboItems(m_pImageFileFormatComboBox, 5));
  const QString projections =
      ListDescription(tr("Default projection used."), tr("Supported projections:"),
                      JoinComboItems(m_pProjectionComboBox, 1));
  // info receives a pointer to this dialog, so the pointer must not be used after the dialog is
  // gone.
  info->SetData(this);
  info->SetText(QStringLiteral("preferencesdlg"));
  info->SetName(tr("Preferences Dialog:"));
  info->SetDescription(
      tr("This dialog allows the user to\ncontrol persistent settings for Pyxant Quarn\n"));

  // The highlight options below are spelled out in the text and not taken from the combo box, so a
  // change to its items has to be repeated here.
  info->AddGroup(
      m_pGlobalOptionsGroupBox->title(),
      {
          {m_pViewDirectionLabel->text(), directions},
          {m_pImageFileFormatLabel->text(), formats},
          {m_pPartHightlightLabel->text(),
           tr("Specify the way the selected parts are visualized. Available options: <BR> "
              "\"None\" - No changes in the 3D window when a part is selected. "
              "<BR>\"Bounding Boxes\" - Draw a bounding box around all selected parts "
              "<BR>\"Transparent/Outline\" - Draw a thick outline around the selected "
              "parts. Draw all non-selected parts as transparent (default)")},
          {m_pBoxLocatorPickRadiusLabel->text(),
           tr("Radius used when selecting a corner sphere of the box locator (e.g. a "
              "Particle Trace Box). A percent value compared to the radius of the corner "
              "sphere about to be picked.")},
          {m_pCheckHideToolbarsInFullScreen->text(),
           tr("Determines if application toolbars are displayed when switching to full "
              "screen mode.")},
          {m_pCheckSoftwareRenderer->text(),
           tr("Check to force usage of software OpenGL rendering.")},
          {m_pMouseWheelZoomToCursor->text(),
           tr("If checked, the view will zoom into the point right under the cursor when "
              "using the mouse wheel. If not, it will just zoom straight in.")},
      });
  info->AddGroup(
      m_pDefaultStartupOptionsGroupBox->title(),
      {
          {m_pSmoothShadingCheckBox->text(), tr("Smooth shading on/off.")},
          {m_pNodalAveragingCheckBox->text(), tr("Nodal averaging of scalars on/off.")},
          {m_pOutOfRangeAsUndefined->text(), tr("Show out of range values as undefined on/off.")},
          {m_pAutoRotPntCheckBox->text(), tr("Automatic rotation point on/off.")},
          {m_pFlipbookAnimCheckBox->text(), tr("Flipbook animation on/off.")},
          {m_pProjectionLabel->text(), projections},
          {m_pFastSingleFrameLabel->text(),
           tr("The functionality utilizes capabilities in modern graphics hardware to "
              "increase rendering performance when visualizing single frames (no animation "
              "running). The actual performance boost will vary depending both on the "
              "model being visualized and the available graphics hardware. The "
              "functionality may be turned on/off through the 'Advanced' tab in the 'View "
              "properties' pane. This functionality is enabled by default, but can be "
              "turned off permanently by setting 'Fast single frame drawing' to 'No'.")},
          {m_pMaxFpsLabel->text(), tr("Max frames per second.")},
      });
  info->AddGroup(m_pDefaultColorsGroupBox->title(),
                 {
                     {m_pLabelColor->text(), tr("Default background color.")},
                     {m_pLabelColor_2_2->text(), tr("Default text color.")},
                     {m_pLabelColor_2->text(), tr("Default mesh color.")},
                 });
  info->AddGroup(
      m_pFileFormatOptionsGroupBox->title(),
      {
          {m_pAutoConvertODBLabel->text(),
           tr("Specify what should happen if an old .odb file is opened (old files needs "
              "to be converted before use). If set to Automatic a new odb file will be "
              "created. If set to Ask, Quarn will prompt with a question if to convert the "
              "file or not.")},
      });
  info->AddGroup(
      m_pLogoSettingsGroup->title(),
      {
          {m_pLogoFilenameEditLabel->text(),
           tr("Specify an image file to use as a user logo. A user logo is a 2D image "
              "(typically a company logo) that is always visible in the 3D scene at the "
              "given position.")},
          {m_pLogoPositionLabel->text(),
           tr("Specify the position of the logo. The given corner (top left, bottom left, "
              "top right, bottom right) together with the offsets will determine the logo "
              "position.")},
          {m_pLogoScalingLabel->text(),
           tr("Specify the scaling (in x and y direction) of the logo. A scaling of (1,1) "
              "will give the same size as the original image.")},
          {m_pLogoOffsetLabel->text(),
           tr("Specify an offset (or margin) in pixels from the given corner.")},
      });
  info->AddGroup(
      m_pNewCutPlaneActionsGroupBox->title(),
      {
          {m_pNewCutPlaneShowAsOutlineCheckBox->text(),
           tr("Set all parts to outline draw style when a cutplane is created to make the "
              "new cutplane visible.")},
          {m_pNewCutPlaneClipCheckBox->text(),
           tr("Default enable clipping for new cutting planes")},
      });
  info->AddGroup(
      m_pNewIsoSurfaceActionsGroupBox->title(),
      {
          {m_pNewIsoSurfaceShowAsOutlineCheckBox->text(),
           tr("Set all parts to outline draw style when an iso surface is created to make "
              "the new iso surface visible.")},
      });
  info->AddGroup(m_pNewParticleTraceActionsGroupBox->title(),
                 {
                     {m_pNewParticleTraceShowAsOutlineCheckBox->text(),
                      tr("Set all parts to outline draw style when a particle trace is created to "
                         "make the new particle trace visible.")},
                 });
  info->AddGroup(
      m_p3DConnexion3DMouseGroupBox->title(),
      {
          {m_p3DConnexion3DMouseRotationSensitivityLabel->text(),
           tr("Lower value will decrease how fast the objects rotates when a 3Dconnexion 3D "
              "Mouse device is used")},
          {m_p3DConnexion3DMouseTranslationSensitivityLabel->text(),
           tr("Lower value will decrease how fast the objects translates when a 3Dconnexion "
              "3D Mouse device is used")},
      });
  // A row may have an empty explanation, as the one for OK does. The heading is a plain literal
  // because no group box in the form surrounds these buttons.
  info->AddGroup(QStringLiteral("Buttons"), {
                                                {m_pBtnOK->text(), QString()},
                                                {m_pBtnCancel->text(), tr("Close dialog.")},
                                            });
  return true;
}
