// The view items dialog: its buttons against the record it was given, the null record,
// and its documentation record against a golden dump.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <fstream>
#include <sstream>
#include <string>

#include "AppTestSupport.h"
#include "MqCopyViewItems.h"
#include "MqDocInfo.h"
#include "MqViewItemsDialog.h"

namespace {

// Drives the view items dialog by writing a flag record into its check boxes, clicking buttons and
// reading the record back. Records are compared as strings of ones and zeros, item 0 first, so one
// comparison covers order and values. The dialogs are not run modally: clicks go straight to the
// buttons, and the boxes or the dialog's result are read afterwards. Each test builds its own
// dialog.
class ViewItemsDialogTest : public apptest::AppTest {};

// Even items are true and odd ones false, so neighbours always differ and the pattern can't be
// mistaken for all boxes checked or all cleared.
MqCopyViewItems Alternating()
{
  MqCopyViewItems items;
  for (int i = 0; i < kMqNumCopyViewItems; i++) *items.GetItem(i) = i % 2 == 0;
  return items;
}

std::string Flags(const MqCopyViewItems& items)
{
  std::string out;
  MqCopyViewItems copy = items;
  for (int i = 0; i < kMqNumCopyViewItems; i++) out += *copy.GetItem(i) ? '1' : '0';
  return out;
}

TEST_F(ViewItemsDialogTest, ButtonsWorkOnTheBoxesAndResetReturnsToTheRecord)
{
  MqViewItemsDialog dialog(nullptr, "Copy View Items", true);
  EXPECT_EQ("Copy View Items", dialog.objectName().toStdString());
  EXPECT_EQ("View Items", dialog.windowTitle().toStdString());
  EXPECT_TRUE(dialog.m_pOkBtn->isDefault());
  EXPECT_GE(dialog.width(), 395);
  MqCopyViewItems read;
  // A new dialog shows every box unchecked, and Reset keeps it so.
  ASSERT_TRUE(dialog.GetViewItems(&read));
  EXPECT_EQ(std::string(14, '0'), Flags(read));
  dialog.m_pResetBtn->click();
  ASSERT_TRUE(dialog.GetViewItems(&read));
  EXPECT_EQ(std::string(14, '0'), Flags(read));

  dialog.SetViewItems(Alternating());
  ASSERT_TRUE(dialog.GetViewItems(&read));
  EXPECT_EQ("10101010101010", Flags(read));
  EXPECT_TRUE(dialog.m_pViewSettingsComboBox->isChecked());
  EXPECT_FALSE(dialog.m_pNavigationComboBox->isChecked());
  EXPECT_FALSE(dialog.m_pAnnotationsComboBox->isChecked());

  // The order matters: each Reset follows a button that has just changed the boxes, which shows
  // that Check All and Clear All leave the record behind Reset untouched.
  const struct {
    QPushButton* button;
    const char* flags;
  } steps[] = {{dialog.m_pCheckAllBtn, "11111111111111"},
               {dialog.m_pResetBtn, "10101010101010"},
               {dialog.m_pClearAllBtn, "00000000000000"},
               {dialog.m_pResetBtn, "10101010101010"}};
  for (const auto& step : steps) {
    step.button->click();
    ASSERT_TRUE(dialog.GetViewItems(&read));
    EXPECT_EQ(step.flags, Flags(read)) << step.button->objectName().toStdString();
  }
  EXPECT_FALSE(dialog.GetViewItems(nullptr));
}

TEST_F(ViewItemsDialogTest, OkAcceptsAndCancelRejects)
{
  for (bool ok : {true, false}) {
    MqViewItemsDialog dialog(nullptr, nullptr, true);
    EXPECT_EQ("MqViewItemsDialog_base", dialog.objectName().toStdString());
    (ok ? dialog.m_pOkBtn : dialog.m_pCancelBtn)->click();
    EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, dialog.result());
  }
}

TEST_F(ViewItemsDialogTest, DocumentationRecordMatchesItsDump)
{
  MqViewItemsDialog dialog;
  MqDocInfo info;
  ASSERT_TRUE(dialog.FillDocInfo(&info));
  EXPECT_EQ(&dialog, info.GetData());
  EXPECT_FALSE(dialog.FillDocInfo(nullptr));
  std::ifstream file(std::string(PX_SOURCE_DIR) + "/tests/data/app/view_items_docinfo.golden");
  std::stringstream golden;
  // The whole file is compared as text. If it can't be opened, the golden text stays empty and a
  // non-empty dump fails the comparison.
  golden << file.rdbuf();
  EXPECT_EQ(golden.str(), info.Dump().toStdString());
}

}  // namespace
