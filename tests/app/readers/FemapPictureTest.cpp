// Femap neutral files on the whole road to a picture: the program itself, without a
// display, runs a command file that adds the file as a database (read by the kit's
// neutral-file library behind the thin reader) and writes the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "RealFiles.h"
#include "common/FemapNeutralFixture.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

namespace {

QRect DrawnBox(const QImage& picture, const QRect& area)
{
  return apptest::BoxOtherThan(picture, picture.pixelColor(picture.width() - 1, 0), area);
}

}  // namespace

TEST(FemapPicture, CommandFileDrawsTheMeshOfARealNeutralFile)
{
  const std::string real = realfiles::Folder("femap_neu") + "f16-aero.neu";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real neutral file " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("f16.neu"))));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add f16.neu\ncase activeselect\n"
      "case database f16.neu\nexport image save f16.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"f16.neu\" for selected case")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "f16.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The aircraft's panels fill the middle of the picture.
  const QRect box = DrawnBox(picture, QRect(150, 100, 500, 400));
  ASSERT_FALSE(box.isNull()) << run.out;
  EXPECT_GT(box.width(), 150) << box.width();
  EXPECT_GT(box.width(), 2 * box.height());  // seen from above: long and flat
  EXPECT_NEAR(box.center().x(), 400, 60);
  EXPECT_NEAR(box.center().y(), 300, 60);
}

// A plate of six by two quadrilaterals whose temperature output vector rises from 0 at
// the left edge to 60 at the right: a fringe from end to end.
TEST(FemapPicture, CommandFileDrawsTheTemperatureFringeOfAnOutputSet)
{
  apptest::ScratchFolder folder;
  std::vector<neufixture::NeuNode> nodes;
  std::vector<neufixture::NeuValue> temperature;
  for (int j = 0; j <= 2; j++)
    for (int i = 0; i <= 6; i++) {
      const int id = 100 + j * 7 + i + 1;
      nodes.push_back({id, 0, 0, double(i), double(j), 0.0});
      temperature.push_back({id, 10.0 * i});
    }
  std::vector<neufixture::NeuElem> quads;
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 6; i++) {
      const int n = 100 + j * 7 + i + 1;
      quads.push_back({j * 6 + i + 1, 1, 17, 4, {n, n + 1, n + 8, n + 7}, {}, {}});
    }
  neufixture::NeuWriter w;
  w.Header("Plate", "8.2")
      .Nodes(nodes)
      .Elements(quads)
      .OutputSet(1, "Heat up", 1, 0.0)
      .Vectors({{1, 1, "Temperature", {}, 7, 0, temperature}});
  {
    std::FILE* f = std::fopen(folder.File("plate.neu").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = w.Text();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const std::string start =
      "suppresserrordialog on\nproject new\ndatabase add plate.neu\ncase activeselect\n"
      "case database plate.neu\n";
  // One run draws the fringe, then the plate without it.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, start +
                  "result fringes \"Temperature\"\nexport image save plate.png, png, 800, 600\n"
                  "result fringes none\nexport image save plain.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"Temperature\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "plate.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect model(150, 120, 470, 360);
  const QRect plate = DrawnBox(picture, model);
  ASSERT_FALSE(plate.isNull()) << run.out;
  // Three times as long as high, in the middle, in many of the legend's colours.
  EXPECT_NEAR(plate.width(), 3.0 * plate.height(), 0.2 * plate.width());
  EXPECT_NEAR(plate.center().x(), 400, 40);
  EXPECT_NEAR(plate.center().y(), 300, 40);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 100, 480, plate), 6);

  const QImage without = apptest::SavedPicture(folder, "plain.png");
  EXPECT_GT(apptest::DifferingPixels(picture, without, plate), plate.width() * plate.height() / 2);
}
