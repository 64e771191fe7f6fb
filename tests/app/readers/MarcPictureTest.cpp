// Marc post files on the whole road to a picture: the program itself, without a
// display, runs a command file that adds a post file as a database (read by the kit's
// post-file library behind the Marc reader) and writes the picture with a fringe.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdio>
#include <string>

#include "fekit/MarcPostFixture.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

namespace {

// A plate of six by two quadrilaterals whose nodal temperature rises from 0 at the
// left edge to 60 at the right.
std::string MarcPlate(const kittest::MarcForm& form)
{
  kittest::MarcPost m(form);
  m.Block(50100, "title");
  m.Text("plate", 70);
  kittest::MarcControl ctl;
  ctl.nodes = 21;
  ctl.elements = 12;
  ctl.maxnodes = 4;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50700, "elements");
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 6; ++i) {
      const int n = j * 7 + i + 1;
      m.Ints({j * 6 + i + 1, 75, 0, n, n + 1, n + 8, n + 7});
    }
  m.Block(50800, "nodes");
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 6; ++i) {
      m.Ints({j * 7 + i + 1});
      m.Floats({float(i), float(j), 0});
    }
  kittest::MarcFirstIncrement(m, "heat up", 1, 1);
  m.Block(52400, "nodal results");
  m.Ints({1, 0});
  m.Text("Temperature", 48);
  std::vector<int> w(12, 0);
  w[0] = 14;
  w[3] = 1;
  w[6] = -1;
  m.Ints(w);
  std::vector<float> t;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 6; ++i) t.push_back(10.f * float(i));
  m.Floats(t);
  m.Block(53000, "tail");
  m.Ints({0});
  return m.Bytes();
}

}  // namespace

TEST(MarcPicture, CommandFileDrawsTheTemperatureFringeOfAPostFile)
{
  const char* const names[] = {"plate.t16", "plate.t19"};
  apptest::ScratchFolder folder;
  // One run draws each file's fringe, then its plate without it, each in a project of its own.
  std::string lines = "suppresserrordialog on\n";
  for (const std::string name : names) {
    const bool formatted = name.find(".t19") != std::string::npos;
    {
      std::FILE* f = std::fopen(folder.File(name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      const std::string bytes = MarcPlate(kittest::MarcForms()[formatted ? 0 : 4]);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    lines += apptest::ShowInNewProject(name) +
             "result fringes \"Temperature\"\nexport image save " + name +
             ".png, png, 800, 600\nresult fringes none\nexport image save " + name +
             "-plain.png, png, 800, 600\n";
  }
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(apptest::Has(run.out, "Database set to \"" + name + "\" for selected case"))
        << run.out;
    const QImage picture = apptest::SavedPicture(folder, (name + ".png").c_str());
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    const QRect plate = apptest::BoxOtherThan(picture, picture.pixelColor(picture.width() - 1, 0),
                                              QRect(150, 120, 470, 360));
    ASSERT_FALSE(plate.isNull()) << run.out;
    EXPECT_NEAR(plate.width(), 3.0 * plate.height(), 0.2 * plate.width());
    EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 100, 480, plate), 6) << run.out;

    const QImage without = apptest::SavedPicture(folder, (name + "-plain.png").c_str());
    ASSERT_EQ(QSize(800, 600), without.size()) << run.out << run.err;
    EXPECT_GT(apptest::DifferingPixels(picture, without, plate),
              plate.width() * plate.height() / 2);
  }
  EXPECT_EQ(2, apptest::Count(run.out, "Selected scalar \"Temperature\"")) << run.out;
}
