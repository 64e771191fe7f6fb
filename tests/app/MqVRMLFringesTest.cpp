// The VRML file of a case showing fringes: with textures the legend's ramp and one texture
// coordinate per node, without them one colour per node, and without fringes the plain
// material only.
#include <gtest/gtest.h>

#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxColorLegend.h"
#include "KxFrame.h"
#include "KxVRMLExport.h"
#include "MqGlobals.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

int VRMLCount(const std::string& text, const std::string& part)
{
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The lines between "name [" and the next "]".
std::string VRMLBlock(const std::string& text, const std::string& name, size_t from = 0)
{
  const size_t start = text.find(name + " [", from);
  if (start == std::string::npos) return std::string();
  const size_t end = text.find(']', start);
  return text.substr(start, end - start);
}

class VRMLFringesTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("plate.kxf"), apptest::TwoPartKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
    ASSERT_EQ(256, Run("case database plate.kxf"));
  }
  void TearDown() override { App()->CloseProject(); }
  std::string Write(bool textures)
  {
    MqView* view = MqGetActiveView();
    EXPECT_TRUE(view && view->GetCurrentFrame());
    KxVRMLExport writer;
    writer.SetUseTextures(textures);
    const std::string path = m_folder.File(textures ? "tex.wrl" : "colours.wrl");
    EXPECT_TRUE(writer.Export(view ? view->GetCurrentFrame() : nullptr, apptest::Kx(path)));
    return apptest::ReadBytes(path);
  }
  apptest::ScratchFolder m_folder;
};

}  // namespace

TEST_F(VRMLFringesTest, FringesGoAsTheRampTextureOrAsVertexColours)
{
  const std::string plain = Write(true);
  EXPECT_EQ(2, VRMLCount(plain, "Shape {")) << plain;
  EXPECT_EQ(0, VRMLCount(plain, "PixelTexture")) << plain;
  EXPECT_EQ(0, VRMLCount(plain, "color Color")) << plain;

  const int code = Run("result fringes Temperature");
  ASSERT_TRUE(code == 256 || code == 257) << code;
  const std::string textured = Write(true);
  EXPECT_EQ(2, VRMLCount(textured, "PixelTexture {")) << textured;
  EXPECT_EQ(2, VRMLCount(textured, "texCoord TextureCoordinate {")) << textured;
  EXPECT_EQ(0, VRMLCount(textured, "color Color")) << textured;
  // The plate's six nodes get six coordinates along the ramp, growing with the
  // temperature (0 at node 1, 5 at node 6); t stays in the ramp's row.
  const std::string coordinates = VRMLBlock(textured, "point", textured.find("texCoord"));
  EXPECT_EQ(6, VRMLCount(coordinates, " 0.5,")) << coordinates;
  const size_t firstAt = coordinates.find('\n') + 1;
  const double lowest = std::stod(coordinates.substr(firstAt));
  const double highest = std::stod(coordinates.substr(coordinates.rfind(" 0.5,") - 12));
  EXPECT_LT(lowest, highest) << coordinates;
  const std::string image = textured.substr(textured.find("image "), 40);
  EXPECT_NE(std::string::npos, image.find(" 1 3")) << image;

  const std::string coloured = Write(false);
  EXPECT_EQ(0, VRMLCount(coloured, "PixelTexture")) << coloured;
  EXPECT_EQ(2, VRMLCount(coloured, "colorPerVertex TRUE")) << coloured;
  // The first and the last node of the plate lie at the two ends of the scale: their
  // colours differ.
  const std::string colours = VRMLBlock(coloured, "color");
  ASSERT_EQ(6, VRMLCount(colours, ",\n")) << colours;
  const size_t first = colours.find('\n') + 1;
  const std::string firstColour = colours.substr(first, colours.find('\n', first) - first);
  const size_t lastStart = colours.rfind('\n', colours.size() - 2) + 1;
  EXPECT_NE(firstColour, colours.substr(lastStart)) << colours;
}
