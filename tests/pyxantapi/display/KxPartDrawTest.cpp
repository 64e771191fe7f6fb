// Drawing a display part off screen: fringe colours at known pixels, the undefined
// colour for missing codes, the face-set fringe form against the polygon walk, the buffer
// path against the immediate path and its record states, the GL state left behind by the part's draw, the transparent-legend program
// and the part material.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMaterial.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxShaderProgram.h"
#include "KxVBO.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/display/PartLinksTestSupport.h"

namespace {

// The image is square and shows 3 model units each way, so one unit spans about 10.7 pixels and a
// pixel covers about 0.094 units.
const int kKxpdtSize = 32;
// The links answer for this number and AddBufferRecord registers its record under it. BufferRecord
// searches by the same number, so all three have to agree.
const int kKxpdtFrameSetID = 77;

const unsigned char kKxpdtUndefined[3] = {128, 128, 128};
const unsigned char kKxpdtFirst[3] = {255, 0, 0};
const unsigned char kKxpdtLast[3] = {0, 0, 255};

// Gives each test a GL context and replaces the two global links through which a part gets its
// attributes, legends and view settings. A test changes m_links, draws a part made by MakePart,
// and then checks the pixels from Read or the state left in the context.
class KxPartDrawFixture : public ::testing::Test {
 protected:
  // The context is attached first because the GL calls further down need a current one. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Attach(kKxpdtSize, kKxpdtSize));
    // The links are global and m_links dies with the fixture, so the earlier pointers are kept for
    // TearDown to put back.
    m_previousOwner = KxGetPartOwnerLink();
    m_previousDraw = KxGetPartDrawLink();
    KxSetPartOwnerLink(&m_links);
    KxSetPartDrawLink(&m_links);
    KxPartDisplayAttribs& display = m_links.attributes.Display();
    // Without lighting the pixels carry the plain legend or material colours, which the tests can
    // compare with fixed values.
    display.lighting = false;
    display.smooth = true;
    display.transformations = true;
    // Fringes start switched off. Tests that go through Draw and want them turn them on, and the
    // rest get the plain part colour.
    m_links.attributes.Fringe().drawFringeColors = false;
    m_links.attributes.Fringe().fringesType = 1;
    // A plain-colour legend: codes 3..6 run from the first to the last level colour.
    KxColorLegend* legend = new KxColorLegend;
    legend->SetLegendType(0);
    // SetCodes and KxpdtSetResultCodes give their results this same ID, which ties the codes on a
    // part to this legend.
    legend->SetResultID(KxResultID(5, 0));
    legend->SetTexturedFringes(false);
    // Four levels occupy codes 3, 4, 5 and 6. Code 0 lies outside that run and holds the colour
    // for undefined values.
    ASSERT_TRUE(legend->SetNumLevelColors(4));
    legend->SetCodeColor(0, kKxpdtUndefined, 0.0f);
    const unsigned char middle1[3] = {0, 255, 0}, middle2[3] = {255, 255, 0};
    legend->SetCodeColor(3, kKxpdtFirst, 0.1f);
    legend->SetCodeColor(4, middle1, 0.4f);
    legend->SetCodeColor(5, middle2, 0.6f);
    legend->SetCodeColor(6, kKxpdtLast, 0.9f);
    // The handler receives the raw pointer and the fixture never deletes the legend itself. As the
    // only legend added here, it is the one that GetLegend(0) returns in the face-set tests.
    m_links.handler.Add(legend);

    glViewport(0, 0, kKxpdtSize, kKxpdtSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The unit square maps to pixels 10.7 to 21.3 and the square beside it reaches the right edge
    // at 32. The free unit on the left is where a part mirrored in x appears.
    glOrtho(-1, 2, -1, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Tests draw several times at z = 0 and clear only the colour buffer. With the depth test on,
    // a later draw could lose against depths left by an earlier one.
    glDisable(GL_DEPTH_TEST);
    // Dithering could change single pixels, while several tests compare whole images for exact
    // equality.
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override
  {
    // Both links must be put back before the fixture is destroyed, or the global pointers would
    // refer to a dead m_links.
    KxSetPartOwnerLink(m_previousOwner);
    KxSetPartDrawLink(m_previousDraw);
  }

  // A part on the unit square: one quadrilateral, or (mixed) a quadrilateral and two
  // triangles over the square x 1..2 besides it, or (twoQuads) two quadrilaterals there.
  std::unique_ptr<KxPart> MakePart(unsigned char owner, bool mixed, bool twoQuads = false)
  {
    KxRefPtr<KxNodes> nodes(new KxNodes);
    // The mixed and the two-quadrilateral form share nodes 4 and 5, the right edge at x = 2. The
    // single square leaves them out.
    nodes->SetNumNodes(mixed || twoQuads ? 6 : 4);
    const float xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    for (int i = 0; i < nodes->GetNumNodes(); i++)
      (*nodes->GetCoordinates())[i] = KxVector(xy[i][0], xy[i][1], 0);
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    // All polygons run counterclockwise seen from +z, the viewer's side. The culling tests depend
    // on this, because a polygon listed the other way round would count as a back face.
    const int quad[4] = {0, 1, 2, 3}, t1[3] = {1, 4, 5}, t2[3] = {1, 5, 2};
    EXPECT_TRUE(ifs->CreatePolygonStartArray());
    EXPECT_TRUE(ifs->CreatePolygonNodeCountArray());
    EXPECT_TRUE(ifs->AddPolygon(quad, 4, 0));
    const int quad2[4] = {1, 4, 5, 2};
    if (twoQuads) EXPECT_TRUE(ifs->AddPolygon(quad2, 4, 1));
    if (mixed) {
      EXPECT_TRUE(ifs->AddPolygon(t1, 3, 1));
      EXPECT_TRUE(ifs->AddPolygon(t2, 3, 1));
    }
    // This has to follow the last AddPolygon, since it concerns the node counts of all polygons: 4
    // and 4 are constant, 4, 3 and 3 are not. A test that adds a polygon later calls it again.
    ifs->UpdateConstNumPolygonNodes();
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    KxNormals* polygonNormals = new KxNormals;
    // The number of normals is read from the face set, so the polygons must already have been
    // added.
    polygonNormals->SetNumNormals(ifs->GetNumPolygons());
    polygonNormals->SetAll(KxVector(0, 0, 1));
    display->SetPolygonNormals(polygonNormals);
    KxNormals* nodeNormals = new KxNormals;
    nodeNormals->SetNumNormals(nodes->GetNumNodes());
    nodeNormals->SetAll(KxVector(0, 0, 1));
    display->SetNodeNormals(nodeNormals);
    std::unique_ptr<KxPart> part(new KxPart(owner));
    part->SetIndex(0);
    part->SetPartIFS(ifs.get());
    part->SetDisplayNodes(display.get());
    // Only the address matters: it gives the part a non-null frame pointer that stays the same for
    // the whole run. There is no KxFrame behind it, so nothing in these tests may follow it.
    static int frameTag = 0;
    part->SetFrame(reinterpret_cast<KxFrame*>(&frameTag));
    return part;
  }

  // Node-average codes for the nodes (count may be short of the node count).
  static void SetCodes(KxPart& part, const std::vector<unsigned short>& codes)
  {
    KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
    result->SetResultID(KxResultID(5, 0));
    // The array takes its length from the codes and not from the nodes, so {0, 0} on a square
    // leaves nodes 2 and 3 without an entry. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_TRUE(result->SetNumNodeAverageResultColorIndices(int(codes.size()), true));
    for (size_t i = 0; i < codes.size(); i++) result->SetNodeAverageColorIndex(int(i), codes[i]);
    part.SetScalarResult(result.get());
  }

  // Pixel of model point (x, y) of the square drawn by the fixture's projection.
  std::vector<uint8_t> Read() { return m_gl.GL().ReadPixels(); }
  // Model x = 0.5 gives 1.5 / 3 * 32 = pixel 16. Coordinates must lie from -1 up to but not
  // including 2, because 2 itself gives 32, one past the last pixel. The result points into rgba,
  // which must outlive its use.
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    const int px = int((x + 1.0f) / 3.0f * kKxpdtSize);
    const int py = int((y + 1.0f) / 3.0f * kKxpdtSize);
    return pxtest::GLTestContext::Pixel(rgba, kKxpdtSize, px, py);
  }
  static void ExpectColor(const uint8_t* p, const unsigned char* rgb, const char* what)
  {
    // The margin covers pixel centres that lie off the asked point. For y = 0.05 the pixel is 11
    // and its centre is at y = 0.078, where a straight blend from red to blue has red near 235, 20
    // below the full value. Alpha is not compared.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(int(rgb[i]), int(p[i]), 24) << what << " channel " << i;
  }

  // Buffers are kept per frame set in the draw context, so the buffer path needs this record
  // before the part is drawn. The tests create it after taking any immediate reference image.
  void AddBufferRecord(int parts)
  {
    KxFrameSetCtxObj* set = new KxFrameSetCtxObj(kKxpdtFrameSetID);
    ASSERT_TRUE(m_gl.DC().AddFrameSetCtxObj(set));
    ASSERT_TRUE(set->SetNumParts(m_gl.DC().GetRenderContext(), parts));
    set->SetInUse(true);
  }
  // Part 0 matches the index set in MakePart. The result is null until AddBufferRecord has run.
  KxPartCtxObj* BufferRecord()
  {
    KxFrameSetCtxObj* set = m_gl.DC().FindFrameSetCtxObj(kKxpdtFrameSetID);
    return set ? set->GetPart(0) : nullptr;
  }

  // The test link answers for any view; the pointer is never followed.
  static const KxViewSettings* View()
  {
    static int viewTag = 0;
    return reinterpret_cast<const KxViewSettings*>(&viewTag);
  }

  // Declared before m_links and so destroyed after it: whatever the links still hold goes while
  // the GL fixture exists.
  pxtest::DrawContextFixture m_gl;
  KxTestPartLinks m_links{kKxpdtFrameSetID};

 private:
  KxPartOwnerLink* m_previousOwner = nullptr;
  KxPartDrawLink* m_previousDraw = nullptr;
};

TEST_F(KxPartDrawFixture, FringesRunFromFirstToLastLevelColour)
{
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  m_links.attributes.Fringe().drawFringeColors = true;
  // Nodes 0 and 1 are the bottom edge and get the first level. Nodes 2 and 3 are the top edge and
  // get the last, so the colour changes with y only.
  SetCodes(*part, {3, 3, 6, 6});
  part->Draw(m_gl.DC(), View());
  const std::vector<uint8_t> rgba = Read();
  ExpectColor(At(rgba, 0.05f, 0.05f), kKxpdtFirst, "bottom");
  ExpectColor(At(rgba, 0.95f, 0.95f), kKxpdtLast, "top");
  // In between the colour moves from the first to the last: red falls, blue rises.
  const uint8_t* low = At(rgba, 0.5f, 0.3f);
  const uint8_t* high = At(rgba, 0.5f, 0.7f);
  EXPECT_GT(low[0], high[0]);
  EXPECT_LT(low[2], high[2]);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(KxPartDrawFixture, MissingCodesDrawTheUndefinedColour)
{
  m_links.attributes.Fringe().drawFringeColors = true;
  struct Case {
    const char* name;
    std::vector<unsigned short> codes;
    bool scalar;
  };
  // Undefined values, an index array shorter than the nodes (left from an older face
  // set: never read past its end), and a part without codes at all.
  const Case cases[] = {
      {"undefined", {0, 0, 0, 0}, true}, {"short", {0, 0}, true}, {"none", {}, false}};
  for (const Case& c : cases) {
    // Without this clear, the square of the previous case could pass for the result of a draw that
    // produced nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
    const unsigned char grey[3] = {150, 150, 150};
    for (int i = 0; i < 3; i++) m_links.attributes.Fringe().allUndefinedColor[i] = grey[i];
    if (c.scalar) SetCodes(*part, c.codes);
    part->Draw(m_gl.DC(), View());
    const std::vector<uint8_t> rgba = Read();
    // The point is close to node 2, one of the two nodes for which the short array has no entry.
    ExpectColor(At(rgba, 0.9f, 0.9f), c.scalar ? kKxpdtUndefined : grey, c.name);
  }
}

TEST_F(KxPartDrawFixture, BufferPathDrawsTheSamePixelsAsImmediate)
{
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  const float colour[3] = {0.0f, 1.0f, 0.0f};
  for (int i = 0; i < 3; i++) m_links.attributes.Material().ambient[0][i] = colour[i];
  part->Draw(m_gl.DC(), View());
  const std::vector<uint8_t> immediate = Read();

  glClear(GL_COLOR_BUFFER_BIT);
  AddBufferRecord(1);
  // The same part now goes through the buffers. The first image was taken without them and serves
  // as the reference.
  m_links.view.useVBO = true;
  part->Draw(m_gl.DC(), View());
  // An ASSERT, because the next lines dereference the record.
  ASSERT_NE(nullptr, BufferRecord());
  EXPECT_EQ(KX_VBO_STATE_BUILT, BufferRecord()->GetState());
  EXPECT_EQ(1, BufferRecord()->GetNumSets());
  // The images must match exactly in every pixel, with no margin as in ExpectColor.
  EXPECT_EQ(immediate, Read());
  // Drawn again from the built buffers.
  glClear(GL_COLOR_BUFFER_BIT);
  part->Draw(m_gl.DC(), View());
  EXPECT_EQ(immediate, Read());
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(KxPartDrawFixture, FailedBufferBuildReleasesItsChunksAndDrawsImmediately)
{
  // Two quadrilaterals at 4 vertices per buffer make two chunks, so a complete build ends with two
  // sets.
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false, true);
  part->Draw(m_gl.DC(), View());
  const std::vector<uint8_t> immediate = Read();
  AddBufferRecord(1);
  m_links.view.useVBO = true;
  // One quadrilateral per chunk, so that a failure can strike after a chunk was built.
  m_links.view.maxVerticesPerBuffer = 4;
  int failed = 0;
  // A larger n moves the failure to a later allocation: small values stop the build early, while
  // values past its last allocation let it finish. Both outcomes are accepted and checked below.
  for (int n = 1; n <= 8; n++) {
    BufferRecord()->ReleaseAll(m_gl.DC().GetRenderContext());
    // Releasing the sets is paired with a reset of the state, so that each round builds again and
    // does not continue from the built or failed state of the round before.
    BufferRecord()->SetState(KX_VBO_STATE_BUILD);
    glClear(GL_COLOR_BUFFER_BIT);
    KxSetAllocationFailure(n);
    part->Draw(m_gl.DC(), View());
    // Disarmed right after the draw, so that the checks and the pixel read below cannot run into
    // the failure.
    KxSetAllocationFailure(0);
    if (BufferRecord()->GetState() == KX_VBO_STATE_FAILED) {
      failed++;
      // A failed build may keep no chunk, not even one completed before the failure, as a partial
      // set would draw only part of the surface.
      EXPECT_EQ(0, BufferRecord()->GetNumSets()) << n;
    } else {
      EXPECT_EQ(KX_VBO_STATE_BUILT, BufferRecord()->GetState()) << n;
      EXPECT_EQ(2, BufferRecord()->GetNumSets()) << n;
    }
    EXPECT_EQ(immediate, Read()) << n;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << n;
  }
  // Guards the loop itself: if no allocation failed, every round would take the BUILT branch and
  // the release would go untested.
  EXPECT_GE(failed, 2);
}

TEST_F(KxPartDrawFixture, BufferRecordStatesByPartKind)
{
  AddBufferRecord(1);
  m_links.view.useVBO = true;
  // Triangles and quadrilaterals mixed cannot be buffered and are drawn immediately.
  std::unique_ptr<KxPart> mixed = MakePart(KX_PART_OWNER_FRAME, true);
  mixed->Draw(m_gl.DC(), View());
  EXPECT_EQ(KX_VBO_STATE_UNSUITABLE, BufferRecord()->GetState());
  const std::vector<uint8_t> rgba = Read();
  // The point lies in the square made of the two triangles. Any colour other than the black
  // background shows that they were drawn without buffers.
  EXPECT_NE(0, At(rgba, 1.5f, 0.5f)[0] + At(rgba, 1.5f, 0.5f)[1] + At(rgba, 1.5f, 0.5f)[2]);
  // A cut-plane part never touches the frame set's buffers.
  BufferRecord()->SetState(KX_VBO_STATE_BUILD);
  std::unique_ptr<KxPart> cut = MakePart(KX_PART_OWNER_CUT_PLANE, false);
  // False tells the caller that nothing was drawn from buffers.
  EXPECT_FALSE(cut->DrawSurfaceBuffers(m_gl.DC(), View(), 0));
  EXPECT_EQ(KX_VBO_STATE_BUILD, BufferRecord()->GetState());
  EXPECT_EQ(0, BufferRecord()->GetNumSets());
}

TEST_F(KxPartDrawFixture, DrawLeavesTheGLStateAsItFoundIt)
{
  KxPartDisplayAttribs& display = m_links.attributes.Display();
  // Culling, priority, both stipples and the mesh are switched on together, so that the draw has
  // many states to change and put back.
  display.backfaceCulling = true;
  display.visualPriority = true;
  display.polygonStipple = 3;
  display.lineStipple = 2;
  display.mesh = true;
  // A mirroring matrix flips the winding while the part is drawn.
  KxMatrix4 mirror;
  mirror.SetIdentity();
  // A scale by -1 in one axis has a negative determinant, so counterclockwise polygons appear
  // clockwise on screen.
  mirror.Scale(-1, 1, 1);
  struct Case {
    const char* name;
    bool mirrored;
    bool visible;
    bool navigating;
  };
  // The hidden case also carries the matrix, so leaving early must keep the matrix stack balanced
  // too.
  const Case cases[] = {{"plain", false, true, false},
                        {"mirrored", true, true, false},
                        {"hidden", true, false, false},
                        {"navigating", true, true, true}};
  for (const Case& c : cases) {
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
    // The matrix is declared outside the loop and outlives every part that is given its address.
    if (c.mirrored) part->SetTransformationMatrix(&mirror);
    display.visible = c.visible;
    m_links.view.moveAsMode = 3;
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    // Both values are set anew for each case, so a state left wrong by one case does not carry
    // over into the next.
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    part->Draw(m_gl.DC(), View(), c.navigating);
    GLint depth = 0, face = 0, func = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    glGetIntegerv(GL_FRONT_FACE, &face);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.name;
    EXPECT_EQ(depthBefore, depth) << c.name;
    EXPECT_EQ(GL_CCW, face) << c.name;
    EXPECT_EQ(GL_LESS, func) << c.name;
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << c.name;
    EXPECT_FALSE(m_gl.DC().IsPolygonOffset()) << c.name;
    // A transform left in the context after the draw could outlive the part it belongs to.
    EXPECT_EQ(nullptr, m_gl.DC().GetPartTransform()) << c.name;
    if (c.visible) {
      EXPECT_EQ(KX_POLYGON_STIPPLE_OFF, m_gl.DC().GetPolygonStipple()) << c.name;
      EXPECT_EQ(0, m_gl.DC().GetLineStipple()) << c.name;
    }
  }
}

TEST_F(KxPartDrawFixture, MirroredPartKeepsItsFrontFaceCulledCorrectly)
{
  // With back faces culled, a mirrored quad is still seen from the front.
  m_links.attributes.Display().backfaceCulling = true;
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  KxMatrix4 mirror;
  mirror.SetIdentity();
  mirror.Scale(-1, 1, 1);
  part->SetTransformationMatrix(&mirror);
  part->Draw(m_gl.DC(), View());
  const std::vector<uint8_t> rgba = Read();
  const uint8_t* p = At(rgba, -0.5f, 0.5f);
  EXPECT_NE(0, p[0] + p[1] + p[2]);
}

TEST_F(KxPartDrawFixture, TransparentLegendProgramFollowsTheVendor)
{
  KxRenderContext* rc = m_gl.DC().GetRenderContext();
  // Shader programs belong to core OpenGL from 2.0 on, so the test is skipped on older contexts.
  if (!rc->IsVersionAtLeast(2, 0)) GTEST_SKIP() << "no OpenGL 2.0";
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  struct Case {
    const char* vendor;
    bool vertexShader;
  };
  // Only the vendor text with capital ATI is expected to bring a vertex shader. The lower-case one
  // must not, so the match depends on case.
  const Case cases[] = {{"", false}, {"ATI Technologies", true}, {"ati", false}};
  for (const Case& c : cases) {
    m_gl.GL().Context().SetGLVendorOverride(c.vendor);
    ASSERT_TRUE(part->BeginTransparentLegendShader(m_gl.DC(), &m_links.attributes)) << c.vendor;
    KxShaderProgram* program = m_gl.DC().GetShaderPrograms()->FindByID(10001);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(c.vertexShader, program->GetVertexShaderSource() != nullptr) << c.vendor;
    EXPECT_NE(nullptr, program->GetFragmentShaderSource());
    EXPECT_TRUE(part->EndTransparentLegendShader(m_gl.DC()));
    // The first call ended the program, so a second one has nothing to end and must say so.
    EXPECT_FALSE(part->EndTransparentLegendShader(m_gl.DC()));
    EXPECT_TRUE(program->Disband(rc));
    // A registered program is found again by its number. Removing it makes the next vendor build
    // its own, and Disband comes first because the pointer may not survive the removal.
    m_gl.DC().GetShaderPrograms()->RemoveByID(10001);
  }
  m_gl.GL().Context().SetGLVendorOverride(KxString());
}

TEST_F(KxPartDrawFixture, TransparentTexelShowsTheLitPartColour)
{
  KxRenderContext* rc = m_gl.DC().GetRenderContext();
  if (!rc->IsVersionAtLeast(2, 0)) GTEST_SKIP() << "no OpenGL 2.0";
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  const float green[3] = {0.0f, 1.0f, 0.0f};
  for (int i = 0; i < 3; i++) m_links.attributes.Material().diffuse[0][i] = green[i];
  // Texel 0 fully transparent, texel 1 opaque blue.
  const unsigned char texels[8] = {255, 0, 0, 0, 0, 0, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter needs mipmaps, and this texture has none. Without a plain filter
  // it would be incomplete and texturing would have no effect.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glEnable(GL_TEXTURE_2D);
  // The part's diffuse colour is set above, before this call, because the attributes are handed
  // over here.
  ASSERT_TRUE(part->BeginTransparentLegendShader(m_gl.DC(), &m_links.attributes));
  // The colour as lighting left it: half the part colour.
  glColor3f(0.0f, 0.5f, 0.0f);
  glBegin(GL_QUADS);
  for (int half = 0; half < 2; half++) {
    // 0.25 and 0.75 are the centres of the two texels. Each half of the square keeps a single s,
    // so it shows exactly one texel.
    const float s = half == 0 ? 0.25f : 0.75f, x0 = float(half) * 0.5f;
    glTexCoord2f(s, 0.5f);
    glVertex3f(x0, 0, 0);
    glVertex3f(x0 + 0.5f, 0, 0);
    glVertex3f(x0 + 0.5f, 1, 0);
    glVertex3f(x0, 1, 0);
  }
  glEnd();
  EXPECT_TRUE(part->EndTransparentLegendShader(m_gl.DC()));
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &texture);
  const std::vector<uint8_t> rgba = Read();
  // The vertex colour is 0.5 where the part's green is 1.0, so the light amounts to one half. The
  // transparent texel shows green at 0.5 * 255, about 128, and the opaque blue is dimmed by the
  // same factor to 128.
  const unsigned char lit[3] = {0, 128, 0}, darkBlue[3] = {0, 0, 128};
  ExpectColor(At(rgba, 0.25f, 0.5f), lit, "transparent texel");
  ExpectColor(At(rgba, 0.75f, 0.5f), darkBlue, "opaque texel");
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  KxShaderProgram* program = m_gl.DC().GetShaderPrograms()->FindByID(10001);
  ASSERT_NE(nullptr, program);
  EXPECT_TRUE(program->Disband(rc));
}

TEST_F(KxPartDrawFixture, TransparentLegendProgramThatFailsFallsBack)
{
  KxRenderContext* rc = m_gl.DC().GetRenderContext();
  if (!rc->IsVersionAtLeast(2, 0)) GTEST_SKIP() << "no OpenGL 2.0";
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false);
  // A registered program of that number whose text does not compile.
  KxShaderProgram* broken = new KxShaderProgram(10001, u"TransparentLegendShaderProgram");
  ASSERT_TRUE(m_gl.DC().GetShaderPrograms()->Add(broken));
  broken->SetFragmentShaderSource(KxShaderSource(KX_FRAGMENT_SHADER, u"x", u"not a shader"));
  // Begin takes the program already registered under the number, fails to compile it and returns
  // false. Nothing has been begun, so End must return false as well.
  EXPECT_FALSE(part->BeginTransparentLegendShader(m_gl.DC(), &m_links.attributes));
  EXPECT_FALSE(part->EndTransparentLegendShader(m_gl.DC()));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  m_gl.DC().GetShaderPrograms()->RemoveByID(10001);
}

// Result codes in the layout of a data result's mapping (1 node, 6 polygon, 7 polygon
// node); the count may be short of the items.
void KxpdtSetResultCodes(KxPart& part, int mapping, const std::vector<unsigned short>& codes)
{
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  // The data result carries only the mapping, which tells how to index the codes. The codes
  // themselves are stored in the part's result below.
  data->SetResultMapping(mapping);
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetResultID(KxResultID(5, 0));
  result->SetDataResult(data.get());
  ASSERT_TRUE(result->SetNumResultColorIndices(int(codes.size()), true));
  for (size_t i = 0; i < codes.size(); i++) result->SetResultColorIndex(int(i), codes[i]);
  part.SetScalarResult(result.get());
}

// The fringe surface handed whole to the face set's coloured drawing gives the pixels of
// the part's own polygon walk, and where a short code array ends both show the undefined
// colour instead of reading past it.
TEST_F(KxPartDrawFixture, FaceSetFringesMatchThePolygonWalk)
{
  m_links.attributes.Fringe().fringesType = 0;
  // Null marks a spot without a fixed expected colour, and the checks below skip it.
  const unsigned char* kUnchecked = nullptr;
  const unsigned short R = 3, B = 6;  // the first and the last level colour
  struct Case {
    const char* name;
    int mapping;
    std::vector<unsigned short> codes;
    bool transparent;
    // At (0.5, 0.5) in the left quadrilateral and near the right edge of the right one.
    const unsigned char* left;
    const unsigned char* right;
  };
  // The part has 2 polygons, 6 nodes and 8 polygon nodes, which are the full array lengths for
  // mappings 6, 1 and 7. The short arrays end after the left quadrilateral: four node codes leave
  // nodes 4 and 5, the right edge, undefined.
  const Case cases[] = {
      {"per polygon", 6, {R, B}, false, kKxpdtFirst, kKxpdtLast},
      {"per node", 1, {R, R, R, R, B, B}, false, kUnchecked, kKxpdtLast},
      {"per polygon node", 7, {R, R, R, R, B, B, B, B}, false, kKxpdtFirst, kKxpdtLast},
      {"per polygon, transparent", 6, {R, B}, true, kUnchecked, kUnchecked},
      {"short per polygon", 6, {R}, false, kKxpdtFirst, kKxpdtUndefined},
      {"short per node", 1, {R, R, R, R}, false, kKxpdtFirst, kKxpdtUndefined},
      {"short per polygon node", 7, {R, R, R, R}, false, kKxpdtFirst, kKxpdtUndefined},
      {"empty per polygon", 6, {}, false, kKxpdtUndefined, kKxpdtUndefined},
  };
  // Alpha counts to 255 here: a full channel over black becomes 255 * 100 / 255 = 100, the value
  // expected in the transparent case.
  m_links.attributes.Material().alpha[0] = 100;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two fringe methods are called directly and not through Draw, so the test switches
    // blending itself to match the attribute.
    m_links.attributes.Display().transparent = c.transparent;
    if (c.transparent)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false, true);
    KxpdtSetResultCodes(*part, c.mapping, c.codes);
    glClear(GL_COLOR_BUFFER_BIT);
    part->DrawFringeSurface(m_gl.DC(), m_links.handler.GetLegend(0), true, View());
    const std::vector<uint8_t> walk = Read();
    glClear(GL_COLOR_BUFFER_BIT);
    part->DrawFringeSurfaceIFS(m_gl.DC(), m_links.handler.GetLegend(0), View());
    const std::vector<uint8_t> faceSet = Read();
    // The two images must be identical everywhere, including the parts where codes are missing.
    EXPECT_EQ(walk, faceSet);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    if (c.left) ExpectColor(At(faceSet, 0.5f, 0.5f), c.left, "left");
    // Per node, the right quadrilateral runs from the first colour at x = 1 to the last at x = 2,
    // so the check sits in the last pixel column: 2.95 / 3 * 32 gives 31.
    if (c.right) ExpectColor(At(faceSet, 1.95f, 0.5f), c.right, "right");
    if (c.transparent) {
      // The first and the last level colour at alpha 100 over black.
      EXPECT_NEAR(100, int(At(faceSet, 0.5f, 0.5f)[0]), 12);
      EXPECT_NEAR(100, int(At(faceSet, 1.5f, 0.5f)[2]), 12);
    }
  }
  glDisable(GL_BLEND);
}

TEST_F(KxPartDrawFixture, FaceSetFringesLeaveLightingAndMatricesAndSetTheWidths)
{
  m_links.attributes.Fringe().fringesType = 0;
  KxPartDisplayAttribs& display = m_links.attributes.Display();
  display.polygonLineWidth = 3;
  display.polygonPointSize = 5;
  // A point polygon on the top left corner makes the face set mixed: the point is drawn
  // unlit, and lighting must come back on afterwards.
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, false, true);
  // Node 3 lies at (0, 1). The node counts become 4, 4 and 1.
  const int corner[1] = {3};
  ASSERT_TRUE(part->GetPartIFS()->AddPolygon(corner, 1, 2));
  part->GetPartIFS()->UpdateConstNumPolygonNodes();
  // One code for each polygon: the squares get the first level colour and the point the last, so
  // the point can be told from the square it overlaps.
  KxpdtSetResultCodes(*part, 6, {3, 3, 6});
  // Lighting is set through the draw context and not by a GL call, so that the state it tracks
  // agrees with GL when the pass restores it.
  m_gl.DC().SetLighting(true);
  GLint depth = 0, after = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  part->DrawFringeSurfaceIFS(m_gl.DC(), m_links.handler.GetLegend(0), View());
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
  EXPECT_EQ(depth, after);
  GLfloat width = 0, size = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  glGetFloatv(GL_POINT_SIZE, &size);
  // Unlike lighting and the matrices, the line width and point size stay as the attributes set
  // them.
  EXPECT_EQ(3.0f, width);
  EXPECT_EQ(5.0f, size);
  m_gl.DC().SetLighting(false);
  // The pixel at y = 1.1 is row 22, above the square's edge at 21.3, so only the 5 pixel wide
  // point covers it. The temporary image lives until the end of this statement, which keeps the
  // pointer from At valid.
  ExpectColor(At(Read(), 0.0f, 1.1f), kKxpdtLast, "the point above the corner");
}

TEST(KxMaterialValues, SettersKeepAlphaAndSides)
{
  KxMaterial m;
  // An alpha other than 1 shows whether SetColor, which receives three bytes, leaves the fourth
  // component alone on both sides.
  m.frontDiffuse[3] = m.backDiffuse[3] = 0.5f;
  const unsigned char red[3] = {255, 0, 0};
  m.SetColor(red);
  EXPECT_FLOAT_EQ(1.0f, m.frontDiffuse[0]);
  EXPECT_FLOAT_EQ(0.0f, m.backDiffuse[1]);
  EXPECT_FLOAT_EQ(0.5f, m.frontDiffuse[3]);
  EXPECT_FLOAT_EQ(0.5f, m.backDiffuse[3]);

  KxMaterial inverted;
  inverted.SetBackInverted();
  // The expected numbers are 1 minus the OpenGL default material: ambient 0.2 becomes 0.8 and
  // diffuse 0.8 becomes 0.2. Alpha is inverted as well, from 1 to 0.
  EXPECT_FLOAT_EQ(0.8f, inverted.backAmbient[0]);
  EXPECT_FLOAT_EQ(0.0f, inverted.backAmbient[3]);
  EXPECT_FLOAT_EQ(0.2f, inverted.backDiffuse[1]);
  EXPECT_FLOAT_EQ(0.0f, inverted.backDiffuse[3]);

  KxMaterial two;
  // Set beforehand so that the check can see SetFromColor clear it: one colour for both sides
  // leaves no separate back.
  two.differentBack = true;
  const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  two.SetFromColor(rgba);
  EXPECT_FALSE(two.differentBack);
  EXPECT_FLOAT_EQ(0.3f, two.backAmbient[2]);
  EXPECT_FLOAT_EQ(0.4f, two.backDiffuse[3]);
  // The colour's alpha of 0.4 goes to the diffuse part but not to the emission, which keeps 1.
  // SetAlpha below does reach the emission.
  EXPECT_FLOAT_EQ(1.0f, two.frontEmission[3]);
  two.SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(0.25f, two.backEmission[3]);
}

}  // namespace
