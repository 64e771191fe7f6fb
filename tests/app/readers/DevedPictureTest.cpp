// A Deved run on the whole road to a picture, off screen: opened through the data
// manager from its data file, its frames generated with the node temperature as fringes,
// the view fitted and drawn. The billet, a row of three cubes cut into tetrahedra, shows
// up in fringe colours around the middle, whether the run has one increment or two.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DevedFixtureWriter.h"
#include "FileBytes.h"
#include "ReaderPictureSupport.h"
#include "pyxantapi/PngTestSupport.h"

namespace {

// Three unit cubes along x, each cut into six tetrahedra around its diagonal, all of
// positive volume; node numbers count from 1.
devedfixture::Mesh DevedPictureBillet(float lift)
{
  constexpr int nx = 3;
  auto node = [](int i, int j, int k) { return i + (nx + 1) * (j + 2 * k) + 1; };
  devedfixture::Mesh mesh;
  for (int k = 0; k <= 1; k++)
    for (int j = 0; j <= 1; j++)
      for (int i = 0; i <= nx; i++)
        mesh.xyz.insert(mesh.xyz.end(), {double(i), double(j), double(k + lift)});
  const int axes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  for (int c = 0; c < nx; c++)
    for (const auto& order : axes) {
      int p[3] = {c, 0, 0};
      std::vector<int> tet = {node(p[0], p[1], p[2])};
      std::vector<std::vector<double>> at = {{double(p[0]), double(p[1]), double(p[2])}};
      for (int step : {order[0], order[1], 3 - order[0] - order[1]}) {
        p[step]++;
        tet.push_back(node(p[0], p[1], p[2]));
        at.push_back({double(p[0]), double(p[1]), double(p[2])});
      }
      double e[3][3];
      for (int r = 0; r < 3; r++)
        for (int s = 0; s < 3; s++) e[r][s] = at[size_t(r) + 1][size_t(s)] - at[0][size_t(s)];
      const double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                            e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                            e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
      if (volume < 0) std::swap(tet[2], tet[3]);
      mesh.volume.insert(mesh.volume.end(), tet.begin(), tet.end());
    }
  return mesh;
}

}  // namespace

TEST(DevedPicture, RunShowsItsFringesInTheMiddle)
{
  // One increment makes a frame set of a single frame, which must draw as well.
  for (int increments : {1, 2}) {
    SCOPED_TRACE(increments);
    apptest::ScratchFolder folder;
    const std::string data = ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\n.FIN OBJETS\n";
    ASSERT_TRUE(testfiles::WriteBytes(folder.File("run.don"), data.data(), data.size()));
    for (int s = 1; s <= increments; s++) {
      const devedfixture::Mesh mesh = DevedPictureBillet(0.1f * float(s - 1));
      std::vector<float> temperature;
      for (size_t n = 0; n < mesh.xyz.size() / 3; n++)
        temperature.push_back(float(mesh.xyz[3 * n]) * float(s));
      devedfixture::Writer w;
      w.Block(".COMMENT", "V=1", "t = " + std::to_string(s) + " / increment");
      w.Block(".VALNOE",
              "NOM=Temperature,TYPE=RE4,NBVAL=" + std::to_string(temperature.size()) + ",UNIT=K",
              w.Floats(temperature));
      const std::string bytes = devedfixture::IncrementFile(false, mesh, w.Bytes());
      ASSERT_TRUE(testfiles::WriteBytes(folder.File("pa" + std::to_string(s) + ".fg3"),
                                        bytes.data(), bytes.size()));
    }
    KxIntArray states;
    for (int s = 0; s < increments; s++) states.Add(s);
    std::vector<uint8_t> rgba;
    // Model 0 is the billet's geometry; the dies, when there are any, come after it.
    readerpicture::DrawTemperature(folder.File("run.don"), states, KxIntArray(0), 1, &rgba,
                                   u"Temperature [node]");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Three cubes in a row: wider than high.
    readerpicture::ExpectWideFringeInTheMiddle(
        rgba, "DevedPicture" + std::to_string(increments) + ".png");
  }
}
