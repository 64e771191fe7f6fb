// VTU grids on the whole road to a picture, off screen. A collection opened through the
// data manager with the direct readers registered, its frames generated with a fringe
// result, the view fitted and drawn: both parts show up in fringe colours around the
// middle. A real grid drawn by the program from a command file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"
#include "RealFiles.h"
#include "ReaderPictureSupport.h"
#include "VtuFixtureWriter.h"
#include "pyxantapi/PngTestSupport.h"

TEST(VtuPicture, CollectionShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "pic", 2));
  std::vector<uint8_t> rgba;
  readerpicture::DrawTemperature(folder.File("pic.pvd"), KxIntArray(1, 2), KxIntArray(1, 2), 2,
                                 &rgba);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Three unit cells side by side, wider than high.
  readerpicture::ExpectWideFringeInTheMiddle(rgba, "VtuPicture.png");
}

// A solver's notched bar in tension, its arrays in zlib blocks: the program itself, without
// a display, draws the x displacement as a fringe rising from the held end to the pulled one.
TEST(VtuPicture, CommandFileDrawsTheDisplacementFringeOfARealCompressedGrid)
{
  const std::string real = realfiles::Folder("vtu") + "notch_disp.vtu";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real grid " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("notch.vtu"))));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add notch.vtu\ncase activeselect\n"
      "case database notch.vtu\nresult fringes \"Nodal Displacement\"\n"
      "export image save notch.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"X Nodal Displacement\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "notch.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The bar lies across the middle, four times as long as high.
  const QRect box = apptest::BoxOfColoured(picture, QRect(150, 100, 550, 400));
  ASSERT_FALSE(box.isNull()) << run.out;
  EXPECT_GT(box.width(), 3 * box.height());
  EXPECT_NEAR(box.center().x(), 400, 60);
  EXPECT_TRUE(apptest::Bluish(apptest::HueAt(picture, box, 0.05, 0.5)));
  EXPECT_TRUE(apptest::Reddish(apptest::HueAt(picture, box, 0.95, 0.5)));
}
