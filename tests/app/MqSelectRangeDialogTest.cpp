// The range dialog: six-decimal fields, OK following the validation of the four fields
// with the library's float tolerance, and OK and Cancel ending a modal run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "AppTestSupport.h"
#include "MqSelectRangeDialog.h"
#include "ModalAnswerSupport.h"

namespace {

// Each test builds its own dialog and drives it through its line edits and buttons, as a user
// would. The limits stand in two disabled fields and the chosen range in two others; a change to
// the range decides at once whether OK is enabled. The setters and getters carry floats in and
// out, and the modal test has a button clicked while exec() is still running.
class SelectRangeDialogTest : public apptest::AppTest {};

TEST_F(SelectRangeDialogTest, StartsWithTheWholeDefaultRange)
{
  MqSelectRangeDialog dialog;
  EXPECT_EQ("Select Range", dialog.windowTitle().toStdString());
  EXPECT_EQ("Select Region", dialog.m_pToFromGroupBox->title().toStdString());
  EXPECT_EQ("0.000000", dialog.m_pMinEdit->text().toStdString());
  EXPECT_EQ("100.000000", dialog.m_pMaxEdit->text().toStdString());
  EXPECT_EQ("0.000000", dialog.m_pFromEdit->text().toStdString());
  EXPECT_EQ("100.000000", dialog.m_pToEdit->text().toStdString());
  EXPECT_FALSE(dialog.m_pMinEdit->isEnabled());
  EXPECT_FALSE(dialog.m_pMaxEdit->isEnabled());
  EXPECT_TRUE(dialog.m_pOkBtn->isEnabled());
  dialog.SetTitle(apptest::Kx("Select \"Temperature\" Region"));
  EXPECT_EQ("Select \"Temperature\" Region", dialog.m_pToFromGroupBox->title().toStdString());
  dialog.SetMin(-1.25f);
  EXPECT_EQ("-1.250000", dialog.m_pMinEdit->text().toStdString());
  bool ok = false;
  EXPECT_FLOAT_EQ(-1.25f, dialog.GetMin(&ok));
  EXPECT_TRUE(ok);
}

TEST_F(SelectRangeDialogTest, OkFollowsTheTypedRange)
{
  // The pairs on both sides of the tolerance: 1.0 to 1.000005 is a gap of 5e-6 and counts as
  // empty, while 1 to 1.0001 is wide enough. An empty text, a word and "nan" must disable OK too.
  struct Case {
    const char* from;
    const char* to;
    bool ok;
  };
  // Limits 0 .. 10.
  const Case cases[] = {
      {"0", "10", true},     {"2.5", "7.5", true}, {"5", "5", false},    {"1.0", "1.000005", false},
      {"0", "1e-31", false}, {"7", "3", false},    {"-0.5", "3", false}, {"3", "10.5", false},
      {"", "3", false},      {"3", "abc", false},  {"nan", "3", false},  {"1", "1.0001", true},
  };
  MqSelectRangeDialog dialog;
  dialog.SetMin(0.0f);
  dialog.SetMax(10.0f);
  for (const Case& c : cases) {
    dialog.m_pFromEdit->setText(QString::fromLatin1(c.from));
    dialog.m_pToEdit->setText(QString::fromLatin1(c.to));
    EXPECT_EQ(c.ok, dialog.m_pOkBtn->isEnabled()) << c.from << " .. " << c.to;
  }
  // The flag starts out opposite to the expected answer, so GetTo has to write it; the typed "x"
  // then has to turn it back to false.
  bool ok = true;
  dialog.GetTo(&ok);
  EXPECT_TRUE(ok);
  dialog.m_pToEdit->setText(QStringLiteral("x"));
  dialog.GetTo(&ok);
  EXPECT_FALSE(ok);
}

TEST_F(SelectRangeDialogTest, OkAcceptsAndCancelRejects)
{
  MqSelectRangeDialog dialog(nullptr, nullptr, true);
  // 20 to 30 lies inside the default limits of 0 and 100, which keeps OK enabled; a click on a
  // disabled button would do nothing and exec() would go on.
  dialog.SetFrom(20.0f);
  dialog.SetTo(30.0f);
  // -1 is neither Accepted nor Rejected, so a run that never returned cannot pass for either.
  int result = -1;
  ASSERT_TRUE(apptest::AnswerModal(
      [](QWidget* window) {
        auto* shown = qobject_cast<MqSelectRangeDialog*>(window);
        ASSERT_TRUE(shown);
        shown->m_pOkBtn->click();
      },
      [&]() { result = dialog.exec(); }));
  EXPECT_EQ(QDialog::Accepted, result);
  bool ok = false;
  EXPECT_FLOAT_EQ(20.0f, dialog.GetFrom(&ok));
  EXPECT_FLOAT_EQ(30.0f, dialog.GetTo(&ok));
  ASSERT_TRUE(apptest::AnswerModal(
      [](QWidget* window) {
        auto* shown = qobject_cast<MqSelectRangeDialog*>(window);
        ASSERT_TRUE(shown);
        shown->m_pCancelBtn->click();
      },
      [&]() { result = dialog.exec(); }));
  EXPECT_EQ(QDialog::Rejected, result);
}

}  // namespace
