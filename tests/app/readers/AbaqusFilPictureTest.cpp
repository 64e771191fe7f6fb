// A solver-written Abaqus results file on the whole road to a picture: the program itself,
// without a display, runs a command file that adds the file as a database (read by the
// kit's results-file library behind the thin reader), shows the element's von Mises stress
// as fringes and writes the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(AbaqusFilPicture, CommandFileDrawsTheStressFringeOfARealResultsFile)
{
  const std::string real = realfiles::Folder("abaqus_fil") + "quad_CPE4.fil";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real results file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real),
                          QString::fromStdString(folder.File("quad_CPE4.fil"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add quad_CPE4.fil\ncase activeselect\n"
      "case database quad_CPE4.fil\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      start + "result fringes \"vonMises Stress\"\nexport image save quad.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"quad_CPE4.fil\" for selected case"))
      << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"vonMises Stress\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "quad.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The plate of 12.8 by 10.3 in the middle, clear of the legend, the view's texts and the
  // info box.
  const QRect middle(150, 100, 500, 400);
  const QRect box = apptest::BoxOtherThan(picture, picture.pixelColor(799, 0), middle);
  const int left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
  ASSERT_GT(right - left, 150) << left << " " << right << " " << top << " " << bottom;
  EXPECT_GT(right - left, bottom - top);
  EXPECT_NEAR((left + right) / 2.0, 400, 40);
  EXPECT_NEAR((top + bottom) / 2.0, 300, 40);
  // One element, one stress: the plate takes a colour of the legend's bar.
  const QRect plate(left, top, right - left + 1, bottom - top + 1);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, plate), 1);

  // Without fringes the plate has its part colour instead.
  const apptest::Outcome plain = apptest::RunCommandFile(
      folder, start + "result fringes none\nexport image save plain.png, png, 800, 600\n",
      "plain.jxc");
  ASSERT_EQ(0, plain.status) << plain.out << plain.err;
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << plain.out << plain.err;
  EXPECT_GT(apptest::DifferingPixels(picture, without, plate), plate.width() * plate.height() / 2);
}
