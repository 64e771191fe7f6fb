// Drawing a frame: which list each part lands in and the order of the passes, mirror
// copies and the reflection, culling by distance, pixel size and frustum, levels of
// detail, the depth passes seen in pixels, the box while moving, the min/max label texts,
// and the state left behind when the user aborts at any step.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "FrameDrawTestSupport.h"
#include "KxClipPlaneManager.h"
#include "KxCutPlaneManager.h"
#include "KxLabelDrawer.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPartLOD.h"

namespace {

class KxFrameDrawFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_scene.Attach()); }

  // One part per draw style and the transparent cases:
  // S surface, L lines, HL hidden lines, H hidden, N none, T transparent surface,
  // TS transparent shrunken surface, X invisible surface.
  void AddStyleParts()
  {
    const char* names[] = {"S", "L", "HL", "H", "N", "T", "TS", "X"};
    const int styles[] = {0, 1, 4, 5, 6, 0, 0, 0};
    for (int i = 0; i < 8; i++) {
      fdtest::LogPart* part = m_scene.AddPart(names[i]);
      fdtest::SetSquares(*part, -1, -1, 1, 1, {-5.0f});
      m_scene.Attributes(i).SetInt(16002, styles[i]);
    }
    m_scene.Attributes(5).SetBool(16013, true);
    m_scene.Attributes(6).SetBool(16013, true);
    m_scene.Attributes(6).SetBool(16020, true);
    m_scene.Attributes(7).SetVisible(false);
  }

  fdtest::Scene m_scene;
};

}  // namespace

TEST_F(KxFrameDrawFixture, PartsLandInTheListOfTheirStyle)
{
  AddStyleParts();
  struct Case {
    const char* what;
    int viewStyle;
    bool fastTransparency;
    bool navigating;
    int moveAs;
    const char* expected;
  };
  const Case cases[] = {
      // Ordinary parts in index order (the shrunken transparent one among them), then
      // hidden-line and none parts, then the transparent part: its additions, then its
      // polygons sorted. The hidden part only writes depth.
      {"own styles", 7, false, false, 0, "S L TS HL N T- T[0]"},
      {"fast transparency", 7, true, false, 0, "S L TS HL N T"},
      {"view style lines", 1, false, false, 0, "S L HL H N T TS"},
      // Moving in a move-as mode: every part not culled in one list, invisible included.
      {"moving as box", 7, false, true, 1, "S~ L~ HL~ H~ N~ T~ TS~ X~"},
      {"moving normally", 7, false, true, 0, "S~ L~ TS~ HL~ N~ T- T[0]"},
  };
  for (const Case& c : cases) {
    m_scene.links.draw.viewDrawStyle = c.viewStyle;
    m_scene.links.draw.fastTransparency = c.fastTransparency;
    m_scene.links.draw.moveAsMode = c.moveAs;
    m_scene.links.values.navigating = c.navigating;
    EXPECT_TRUE(m_scene.Draw()) << c.what;
    EXPECT_EQ(c.expected, m_scene.Joined()) << c.what;
  }
}

TEST_F(KxFrameDrawFixture, MirrorCopiesAndMasterPlaneDrawFourTimes)
{
  fdtest::LogPart* part = m_scene.AddPart("P");
  fdtest::SetSquares(*part, -1, -1, 1, 1, {-5.0f});
  KxMirrorHandler* mirror = m_scene.fs->GetMirrorHandler();
  mirror->SetMirroringEnabled(true);
  ASSERT_TRUE(mirror->SetNumPasses(1));
  mirror->SetMasterPlane(KxPlane(1, 0, 0, 0));
  struct Case {
    const char* what;
    KxPlane plane1, plane2;
    bool reflective;
    // The model, its copy, the model through the master plane, the copy through it.
    float translations[4];
    float xScales[4];
    int faces[4];
  };
  const Case cases[] = {
      // The copy mirrors through x = 2.5 (x -> 5 - x): its faces turn, and the master
      // plane x = 0 turns them back for the reflected copy (x -> x - 5).
      {"reflective",
       {1, 0, 0, -2.5f},
       {-1, 0, 0, 10},
       true,
       {0, 5, 0, -5},
       {1, -1, -1, 1},
       {GL_CCW, GL_CW, GL_CW, GL_CCW}},
      // A quarter turn about the y axis keeps the faces; the master plane reverses both.
      {"rotational",
       {1, 0, 0, 0},
       {0, 0, 1, 0},
       false,
       {0, 0, 0, 0},
       {1, 0, -1, 0},
       {GL_CCW, GL_CCW, GL_CW, GL_CW}},
  };
  const int depth = fdtest::ModelViewDepth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mirror->SetPlane(1, c.plane1);
    mirror->SetPlane(2, c.plane2);
    mirror->SetReflectiveSymmetry(c.reflective);
    part->frontFaces.clear();
    part->translations.clear();
    part->xScales.clear();
    ASSERT_TRUE(m_scene.Draw());
    ASSERT_EQ("P P P P", m_scene.Joined());
    for (int i = 0; i < 4; i++) {
      EXPECT_NEAR(c.translations[i], part->translations[size_t(i)], 1e-5f) << i;
      EXPECT_NEAR(c.xScales[i], part->xScales[size_t(i)], 1e-5f) << i;
      EXPECT_EQ(c.faces[i], part->frontFaces[size_t(i)]) << i;
    }
    EXPECT_EQ(depth, fdtest::ModelViewDepth());
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(GL_CCW, face);
  }
  // Without a master plane the second pass is gone.
  mirror->ClearMasterPlane();
  ASSERT_TRUE(m_scene.Draw());
  EXPECT_EQ("P P", m_scene.Joined());
}

TEST_F(KxFrameDrawFixture, CullingByDistancePixelsAndFrustum)
{
  struct Case {
    const char* what;
    float x0, y0, x1, y1, z;
    float minDistance, maxDistance;
    bool distance, pixels, partPixels, frustum;
    bool drawn;
  };
  const float none = 3.4e38f;
  const Case cases[] = {
      {"at the maximum distance", -1, -1, 1, 1, -100.0f, none, 100.0f, true, false, true, false,
       true},
      {"beyond the maximum", -1, -1, 1, 1, -100.5f, none, 100.0f, true, false, true, false, false},
      {"nearer than the minimum", -1, -1, 1, 1, -5.0f, 10.0f, none, true, false, true, false,
       false},
      {"beyond the minimum", -1, -1, 1, 1, -50.0f, 10.0f, none, true, false, true, false, true},
      {"beyond, distance culling off", -1, -1, 1, 1, -500.0f, none, 100.0f, false, false, true,
       false, true},
      // 64 pixels over 20 units: a 0.3-unit square covers one pixel or a few.
      {"below the pixel count", 0, 0, 0.3f, 0.3f, -5.0f, none, none, false, true, true, false,
       false},
      {"pixel culling off for the part", 0, 0, 0.3f, 0.3f, -5.0f, none, none, false, true, false,
       false, true},
      {"large enough", -2, -2, 2, 2, -5.0f, none, none, false, true, true, false, true},
      {"outside the frustum", 300, 300, 301, 301, -5.0f, none, none, false, false, true, true,
       false},
      {"inside the frustum", -1, -1, 1, 1, -5.0f, none, none, false, false, true, true, true},
      {"behind the far plane", -1, -1, 1, 1, -2000.0f, none, none, false, false, true, true, false},
  };
  fdtest::LogPart* part = m_scene.AddPart("P");
  for (const Case& c : cases) {
    fdtest::SetSquares(*part, c.x0, c.y0, c.x1, c.y1, {c.z});
    KxFrameSetPartAttributes& a = m_scene.Attributes(0);
    a.SetFloat(16053, c.minDistance);
    a.SetFloat(16054, c.maxDistance);
    a.SetBool(16055, c.partPixels);
    m_scene.links.draw.distanceCulling = c.distance;
    m_scene.links.draw.partPixelSizeCulling = c.pixels;
    m_scene.links.draw.viewFrustumCulling = c.frustum;
    EXPECT_TRUE(m_scene.Draw()) << c.what;
    EXPECT_EQ(c.drawn ? "P" : "", m_scene.Joined()) << c.what;
  }
}

TEST_F(KxFrameDrawFixture, LevelOfDetailByEyeDistance)
{
  fdtest::LogPart* part = m_scene.AddPart("P");
  for (float distance : {10.0f, 50.0f}) {
    KxPartLOD* lod = new KxPartLOD;
    lod->SetPartIFS(part->GetPartIFS());
    lod->SetSwitchDistance(distance);
    ASSERT_TRUE(part->AddLOD(lod));
  }
  m_scene.links.draw.usePartLOD = true;
  const struct {
    float z;
    const char* expected;
  } cases[] = {{-5.0f, "P"}, {-30.0f, "P@1"}, {-60.0f, "P@2"}};
  for (const auto& c : cases) {
    fdtest::SetSquares(*part, -1, -1, 1, 1, {c.z});
    for (int i = 0; i < part->GetNumLODParts(); i++)
      part->GetLODPart(i)->SetPartIFS(part->GetPartIFS());
    ASSERT_TRUE(m_scene.Draw());
    EXPECT_EQ(c.expected, m_scene.Joined()) << c.z;
  }
  m_scene.links.draw.usePartLOD = false;
  ASSERT_TRUE(m_scene.Draw());
  EXPECT_EQ("P", m_scene.Joined());
}

// A hidden-lines part in front of a surface: with obscure on its depth goes in before
// the surface, which then stays hidden behind it; with obscure off the surface is drawn
// first and shows.
TEST_F(KxFrameDrawFixture, HiddenLineObscureDecidesTheDepthOrder)
{
  fdtest::LogPart* back = m_scene.AddPart("B");
  fdtest::SetSquares(*back, -5, -5, 5, 5, {-50.0f});
  back->fill = true;
  fdtest::LogPart* front = m_scene.AddPart("F");
  fdtest::SetSquares(*front, -2, -2, 2, 2, {-10.0f});
  m_scene.Attributes(1).SetInt(16002, 4);
  for (bool obscure : {true, false}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_scene.DC().ResetState();
    m_scene.DC().SetDepthTest(true);
    m_scene.links.draw.hiddenLineObscure = obscure;
    ASSERT_TRUE(m_scene.Draw());
    const std::vector<uint8_t> rgba = m_scene.Read();
    EXPECT_EQ(obscure ? 0 : 255, int(fdtest::Scene::At(rgba, 0, 0)[0])) << obscure;
    EXPECT_EQ(255, int(fdtest::Scene::At(rgba, 4, 4)[0])) << obscure;  // beside the front part
  }
}

TEST_F(KxFrameDrawFixture, BoxWhileMovingAsBox)
{
  fdtest::LogPart* part = m_scene.AddPart("P");
  fdtest::SetSquares(*part, -5, -5, 5, 5, {-20.0f});
  KxFrameSetAttributes& attributes = m_scene.fs->GetAttributes();
  attributes.m_bShowBoundingBox = false;
  attributes.m_bShowBBoxAnnotations = false;
  const unsigned char green[3] = {0, 255, 0};
  for (int i = 0; i < 3; i++) attributes.m_ucBoundingBoxColor[i] = green[i];
  // Pixels of the box's left edge (x = -5 grown by 1/1000 of 10).
  const auto edgeIsGreen = [this]() {
    const std::vector<uint8_t> rgba = m_scene.Read();
    for (int px = 0; px < fdtest::kSize; px++) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, fdtest::kSize, px, fdtest::kSize / 2);
      if (p[1] == 255 && p[0] == 0) return true;
    }
    return false;
  };
  m_scene.links.draw.moveAsMode = 1;
  m_scene.links.values.navigating = true;
  ASSERT_TRUE(m_scene.Draw());
  EXPECT_TRUE(edgeIsGreen());
  glClear(GL_COLOR_BUFFER_BIT);
  m_scene.links.values.navigating = false;
  ASSERT_TRUE(m_scene.Draw());
  EXPECT_FALSE(edgeIsGreen());
}

// Every step of an abortable drawing asks once; aborting at any of them answers false and
// leaves the model-view stack, the clip planes and the front faces as they were.
TEST_F(KxFrameDrawFixture, AbortAtEveryStepRestoresTheState)
{
  for (const char* name : {"A", "B", "C"}) {
    fdtest::LogPart* part = m_scene.AddPart(name);
    fdtest::SetSquares(*part, -1, -1, 1, 1, {-5.0f});
  }
  m_scene.Attributes(1).SetInt(16002, 4);
  m_scene.Attributes(2).SetBool(16013, true);
  m_scene.links.draw.fastTransparency = true;
  ASSERT_GE(m_scene.frame->GetDisplayCutPlanes()->Add(new KxDisplayCutPlane), 0);
  ASSERT_GE(m_scene.fs->GetClipPlaneManager()->Add(0), 0);
  KxMirrorHandler* mirror = m_scene.fs->GetMirrorHandler();
  mirror->SetMirroringEnabled(true);
  ASSERT_TRUE(mirror->SetNumPasses(1));
  mirror->SetPlane(1, KxPlane(0, 1, 0, 0));
  mirror->SetMasterPlane(KxPlane(0, 1, 0, 0));

  m_scene.links.abortAt = 0;
  ASSERT_TRUE(m_scene.Draw(true));
  const int steps = m_scene.links.queries;
  // Per copy: one cut plane, three parts.
  ASSERT_EQ(4 * 4, steps);
  EXPECT_EQ(1, m_scene.links.lastAbortable);

  // Not abortable: never asked.
  m_scene.links.queries = 0;
  m_scene.links.abortAt = 1;
  ASSERT_TRUE(m_scene.Draw(false));
  EXPECT_EQ(0, m_scene.links.queries);

  const int depth = fdtest::ModelViewDepth();
  for (int k = 1; k <= steps; k++) {
    m_scene.links.queries = 0;
    m_scene.links.abortAt = k;
    EXPECT_FALSE(m_scene.Draw(true)) << k;
    EXPECT_EQ(k, m_scene.links.queries) << k;
    EXPECT_EQ(depth, fdtest::ModelViewDepth()) << k;
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0)) << k;
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(GL_CCW, face) << k;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << k;
  }
}

TEST_F(KxFrameDrawFixture, MinMaxLabelTexts)
{
  KxLabelDrawer* drawer = m_scene.DC().GetLabelDrawer();
  ASSERT_NE(nullptr, drawer);
  struct Case {
    bool identify;
    bool isMax;
    int kind, item, subItem, userID;
    const char* text;
  };
  const Case cases[] = {
      {false, true, 1, 4, -1, 17, "Max: 2.5"},
      {false, false, 4, 4, -1, 17, "Min: 2.5"},
      {true, true, 1, 4, -1, 17, "Max: 2.5\nNode 17"},
      {true, true, 4, 4, -1, -1, "Max: 2.5\nElement 3:#5"},
      {true, false, 2, 0, -1, -1, "Min: 2.5\nPolygon 3:#1"},
      {true, false, 5, 4, 1, 9, "Min: 2.5\nElement Node 9.2"},
      {true, true, 7, 4, 2, -1, "Max: 2.5\nElement Face Node 3:#5.3"},
  };
  for (const Case& c : cases) {
    m_scene.fs->GetAttributes().m_bMinMaxLabels = c.identify;
    drawer->RemoveAllLabels();
    m_scene.frame->DrawMinMaxLabel(&m_scene.DC(), KxString("%g"), c.isMax, 2.5f, KxVector(1, 2, 3),
                                   2, c.kind, c.item, c.subItem, c.userID);
    ASSERT_EQ(1, drawer->GetNumLabels());
    EXPECT_EQ(KxString(c.text), drawer->GetLabel(0)->GetText()) << c.text;
    const float* rgba = drawer->GetLabel(0)->GetColor(KX_LABEL_TEXT_COLOR);
    EXPECT_FLOAT_EQ(c.isMax ? 1.0f : 0.0f, rgba[0]) << c.text;
    EXPECT_FLOAT_EQ(c.isMax ? 0.0f : 1.0f, rgba[2]) << c.text;
  }
  drawer->RemoveAllLabels();
}
