// A d3plot family on the whole road to a picture, off screen: with the legacy reader
// switched on opened through the data manager with the direct readers registered, its
// frames generated with the nodal temperature as fringes, the view fitted and drawn. The
// plate's two materials become two parts in fringe colours around the middle.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/D3plotFixtureWriter.h"
#include "MqLSDYNAReader.h"
#include "ReaderPictureSupport.h"
#include "../AppKxFFixture.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"
#include "pyxantapi/PngTestSupport.h"

namespace {

// Six quads by two in the x-y plane; with two materials the left half is of material 1,
// the right of 2.
d3fixture::Model D3plotPlate(bool twoMaterials)
{
  d3fixture::Model m;
  for (int j = 0; j <= 2; j++)
    for (int i = 0; i <= 6; i++) {
      m.coordinates.insert(m.coordinates.end(), {float(i), float(j), 0.0f});
      m.numnp++;
    }
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 6; i++) {
      const int n = j * 7 + i + 1;
      m.shells.push_back({n, n + 1, n + 8, n + 7, twoMaterials && i >= 3 ? 2 : 1});
    }
  return m;
}

}  // namespace

TEST(D3plotPicture, PlateShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  d3fixture::Model m = D3plotPlate(true);
  m.it = 1;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  for (float t : {0.0f, 0.1f}) d3fixture::Append(words, d3fixture::State(m, t));
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
  MqLSDYNAReader::SetUseLegacyReader(true);
  std::vector<uint8_t> rgba;
  readerpicture::DrawTemperature(folder.File("d3plot"), KxIntArray(0, 1), KxIntArray(1), 2, &rgba);
  MqLSDYNAReader::SetUseLegacyReader(false);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  readerpicture::ExpectWideFringeInTheMiddle(rgba, "D3plotPicture.png");
}

// The program itself, without a display: a command file adds a d3plot database (read by
// the kit's d3plot library, the default road), shows the shells' von Mises stress as
// fringes and writes the picture; the plate lies beside the legend in its colours.
TEST(D3plotPicture, CommandFileDrawsTheStressFringeOfAKitDatabase)
{
  apptest::ScratchFolder folder;
  d3fixture::Model m = D3plotPlate(false);
  m.ndim = 4;
  // Each shell's stresses grow with its place in the file: a fringe from end to end.
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 0.0f));
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add d3plot\ncase activeselect\n"
      "case database d3plot\nresult fringes \"vonMises Stress\"\n"
      "export image save plate.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"vonMises Stress\"")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "plate.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The middle of the picture, clear of the legend, the view's texts and the info box.
  const QRect model(150, 120, 470, 360);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 100, 480, model), 6);
  // Wider than high, as the plate is, and in the middle.
  const QColor background = picture.pixelColor(799, 0);
  const QRect plate = apptest::BoxOtherThan(picture, background, model);
  EXPECT_GT(plate.width() - 1, 2 * (plate.height() - 1))
      << plate.x() << " " << plate.y() << " " << plate.width() << " " << plate.height();
  EXPECT_NEAR(QRectF(plate).center().x(), 400, 40);
  EXPECT_NEAR(QRectF(plate).center().y(), 300, 40);
}

namespace {

// The box of the pixels other than the view's colour, between the view's texts at the
// top and the time at the bottom.
QRect PlateBox(const QImage& picture)
{
  return apptest::BoxOtherThan(picture, QColor(10, 20, 30),
                               QRect(0, 50, picture.width(), picture.height() - 90));
}

}  // namespace

// With no displacement shown the plate is drawn where its nodes start, even though each
// state delivers moved coordinates; with the displacement at factor 1 it moves to them: the
// state's coordinates lie 1.5 from the initial ones along each axis, so the six by two plate
// is drawn with its middle at (4.5, 2.5), seen from above by a fixed camera on (4, 2), half a
// unit right of and above the picture's middle (taken as offsets from the initial nodes the
// coordinates would put it far off to the right). The initial plate's middle (3, 1) lies a
// unit left of and below it. Both roads to a d3plot database agree: the kit's library (the
// default) and, in a new project of the same run, the direct reader behind the legacy switch.
TEST(D3plotPicture, CommandFileDrawsTheInitialShapeWithoutTheDisplacement)
{
  apptest::ScratchFolder folder;
  d3fixture::Model m = D3plotPlate(false);
  m.ndim = 4;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 1.5f));
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
  const auto pictures = [](const std::string& road) {
    return R"(project new
database add d3plot
case activeselect
case database d3plot
view select View 1
view perspective off
view lookat 4 2 30, 4 2 0, 0 1 0, 1
view color 10 20 30
view legends off
view axis off
view infobox off
view navcube off
export image save )" +
           road + R"(-default.png, png, 640, 480
result displacement none
export image save )" +
           road + R"(-undeformed.png, png, 640, 480
result displacement Displacement
displacement select Displacement
displacement mode absolute
displacement scale absolute 1
export image save )" +
           road + "-deformed.png, png, 640, 480\n";
  };
  const apptest::Outcome run =
      apptest::RunCommandFile(folder, "suppresserrordialog on\n" + pictures("kit") +
                                          "internal lsdyna legacy on\n" + pictures("legacy"));
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Legacy LS-DYNA reader turned on")) << run.out;
  EXPECT_TRUE(
      apptest::Has(run.out, "Selected result \"Displacement\" for display as displacements"))
      << run.out;
  for (const char* road : {"kit", "legacy"}) {
    SCOPED_TRACE(road);
    // The middle of each picture's plate in units of its length from the picture's middle.
    // A new case shows the database's first displacement at once, as if chosen.
    for (const auto& [name, dx, dy] :
         {std::tuple{"-default.png", 0.5, 0.5}, std::tuple{"-undeformed.png", -1.0, -1.0},
          std::tuple{"-deformed.png", 0.5, 0.5}}) {
      SCOPED_TRACE(name);
      const QImage picture = apptest::SavedPicture(folder, (std::string(road) + name).c_str());
      ASSERT_EQ(QSize(640, 480), picture.size()) << run.out << run.err;
      const QRect plate = PlateBox(picture);
      ASSERT_FALSE(plate.isNull()) << run.out;
      // Three times as long as high, as the plate is; a unit is a sixth of its length.
      ASSERT_GT(plate.width(), 100) << plate.width();
      EXPECT_NEAR(plate.width(), 3.0 * plate.height(), 6);
      const double unit = plate.width() / 6.0;
      const QPointF middle = QRectF(plate).center();
      EXPECT_NEAR(middle.x(), 320 + dx * unit, 3) << unit;
      EXPECT_NEAR(middle.y(), 240 - dy * unit, 3) << unit;
    }
  }
}

// A field of one value on the program's whole road to a picture, a one-element KxF model
// and a d3plot plate at its first state: the model is drawn in the legend's band that
// holds the value, one of the two middle bands of the narrow range around it (the value
// is their shared bound), never the lowest.
TEST(D3plotPicture, AFieldOfOneValueIsDrawnInTheBandThatHoldsIt)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("one.kxf"), apptest::OneValueQuadKxF("1423.15")));
  d3fixture::Model m = D3plotPlate(false);
  m.it = 1;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  std::vector<d3fixture::Word> state = d3fixture::State(m, 0.0f);
  // The state's temperatures follow its time and global words.
  for (int k = 0; k < m.numnp; k++) state[size_t(1 + m.nglbv + k)] = d3fixture::F(293.15);
  d3fixture::Append(words, state);
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
  struct Case {
    const char* file;
    const char* setup;
  } cases[] = {
      {"one.kxf", ""},
      {"d3plot", "internal lsdyna legacy on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const apptest::Outcome run = apptest::RunCommandFile(
        folder, std::string("suppresserrordialog on\n") + c.setup + "project new\ndatabase add " +
                    c.file + "\ncase activeselect\ncase database " + c.file +
                    "\nresult fringes Temperature\nview color 0 0 0\n"
                    "export image save constant.png, png, 800, 600\n");
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const QImage picture = apptest::SavedPicture(folder, "constant.png");
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    // The legend's ten bands from the bottom up, in the bar's middle column.
    const QRect bar = apptest::BoxOfColoured(picture, QRect(10, 60, 40, 460));
    ASSERT_GT(bar.height(), 100);
    std::vector<QColor> bands;
    for (int i = 0; i < 10; i++)
      bands.push_back(picture.pixelColor(
          bar.center().x(), bar.bottom() - int((i + 0.5) * (bar.height() - 1) / 10.0)));
    // The model's pixels are lit: brought to full brightness they are a band's colour.
    const QRect model = apptest::BoxOfColoured(picture, QRect(150, 120, 500, 360));
    ASSERT_FALSE(model.isEmpty());
    const QColor shown = picture.pixelColor(model.center());
    ASSERT_GT(shown.value(), 64);
    const double scale = 255.0 / shown.value();
    auto near = [&](const QColor& band) {
      return std::abs(shown.red() * scale - band.red()) <= 8 &&
             std::abs(shown.green() * scale - band.green()) <= 8 &&
             std::abs(shown.blue() * scale - band.blue()) <= 8;
    };
    EXPECT_TRUE(near(bands[4]) || near(bands[5]))
        << shown.name().toStdString() << " bands " << bands[4].name().toStdString() << " "
        << bands[5].name().toStdString() << " lowest " << bands[0].name().toStdString();
    EXPECT_FALSE(near(bands[0]));
  }
}
