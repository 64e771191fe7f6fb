// The animation set-up dialogs: what they show of the active view and case, and the
// "animation" command each runs (and so logs) with the chosen values.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <string>

#include "CaseAnimMenuFixture.h"
#include "KxAnimationControl.h"
#include "MqAnimSetup.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqView.h"
#include "ModalAnswerSupport.h"

namespace {

// Most tests here open a model, build a dialog on it, set its widgets as a user would, and check
// the animation control and the exact command text held between StartLog and StopLog. The dialog
// is built after OpenModel because it shows the active view and case. StartLog comes just before
// the action under test, so set-up commands such as the cutplane creation stay out of the expected
// string.
class MqAnimSetupTest : public apptest::CaseAnimMenuTest {
 protected:
  // Looks the control up afresh on each call, so a view must be active by then.
  static KxAnimationControl* Control() { return MqGetActiveView()->GetAnimationControl(); }
};

TEST_F(MqAnimSetupTest, StateAnimationShowsTheCaseAndSetsUpTheChosenRange)
{
  OpenModel(3);
  MqAnimSetup dialog(m_window, "pAnimSetup", true, Qt::WindowFlags());
  EXPECT_EQ("pAnimSetup", dialog.objectName().toStdString());
  EXPECT_EQ("View 1", dialog.m_pViewText->text().toStdString());
  EXPECT_EQ("parts3.kxf", dialog.m_pLoadCaseText->text().toStdString());
  EXPECT_EQ("3", dialog.m_pOccurrenceCountText->text().toStdString());
  ASSERT_EQ(3, dialog.m_pListViewStates->topLevelItemCount());
  EXPECT_EQ("State_2", dialog.m_pListViewStates->topLevelItem(1)->text(0).toStdString());
  EXPECT_EQ(3, dialog.m_pTo->value());
  EXPECT_EQ(3, dialog.m_pTo->maximum());
  EXPECT_FALSE(dialog.m_pListViewStates->isEnabled());
  // The two ends stay in order.
  dialog.m_pFrom->setValue(3);
  // To already stands at 3, so From can meet it without moving it: a range of one state is
  // allowed.
  EXPECT_EQ(3, dialog.m_pTo->value());
  dialog.m_pFrom->setValue(2);
  // The combo box follows the spin box: occurrence 2 is the state named State_2.
  EXPECT_EQ("State_2", dialog.m_pComboFrom->currentText().toStdString());
  StartLog();
  EXPECT_EQ(256, dialog.Apply());
  // From 2 to 3 in steps of 1 gives two frames, the same range the log line below starts with.
  EXPECT_EQ(2, Control()->GetNumAnimationFrames());
  EXPECT_TRUE(Control()->IsRunning());
  EXPECT_EQ("animation setup 2, 3, 1, 0, \n", StopLog());
}

TEST_F(MqAnimSetupTest, HandPickedOccurrences)
{
  OpenModel(3);
  MqAnimSetup dialog(m_window, "pAnimSetup", true, Qt::WindowFlags());
  dialog.m_pCheckBoxSelectStatesManually->setChecked(true);
  EXPECT_TRUE(dialog.m_pListViewStates->isEnabled());
  EXPECT_FALSE(dialog.m_pFrom->isEnabled());
  dialog.m_pListViewStates->topLevelItem(0)->setSelected(true);
  // Leaving State_2 out makes a gap, so the log must list the chosen states by name instead of
  // giving a range.
  dialog.m_pListViewStates->topLevelItem(2)->setSelected(true);
  StartLog();
  EXPECT_EQ(256, dialog.Apply());
  EXPECT_EQ(2, Control()->GetNumAnimationFrames());
  EXPECT_EQ("animation setupman State_1 State_3, off, \n", StopLog());
}

// The memory estimate follows the number of frames chosen, by range or by hand.
TEST_F(MqAnimSetupTest, MemoryEstimateFollowsTheChosenFrames)
{
  OpenModel(3);
  MqAnimSetup dialog(m_window, "pAnimSetup", true, Qt::WindowFlags());
  auto estimate = [&dialog]() {
    bool ok = false;
    const double mb = dialog.m_pEstMemUsageEdit->text().toDouble(&ok);
    EXPECT_TRUE(ok) << dialog.m_pEstMemUsageEdit->text().toStdString();
    return mb;
  };
  const double all = estimate();
  // The later checks scale both value and tolerance from this figure, so a zero here would make
  // them meaningless.
  ASSERT_GT(all, 0.0);
  dialog.m_pFrom->setValue(3);
  // From 3 to 3 is one frame of three. The one percent margin leaves room for rounding in the
  // displayed text.
  EXPECT_NEAR(all / 3.0, estimate(), all * 0.01);
  dialog.m_pFrom->setValue(1);
  dialog.m_pSkipBy->setValue(2);
  // From 1 to 3 by 2 takes states 1 and 3, two frames of three.
  EXPECT_NEAR(all * 2.0 / 3.0, estimate(), all * 0.01);
  dialog.m_pCheckBoxSelectStatesManually->setChecked(true);
  // Once picking by hand is on, the range no longer counts, and nothing is selected yet.
  EXPECT_EQ(0.0, estimate());
  dialog.m_pListViewStates->topLevelItem(1)->setSelected(true);
  EXPECT_NEAR(all / 3.0, estimate(), all * 0.01);
}

TEST_F(MqAnimSetupTest, TheMenuAppliesAnAcceptedSetupOnly)
{
  OpenModel(3);
  StartLog();
  // The second function opens the modal dialog and the first answers it; unanswered, the dialog
  // would hold up the test.
  EXPECT_TRUE(apptest::AnswerModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
                                   [this]() { m_window->slotAnimAnimationSetup(); }));
  EXPECT_EQ(0, Control()->GetNumAnimationFrames());
  EXPECT_TRUE(apptest::AnswerModal(
      [](QWidget* w) {
        EXPECT_EQ("pAnimSetup", w->objectName().toStdString());
        static_cast<QDialog*>(w)->accept();
      },
      [this]() { m_window->slotAnimAnimationSetup(); }));
  EXPECT_EQ(3, Control()->GetNumAnimationFrames());
  // The log has run since before the rejected attempt, so this single line also proves that
  // cancelling ran no command.
  EXPECT_EQ("animation setup 1, 3, 1, 0, \n", StopLog());
}

TEST_F(MqAnimSetupTest, ModeShapeAnimationRunsOnOK)
{
  OpenModel(1);
  MqAnimSetupModeShape dialog(m_window, "pAnimSetupModeShape", true, Qt::WindowFlags());
  EXPECT_EQ("View 1", dialog.m_pViewText->text().toStdString());
  // The shown displacement is what the mode shape animates.
  EXPECT_NE(std::string::npos, dialog.m_pResultsText->text().toStdString().find("Displacement"))
      << dialog.m_pResultsText->text().toStdString();
  dialog.m_pStepsSpinBox->setValue(8);
  dialog.m_pBounce->setChecked(true);
  StartLog();
  // Clicking OK, unlike calling Apply directly, checks that the button both runs the command and
  // closes the dialog as accepted.
  dialog.m_pOkButton->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(8, Control()->GetNumAnimationFrames());
  EXPECT_EQ("animation modeshape 8, off, on, off, \n", StopLog());
}

TEST_F(MqAnimSetupTest, CutplaneSweepNeedsANumberForTheDistance)
{
  OpenModel(1);
  // The cutplane must exist before the dialog is built, for the combo box to offer it.
  ASSERT_EQ(256, Run("cutplane new Sweep"));
  MqAnimSetupCutplane dialog(m_window, "pAnimSetupCutplane", true, Qt::WindowFlags());
  ASSERT_EQ(1, dialog.m_pCutplaneComboBox->count());
  EXPECT_EQ("Sweep", dialog.m_pCutplaneComboBox->currentText().toStdString());
  EXPECT_FALSE(dialog.m_pDeltaEdit->text().isEmpty());
  StartLog();
  // The field's validator lets no letters in; an empty field is refused with a message.
  dialog.m_pDeltaEdit->setText(QString());
  // Here the modal widget is the refusal message raised by the click, not the set-up dialog
  // itself.
  EXPECT_TRUE(apptest::AnswerModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); },
                                   [&dialog]() { dialog.m_pOkButton->click(); }));
  EXPECT_NE(QDialog::Accepted, dialog.result());
  dialog.m_pDeltaEdit->setText(QStringLiteral("0.5"));
  dialog.m_pNumAnimationFramesSpinBox->setValue(4);
  dialog.m_pOkButton->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // One line only, so the refused attempt logged nothing; 0.5 is written with six decimals.
  EXPECT_EQ("animation cutplane Sweep, 4, 0.500000\n", StopLog());
}

TEST_F(MqAnimSetupTest, ParticleTraceSetupOffersItsStepsAndViews)
{
  OpenModel(1);
  MqAnimSetupParticleTrace dialog(m_window, "pAnimSetupParticleTrace", true, Qt::WindowFlags());
  EXPECT_EQ(0, dialog.m_pListViewCompatibleViews->topLevelItemCount());
  EXPECT_EQ(1, dialog.m_pStepsSpinBox->minimum());
  dialog.m_pStepsSpinBox->setValue(5);
  StartLog();
  dialog.m_pOkButton->click();
  // Only the logged command is checked here, with the 5 taken from the steps field.
  EXPECT_EQ("animation particletrace 5, \n", StopLog());
}

}  // namespace
