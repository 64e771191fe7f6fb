// The mirror handler's plane previews: drawn by the frame once its passes are done, in
// each plane's colour around the frame's box, and not at all when the drawing was
// aborted or no preview is switched on.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "FrameDrawTestSupport.h"
#include "KxMirrorHandler.h"
#include "KxPlane.h"

namespace {

class KxMirrorHandlerDrawFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_scene.Attach());
    // A black part square of 4 x 4 at z = -5.
    fdtest::LogPart* part = m_scene.AddPart("P");
    fdtest::SetSquares(*part, -2, -2, 2, 2, {-5.0f});
    part->fill = true;
    part->color[0] = 0;
    part->color[1] = 0;
    part->color[2] = 0;
    m_scene.frame->UpdateBoundingBox(true);
    glEnable(GL_DEPTH_TEST);
  }
  KxMirrorHandler& Mirror() { return *m_scene.fs->GetMirrorHandler(); }
  // Colour at model point (x, y) after drawing.
  std::vector<int> At(float x, float y)
  {
    const std::vector<uint8_t> rgba = m_scene.Read();
    const uint8_t* p = fdtest::Scene::At(rgba, x, y);
    return {p[0], p[1], p[2]};
  }
  void Clear()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  fdtest::Scene m_scene;
};

}  // namespace

TEST_F(KxMirrorHandlerDrawFixture, ShownPlanesAreDrawnAfterThePasses)
{
  // Plane 1 is z = -4.5, plane 2 z = -4, both in front of the part and facing the eye; the
  // square preview has the side of the box's diagonal (about 5.7), so (2.5, 2.5) is
  // covered and (6, 6) is not.
  Mirror().SetPlane(1, KxPlane(0, 0, 1, 4.5f));
  Mirror().SetPlane(2, KxPlane(0, 0, 1, 4));
  struct Case {
    bool plane1, plane2;
    bool mirroring;
    int abortAt;
    bool red, blue;
  };
  const Case cases[] = {
      {false, false, false, 0, false, false}, {true, false, false, 0, true, false},
      {false, true, false, 0, false, true},   {true, false, true, 0, true, false},
      {true, true, false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.plane1) + std::to_string(c.plane2) + std::to_string(c.mirroring) +
                 " abort " + std::to_string(c.abortAt));
    Mirror().SetShowPlane(1, c.plane1);
    Mirror().SetShowPlane(2, c.plane2);
    Mirror().SetMirroringEnabled(c.mirroring);
    m_scene.links.abortAt = c.abortAt;
    m_scene.links.queries = 0;
    Clear();
    EXPECT_EQ(c.abortAt == 0, m_scene.Draw(c.abortAt > 0));
    const std::vector<int> inside = At(1.0f, 1.0f), corner = At(2.5f, 2.5f), outside = At(6, 6);
    EXPECT_EQ(c.red, inside[0] > 0 && inside[1] == 0) << inside[0];
    EXPECT_EQ(c.blue, inside[2] > 0 && inside[1] == 0) << inside[2];
    // The preview reaches beyond the part, but not beyond its own square.
    EXPECT_EQ(c.red || c.blue, corner[0] + corner[2] > 0);
    EXPECT_EQ(std::vector<int>({0, 0, 0}), outside);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  }
}

// Half a model (or a quarter with a master plane) mirrored fills exactly the pixels of the
// whole model, with back faces culled: every mirrored copy is drawn with its front face
// reversed, so none of them is culled away.
TEST_F(KxMirrorHandlerDrawFixture, MirroredPartFillsThePixelsOfTheWholeModel)
{
  fdtest::LogPart* part = static_cast<fdtest::LogPart*>(m_scene.frame->GetPart(0));
  part->color[0] = 255;
  const auto image = [this, part](float x0, float y0, float x1, float y1, bool mirroring) {
    fdtest::SetSquares(*part, x0, y0, x1, y1, {-5.0f});
    m_scene.frame->UpdateBoundingBox(true);
    Mirror().SetMirroringEnabled(mirroring);
    Clear();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    EXPECT_TRUE(m_scene.Draw());
    glDisable(GL_CULL_FACE);
    return m_scene.Read();
  };
  const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
    return n;
  };
  const std::vector<uint8_t> whole = image(-4, -3, 4, 3, false);
  ASSERT_EQ(255, fdtest::Scene::At(whole, -3.5f, -2.5f)[0]);

  struct Case {
    const char* what;
    KxPlane plane1, master;
    float x0, y0;
  };
  const Case cases[] = {
      {"half through x = 0", {1, 0, 0, 0}, {}, 0, -3},
      {"half through -2x = 0", {-2, 0, 0, 0}, {}, 0, -3},
      {"quarter through x = 0 and the master plane y = 0", {1, 0, 0, 0}, {0, 1, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mirror().SetPlane(1, c.plane1);
    Mirror().SetMasterPlane(c.master);
    ASSERT_TRUE(Mirror().SetNumPasses(1));
    EXPECT_NE(0u, differing(whole, image(c.x0, c.y0, 4, 3, false)));
    EXPECT_EQ(0u, differing(whole, image(c.x0, c.y0, 4, 3, true)));
  }
}
