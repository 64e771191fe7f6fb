// The preferences dialog: what it shows for the stored preferences (seeded, damaged or out
// of range), what OK writes and applies to the open views, what Cancel leaves, and its
// documentation record.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxDataImageManager.h"
#include "KxRGBImage.h"
#include "KxFrameSet.h"
#include "KxFrameSetAttributes.h"
#include "KxLocators.h"
#include "KxQColorWell.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqDataManager.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqPreferencesDialog.h"
#include "MqSettings.h"
#include "MqTrFoldsPreferencesDialog.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqViewports.h"
#include "ModalAnswerSupport.h"
#include "SettingsSnapshot.h"

namespace {

using apptest::Kx;

// The preferences dialog is run against the application's own settings, and the tests check what
// its widgets show, what OK writes and what open cases, views and the main window take over. The
// groups listed here are emptied before each test, so a key that exists afterwards was written by
// the test itself. Store and Stored work on the settings behind the dialog's back, to seed values
// and to read the raw text. The dialog reads the settings when it is constructed, so seeding has
// to come first, and a second dialog is needed to see a later change.
const char* const kPreferenceGroups[] = {"Preferences", "AbaqusODB", "Marc", "TarvolkCloud"};

// Gives each test empty preference groups, helpers for raw settings and colours, and a model to
// open when cases and views are needed.
class PreferencesDialogTest : public apptest::AppTest {
 protected:
  // The snapshot must be taken before the groups are removed; in the other order it would hold the
  // emptied settings. A group the dialog newly writes to belongs in kPreferenceGroups, or its
  // values carry over from one test to the next.
  void SetUp() override
  {
    m_snapshot = std::make_unique<apptest::SettingsSnapshot>(Settings());
    for (const char* group : kPreferenceGroups) Settings()->remove(QString::fromLatin1(group));
  }
  // The project is closed while the snapshot is still held, so that releasing the snapshot is the
  // last thing to touch the settings.
  void TearDown() override
  {
    App()->CloseProject();
    m_snapshot.reset();
  }
  static MqSettings* Settings() { return App()->GetSettings(); }
  static void Store(const char* key, const char* text)
  {
    Settings()->setValue(QString::fromLatin1(key), QString::fromLatin1(text));
  }
  // Returns the text as stored, not as a converted value. A missing key reads as <absent>, which
  // keeps it apart from a key stored with an empty text.
  static QString Stored(const char* key)
  {
    return apptest::StoredText(Settings(), QStringLiteral("10"), QString::fromLatin1(key));
  }
  // Writes the colour in the same form as the settings do, for example 255 0 0, so that widgets
  // and stored values can be compared with the same strings.
  static std::string Rgb(const KxQColorWell* well)
  {
    const KxColor3ub c = well->GetColor();
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  }
  // A project showing a small model, so that there are frame sets and a view.
  void OpenModel()
  {
    // The assertions below leave this helper but not the test that called it, so a failure here is
    // followed by whatever the test does next.
    const std::string file = m_folder.File("two.kxf");
    ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + file));
    ASSERT_EQ(256, Run("case activeselect"));
    // These two checks keep the loops over frame sets and views in the tests from passing just
    // because they ran zero times.
    ASSERT_GT(MqGetFrameSetManager()->GetNumFrameSets(), 0);
    ASSERT_GT(MqGetViewManager()->GetNumViews(), 0);
  }

  // Holds the files a test writes, such as the model and the logo picture.
  apptest::ScratchFolder m_folder;

 private:
  // A pointer, so that the snapshot can be made in SetUp and released at a chosen point in
  // TearDown instead of with the fixture.
  std::unique_ptr<apptest::SettingsSnapshot> m_snapshot;
};

TEST_F(PreferencesDialogTest, AFirstStartShowsTheDefaultsTheMainWindowSeeds)
{
  // Stored before the main window is built, so that the address below can come from this default:
  // no TarvolkCloud/URL exists yet.
  Store("TarvolkCloud/DefaultURL", "https://cloud.example.invalid/upload");
  {
    // Constructing the window stores the defaults, and nothing else is needed from it. It is gone
    // again before the dialog reads them.
    MqMainWindow window(nullptr);
  }
  MqPreferencesDialog dialog;
  // The colour wells are found by object name, so renaming them breaks these lookups: findChild
  // then gives null.
  EXPECT_EQ("0 0 0", Rgb(dialog.findChild<KxQColorWell*>("bgrcolorwell")));
  EXPECT_EQ("255 255 255", Rgb(dialog.findChild<KxQColorWell*>("textcolorwell")));
  EXPECT_EQ("255 255 255", Rgb(dialog.findChild<KxQColorWell*>("meshcolorwell")));
  EXPECT_EQ("30", dialog.m_pMaxFpsEdit->text().toStdString());
  EXPECT_EQ("Auto Select Axis", dialog.m_pViewDirectionComboBox->currentText().toStdString());
  // The automatic choice plus both directions of three axes: 1 + 2 * 3 = 7.
  EXPECT_EQ(7, dialog.m_pViewDirectionComboBox->count());
  EXPECT_EQ("Transparent/outline",
            dialog.m_pPartHighlightModeComboBox->currentText().toStdString());
  EXPECT_EQ(100, dialog.m_pBoxLocatorPickRadiusSpinBox->value());
  EXPECT_EQ("PNG", dialog.m_pImageFileFormatComboBox->currentText().toStdString());
  EXPECT_TRUE(dialog.m_pMouseWheelZoomToCursor->isChecked());
  EXPECT_EQ("Perspective", dialog.m_pProjectionComboBox->currentText().toStdString());
  EXPECT_EQ("Auto", dialog.m_pComboFastSingleFrameDrawing->currentText().toStdString());
  EXPECT_TRUE(dialog.m_pNewCutPlaneShowAsOutlineCheckBox->isChecked());
  EXPECT_FALSE(dialog.m_pNewCutPlaneClipCheckBox->isChecked());
  EXPECT_TRUE(dialog.m_pNewIsoSurfaceShowAsOutlineCheckBox->isChecked());
  EXPECT_TRUE(dialog.m_pNewParticleTraceShowAsOutlineCheckBox->isChecked());
  EXPECT_EQ("Top right", dialog.m_pLogoPositionCB->currentText().toStdString());
  EXPECT_EQ("1", dialog.m_pLogoScalingXEdit->text().toStdString());
  EXPECT_EQ("1", dialog.m_pLogoScalingYEdit->text().toStdString());
  EXPECT_EQ("5", dialog.m_pLogoOffsetXEdit->text().toStdString());
  EXPECT_EQ("5", dialog.m_pLogoOffsetYEdit->text().toStdString());
  EXPECT_EQ("1", dialog.m_p3DConnexion3DMouseRotationSensitivityLineEdit->text().toStdString());
  EXPECT_EQ("1", dialog.m_p3DConnexion3DMouseTranslationSensitivityLineEdit->text().toStdString());
  EXPECT_EQ("https://cloud.example.invalid/upload", dialog.m_pCloudUrlEdit->text().toStdString());
  EXPECT_EQ("Ask", dialog.m_pAutoConvertODBComboBox->currentText().toStdString());
  // The dialog is never shown here, so isVisible would be false for each widget. isHidden tells
  // that this button was hidden on purpose.
  EXPECT_TRUE(dialog.m_pFoldsPrefsBtn->isHidden());
  EXPECT_EQ("MqPreferencesDialog_base", dialog.objectName().toStdString());
  EXPECT_EQ("Preferences", dialog.windowTitle().toStdString());
}

TEST_F(PreferencesDialogTest, OkWritesEveryKeyAndCancelWritesNothing)
{
  // No main window has seeded the defaults here, so the widgets start in their own initial state.
  MqPreferencesDialog dialog;
  dialog.m_pImageFileFormatComboBox->setCurrentIndex(
      dialog.m_pImageFileFormatComboBox->findText(QStringLiteral("BMP")));
  dialog.m_pComboFastSingleFrameDrawing->setCurrentIndex(0);
  // The stored number is not the index of the entry: the first entry is written as 1, as checked
  // below.
  dialog.m_pAutoConvertODBComboBox->setCurrentIndex(0);
  dialog.m_pMaxFpsEdit->setText(QStringLiteral("42"));
  dialog.m_pLogoScalingXEdit->setText(QStringLiteral("2.5"));
  // An empty number field is written as 0. The Y scale, which is never touched and starts empty,
  // ends up the same way.
  dialog.m_pLogoOffsetXEdit->setText(QString());
  dialog.m_pUploadIdEdit->setText(QStringLiteral("id-7"));
  dialog.m_pBtnOK->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // SetUp removed these keys, so finding one means that OK wrote it, including those whose widgets
  // were not touched. A new preference belongs in this list.
  const char* const keys[] = {"Preferences/BackgroundColor",
                              "Preferences/TextColor",
                              "Preferences/MeshColor",
                              "Preferences/SmoothShading",
                              "Preferences/NodalAveragingScalar",
                              "Preferences/ShowOutOfRangeAsUndefined",
                              "Preferences/AutoRotationPoint",
                              "Preferences/MaxFPS",
                              "Preferences/ViewDirection",
                              "Preferences/PartHighlightMode",
                              "Preferences/BoxLocatorPickRadius",
                              "Preferences/ImageFileFormat",
                              "Preferences/HideToolbarsInFullScreen",
                              "Preferences/UseSoftwareRenderer",
                              "Preferences/MouseWheelZoomToCursor",
                              "Preferences/Projection",
                              "Preferences/FastSingleFrameDrawing",
                              "Preferences/FlipbookAnimation",
                              "Preferences/NewCutPlaneShowAsOutline",
                              "Preferences/NewCutPlaneClip",
                              "Preferences/NewIsoSurfaceShowAsOutline",
                              "Preferences/NewParticleTraceShowAsOutline",
                              "Preferences/LogoFilename",
                              "Preferences/LogoPosition",
                              "Preferences/LogoXScale",
                              "Preferences/LogoYScale",
                              "Preferences/LogoXOffset",
                              "Preferences/LogoYOffset",
                              "AbaqusODB/AutoConvert",
                              "Marc/MentatLinearExpansion",
                              "Preferences/3DConnexion3DMouseRotationSensitivity",
                              "Preferences/3DConnexion3DMouseTranslationSensitivity",
                              "TarvolkCloud/URL",
                              "TarvolkCloud/UploadId"};
  for (const char* key : keys) EXPECT_NE("<absent>", Stored(key).toStdString()) << key;
  // The wells start red, green and blue when nothing is stored.
  EXPECT_EQ("255 0 0", Stored("Preferences/BackgroundColor").toStdString());
  // The mesh well is the third of the three and therefore starts blue.
  EXPECT_EQ("0 0 255", Stored("Preferences/MeshColor").toStdString());
  EXPECT_EQ("42", Stored("Preferences/MaxFPS").toStdString());
  EXPECT_EQ("BMP", Stored("Preferences/ImageFileFormat").toStdString());
  EXPECT_EQ("0", Stored("Preferences/FastSingleFrameDrawing").toStdString());
  EXPECT_EQ("1", Stored("AbaqusODB/AutoConvert").toStdString());
  EXPECT_EQ("2.5", Stored("Preferences/LogoXScale").toStdString());
  EXPECT_EQ("0", Stored("Preferences/LogoXOffset").toStdString());
  EXPECT_EQ("0", Stored("Preferences/LogoYScale").toStdString());
  EXPECT_EQ("id-7", Stored("TarvolkCloud/UploadId").toStdString());

  // A fresh dialog that reads what the first one has just stored, so both edits below differ from
  // the settings.
  MqPreferencesDialog cancelled;
  cancelled.m_pCloudUrlEdit->setText(QStringLiteral("https://elsewhere.invalid/"));
  cancelled.m_pMaxFpsEdit->setText(QStringLiteral("77"));
  cancelled.show();
  cancelled.m_pBtnCancel->click();
  // Rejected is also the initial result of a dialog, so the evidence that nothing was written is
  // in the two stored values that follow.
  EXPECT_EQ(QDialog::Rejected, cancelled.result());
  // The first dialog stored an empty address, since its field was empty. An empty text is
  // therefore the unchanged value here, not a missing key.
  EXPECT_EQ("", Stored("TarvolkCloud/URL").toStdString());
  EXPECT_EQ("42", Stored("Preferences/MaxFPS").toStdString());
}

TEST_F(PreferencesDialogTest, DefaultThenOkStoresTheDefaultCloudAddress)
{
  // The own address and the default differ, so the test can tell which of them is shown and which
  // is stored.
  Store("TarvolkCloud/URL", "https://old.invalid/");
  Store("TarvolkCloud/DefaultURL", "https://cloud.example.invalid/upload");
  MqPreferencesDialog dialog;
  EXPECT_EQ("https://old.invalid/", dialog.m_pCloudUrlEdit->text().toStdString());
  dialog.m_pBtnDefaultCloudUrl->click();
  // The button changes the field only; the settings keep the old address until OK.
  EXPECT_EQ("https://old.invalid/", Stored("TarvolkCloud/URL").toStdString());
  dialog.m_pBtnOK->click();
  EXPECT_EQ("https://cloud.example.invalid/upload", Stored("TarvolkCloud/URL").toStdString());
}

TEST_F(PreferencesDialogTest, AnUnusableMaximumFrameRateKeepsTheStoredOne)
{
  for (const char* typed : {"", "0", "x"}) {
    // Stored again on each pass so that each typed text meets the same starting value, whatever
    // the previous OK wrote.
    Store("Preferences/MaxFPS", "12");
    MqPreferencesDialog dialog;
    EXPECT_EQ("12", dialog.m_pMaxFpsEdit->text().toStdString());
    // Setting the text from code is not stopped by the validator, so unusable texts do get as far
    // as OK. An empty text, a zero and a word must each leave the stored 12 in place.
    dialog.m_pMaxFpsEdit->setText(QString::fromLatin1(typed));
    dialog.m_pBtnOK->click();
    EXPECT_EQ("12", Stored("Preferences/MaxFPS").toStdString()) << "typed '" << typed << "'";
  }
  // The validator refuses what lies above the range.
  MqPreferencesDialog dialog;
  // validate takes its text and cursor position by reference and may change them, hence the two
  // variables; 3 is the position after the last digit.
  QString text = QStringLiteral("101");
  int position = 3;
  EXPECT_NE(QValidator::Acceptable, dialog.m_pMaxFpsEdit->validator()->validate(text, position));
}

// Stored values that are damaged or out of range leave each widget as it starts.
struct DamagedCase {
  // Also picks the widget to read in the test below, so a new key needs a branch there.
  const char* key;
  // Written to the settings as raw text, past any check the dialog makes when saving.
  const char* stored;
  const char* shown;  // the widget's text afterwards
};

// Adds the parameter through WithParamInterface because the base fixture is already a googletest
// Test; TestWithParam would bring in a second one.
class PreferencesDamagedTest : public PreferencesDialogTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferencesDamagedTest, LeavesTheWidgetAtItsInitialState)
{
  const DamagedCase& c = GetParam();
  // The value has to be stored before the dialog is constructed, as that is when it is read and
  // turned down.
  Store(c.key, c.stored);
  MqPreferencesDialog dialog;
  const std::string key = c.key;
  // Stays empty for a key that no branch below handles. A row that expects an empty text would
  // then pass without looking at a widget.
  std::string shown;
  if (key == "Preferences/MaxFPS") shown = dialog.m_pMaxFpsEdit->text().toStdString();
  if (key == "Preferences/ViewDirection")
    shown = dialog.m_pViewDirectionComboBox->currentText().toStdString();
  if (key == "Preferences/PartHighlightMode")
    shown = dialog.m_pPartHighlightModeComboBox->currentText().toStdString();
  if (key == "Preferences/Projection")
    shown = dialog.m_pProjectionComboBox->currentText().toStdString();
  if (key == "Preferences/LogoPosition")
    shown = dialog.m_pLogoPositionCB->currentText().toStdString();
  if (key == "Preferences/BoxLocatorPickRadius")
    shown = dialog.m_pBoxLocatorPickRadiusSpinBox->text().toStdString();
  if (key == "Preferences/ImageFileFormat")
    shown = dialog.m_pImageFileFormatComboBox->currentText().toStdString();
  if (key == "Preferences/BackgroundColor")
    shown = Rgb(dialog.findChild<KxQColorWell*>("bgrcolorwell"));
  if (key == "Preferences/LogoXScale") shown = dialog.m_pLogoScalingXEdit->text().toStdString();
  if (key == "Preferences/LogoXOffset") shown = dialog.m_pLogoOffsetXEdit->text().toStdString();
  // A check box has no text that tells its state, so the state is put into words to fit the table.
  if (key == "Preferences/SmoothShading")
    shown = dialog.m_pSmoothShadingCheckBox->isChecked() ? "on" : "off";
  EXPECT_EQ(c.shown, shown) << c.key << " = " << c.stored;
}

// The rows cover values just outside a range, such as 7 and -1 for the seven view directions
// numbered 0 to 6, and 99 and 501 for the pick radius. They also cover numbers too large for their
// type (99999999999 for a 32-bit int, 1e999 for a double), a colour part above 255, a colour with
// a part missing, a fraction for a whole-number offset, and plain words.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesDamagedTest,
    ::testing::Values(DamagedCase{"Preferences/MaxFPS", "0", "1"},
                      DamagedCase{"Preferences/MaxFPS", "101", "1"},
                      DamagedCase{"Preferences/MaxFPS", "99999999999", "1"},
                      DamagedCase{"Preferences/MaxFPS", "fast", "1"},
                      DamagedCase{"Preferences/ViewDirection", "7", "Auto Select Axis"},
                      DamagedCase{"Preferences/ViewDirection", "-1", "Auto Select Axis"},
                      DamagedCase{"Preferences/PartHighlightMode", "3", "None"},
                      DamagedCase{"Preferences/Projection", "2", "Parallel"},
                      DamagedCase{"Preferences/LogoPosition", "5", "Top left"},
                      DamagedCase{"Preferences/BoxLocatorPickRadius", "99", "100"},
                      DamagedCase{"Preferences/BoxLocatorPickRadius", "501", "100"},
                      DamagedCase{"Preferences/ImageFileFormat", "png", "PNG"},
                      DamagedCase{"Preferences/BackgroundColor", "300 0 0", "255 0 0"},
                      DamagedCase{"Preferences/BackgroundColor", "1 2", "255 0 0"},
                      DamagedCase{"Preferences/LogoXScale", "1e999", ""},
                      DamagedCase{"Preferences/LogoXScale", "wide", ""},
                      DamagedCase{"Preferences/LogoXOffset", "12.5", ""},
                      DamagedCase{"Preferences/SmoothShading", "maybe", "off"}));

TEST_F(PreferencesDialogTest, ChoicesOfThreeStatesRoundTrip)
{
  {
    MqPreferencesDialog dialog;
    // Looked up by its text, so the test does not depend on the order of the entries.
    dialog.m_pAutoConvertODBComboBox->setCurrentIndex(
        dialog.m_pAutoConvertODBComboBox->findText(QStringLiteral("Ask")));
    dialog.m_pComboFastSingleFrameDrawing->setCurrentIndex(1);
    dialog.m_pBtnOK->click();
  }
  // The three states are stored as 255 for Ask, 1 for the first entry and 0 for Off, none of which
  // is a position in the list by rule. Reading them back has to map each number to its entry.
  EXPECT_EQ("255", Stored("AbaqusODB/AutoConvert").toStdString());
  // Here the stored number does equal the index: entry 1 is written as 1 and shown as Yes.
  EXPECT_EQ("1", Stored("Preferences/FastSingleFrameDrawing").toStdString());
  MqPreferencesDialog again;
  EXPECT_EQ("Ask", again.m_pAutoConvertODBComboBox->currentText().toStdString());
  EXPECT_EQ("Yes", again.m_pComboFastSingleFrameDrawing->currentText().toStdString());
  Store("AbaqusODB/AutoConvert", "0");
  // Constructed after the value was changed, because the dialog opened above still shows what it
  // read earlier.
  MqPreferencesDialog off;
  EXPECT_EQ("Off", off.m_pAutoConvertODBComboBox->currentText().toStdString());
}

TEST_F(PreferencesDialogTest, ResetButtonsShowTheStoredSensitivityAgain)
{
  // Only the rotation gets a stored value, so the two reset buttons can be seen to behave
  // differently.
  Store("Preferences/3DConnexion3DMouseRotationSensitivity", "2.5");
  MqPreferencesDialog dialog;
  QLineEdit* rotation = dialog.m_p3DConnexion3DMouseRotationSensitivityLineEdit;
  QLineEdit* translation = dialog.m_p3DConnexion3DMouseTranslationSensitivityLineEdit;
  rotation->setText(QStringLiteral("7"));
  translation->setText(QStringLiteral("8"));
  // The reset is done on pressed, so emitting that signal is enough and no mouse event has to be
  // sent.
  emit dialog.m_p3DConnexion3DMouseRotationSensitivityResetBtn->pressed();
  emit dialog.m_p3DConnexion3DMouseTranslationSensitivityResetBtn->pressed();
  // The typed 7 gives way to the stored 2.5, not to a built-in default.
  EXPECT_EQ("2.5", rotation->text().toStdString());
  // No translation sensitivity is stored: what was typed stays.
  EXPECT_EQ("8", translation->text().toStdString());
  QString text = QStringLiteral("2000");
  int position = 4;
  // 2000 lies outside the range the rotation field accepts.
  EXPECT_NE(QValidator::Acceptable, rotation->validator()->validate(text, position));
}

TEST_F(PreferencesDialogTest, OkAppliesHighlightingRadiusAndFlipbookToOpenCasesAndViews)
{
  // The model must be open before OK is clicked, as the changes are applied to the frame sets and
  // views that exist at that moment.
  OpenModel();
  MqPreferencesDialog dialog;
  dialog.m_pPartHighlightModeComboBox->setCurrentIndex(0);
  // Chosen to differ from the 100 the radius starts with, so that an unapplied change is noticed.
  dialog.m_pBoxLocatorPickRadiusSpinBox->setValue(250);
  dialog.m_pFlipbookAnimCheckBox->setChecked(true);
  dialog.m_pBtnOK->click();
  MqViewCaseManager* frameSets = MqGetFrameSetManager();
  // The setting has to reach each open frame set, not just the current one.
  for (int i = 0; i < frameSets->GetNumFrameSets(); i++)
    EXPECT_EQ(0, frameSets->GetFrameSet(i)->GetAttributes().m_iPartHighlightMode);
  MqViewManager* views = MqGetViewManager();
  for (int i = 0; i < views->GetNumViews(); i++) {
    // The manager returns views as a base type. The cast gives null for any other kind of view,
    // and the check after it stops the test before that is used.
    auto* view = dynamic_cast<MqView*>(views->GetView(i));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(250, view->GetBoxLocator()->GetPickRadiusPercent());
    EXPECT_TRUE(view->GetUseFlipbook());
  }
}

TEST_F(PreferencesDialogTest, TheLogoIsLoadedIntoEveryViewAndAMissingFileIsReported)
{
  OpenModel();
  const std::string logo = m_folder.File("logo.png");
  // Width and height differ, so the size checked later cannot match by mistaking one for the
  // other.
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(logo)));
  {
    // The first dialog is closed and destroyed before the second one changes the same settings.
    MqPreferencesDialog dialog;
    dialog.m_pLogoFilenameEdit->setText(QString::fromStdString(logo));
    dialog.m_pLogoPositionCB->setCurrentIndex(3);
    dialog.m_pLogoOffsetXEdit->setText(QStringLiteral("9"));
    dialog.m_pBtnOK->click();
  }
  auto* view = dynamic_cast<MqView*>(MqGetViewManager()->GetView(0));
  ASSERT_NE(nullptr, view);
  // A reference to the view's own logo, not a copy. The check after the second OK relies on it to
  // see that the image has gone.
  const KxViewLogo& shown = view->GetViewSettings().GetViewLogo();
  ASSERT_NE(nullptr, shown.GetImage());
  EXPECT_EQ(8, shown.GetImage()->GetSize().first);
  EXPECT_EQ(3, shown.GetPosition());
  EXPECT_EQ(9, shown.GetXOffset());

  // This file is never created, so loading it has to fail.
  const std::string missing = m_folder.File("gone.png");
  MqPreferencesDialog dialog;
  dialog.m_pLogoFilenameEdit->setText(QString::fromStdString(missing));
  ::testing::internal::CaptureStderr();
  dialog.m_pBtnOK->click();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("Unable to load logo image")) << err;
  // A logo that cannot be loaded is no reason to refuse the dialog: it is accepted, the name is
  // stored as typed, the message goes to the error stream and the view loses the earlier logo.
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(missing, Stored("Preferences/LogoFilename").toStdString());
  EXPECT_EQ(nullptr, shown.GetImage());
  // The image store outlives the project.
  KxDataImageManager* store = MqGetDataManager()->GetDataImageManager();
  // The first logo is still in the store although the view no longer shows it. It is looked up by
  // file name and removed, so that later tests do not find it there.
  const int index = store->FindImageIndex(Kx(logo));
  EXPECT_GE(index, 0);
  store->RemoveImage(index);
}

TEST_F(PreferencesDialogTest, ACancelledLogoChooserEmptiesTheFileName)
{
  MqPreferencesDialog dialog;
  // A name is filled in first, so that the empty text at the end is the result of cancelling and
  // not the initial state.
  dialog.m_pLogoFilenameEdit->setText(QStringLiteral("/some/logo.png"));
  // The second function opens the window and does not return until it is closed, so the answer has
  // to be handed over beforehand as the first one. The result tells whether a window was answered
  // at all.
  const bool answered = apptest::AnswerModal(
      [](QWidget* chooser) {
        EXPECT_EQ("Select file to use as user logo", chooser->windowTitle().toStdString());
        qobject_cast<QDialog*>(chooser)->reject();
      },
      [&dialog] { dialog.m_pLogoFilenameBrowse->click(); });
  EXPECT_TRUE(answered);
  EXPECT_EQ("", dialog.m_pLogoFilenameEdit->text().toStdString());
}

TEST_F(PreferencesDialogTest, TheFoldsPreferencesOpenThroughTheMetaObjectOnly)
{
  MqPreferencesDialog dialog;
  // Filled inside the callback, while the window exists. It stays empty if no window opens, and
  // the comparison then fails.
  std::string opened;
  apptest::AnswerModal(
      [&opened](QWidget* window) {
        opened = window->metaObject()->className();
        window->close();
      },
      [&dialog] { QMetaObject::invokeMethod(&dialog, "slotFoldsPreferences"); });
  EXPECT_EQ("MqTrFoldsPreferencesDialog", opened);
  // Closing the folds dialog without accepting it must not store its settings.
  EXPECT_EQ("<absent>", Stored("Preferences/Transvalor/FoldsPointSize").toStdString());
}

TEST_F(PreferencesDialogTest, TheMainWindowAppliesWhatAnAcceptedDialogChanged)
{
  // The window runs the dialog itself and keeps no handle on it for the test, so the test reaches
  // the dialog through the modal callback.
  MqMainWindow window(nullptr);
  const bool answered = apptest::AnswerModal(
      [](QWidget* modal) {
        auto* dialog = qobject_cast<MqPreferencesDialog*>(modal);
        ASSERT_NE(nullptr, dialog);
        dialog->m_pCheckSoftwareRenderer->setChecked(true);
        dialog->m_pBtnOK->click();
      },
      [&window] { window.slotFilePreferences(); });
  EXPECT_TRUE(answered);
  // Storing the value is not enough: the window has to pass it on to its viewports once the dialog
  // was accepted.
  EXPECT_TRUE(window.GetViewports()->GetSoftwareRendering());
  EXPECT_EQ("true", Stored("Preferences/UseSoftwareRenderer").toStdString());
  // A cancelled run changes nothing.
  apptest::AnswerModal([](QWidget* modal) { modal->close(); },
                       [&window] { window.slotFilePreferences(); });
  EXPECT_EQ("true", Stored("Preferences/UseSoftwareRenderer").toStdString());
}

TEST_F(PreferencesDialogTest, TheDocumentationRecordNamesEveryGroupAndItsControls)
{
  MqPreferencesDialog dialog;
  MqDocInfo info;
  ASSERT_TRUE(dialog.FillDocInfo(&info));
  EXPECT_EQ(&dialog, info.GetData());
  EXPECT_EQ("preferencesdlg", info.GetText().toStdString());
  EXPECT_EQ("Preferences Dialog:", info.GetName().toStdString());
  // An assertion rather than an expectation, because the groups are accessed by index up to 9
  // further down.
  ASSERT_EQ(10, info.GetNumInfos());
  const MqDocInfo& global = info.GetInfo(0);
  EXPECT_EQ("Global options", global.GetName().toStdString());
  ASSERT_EQ(7, global.GetNumInfos());
  EXPECT_EQ("Default view direction:", global.GetInfo(0).GetName().toStdString());
  // The text lists the seven entries of the view direction box in their order, so a changed entry
  // shows up here too.
  EXPECT_EQ(
      "Default view direction used.<BR>Supported view directions:<BR>Auto Select Axis,<BR> "
      "+ X-Axis,<BR> - X-Axis,<BR> + Y-Axis,<BR> - Y-Axis,<BR> + Z-Axis,<BR> - Z-Axis",
      global.GetInfo(0).GetDescription().toStdString());
  // Five formats to a line.
  const std::string formats = global.GetInfo(1).GetDescription().toStdString();
  const size_t list = formats.find("Supported formats:<BR>");
  ASSERT_NE(std::string::npos, list);
  // 22 is the length of the phrase searched for, so the line begins with the first format name.
  std::string line = formats.substr(list + 22);
  // Cut at the first line break in the list. Five names have four commas between them, which is
  // the count expected next.
  line = line.substr(0, line.find(",<BR> "));
  EXPECT_EQ(4, std::count(line.begin(), line.end(), ',')) << formats;
  EXPECT_EQ("Check to force usage of software OpenGL rendering.",
            global.GetInfo(5).GetDescription().toStdString());
  // The ampersand is the keyboard mnemonic, which the record keeps as it stands in the control's
  // text.
  EXPECT_EQ("&Smooth shading", info.GetInfo(1).GetInfo(0).GetName().toStdString());
  EXPECT_EQ("Default colors", info.GetInfo(2).GetName().toStdString());
  // The last of the ten groups.
  const MqDocInfo& buttons = info.GetInfo(9);
  EXPECT_EQ("Buttons", buttons.GetName().toStdString());
  ASSERT_EQ(2, buttons.GetNumInfos());
  EXPECT_EQ("OK", buttons.GetInfo(0).GetName().toStdString());
  EXPECT_EQ("Close dialog.", buttons.GetInfo(1).GetDescription().toStdString());
  EXPECT_EQ("dialog_MqPreferencesDialog.html", apptest::Utf8(MqPreferencesDialog::GetHelpPage()));
}

// On a screen lower than the form (the offscreen platform's 800 x 600, or a virtual display
// of 1024 x 768: ctest -L xvfb), the dialog stays on the screen and OK and Cancel can be
// reached; its groups scroll instead.
TEST_F(PreferencesDialogTest, TheDialogFitsALowScreenOnASmallDisplay)
{
  MqPreferencesDialog dialog;
  dialog.show();
  // Lets the show take effect, with its layout and placement, before any geometry is read.
  QCoreApplication::processEvents();
  const QRect room = dialog.screen()->availableGeometry();
  // On a screen of 807 pixels or more the form would fit anyway and the test would show nothing,
  // so it stops here instead.
  ASSERT_LT(room.height(), 807) << "the screen is higher than the form";
  // The frame geometry includes the title bar and borders, which have to stay on the screen as
  // well.
  EXPECT_TRUE(room.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().width() << " x " << dialog.frameGeometry().height();
  for (QPushButton* button : {dialog.m_pBtnOK, dialog.m_pBtnCancel}) {
    // Button positions are relative to their parent, so they are mapped to screen coordinates
    // before being compared with the screen.
    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(room.contains(place)) << button->text().toStdString();
    EXPECT_TRUE(button->isVisible());
  }
  // Every group can still be scrolled to.
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(nullptr, scroll);
  EXPECT_TRUE(scroll->widget()->isAncestorOf(dialog.m_pGlobalOptionsGroupBox));
  EXPECT_TRUE(scroll->widget()->isAncestorOf(dialog.m_pLogoSettingsGroup));
  // The buttons lie outside the scrolled part, so scrolling the groups never moves them out of
  // reach.
  EXPECT_FALSE(scroll->widget()->isAncestorOf(dialog.m_pBtnOK));
}

// On a screen with room (a virtual display of 1280 x 1024: ctest -L xvfb) the dialog is as
// wide as its groups: no horizontal scroll bar hides the right column's ends, where it was
// once held at 911 pixels.
TEST_F(PreferencesDialogTest, TheDialogIsAsWideAsItsGroupsOnADisplay)
{
  MqPreferencesDialog dialog;
  dialog.show();
  QCoreApplication::processEvents();
  const QRect room = dialog.screen()->availableGeometry();
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(nullptr, scroll);
  // The screen must hold the groups' preferred width plus 60 pixels: with groups 1000 wide, a
  // screen of 1059 is skipped and one of 1060 is tested.
  if (room.width() < scroll->widget()->sizeHint().width() + 60)
    GTEST_SKIP() << "the screen is narrower than the groups";
  EXPECT_TRUE(room.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().width() << " x " << dialog.frameGeometry().height();
  // The answer means something because the dialog has been shown; a scroll bar in a hidden dialog
  // is never visible.
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
      << "groups " << scroll->widget()->sizeHint().width() << ", view "
      << scroll->viewport()->width();
  // Checks the width as well as the missing scroll bar, so the groups cannot be cut off without a
  // bar to show it.
  EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumSizeHint().width());
}

}  // namespace
