// A solver-written Abaqus results file on the whole road to a picture: the program itself,
// without a display, runs a command file that adds the file as a database (read by the
// kit's results-file library behind the thin reader), shows the element's von Mises stress
// as fringes and writes the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRectF>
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
  // One run draws the fringe, then the plate without it.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, start +
                  "result fringes \"vonMises Stress\"\nexport image save quad.png, png, 800, 600\n"
                  "result fringes none\nexport image save plain.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"quad_CPE4.fil\" for selected case"))
      << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"vonMises Stress\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "quad.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The plate of 12.8 by 10.3 in the middle, clear of the legend, the view's texts and the
  // info box.
  const QRect middle(150, 100, 500, 400);
  const QColor background = picture.pixelColor(799, 0);
  const QRect plate = apptest::BoxOtherThan(picture, background, middle);
  ASSERT_GT(plate.width(), 150) << plate.x() << " " << plate.y() << " " << plate.width() << " "
                                << plate.height();
  EXPECT_GT(plate.width(), plate.height());
  EXPECT_NEAR(QRectF(plate).center().x(), 400, 40);
  EXPECT_NEAR(QRectF(plate).center().y(), 300, 40);
  // One element, one stress: the plate takes a colour of the legend's bar.
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, plate), 1);

  // Without fringes the plate has its part colour instead.
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
  EXPECT_GT(apptest::DifferingPixels(picture, without, plate), plate.width() * plate.height() / 2);
}
