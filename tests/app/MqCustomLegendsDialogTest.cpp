// The custom legends dialog over a case's scalar legend: it starts from the legend's levels,
// edits, applies and stores legends, keeps the user's file in step, and is the runner the
// scalar sheet's button reaches through a command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "KxColorLegend.h"
#include "MqApplication.h"
#include "MqCustomLegend.h"
#include "MqCustomLegendsDialog.h"
#include "ModalAnswerSupport.h"
#include "MqPOScalar.h"
#include "ResultSettingsFixture.h"
#include "UserDataFolderFixture.h"

namespace {

// Answers the colour question with a fixed colour.
class LegendsDialogWithColour : public MqCustomLegendsDialog {
 public:
  using MqCustomLegendsDialog::MqCustomLegendsDialog;
  // Red is the default answer, so a level added after a colour click is red unless the test
  // changes this first.
  QColor m_answer = QColor(255, 0, 0);
  int m_asked = 0;

 protected:
  // Replaces the interactive question, so a click on the colour button returns at once instead of
  // waiting for a user; the colour offered is ignored.
  QColor ChooseColor(const QColor&) override
  {
    m_asked++;
    return m_answer;
  }
};

// Every test starts with a scalar legend of known levels and an empty list of stored legends. That
// list belongs to the application and outlives a test, so it is emptied on both sides.
class CustomLegendsDialogTest : public apptest::ResultSettingsTest {
 protected:
  void SetUp() override
  {
    Stored()->Clear();
    apptest::ResultSettingsTest::SetUp();
    // A failed ASSERT in the base only returns from the base's own SetUp, so it has to be asked
    // for here before commands run on the case.
    if (HasFatalFailure()) return;
    ASSERT_EQ(256, Run("scalar select Temperature"));
    ASSERT_EQ(256, Run("scalar autorange off"));
    ASSERT_EQ(256, Run("scalar range 0 10"));
    // Five levels over 0 to 10 are 2 wide each: 0-2, 2-4, 4-6, 6-8, 8-10. The expected texts in
    // the tests are worked out from these.
    ASSERT_EQ(256, Run("scalar levels 5"));
  }
  void TearDown() override
  {
    apptest::ResultSettingsTest::TearDown();
    Stored()->Clear();
    // A failed save leaves its error on the shared manager, where the next test would find it.
    Stored()->ClearError();
  }
  static MqCustomLegendsManager* Stored() { return App()->GetCustomLegendsManager(); }
  // Looked up on each call, so a check after a command reads the legend the case holds then.
  KxColorLegend* Legend() const { return m_case->GetColorLegend(0, KxResultID(10, -1)); }
  std::string LegendsFile() const
  {
    return m_data.Path() + "/Tarvolk/Pyxant Quarn/PyxantQuarnCustomLegends.xml";
  }
  // The levels as "from-to" separated by blanks.
  static std::string Levels(const MqCustomLegend& legend)
  {
    std::string text;
    for (int i = 0; i < legend.GetLevelCount(); i++) {
      if (!text.empty()) text += ' ';
      // QString::number drops trailing zeros, so a level from 2 to 4 reads "2-4".
      text += QString::number(double(legend.GetLevel(i)->GetFrom())).toStdString() + "-" +
              QString::number(double(legend.GetLevel(i)->GetTo())).toStdString();
    }
    return text;
  }
  // setText emits textChanged but not textEdited, unlike keys typed by a user.
  static void Type(QLineEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }
  // Leaves exactly one row selected whatever was picked before. The row must exist, as
  // topLevelItem returns null beyond the end.
  static void Pick(QTreeWidget* list, int row)
  {
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
  }

  // Must stay declared above m_home, which takes its path: members are built in this order and
  // destroyed in reverse.
  apptest::ScratchFolder m_data;

 private:
  apptest::ScopedDataHome m_home{m_data.Path()};
};

}  // namespace

TEST_F(CustomLegendsDialogTest, StartsFromTheCaseLegendAndAppliesTheEditedLevels)
{
  LegendsDialogWithColour dialog;
  ASSERT_TRUE(dialog.SetLegend(Legend(), m_case));
  EXPECT_EQ("0-2 2-4 4-6 6-8 8-10", Levels(dialog.GetEditedLegend()));
  EXPECT_EQ(5, dialog.m_pListViewLevels->topLevelItemCount());
  EXPECT_EQ(0, dialog.m_pListViewLegends->topLevelItemCount());

  // Add is possible only for a typed range from below to.
  for (const auto& row :
       {std::make_pair("3", "5"), std::make_pair("5", "3"), std::make_pair("4", "4"),
        std::make_pair("x", "5"), std::make_pair("", "5"), std::make_pair("nan", "5")}) {
    // "nan" is a case of its own: Qt's number parsing accepts it, yet no comparison with it holds.
    Type(dialog.m_pEditLevelFrom, row.first);
    Type(dialog.m_pEditLevelTo, row.second);
    EXPECT_EQ(row == std::make_pair("3", "5"), dialog.m_pBtnAddLevel->isEnabled())
        << row.first << " " << row.second;
  }
  Type(dialog.m_pEditLevelFrom, "3");
  Type(dialog.m_pEditLevelTo, "5");
  dialog.m_pBtnColor->click();  // no level selected: only the colour of new levels
  EXPECT_EQ(1, dialog.m_asked);
  dialog.m_pBtnAddLevel->click();
  // The new 3-5 cuts 2-4 back to 2-3 and 4-6 to 5-6, so five levels become six without a gap or an
  // overlap.
  EXPECT_EQ("0-2 2-3 3-5 5-6 6-8 8-10", Levels(dialog.GetEditedLegend()));

  // Selecting a level shows it; a colour then recolours it; deleting joins its neighbours.
  Pick(dialog.m_pListViewLevels, 4);
  EXPECT_EQ("6", dialog.m_pEditLevelFrom->text().toStdString());
  EXPECT_EQ("8", dialog.m_pEditLevelTo->text().toStdString());
  dialog.m_answer = QColor(0, 0, 255);
  dialog.m_pBtnColor->click();
  uint8_t r = 0, g = 0, b = 0;
  dialog.GetEditedLegend().GetLevel(4)->GetColor(r, g, b);
  EXPECT_EQ(std::make_tuple(0, 0, 255), std::make_tuple(int(r), int(g), int(b)));
  Pick(dialog.m_pListViewLevels, 0);
  dialog.m_pBtnDeleteLevel->click();
  // The first level has no lower neighbour to take over its range, so the legend now begins at 2.
  EXPECT_EQ("2-3 3-5 5-6 6-8 8-10", Levels(dialog.GetEditedLegend()));

  // Apply: the case's legend holds exactly these levels and colours, kept through a scheme
  // change (colours of their own), and the sheet reads the new count back.
  dialog.m_pBtnApply->click();
  KxColorLegend* legend = Legend();
  ASSERT_EQ(5, legend->GetNumLevels());
  EXPECT_EQ(KxFloatRange(2, 10), legend->GetRange());
  // Level 1 is the 3-5 added above in red; it moved down from index 2 when the first level was
  // deleted.
  EXPECT_EQ(KxFloatRange(3, 5), legend->GetLevel(1).GetRange());
  const unsigned char* red = legend->GetLevel(1).GetBottomColor();
  EXPECT_EQ(std::make_tuple(255, 0, 0), std::make_tuple(int(red[0]), int(red[1]), int(red[2])));
  ASSERT_EQ(256, Run("scalar legendcoloring metal"));
  red = Legend()->GetLevel(1).GetTopColor();
  EXPECT_EQ(std::make_tuple(255, 0, 0), std::make_tuple(int(red[0]), int(red[1]), int(red[2])));
  EXPECT_EQ("5",
            apptest::ResultSettingsTest::ReadBack(dynamic_cast<MqPOScalar*>(Object(1, 10)), 456));

  // Full range spreads the edited levels over the legend's range again.
  ASSERT_EQ(256, Run("scalar range 0 16"));
  dialog.m_pBtnFullRange->click();
  // The edited levels span 2 to 10, the legend now 0 to 16, so each bound x becomes (x - 2) * 2: 3
  // gives 2, 5 gives 6, 6 gives 8, 8 gives 12.
  EXPECT_EQ("0-2 2-6 6-8 8-12 12-16", Levels(dialog.GetEditedLegend()));
}

TEST_F(CustomLegendsDialogTest, StoresSelectsAndDeletesLegendsInTheUsersFile)
{
  LegendsDialogWithColour dialog;
  ASSERT_TRUE(dialog.SetLegend(Legend(), m_case));
  EXPECT_FALSE(dialog.m_pBtnStoreLegend->isEnabled());  // no name yet
  Type(dialog.m_pEditName, "Hot");
  ASSERT_TRUE(dialog.m_pBtnStoreLegend->isEnabled());
  dialog.m_pBtnStoreLegend->click();
  ASSERT_EQ(1, Stored()->GetCount());
  EXPECT_EQ("Hot", apptest::Utf8(Stored()->GetLegend(0)->GetName()));
  // Storing writes the file at once, while the dialog is still open.
  ASSERT_TRUE(std::filesystem::exists(LegendsFile()));

  // Storing under the same name again replaces the stored legend.
  Pick(dialog.m_pListViewLevels, 0);
  dialog.m_pBtnDeleteLevel->click();
  dialog.m_pBtnStoreLegend->click();
  ASSERT_EQ(1, Stored()->GetCount());
  EXPECT_EQ("2-4 4-6 6-8 8-10", Levels(*Stored()->GetLegend(0)));
  Type(dialog.m_pEditName, "Cold");
  dialog.m_pBtnStoreLegend->click();
  ASSERT_EQ(2, Stored()->GetCount());

  // What the file holds is what the next run reads.
  MqCustomLegendsManager reread;
  ASSERT_TRUE(reread.ReadFromFile());
  ASSERT_EQ(2, reread.GetCount());
  EXPECT_EQ("Hot", apptest::Utf8(reread.GetLegend(0)->GetName()));
  EXPECT_EQ("2-4 4-6 6-8 8-10", Levels(*reread.GetLegend(0)));

  // A new dialog lists them; Select takes one for editing with its name.
  LegendsDialogWithColour second;
  ASSERT_TRUE(second.SetLegend(Legend(), m_case));
  ASSERT_EQ(2, second.m_pListViewLegends->topLevelItemCount());
  EXPECT_EQ("Cold", second.m_pListViewLegends->topLevelItem(1)->text(0).toStdString());
  EXPECT_FALSE(second.m_pBtnSelect->isEnabled());
  Pick(second.m_pListViewLegends, 0);
  second.m_pBtnSelect->click();
  EXPECT_EQ("Hot", second.m_pEditName->text().toStdString());
  EXPECT_EQ("2-4 4-6 6-8 8-10", Levels(second.GetEditedLegend()));

  // Row 0, "Hot", is still the selected one, so "Cold" moves up to index 0.
  second.m_pBtnDeleteLegend->click();
  ASSERT_EQ(1, Stored()->GetCount());
  EXPECT_EQ("Cold", apptest::Utf8(Stored()->GetLegend(0)->GetName()));
  second.m_pBtnClear->click();
  EXPECT_EQ(0, Stored()->GetCount());
  // The same manager held two legends; reading again replaces them, and the zero shows that Clear
  // reached the file too.
  ASSERT_TRUE(reread.ReadFromFile());
  EXPECT_EQ(0, reread.GetCount());
  EXPECT_FALSE(second.m_pBtnClear->isEnabled());
}

TEST_F(CustomLegendsDialogTest, AFileThatCannotBeWrittenIsReportedAndTheLegendStaysStored)
{
  // The data folder is a plain file: no folder can be made below it.
  const std::string blocked = m_data.File("blocked");
  ASSERT_TRUE(apptest::WriteText(blocked, "x"));
  // Set only now, so the fixture was still set up with a usable folder and the store below is what
  // meets the blocked path.
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  LegendsDialogWithColour dialog;
  ASSERT_TRUE(dialog.SetLegend(Legend(), m_case));
  Type(dialog.m_pEditName, "Kept");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  dialog.m_pBtnStoreLegend->click();
  // Both streams are joined, so the check does not depend on which one carries the message.
  const std::string said =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, Stored()->GetCount());
  EXPECT_NE(std::string::npos, said.find("Error saving legends.")) << said;
  EXPECT_NE(std::string::npos, said.find("Error writing to file")) << said;
}

TEST_F(CustomLegendsDialogTest, WithoutALegendNothingIsAppliedOrStored)
{
  LegendsDialogWithColour dialog;
  // Each argument is missing once while the other is valid, so either alone must be enough to
  // refuse.
  for (const auto& args :
       {std::make_pair(static_cast<KxColorLegend*>(nullptr), static_cast<KxFrameSet*>(m_case)),
        std::make_pair(Legend(), static_cast<KxFrameSet*>(nullptr))}) {
    EXPECT_FALSE(dialog.SetLegend(args.first, args.second));
    EXPECT_EQ(0, dialog.GetEditedLegend().GetLevelCount());
    EXPECT_FALSE(dialog.m_pBtnApply->isEnabled());
    // With a name typed, only the missing legend can be what keeps Store disabled.
    Type(dialog.m_pEditName, "None");
    EXPECT_FALSE(dialog.m_pBtnStoreLegend->isEnabled());
  }
  // click() does nothing on a disabled button, so the case's legend and the stored list must come
  // out unchanged.
  dialog.m_pBtnApply->click();
  dialog.m_pBtnStoreLegend->click();
  EXPECT_EQ(5, Legend()->GetNumLevels());
  EXPECT_EQ(0, Stored()->GetCount());
}

TEST_F(CustomLegendsDialogTest, TheSheetsButtonRunsTheDialogModallyForTheCaseLegend)
{
  ASSERT_EQ(256, Run("scalar usecustomlegend on"));
  // The runner is shared by all scalar sheets, so the previous one is kept to be put back.
  MqPOScalar::CustomLegendsDialogRunner previous =
      MqPOScalar::SetCustomLegendsDialogRunner(&MqCustomLegendsDialog::Run);
  // Start values the dialog cannot produce, so a callback that never ran fails the checks below.
  int seenLevels = -1;
  bool wasModal = false;
  const bool answered = apptest::AnswerModal(
      [&](QWidget* window) {
        auto* dialog = qobject_cast<MqCustomLegendsDialog*>(window);
        if (!dialog) return;
        wasModal = dialog->isModal();
        seenLevels = dialog->GetEditedLegend().GetLevelCount();
        // The command does not return until the dialog closes, so what the checks need is copied
        // out first.
        dialog->m_pBtnClose->click();
      },
      [&] { EXPECT_EQ(256, Run("scalar customlegenddialog")); });
  EXPECT_TRUE(answered);
  // Only EXPECT checks stand between the swap and here, so a failed one cannot skip the restoring.
  MqPOScalar::SetCustomLegendsDialogRunner(previous);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(5, seenLevels);
}
