// A field of one value on the program's whole road to a picture: the model is drawn in the
// legend's band that holds the value, one of the two middle bands of the narrow range
// around it, never the lowest, and the legend's labels read different values.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/D3plotFixtureWriter.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

namespace {

// The one-element KxF model: a quad whose four nodes hold 1423.15.
std::string OneQuadOfOneTemperature()
{
  std::string text =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
      "\n*ELEMENTS 2\n%NODES #1\n%NAME \"one\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
      "%QUADS\n1 1 2 3 4\n"
      "\n*PYXANTGEOMETRY 1\n%NAME \"one\"\n%STEP 1\n%ELEMENTS\n2\n"
      "\n*RESULTS 4\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  for (int n = 1; n <= 4; n++) text += std::to_string(n) + " 1423.15\n";
  return text + "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n%STEP 1\n4\n\n";
}

// A d3plot plate of six by two shells whose first state holds 293.15 at every node.
std::vector<d3fixture::Word> PlateAtOneTemperature()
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
      m.shells.push_back({n, n + 1, n + 8, n + 7, 1});
    }
  m.it = 1;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  std::vector<d3fixture::Word> state = d3fixture::State(m, 0.0f);
  // The state's temperatures follow its time and global words.
  for (int k = 0; k < m.numnp; k++) state[size_t(1 + m.nglbv + k)] = d3fixture::F(293.15);
  d3fixture::Append(words, state);
  return words;
}

}  // namespace

TEST(ConstantFieldPicture, TheModelIsDrawnInTheBandThatHoldsTheValue)
{
  apptest::ScratchFolder folder;
  {
    std::ofstream(folder.File("one.kxf")) << OneQuadOfOneTemperature();
  }
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"),
                                   d3fixture::Bytes(PlateAtOneTemperature(), 0, false)));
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
    // The model's pixels, lit: brought to full brightness they are one of the two middle
    // bands (the value is their shared bound).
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
