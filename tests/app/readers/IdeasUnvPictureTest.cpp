// A universal file written by a mesh generator on the whole road to a picture: the program
// itself, without a display, runs a command file that adds the file as a database (read by
// the kit's universal-file library behind the thin reader) and writes the picture of its
// model, a cylinder of tetrahedra with its surface triangles and edge lines; a plate's
// normal modes as fringes of their out-of-plane displacement on the deformed shape.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(IdeasUnvPicture, CommandFileDrawsTheModelOfARealUniversalFile)
{
  const std::string real = realfiles::Folder("ideas_unv") + "Cylinder_with_Groups.unv";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real universal file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real),
                          QString::fromStdString(folder.File("cylinder.unv"))));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add cylinder.unv\ncase activeselect\n"
      "case database cylinder.unv\nexport image save cylinder.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"cylinder.unv\" for selected case"))
      << run.out;
  const QImage picture = apptest::SavedPicture(folder, "cylinder.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The cylinder, 300 long and 200 across, fills the middle of the view.
  const QRect middle(150, 100, 500, 400);
  const QColor background = picture.pixelColor(799, 0);
  int left = 800, right = -1, top = 600, bottom = -1, drawn = 0;
  for (int y = middle.top(); y <= middle.bottom(); y++)
    for (int x = middle.left(); x <= middle.right(); x++)
      if (picture.pixelColor(x, y) != background) {
        ++drawn;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 100) << left << " " << right << " " << top << " " << bottom;
  ASSERT_GT(bottom - top, 100) << left << " " << right << " " << top << " " << bottom;
  EXPECT_GT(bottom - top, right - left);  // its axis, z, stands upright
  EXPECT_NEAR((left + right) / 2.0, 400, 60);
  EXPECT_NEAR((top + bottom) / 2.0, 300, 60);
  // A body, not an outline: most of its box is drawn.
  EXPECT_GT(drawn, (right - left) * (bottom - top) / 3);
}

// A square plate of 400 shells with ten normal modes written by a solver as nodal results:
// the first mode bends it about the clamped edge, so its out-of-plane displacement changes
// along the plate and not across it; the second twists it, so the free edge's two corners
// move apart. The fringe follows each state's own values on its deformed shape.
TEST(IdeasUnvPicture, CommandFileDrawsTheModeShapesOfARealPlateAsFringes)
{
  const std::string real = realfiles::Folder("ideas_unv") + "2411_and_2414.uff";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real universal file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("plate.uff"))));
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add plate.uff\ncase activeselect\n"
      "case database plate.uff\n";
  // One run draws the plate without fringes first, then the two modes' fringes.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      start + "result fringes none\nexport image save plain.png, png, 800, 600\n" +
          "result fringes \"Z Displacement\"\nexport image save mode1.png, png, 800, 600\n"
          "result state \"Frequency (1, 2)\"\nexport image save mode2.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Z Displacement\"")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected state \"Frequency (1, 2) 2.34163\"")) << run.out;
  const QRect middle(150, 100, 500, 400);
  const QImage mode1 = apptest::SavedPicture(folder, "mode1.png");
  const QImage mode2 = apptest::SavedPicture(folder, "mode2.png");
  ASSERT_EQ(QSize(800, 600), mode1.size()) << run.out << run.err;
  ASSERT_EQ(QSize(800, 600), mode2.size()) << run.out << run.err;
  const QColor background = mode1.pixelColor(799, 0);
  const QRect box1 = apptest::BoxOtherThan(mode1, background, middle);
  const QRect box2 = apptest::BoxOtherThan(mode2, background, middle);
  ASSERT_GT(box1.width(), 100) << box1.x() << " " << box1.y() << " " << box1.width();
  ASSERT_GT(box2.width(), 100) << box2.x() << " " << box2.y() << " " << box2.width();
  EXPECT_GE(apptest::LegendColoursInArea(mode1, 26, 80, 490, box1), 6);
  EXPECT_GE(apptest::LegendColoursInArea(mode2, 26, 80, 490, box2), 6);

  // Bending: one end of the legend at the clamped edge, the other at the free edge, and the
  // same colour at the top and the bottom of the plate's middle.
  EXPECT_TRUE(apptest::Reddish(apptest::HueAt(mode1, box1, 0.05, 0.5)))
      << apptest::HueAt(mode1, box1, 0.05, 0.5);
  EXPECT_TRUE(apptest::Bluish(apptest::HueAt(mode1, box1, 0.95, 0.5)))
      << apptest::HueAt(mode1, box1, 0.95, 0.5);
  EXPECT_EQ(apptest::HueAt(mode1, box1, 0.5, 0.3), apptest::HueAt(mode1, box1, 0.5, 0.7));
  // Twisting: the free edge's corners at the two ends of the legend.
  EXPECT_TRUE(apptest::Reddish(apptest::HueAt(mode2, box2, 0.85, 0.15)))
      << apptest::HueAt(mode2, box2, 0.85, 0.15);
  EXPECT_TRUE(apptest::Bluish(apptest::HueAt(mode2, box2, 0.85, 0.85)))
      << apptest::HueAt(mode2, box2, 0.85, 0.85);

  // Without fringes the plate has its part colour instead.
  const QImage without = apptest::SavedPicture(folder, "plain.png");
  ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
  EXPECT_GT(apptest::DifferingPixels(mode1, without, box1), box1.width() * box1.height() / 2);
}
