// 3D vector arrows: the shared unit-arrow mesh of every style, arrows placed and scaled
// along their vectors in each draw mode, one mesh for many arrows, and the GL state left
// as it was found.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "KxVectorDrawer.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

class KxVectorDrawerArrowMeshTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.Attach(64, 64));
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Draws the vectors from their anchors in red on black and returns the box of what was
  // drawn.
  pxtest::PixelBox DrawArrows(KxVectorDrawer& d, int mode, const KxVector& anchor,
                              const KxVector& v)
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 0, 0);
    EXPECT_TRUE(d.Begin(fx.DC(), mode));
    d.DrawVector(fx.DC(), anchor, v);
    d.End(fx.DC());
    const uint8_t black[3] = {0, 0, 0};
    return pxtest::GLTestContext::NonBackgroundBox(fx.GL().ReadPixels(), 64, 64, black);
  }
  pxtest::DrawContextFixture fx;
};

TEST_F(KxVectorDrawerArrowMeshTest, UnitArrowOfEveryStyle)
{
  const float r = 0.05f, R = 0.1f, h = 0.2f;
  struct Case {
    int style;
    int vertices, triangles;
    float zMin, zMax, radius;
  } cases[] = {
      {0, 82, 80, 0, 1, r},
      {1, 103, 100, 0, 1, R},
      {2, 122, 120, 0, 1, R},
      {3, 145, 140, 0, 1, R},
      {101, 124, 120, -0.5f, 0.5f, R},
      {102, 162, 160, -0.5f, 0.5f, R},
      {103, 208, 200, -0.5f, 0.5f, R},
      {104, 82, 80, -0.5f, 0.5f, r},
      {105, 82, 80, -0.5f, 0.5f, R},
  };
  KxVectorDrawer d(199, "VD_NORM_199");
  d.SetThreeDimensional(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    d.SetArrowGeometry(r, c.style, R, h);
    ASSERT_TRUE(d.Begin(fx.DC(), KX_VD_IMMEDIATE));
    d.End(fx.DC());
    EXPECT_TRUE(d.GetBuiltArrowGeometry() == d.GetArrowGeometry());
    const KxVectorArray& p = d.GetMeshVertices();
    const KxVectorArray& n = d.GetMeshNormals();
    const KxIntArray& t = d.GetMeshTriangles();
    ASSERT_EQ(c.vertices, p.GetCount());
    ASSERT_EQ(c.vertices, n.GetCount());
    ASSERT_EQ(3 * c.triangles, t.GetCount());
    float zMin = 1e9f, zMax = -1e9f, radius = 0;
    for (int i = 0; i < p.GetCount(); i++) {
      zMin = std::fmin(zMin, p[i].z);
      zMax = std::fmax(zMax, p[i].z);
      radius = std::fmax(radius, std::hypot(p[i].x, p[i].y));
      // Outward: no normal turns towards the axis; the flat ends face away from the
      // arrow's middle.
      EXPECT_GE(n[i].x * p[i].x + n[i].y * p[i].y, -1e-3f) << i;
      if (std::fabs(n[i].z) > 0.99f && std::fabs(p[i].z - c.zMin) < 1e-5f)
        EXPECT_LT(n[i].z, 0) << i;
      if (std::fabs(n[i].z) > 0.99f && std::fabs(p[i].z - c.zMax) < 1e-5f)
        EXPECT_GT(n[i].z, 0) << i;
    }
    EXPECT_NEAR(c.zMin, zMin, 1e-5f);
    EXPECT_NEAR(c.zMax, zMax, 1e-5f);
    EXPECT_NEAR(c.radius, radius, 1e-5f);
    // Each triangle's winding agrees with its corners' normals.
    for (int k = 0; k < t.GetCount(); k += 3) {
      const KxVector& a = p[t[k]];
      const KxVector face = (p[t[k + 1]] - a).Cross(p[t[k + 2]] - a);
      if (face.Length() < 1e-9f) continue;
      const KxVector corners = n[t[k]] + n[t[k + 1]] + n[t[k + 2]];
      EXPECT_GT(face.Dot(corners), 0.0f) << "triangle " << k / 3;
    }
  }
}

TEST_F(KxVectorDrawerArrowMeshTest, ArrowsRunAlongTheirVectorsInEveryDrawMode)
{
  KxVectorDrawer d(199, "VD_NORM_199");
  d.ConfigureStyle(true, 1, true, 1.0f, 1, fx.DC());
  // Shaft radius 0.05 and a head of radius 0.1, length 0.2: scaled by a length of 40
  // that is a shaft 4 pixels thick and a head 8 pixels wide over the last 8 pixels.
  d.SetArrowGeometry(0.05f, 1, 0.1f, 0.2f);
  for (int mode : {KX_VD_IMMEDIATE, KX_VD_VERTEX_ARRAYS, KX_VD_BUFFERS}) {
    SCOPED_TRACE(mode);
    const pxtest::PixelBox all = DrawArrows(d, mode, KxVector(10, 32, 0), KxVector(40, 0, 0));
    EXPECT_EQ(mode, d.GetDrawMode());
    EXPECT_NEAR(10, all.x0, 1);
    EXPECT_NEAR(49, all.x1, 1);
    EXPECT_NEAR(28, all.y0, 1);
    EXPECT_NEAR(35, all.y1, 1);
    // The wide part is the head, at the tip.
    const uint8_t black[3] = {0, 0, 0};
    const pxtest::PixelBox low = pxtest::GLTestContext::NonBackgroundBox(
        fx.GL().ReadPixels(), 64, 29, black);  // rows below the shaft
    ASSERT_FALSE(low.Empty());
    EXPECT_GE(low.x0, 41);
    EXPECT_EQ(1, d.GetNumArrowsDrawn());
  }
}

TEST_F(KxVectorDrawerArrowMeshTest, VectorsAlongMinusZUseTheHalfTurn)
{
  // Seen with z running to the left: a vector along -z points left from its anchor.
  KxVectorDrawer d(199, "VD_NORM_199");
  d.ConfigureStyle(true, 1, true, 1.0f, 1, fx.DC());
  d.SetArrowGeometry(0.05f, 1, 0.1f, 0.2f);
  glRotatef(90, 0, 1, 0);  // world z becomes screen x
  for (const KxVector v :
       {KxVector(0, 0, -40), KxVector(1e-6f, 0, -40), KxVector(0, 1e-12f, -40)}) {
    SCOPED_TRACE(v.x + v.y);
    const pxtest::PixelBox all = DrawArrows(d, KX_VD_VERTEX_ARRAYS, KxVector(0, 32, 50), v);
    EXPECT_NEAR(10, all.x0, 1);
    EXPECT_NEAR(49, all.x1, 1);
    EXPECT_NEAR(28, all.y0, 1);
    EXPECT_NEAR(35, all.y1, 1);
    const uint8_t black[3] = {0, 0, 0};
    const pxtest::PixelBox low =
        pxtest::GLTestContext::NonBackgroundBox(fx.GL().ReadPixels(), 64, 29, black);
    ASSERT_FALSE(low.Empty());
    EXPECT_LE(low.x1, 18);  // the head is at the left end
  }
}

TEST_F(KxVectorDrawerArrowMeshTest, OneMeshForManyArrowsRebuiltOnlyWhenTheGeometryChanges)
{
  KxVectorDrawer d(199, "VD_NORM_199");
  d.ConfigureStyle(true, 1, true, 1.0f, 1, fx.DC());
  for (int frame = 0; frame < 3; frame++) {
    ASSERT_TRUE(d.Begin(fx.DC()));
    for (int i = 0; i < 50; i++)
      d.DrawVector(fx.DC(), KxVector(float(i), 10, 0), KxVector(5, 5, 0));
    d.End(fx.DC());
    EXPECT_EQ(50, d.GetNumArrowsDrawn());
  }
  EXPECT_EQ(1, d.GetNumMeshBuilds());
  const int vertices = d.GetMeshVertices().GetCount();

  // Arrow changes are ignored while drawing, then rebuild the mesh once.
  ASSERT_TRUE(d.Begin(fx.DC()));
  d.SetArrowGeometry(0.05f, 0, 0.1f, 0.2f);
  d.End(fx.DC());
  EXPECT_EQ(1, d.GetNumMeshBuilds());
  d.SetArrowGeometry(0.05f, 0, 0.1f, 0.2f);
  ASSERT_TRUE(d.Begin(fx.DC()));
  d.End(fx.DC());
  ASSERT_TRUE(d.Begin(fx.DC()));
  d.End(fx.DC());
  EXPECT_EQ(2, d.GetNumMeshBuilds());
  EXPECT_NE(vertices, d.GetMeshVertices().GetCount());

  // Flat arrows need no mesh; lost buffers are uploaded again and draw the same.
  d.SetThreeDimensional(false);
  ASSERT_TRUE(d.Begin(fx.DC()));
  d.End(fx.DC());
  EXPECT_EQ(2, d.GetNumMeshBuilds());
  d.SetThreeDimensional(true);
  d.SetArrowGeometry(0.05f, 1, 0.1f, 0.2f);
  const pxtest::PixelBox before = DrawArrows(d, 0, KxVector(10, 32, 0), KxVector(40, 0, 0));
  d.ReleaseResources(fx.DC());
  const pxtest::PixelBox after = DrawArrows(d, 0, KxVector(10, 32, 0), KxVector(40, 0, 0));
  EXPECT_EQ(KX_VD_BUFFERS, d.GetDrawMode());
  EXPECT_EQ(before.x0, after.x0);
  EXPECT_EQ(before.x1, after.x1);
  EXPECT_EQ(before.y0, after.y0);
  EXPECT_EQ(before.y1, after.y1);
  EXPECT_EQ(3, d.GetNumMeshBuilds());
}

TEST_F(KxVectorDrawerArrowMeshTest, EndRestoresTheStatesBeginChanged)
{
  KxVectorDrawer d(199, "VD_NORM_199");
  d.ConfigureStyle(true, 1, true, 1.0f, 1, fx.DC());
  for (int mode : {KX_VD_IMMEDIATE, KX_VD_VERTEX_ARRAYS, KX_VD_BUFFERS}) {
    SCOPED_TRACE(mode);
    fx.DC().SetTwoSidedLighting(true);
    fx.DC().SetNormalize(false);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    ASSERT_TRUE(d.Begin(fx.DC(), mode));
    EXPECT_EQ(0, fx.DC().GetSwitchState(KX_DS_TWO_SIDED_LIGHTING));
    EXPECT_EQ(1, fx.DC().GetSwitchState(KX_DS_NORMALIZE));
    d.DrawVector(fx.DC(), KxVector(5, 5, 0), KxVector(0, 10, 0));
    d.DrawVector(fx.DC(), KxVector(5, 5, 0), KxVector(0, 0, 0));  // null vector
    d.End(fx.DC());
    EXPECT_EQ(1, fx.DC().GetSwitchState(KX_DS_TWO_SIDED_LIGHTING));
    EXPECT_EQ(0, fx.DC().GetSwitchState(KX_DS_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLint binding = -1, elements = -1, depthAfter = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &binding);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(0, binding);
    EXPECT_EQ(0, elements);
    EXPECT_EQ(depthBefore, depthAfter);
    for (int i = 0; i < 16; i++) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(1, d.GetNumNullVectors());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  }
}

}  // namespace
