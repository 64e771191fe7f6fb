/*
 * Runs the dialog that sends a picture of the active view to the report builder.
 * MqRunCaptureDialog fills the fields and executes it; Add stores the settings, renders the view
 * at the chosen size and sends the image as a new situation or in place of an existing one. The
 * dialog closes as accepted only when sending succeeded. Width and height are tied by m_aspect,
 * height divided by width, which is set whenever both fields are filled and used when the user
 * types a width.
 */
#include "MqCaptureDialog.h"

#include <QIntValidator>
#include <QSignalBlocker>
#include <cmath>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxQBusyGuard.h"
#include "KxQReporterClientInterface.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "KxRGBImage.h"
#include "KxReporterTableData.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

// Used when there is no usable size from the view, the settings or the fields.
constexpr int kCaptureDefaultWidth = 800;
constexpr int kCaptureDefaultHeight = 600;

int CaptureFieldValue(const QLineEdit* edit, int fallback)
{
  // An empty field, text that is no number, zero and negative values all give the fallback.
  // Callers that must notice a missing value pass 0.
  bool ok = false;
  const int value = edit->text().toInt(&ok);
  return ok && value > 0 ? value : fallback;
}

bool CaptureFail(const char16_t* text)
{
  // Always returns false, so that CaptureNow can report and leave in one statement.
  if (MqUILink* link = MqGetUILink()) link->Error(KxString(text));
  return false;
}

}  // namespace

MqCaptureDialog::MqCaptureDialog(QWidget* parent, const char* name, bool modal,
                                 Qt::WindowFlags flags)
    : MqCaptureDialog_base(parent, name, modal, flags)
{
  connect(m_pAddBtn, &QPushButton::clicked, this, &MqCaptureDialog::slotAdd);
  connect(m_pCancelBtn, &QPushButton::clicked, this, &QDialog::close);
  connect(m_pResetBtn, &QPushButton::clicked, this, &MqCaptureDialog::slotResetSettings);
  connect(m_pGetInfoBtn, &QPushButton::clicked, this, &MqCaptureDialog::slotGetInfoBoxText);
  connect(m_pGetModelSummary, &QPushButton::clicked, this, &MqCaptureDialog::slotGetModelSummary);
  connect(m_pClearDescription, &QPushButton::clicked, this, &MqCaptureDialog::slotClearDescription);
  // idClicked comes from the user's clicks and not from setChecked, which is why SetCaptureKind
  // calls slotTypeToggled itself.
  connect(m_pCaptureTypeGroup, &QButtonGroup::idClicked, this, &MqCaptureDialog::slotTypeToggled);
  connect(m_pCaptureModeGroup, &QButtonGroup::idClicked, this, &MqCaptureDialog::slotUpdateGUI);
  connect(m_pRatioCheckBox, &QCheckBox::toggled, this, &MqCaptureDialog::slotRatioToggled);
  connect(m_pWidthEdit, &QLineEdit::textChanged, this, &MqCaptureDialog::slotWidthChanged);
  connect(m_pExpandMacros, &QCheckBox::toggled, this, &MqCaptureDialog::slotExpandMacros);
  // The validator limits typing but lets the field be empty for a while, so the values are still
  // read through CaptureFieldValue.
  m_pWidthEdit->setValidator(new QIntValidator(1, 16384, m_pWidthEdit));
  m_pHeightEdit->setValidator(new QIntValidator(1, 16384, m_pHeightEdit));
  m_pRatioCheckBox->setChecked(true);
  m_pAddBtn->setDefault(true);
}

MqCaptureDialog::~MqCaptureDialog() = default;

// The size comes from the active view, then from the stored settings, which are read last and so
// take precedence.
void MqCaptureDialog::SetDefaults(const KxString& title, const KxString& situationName)
{
  m_pTitleEdit->setText(KxQToQString(title));
  m_pNameEdit->setText(KxQToQString(situationName).left(kMaxNameLength));
  int kind = kImage, width = kCaptureDefaultWidth, height = kCaptureDefaultHeight;
  if (MqView* view = MqGetActiveView()) view->GetWindowSize(&width, &height);
  if (MqSettings* settings = MqGetSettings()) {
    settings->ReadInt(KxString(u"CaptureToReporter/Type"), &kind);
    settings->ReadInt(KxString(u"CaptureToReporter/Width"), &width);
    settings->ReadInt(KxString(u"CaptureToReporter/Height"), &height);
  }
  // Both values are replaced together: 0 by 900 becomes 800 by 600, which keeps the ratio sensible
  // and the division below away from zero.
  if (width <= 0 || height <= 0) {
    width = kCaptureDefaultWidth;
    height = kCaptureDefaultHeight;
  }
  SetCaptureKind(kind);
  {
    // Blocked so that slotWidthChanged doesn't work out a height from the old ratio. Height and
    // ratio are set below from the same pair of numbers, 800 by 600 giving 0.75.
    const QSignalBlocker block(m_pWidthEdit);
    m_pWidthEdit->setText(QString::number(width));
  }
  m_pHeightEdit->setText(QString::number(height));
  m_aspect = double(height) / double(width);
  slotUpdateGUI();
}

void MqCaptureDialog::SetCaptureKind(int kind)
{
  // Button IDs are one less than the capture kinds. A kind without a button, such as an outdated
  // stored value, falls back to the image button.
  QAbstractButton* button = m_pCaptureTypeGroup->button(kind - 1);
  if (!button) button = m_pImageRadio;
  button->setChecked(true);
  slotTypeToggled();
}

int MqCaptureDialog::GetCaptureKind() const
{
  // checkedId is -1 when no button is checked, which counts as an image.
  const int id = m_pCaptureTypeGroup->checkedId();
  return id < 0 ? kImage : id + 1;
}

void MqCaptureDialog::SaveSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  settings->WriteInt(KxString(u"CaptureToReporter/Type"), GetCaptureKind());
  settings->WriteInt(KxString(u"CaptureToReporter/Width"),
                     CaptureFieldValue(m_pWidthEdit, kCaptureDefaultWidth));
  settings->WriteInt(KxString(u"CaptureToReporter/Height"),
                     CaptureFieldValue(m_pHeightEdit, kCaptureDefaultHeight));
}

// Checks the kind, the view and the client before the costly rendering. Each failure shows a
// message and returns false, which keeps the dialog open.
bool MqCaptureDialog::CaptureNow()
{
  if (GetCaptureKind() != kImage)
    return CaptureFail(u"Capture to the report builder is not available.");
  MqView* view = MqGetActiveView();
  if (!view) return CaptureFail(u"No active view.");
  MqApplication* application = MqGetApplication();
  KxQReporterClientInterface* client = application ? application->GetReporterClient() : nullptr;
  if (!client) return CaptureFail(u"Capture to the report builder is not available.");
  const int size[2] = {CaptureFieldValue(m_pWidthEdit, kCaptureDefaultWidth),
                       CaptureFieldValue(m_pHeightEdit, kCaptureDefaultHeight)};
  KxRGBImage image;
  KxString error;
  if (!KxQRenderViewImage(&image, view, size, &error, false)) {
    if (MqUILink* link = MqGetUILink()) link->Error(error);
    return false;
  }
  const KxString title = KxQToKxString(m_pTitleEdit->text());
  const KxString name = KxQToKxString(m_pNameEdit->text().left(kMaxNameLength));
  KxString description = KxQToKxString(m_pDescEdit->toPlainText());
  KxReporterMacroTable macros;
  // Expands the local copy of the text in place; the field keeps its macros. The table goes along
  // with the image whether or not the box is checked.
  if (m_pExpandMacros->isChecked()) macros.ExpandMacros(description);
  KxQBusyGuard busy(true, true, true, true);
  const bool replace = m_pReplaceSitRadio->isChecked();
  // Replacing goes by the name picked in the list. Title, description and the typed name are sent
  // only with a new situation.
  const bool sent =
      replace
          ? client->UpdateImageSituation(image, KxQToKxString(m_pSituationComboBox->currentText()),
                                         macros, busy.GetProgress())
          : client->AddImageSituation(image, title, description, name, macros, busy.GetProgress());
  if (!sent) return CaptureFail(u"Error sending the situation to the report builder.");
  return true;
}

void MqCaptureDialog::slotAdd()
{
  // Saved before the attempt, so the chosen kind and size are remembered even if the capture
  // fails. Cancel saves nothing.
  SaveSettings();
  if (CaptureNow()) accept();
}

// Leaves title, name, description and the ratio box alone. The stored settings change only with
// the next Add.
void MqCaptureDialog::slotResetSettings()
{
  SetCaptureKind(kImage);
  m_pNavCubeCheckBox->setChecked(false);
  m_pLegendCheckBox->setChecked(false);
  m_pInfoCheckBox->setChecked(false);
  m_pExpandMacros->setChecked(false);
  int width = kCaptureDefaultWidth, height = kCaptureDefaultHeight;
  if (MqView* view = MqGetActiveView()) view->GetWindowSize(&width, &height);
  {
    const QSignalBlocker block(m_pWidthEdit);
    m_pWidthEdit->setText(QString::number(width));
  }
  m_pHeightEdit->setText(QString::number(height));
  if (width > 0) m_aspect = double(height) / double(width);
}

void MqCaptureDialog::slotGetInfoBoxText()
{
  // The view's information box offers no text to copy yet.
}

void MqCaptureDialog::slotGetModelSummary()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (!database) return;
  QString summary = QStringLiteral("Model: %1").arg(KxQToQString(database->GetName()));
  const KxStringArray& files = database->GetFileNames();
  for (int i = 0; i < files.GetCount(); i++)
    summary += QStringLiteral("\nFile: %1").arg(KxQToQString(files.Get(i)));
  // Adds the summary below the text already there, so pressing the button twice lists the model
  // twice.
  m_pDescEdit->append(summary);
}

void MqCaptureDialog::slotClearDescription()
{
  m_pDescEdit->clear();
}

void MqCaptureDialog::slotTypeToggled()
{
  // The size applies to images only, so the group is disabled for the other kinds.
  m_pSizeGrp->setEnabled(GetCaptureKind() == kImage);
  slotUpdateGUI();
}

void MqCaptureDialog::slotUpdateGUI()
{
  const bool replace = m_pReplaceSitRadio->isChecked();
  m_pSituationComboBox->setEnabled(replace);
  m_pNameEdit->setEnabled(!replace);
  // The list is fetched the first time replacing is chosen and then kept. While it is still empty,
  // each further call asks the client again.
  if (!replace || m_pSituationComboBox->count() > 0) return;
  // The builder's situations, when it runs; nothing is started for the list.
  MqApplication* application = MqGetApplication();
  KxQReporterClientInterface* client = application ? application->GetReporterClient() : nullptr;
  KxStringArray names, titles;
  if (client && client->GetSituationList(names, titles, nullptr))
    for (int i = 0; i < names.GetCount(); i++)
      m_pSituationComboBox->addItem(KxQToQString(names.Get(i)));
}

// Switching the lock on takes the ratio from the fields as they stand: 1000 by 500 gives 0.5. If
// either is missing, the earlier ratio stays.
void MqCaptureDialog::slotRatioToggled(bool on)
{
  if (!on) return;
  const int width = CaptureFieldValue(m_pWidthEdit, 0);
  const int height = CaptureFieldValue(m_pHeightEdit, 0);
  if (width > 0 && height > 0) m_aspect = double(height) / double(width);
}

void MqCaptureDialog::slotWidthChanged(const QString& text)
{
  if (!m_pRatioCheckBox->isChecked()) return;
  bool ok = false;
  const int width = text.toInt(&ok);
  if (!ok || width <= 0) return;
  // The height follows the width, not the other way round. At a ratio of 0.75 a width of 101 gives
  // 75.75, rounded to 76. The lower limit of 1 matters for tiny widths: 1 at a ratio of 0.25 would
  // round to 0.
  const long height = std::lround(width * m_aspect);
  m_pHeightEdit->setText(QString::number(height < 1 ? 1 : height));
}

void MqCaptureDialog::slotExpandMacros()
{
  // The description is expanded as it is sent; nothing changes in the field.
}

int MqRunCaptureDialog(QWidget* parent, const KxString& title, const KxString& situationName,
                       int kind)
{
  MqCaptureDialog dialog(parent, nullptr, true, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  dialog.SetDefaults(title, situationName);
  // Comes after SetDefaults, so the caller's kind overrides the stored one.
  dialog.SetCaptureKind(kind);
  return dialog.exec();
}
