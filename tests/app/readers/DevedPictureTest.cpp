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

TEST(DevedPicture, RunShowsItsFringesInTheMiddle)
{
  // One increment makes a frame set of a single frame, which must draw as well.
  for (int increments : {1, 2}) {
    SCOPED_TRACE(increments);
    apptest::ScratchFolder folder;
    const std::string data = ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\n.FIN OBJETS\n";
    ASSERT_TRUE(testfiles::WriteBytes(folder.File("run.don"), data.data(), data.size()));
    for (int s = 1; s <= increments; s++) {
      const devedfixture::Mesh mesh = devedfixture::Billet(0.1f * float(s - 1));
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
