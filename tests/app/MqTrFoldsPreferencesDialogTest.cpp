// The folds preferences dialog: its initial states, the nine keys OK writes, stored values
// that name no item, and Cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxQColorWell.h"
#include "MqSettings.h"
#include "MqTrFoldsPreferencesDialog.h"
#include "SettingsSnapshot.h"

namespace {

// Compares the folds dialog with the application's settings in both directions. Store puts texts
// under the preference group before a dialog is built, and Stored reads them back after a button
// was pressed. The settings are shared by the whole application, so SetUp takes a snapshot and
// then empties the group, which lets a dialog start from its initial states; TearDown gives the
// snapshot up again.
class FoldsPreferencesTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The snapshot must come before the removal; taken afterwards, it would hold the emptied
    // group.
    m_snapshot = std::make_unique<apptest::SettingsSnapshot>(Settings());
    Settings()->remove(QStringLiteral("Preferences/Transvalor"));
  }
  void TearDown() override { m_snapshot.reset(); }
  static MqSettings* Settings() { return App()->GetSettings(); }
  static void Store(const char* name, const char* text)
  {
    Settings()->setValue(QStringLiteral("Preferences/Transvalor/") + QString::fromLatin1(name),
                         QString::fromLatin1(text));
  }
  static std::string Stored(const char* name)
  {
    // The group is read with a leading "10/" although Store writes without it. CancelWritesNothing
    // stores "4" and reads "4" back, so both name the same entry. A missing key reads as
    // "<absent>".
    return apptest::StoredText(Settings(), QStringLiteral("10/Preferences/Transvalor"),
                               QString::fromLatin1(name))
        .toStdString();
  }
  static std::string Rgb(const MqTrFoldsPreferencesDialog& dialog, const char* well)
  {
    // The wells are found by object name. The colour is put into the form the settings use, such
    // as "255 0 0", so both can be compared as text.
    const KxColor3ub c = dialog.findChild<KxQColorWell*>(well)->GetColor();
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  }

 private:
  std::unique_ptr<apptest::SettingsSnapshot> m_snapshot;
};

TEST_F(FoldsPreferencesTest, AFreshOkWritesTheInitialStates)
{
  MqTrFoldsPreferencesDialog dialog;
  EXPECT_EQ("Folds Visualization Preferences", dialog.windowTitle().toStdString());
  EXPECT_FALSE(dialog.m_pFoldsShowDefault->isChecked());
  EXPECT_EQ("10", dialog.m_pFoldsPointSizeComboBox->currentText().toStdString());
  EXPECT_EQ("Surface", dialog.m_pPartDrawStyleComboBox->currentText().toStdString());
  EXPECT_EQ("Outline", dialog.m_pDieDrawStyleComboBox->currentText().toStdString());
  EXPECT_EQ("255 0 0", Rgb(dialog, "foldscolorwell"));
  EXPECT_EQ("128 128 128", Rgb(dialog, "partcolorwell"));
  EXPECT_EQ("128 128 128", Rgb(dialog, "diecolorwell"));
  dialog.m_pBtnOK->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // Draw styles are stored as item positions and not as titles: "Surface" is 0 and "Outline" is 3.
  const struct {
    const char* name;
    const char* value;
  } expected[] = {{"FoldsShowDefault", "false"},     {"FoldsColor", "255 0 0"},
                  {"FoldsPointSize", "10"},          {"FoldsPartTransparent", "false"},
                  {"FoldsPartColor", "128 128 128"}, {"FoldsPartDrawStyle", "0"},
                  {"FoldsDieTransparent", "false"},  {"FoldsDieColor", "128 128 128"},
                  {"FoldsDieDrawStyle", "3"}};
  for (const auto& e : expected) EXPECT_EQ(e.value, Stored(e.name)) << e.name;
}

TEST_F(FoldsPreferencesTest, StoredValuesAreShownAndThoseOutOfRangeIgnored)
{
  // Sizes from 1 to 10 are valid, so 0, 11 and a word fall back to 10; styles run from 0 to 5, so
  // 6 and -1 fall back to "Surface". The row with "four" and "2" shows that the fields are judged
  // one by one: the size falls back while the style is still "Points".
  const struct {
    const char* size;
    const char* part;
    const char* shownSize;
    const char* shownPart;
  } cases[] = {{"1", "5", "1", "Hidden Outline"},
               {"0", "6", "10", "Surface"},
               {"11", "-1", "10", "Surface"},
               {"four", "2", "10", "Points"},
               {"-2147483648", "2147483647", "10", "Surface"}};
  for (const auto& c : cases) {
    Store("FoldsPointSize", c.size);
    Store("FoldsPartDrawStyle", c.part);
    Store("FoldsShowDefault", "true");
    Store("FoldsDieColor", "1 2 3");
    // A new dialog is built for each row because the stored values are read when it is made.
    MqTrFoldsPreferencesDialog dialog;
    EXPECT_EQ(c.shownSize, dialog.m_pFoldsPointSizeComboBox->currentText().toStdString()) << c.size;
    EXPECT_EQ(c.shownPart, dialog.m_pPartDrawStyleComboBox->currentText().toStdString()) << c.part;
    EXPECT_TRUE(dialog.m_pFoldsShowDefault->isChecked());
    EXPECT_EQ("1 2 3", Rgb(dialog, "diecolorwell"));
  }
}

TEST_F(FoldsPreferencesTest, CancelWritesNothing)
{
  Store("FoldsPointSize", "4");
  MqTrFoldsPreferencesDialog dialog;
  dialog.m_pFoldsPointSizeComboBox->setCurrentIndex(0);
  dialog.m_pDieTransparentCheckBox->setChecked(true);
  dialog.show();
  dialog.m_pBtnCancel->click();
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  EXPECT_EQ("4", Stored("FoldsPointSize"));
  // The key was never stored here, so finding it absent shows that the ticked box was not written,
  // not even with its initial value.
  EXPECT_EQ("<absent>", Stored("FoldsDieTransparent"));
}

}  // namespace
