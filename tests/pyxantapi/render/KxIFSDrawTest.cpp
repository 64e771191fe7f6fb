// Face-set drawing on an off-screen context: the outer surface of a 2 x 2 x 2 block of
// hexahedra (four quadrilaterals per side), sorted by size, with normals, seen
// orthographically onto its +z side.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxRenderSettings.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

const int kFaceSetViewSize = 96;
// The block spans -1..1; the window -1.5..1.5, so the +z side covers pixels 16..80.
const float kHalfWindow = 1.5f;

int Pixel(float model)
{
  return int((model + kHalfWindow) / (2 * kHalfWindow) * kFaceSetViewSize);
}

class KxIFSDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Create(kFaceSetViewSize, kFaceSetViewSize));
    m_gl.Context().SetAutoDelete(false);
    m_dc.SetRenderContext(&m_gl.Context());
    ASSERT_TRUE(m_dc.MakeCurrent());
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kFaceSetViewSize, kFaceSetViewSize, 1));
    ASSERT_TRUE(m_dc.SetProjection(
        -10, 10, false, KxRect(-kHalfWindow, -kHalfWindow, kHalfWindow, kHalfWindow), 1));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_dc.CaptureMatrices();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_dc.SetDither(false);
    m_dc.SetLighting(false);
    m_dc.SetTexturing(false);
    m_dc.SetDepthTest(true);
    m_dc.SetDepthFunc(GL_LESS);
    BuildBlock();
  }
  void TearDown() override { m_dc.SetRenderContext(nullptr); }

  // Nodes on a 3 x 3 x 3 grid over -1..1; the hexahedron (i, j, k) owns, on each side of
  // the block it touches, the quadrilateral of its own face there.
  void BuildBlock()
  {
    auto id = [](int i, int j, int k) { return (k * 3 + j) * 3 + i; };
    for (int k = 0; k < 3; k++)
      for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++)
          m_nodes->AddNode(KxVector(float(i - 1), float(j - 1), float(k - 1)));
    m_display->SetNodes(m_nodes.get());
    std::vector<std::vector<int>> quads;
    std::vector<int> elements, faces;
    for (int a = 0; a < 2; a++)
      for (int b = 0; b < 2; b++) {
        auto hex = [](int i, int j, int k) { return (k * 2 + j) * 2 + i; };
        // -z and +z sides (faces 0 and 1), then -y/+y (2, 4) and -x/+x (5, 3).
        quads.push_back({id(a, b, 0), id(a, b + 1, 0), id(a + 1, b + 1, 0), id(a + 1, b, 0)});
        elements.push_back(hex(a, b, 0)), faces.push_back(0);
        quads.push_back({id(a, b, 2), id(a + 1, b, 2), id(a + 1, b + 1, 2), id(a, b + 1, 2)});
        elements.push_back(hex(a, b, 1)), faces.push_back(1);
        quads.push_back({id(a, 0, b), id(a + 1, 0, b), id(a + 1, 0, b + 1), id(a, 0, b + 1)});
        elements.push_back(hex(a, 0, b)), faces.push_back(2);
        quads.push_back({id(a, 2, b), id(a, 2, b + 1), id(a + 1, 2, b + 1), id(a + 1, 2, b)});
        elements.push_back(hex(a, 1, b)), faces.push_back(4);
        quads.push_back({id(0, a, b), id(0, a, b + 1), id(0, a + 1, b + 1), id(0, a + 1, b)});
        elements.push_back(hex(0, a, b)), faces.push_back(5);
        quads.push_back({id(2, a, b), id(2, a + 1, b), id(2, a + 1, b + 1), id(2, a, b + 1)});
        elements.push_back(hex(1, a, b)), faces.push_back(3);
      }
    KxIFS& ifs = *m_part->GetIFS();
    ASSERT_TRUE(ifs.Allocate(24, 96, true, 8, true, false, false));
    const unsigned char local[4] = {0, 1, 2, 3};
    for (size_t q = 0; q < quads.size(); q++) {
      ifs.AddPolygon(quads[q].data(), local, 4, elements[q], faces[q]);
      if (quads[q][0] >= 18 && quads[q][1] >= 18 && quads[q][2] >= 18) m_top.push_back(int(q));
    }
    ifs.SetConstNumPolygonNodes(255);
    ASSERT_TRUE(ifs.SortPolygonsBySize(true));
    ASSERT_TRUE(ifs.HasPolygonSizeGroups());
    ASSERT_TRUE(ifs.ComputeNormals(m_display.get(), 3.4e38f));
    ASSERT_EQ(4u, m_top.size());
  }

  std::vector<uint8_t> Read()
  {
    std::vector<uint8_t> rgba = m_gl.ReadPixels();
    return rgba;
  }
  const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y) const
  {
    return pxtest::GLTestContext::Pixel(rgba, kFaceSetViewSize, x, y);
  }
  bool Is(const std::vector<uint8_t>& rgba, int x, int y, int r, int g, int b) const
  {
    const uint8_t* p = At(rgba, x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
  // Whether the colour occurs within two pixels of (x, y).
  bool Near(const std::vector<uint8_t>& rgba, int x, int y, int r, int g, int b) const
  {
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -2; dx <= 2; dx++)
        if (Is(rgba, x + dx, y + dy, r, g, b)) return true;
    return false;
  }

  pxtest::GLTestContext m_gl;
  KxDrawContext m_dc;
  KxRenderSettings m_settings;
  KxRefPtr<KxNodes> m_nodes{new KxNodes};
  KxRefPtr<KxDisplayNodes> m_display{new KxDisplayNodes};
  KxRefPtr<KxPartIFS> m_part{new KxPartIFS};
  std::vector<int> m_top;  // the four quadrilaterals of the +z side
};

TEST_F(KxIFSDrawTest, SideFilledBackgroundAround)
{
  glColor3ub(255, 255, 255);
  m_part->GetIFS()->DrawGrouped(m_dc, m_settings, *m_display, true, true, false, nullptr);
  std::vector<uint8_t> rgba = Read();
  const uint8_t black[3] = {0, 0, 0};
  pxtest::PixelBox box =
      pxtest::GLTestContext::NonBackgroundBox(rgba, kFaceSetViewSize, kFaceSetViewSize, black);
  EXPECT_NEAR(Pixel(-1), box.x0, 1);
  EXPECT_NEAR(Pixel(1) - 1, box.x1, 1);
  EXPECT_NEAR(Pixel(-1), box.y0, 1);
  EXPECT_NEAR(Pixel(1) - 1, box.y1, 1);
  for (int x : {Pixel(-0.9f), Pixel(0), Pixel(0.9f)})
    for (int y : {Pixel(-0.9f), Pixel(0.3f), Pixel(0.9f)})
      EXPECT_TRUE(Is(rgba, x, y, 255, 255, 255));
  EXPECT_TRUE(Is(rgba, 3, 3, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, kFaceSetViewSize - 4, kFaceSetViewSize / 2, 0, 0, 0));
}

// Lit from the side, so the shade depends on the normal that reaches GL.
TEST_F(KxIFSDrawTest, ByteAndFloatNormalsAgree)
{
  m_dc.SetLighting(true);
  glEnable(GL_LIGHT0);
  const GLfloat direction[4] = {0.6f, 0.0f, 0.8f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  int shade[2][3];
  for (int bytes = 0; bytes < 2; bytes++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_settings.SetByteNormals(bytes == 1);
    m_part->GetIFS()->DrawGrouped(m_dc, m_settings, *m_display, true, true, false, nullptr);
    std::vector<uint8_t> rgba = Read();
    const uint8_t* p = At(rgba, Pixel(0.5f), Pixel(0.5f));
    for (int k = 0; k < 3; k++) shade[bytes][k] = p[k];
  }
  EXPECT_GT(shade[0][0], 60);
  for (int k = 0; k < 3; k++) EXPECT_LE(std::abs(shade[0][k] - shade[1][k]), 3) << k;
  glDisable(GL_LIGHT0);
}

TEST_F(KxIFSDrawTest, InnerElementEdgesInMeshModeOnly)
{
  ASSERT_TRUE(m_part->UpdateEdgeTypes(*m_display, 60 * 3.14159265f / 180, nullptr, 0));
  for (int outline = 0; outline < 2; outline++) {
    SCOPED_TRACE(outline);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(0, 0, 255);
    m_part->GetIFS()->DrawGrouped(m_dc, m_settings, *m_display, true, true, false, nullptr);
    glColor3ub(255, 0, 0);
    m_part->DrawEdges(m_dc, *m_nodes, outline == 1);
    std::vector<uint8_t> rgba = Read();
    // The lines between the four quadrilaterals of the side: x = 0 and y = 0.
    EXPECT_EQ(outline == 0, Near(rgba, Pixel(0), Pixel(-0.5f), 255, 0, 0));
    EXPECT_EQ(outline == 0, Near(rgba, Pixel(0.5f), Pixel(0), 255, 0, 0));
    // The block's own edge at x = 1 is an outline (90 degrees) and a mesh line.
    EXPECT_TRUE(Near(rgba, Pixel(1) - 1, Pixel(0.5f), 255, 0, 0));
    EXPECT_TRUE(Is(rgba, Pixel(0.5f), Pixel(0.5f), 0, 0, 255));
  }
}

TEST_F(KxIFSDrawTest, ColoursPerPolygonAndAPlainFlaggedPolygon)
{
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  ASSERT_TRUE(legend.SetNumLevelColors(5));
  const unsigned char colours[5][3] = {
      {40, 40, 40}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (unsigned short c = 0; c < 5; c++) legend.SetCodeColor(c, colours[c], 0.2f * c);
  std::vector<unsigned short> codes(24, 0);
  std::vector<KxVector> centres;
  const KxIFS& ifs = *m_part->GetIFS();
  for (int q = 0; q < ifs.GetNumPolygons(); q++) {
    const int* n = ifs.GetPolygonNodes(q);
    if (n[0] < 18 || n[1] < 18 || n[2] < 18) continue;
    KxVector c;
    for (int k = 0; k < 4; k++) c += (*m_nodes->GetCoordinates())[n[k]];
    centres.push_back(c * 0.25f);
    codes[size_t(q)] = static_cast<unsigned short>(centres.size());
  }
  ASSERT_EQ(4u, centres.size());
  // The polygon of code 1 is flagged 2: drawn by the plain drawing, not by the coloured.
  KxUbyteArray flags;
  for (int q = 0; q < 24; q++) flags.Add(codes[size_t(q)] == 1 ? 2 : 0);

  glColor3ub(255, 255, 255);
  ifs.DrawGrouped(m_dc, m_settings, *m_display, true, false, false, &flags);
  // Over the plain pass at the same depth; the hidden sides stay hidden.
  m_dc.SetDepthFunc(GL_LEQUAL);
  ifs.DrawColoredGrouped(m_dc, m_settings, *m_display, legend, codes.data(),
                         KX_IFS_VALUES_PER_POLYGON, true, false, false, &flags);
  std::vector<uint8_t> rgba = Read();
  for (size_t k = 0; k < centres.size(); k++) {
    SCOPED_TRACE(k);
    const int x = Pixel(centres[k].x), y = Pixel(centres[k].y);
    const uint8_t* p = At(rgba, x, y);
    if (k == 0)
      EXPECT_TRUE(Is(rgba, x, y, 255, 255, 255))
          << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    else
      EXPECT_TRUE(Is(rgba, x, y, colours[k + 1][0], colours[k + 1][1], colours[k + 1][2]));
  }
}

TEST_F(KxIFSDrawTest, LegendTextureCoordinates)
{
  KxColorLegend legend;
  ASSERT_TRUE(legend.SetNumLevelColors(3));
  const unsigned char grey[3] = {1, 2, 3};
  legend.SetCodeColor(0, grey, 0.5f);
  legend.SetCodeColor(2, grey, 0.75f);
  float s = 0, t = 0;
  legend.GetCodeTexCoord(0, &s, &t);
  EXPECT_FLOAT_EQ(0.5f, s);
  EXPECT_FLOAT_EQ(0.9875f, t);
  legend.GetCodeTexCoord(2, &s, &t);
  EXPECT_FLOAT_EQ(0.75f, s);
  EXPECT_FLOAT_EQ(0.0125f, t);
  // A code the table does not hold reads as undefined, not past the table.
  legend.GetCodeTexCoord(7, &s, &t);
  EXPECT_FLOAT_EQ(0.9875f, t);
}

}  // namespace
