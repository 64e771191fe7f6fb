// The print dialog: resolution rules, the shared printer's choices across dialogs,
// printing to a PDF file, and the view's background put back exactly after a white print.
#include "KxQPrintDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "../views/ExportTestView.h"
#include "KxBackground.h"
#include "KxViewSettings.h"
#include "DialogTestSupport.h"
#include "QtLayerTestSupport.h"

namespace {

// Notes the background and text colour the picture is drawn with.
class PrintTestView : public KxExportTestView {
 public:
  PrintTestView(int w, int h) : KxExportTestView(w, h) {}
  bool Draw(bool a, bool b) override
  {
    const KxViewSettings& s = GetViewSettings();
    std::memcpy(drawnCenter, s.GetBackground().GetCenterColor(), 3);
    std::memcpy(drawnText, s.GetDrawSettings().GetTextColor(), 3);
    drawnType = s.GetBackground().GetType();
    return KxExportTestView::Draw(a, b);
  }
  unsigned char drawnCenter[3] = {};
  unsigned char drawnText[3] = {};
  int drawnType = -1;
};

class PrintDialogTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    KxQPrintDialog::GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    KxQPrintDialog::GetPrinter()->setOutputFileName(pdf());
  }
  QString pdf() const { return folder.filePath(QStringLiteral("print.pdf")); }
  QTemporaryDir folder;
};

std::vector<unsigned char> printtest_Colors(const KxView& view)
{
  std::vector<unsigned char> all;
  const KxBackground& b = view.GetViewSettings().GetBackground();
  for (int slot = KxBackground::kCenter; slot < KxBackground::kNumSlots; slot++)
    all.insert(all.end(), b.GetColor(slot), b.GetColor(slot) + 3);
  const unsigned char* text = view.GetViewSettings().GetDrawSettings().GetTextColor();
  all.insert(all.end(), text, text + 3);
  all.push_back(static_cast<unsigned char>(b.GetType()));
  return all;
}

}  // namespace

TEST_F(PrintDialogTest, ResolutionFollowsTheViewAndTheRatio)
{
  KxView view(1);
  view.SetViewport(0, 0, 800, 600);
  KxQPrintDialog dialog(nullptr, "print", &view);
  EXPECT_EQ(QStringLiteral("Print"), dialog.windowTitle());
  auto* width = qttest::Child<QSpinBox>(dialog, "m_pSBWidth");
  auto* height = qttest::Child<QSpinBox>(dialog, "m_pSBHeight");
  auto* keep = qttest::Child<QCheckBox>(dialog, "m_pCheckKeepAspectRatio");
  EXPECT_EQ(800, width->value());
  EXPECT_EQ(600, height->value());
  width->setValue(1600);
  EXPECT_EQ(1200, height->value());
  keep->setChecked(false);
  height->setValue(700);
  keep->setChecked(true);
  width->setValue(800);
  EXPECT_EQ(350, height->value()) << "the ratio last computed while unchecked: 700 / 1600";
  width->setValue(20000);
  EXPECT_EQ(9999, width->value());
  EXPECT_EQ(4375, height->value());
  keep->setChecked(false);
  height->setValue(9000);
  width->setValue(4500);
  keep->setChecked(true);
  width->setValue(6000);
  EXPECT_EQ(9999, height->value()) << "12000 stops at the box's maximum";

  KxView empty(1);
  empty.SetViewport(0, 0, 0, 0);
  KxQPrintDialog none(nullptr, nullptr, &empty);
  EXPECT_EQ(QStringLiteral("KxQPrintDialog_base"), none.objectName());
  EXPECT_EQ(1, qttest::Child<QSpinBox>(none, "m_pSBWidth")->value());
  EXPECT_EQ(1, qttest::Child<QSpinBox>(none, "m_pSBHeight")->value());
}

TEST_F(PrintDialogTest, PageSizeAndCopiesResetOtherChoicesStay)
{
  KxView view(1);
  {
    KxQPrintDialog first(nullptr, nullptr, &view);
    QPrinter* printer = KxQPrintDialog::GetPrinter();
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setCopyCount(3);
    printer->setPageOrientation(QPageLayout::Landscape);
  }
  KxQPrintDialog second(nullptr, nullptr, &view);
  QPrinter* printer = KxQPrintDialog::GetPrinter();
  EXPECT_EQ(QPageSize::A4, printer->pageLayout().pageSize().id());
  EXPECT_EQ(1, printer->copyCount());
  EXPECT_EQ(QPageLayout::Landscape, printer->pageLayout().orientation());
  printer->setPageOrientation(QPageLayout::Portrait);
}

TEST_F(PrintDialogTest, PrintsOnWhiteAndRestoresTheBackgroundExactly)
{
  static const unsigned char kDark[3] = {20, 30, 40}, kTop[3] = {200, 10, 10}, kLeft[3] = {5, 6, 7},
                             kYellow[3] = {250, 250, 0};
  for (int type : {int(KxBackground::kSingle), int(KxBackground::kCorners)}) {
    PrintTestView view(64, 48);
    KxViewSettings& settings = view.GetViewSettings();
    settings.GetBackground().SetColor(kDark);
    settings.GetBackground().SetType(type, false);
    if (type != KxBackground::kSingle) {
      settings.GetBackground().SetTopColor(kTop);
      settings.GetBackground().SetBottomLeftColor(kLeft);
    }
    settings.GetDrawSettings().SetTextColor(kYellow);
    const std::vector<unsigned char> before = printtest_Colors(view);
    QFile::remove(pdf());

    KxQPrintDialog dialog(nullptr, nullptr, &view);
    dialog.show();
    const std::vector<std::string> said = qttest::CloseMessageBoxes(
        [&] { qttest::Child<QPushButton>(dialog, "m_pBtnPrint")->click(); });
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ(QStringLiteral("Ready"), qttest::Child<QLabel>(dialog, "m_pLabelStatus")->text());
    EXPECT_GT(QFileInfo(pdf()).size(), 0) << type;
    EXPECT_EQ(0, view.drawnType);
    EXPECT_EQ(0, std::memcmp(view.drawnCenter, "\xff\xff\xff", 3));
    EXPECT_EQ(0, std::memcmp(view.drawnText, "\0\0\0", 3));
    EXPECT_EQ(before, printtest_Colors(view)) << "type " << type;
  }
}

TEST_F(PrintDialogTest, AFailedPictureStartsNoJobAndKeepsTheDialog)
{
  KxQPrintDialog dialog(nullptr, nullptr, nullptr);
  dialog.show();
  QFile::remove(pdf());
  const std::vector<std::string> said = qttest::CloseMessageBoxes(
      [&] { qttest::Child<QPushButton>(dialog, "m_pBtnPrint")->click(); });
  EXPECT_EQ(std::vector<std::string>{"Printing failed: Couldn't create image for printing."}, said);
  EXPECT_NE(QDialog::Accepted, dialog.result());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(QFileInfo::exists(pdf())) << "no empty page";
  EXPECT_EQ(QStringLiteral("Ready"), qttest::Child<QLabel>(dialog, "m_pLabelStatus")->text());

  // Unchecked, the view's own colours are used.
  PrintTestView view(32, 32);
  static const unsigned char kDark[3] = {20, 30, 40};
  view.GetViewSettings().GetBackground().SetColor(kDark);
  KxQPrintDialog plain(nullptr, nullptr, &view);
  qttest::Child<QCheckBox>(plain, "m_pCheckWhiteBGColor")->setChecked(false);
  qttest::Child<QPushButton>(plain, "m_pBtnPrint")->click();
  EXPECT_EQ(0, std::memcmp(view.drawnCenter, kDark, 3));
}
