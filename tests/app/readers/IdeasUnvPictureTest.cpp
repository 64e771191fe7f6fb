// A universal file written by a mesh generator on the whole road to a picture: the program
// itself, without a display, runs a command file that adds the file as a database (read by
// the kit's universal-file library behind the thin reader) and writes the picture of its
// model, a cylinder of tetrahedra with its surface triangles and edge lines.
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
