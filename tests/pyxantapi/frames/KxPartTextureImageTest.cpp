// A part's texture image named in its attributes: looked up among the data manager's
// images through the frame set, held with a reference, written to and read from property
// groups by name, and drawn: a textured part shows its image.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxDataImageManager.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxRGBImage.h"
#include "KxRect.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// The view rectangle is 20 units wide, so a pixel covers 0.625 units. The square drawn from -8 to
// 8 spans about columns 3 to 29, and the two sample points fall well inside its halves.
const int kKxptiSize = 32;

// Gives a test one frame set with a single attribute record and an image registered under the name
// "halves". The fixture keeps its own reference to the image, so pointer and reference-count
// checks stay valid after an attribute record lets go of it.
class KxPartTextureImageFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_frameSet = m_session.AddFrameSet(nullptr, 7);
    ASSERT_NE(nullptr, m_frameSet);
    ASSERT_TRUE(m_frameSet->SetNumPartAttributes(1));
    m_images = m_session.m_pxfem.Manager().GetDataImageManager();
    ASSERT_NE(nullptr, m_images);
    // Two texels: red on the left, blue on the right.
    m_halves = KxRefPtr<KxRGBImage>(new KxRGBImage);
    ASSERT_TRUE(m_halves->Alloc(2, 1, true));
    m_halves->SetPixel(0, 0, 255, 0, 0);
    m_halves->SetPixel(1, 0, 0, 0, 255);
    m_halves->SetName(KxString("halves"));
    // The image is named before it is added, so it can be found by name from the first test step
    // on.
    ASSERT_GE(m_images->AddImage(m_halves.get()), 0);
  }
  void TearDown() override
  {
    // TearDown also runs when an assertion in SetUp failed, and then m_images may still be null.
    // The images are removed here while m_session, which owns their manager, still exists.
    if (m_images) m_images->RemoveAll();
  }

  KxFrameSetPartAttributes& Attributes() { return *m_frameSet->GetPartAttributes(0); }
  // Applies 16106 with the text; the answer and whether it was handled.
  bool ApplyName(KxFrameSetPartAttributes& attributes, const char* name, bool* notHandled)
  {
    KxPropertyValue value(KX_PS_PA_TX_TEXTURE_IMAGE_NAME);
    EXPECT_TRUE(value.SetString(KxString(name)));
    return attributes.SetProperty(value, notHandled);
  }
  std::string NameOf(const KxFrameSetPartAttributes& attributes)
  {
    KxPropertyValue value(KX_PS_PA_TX_TEXTURE_IMAGE_NAME);
    EXPECT_TRUE(attributes.GetProperty(KX_PS_PA_TX_TEXTURE_IMAGE_NAME, &value));
    return FgText(value.GetString());
  }
  // Counts all holders, the fixture included, so the tests compare against a baseline and not
  // against fixed numbers.
  int References() { return KxRefCountClass::GetRefCount(m_halves.get()); }

  FgSession m_session;
  KxFrameSet* m_frameSet = nullptr;
  KxDataImageManager* m_images = nullptr;
  KxRefPtr<KxRGBImage> m_halves;
};

}  // namespace

TEST_F(KxPartTextureImageFixture, NamedImageIsLookedUpAndHeld)
{
  const int before = References();
  KxFrameSetPartAttributes& attributes = Attributes();
  // The rows run in order on one record, and each starts from what the row before it left. The
  // image set by the first row must survive the two failed lookups.
  const struct {
    const char* name;
    bool changed, notHandled;
    bool held;
  } cases[] = {
      {"halves", true, false, true},
      {"halves", false, false, true},  // the same image: nothing to report
      {"Halves", false, true, true},   // names are case-sensitive; the image stays
      {"", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int stamp = m_frameSet->GetChangeStamp();
    bool notHandled = false;
    EXPECT_EQ(c.changed, ApplyName(attributes, c.name, &notHandled));
    EXPECT_EQ(c.notHandled, notHandled);
    // The change stamp moves exactly when the image changes: setting the same image or failing a
    // lookup must not make the frame set look modified.
    EXPECT_EQ(c.changed, m_frameSet->GetChangeStamp() != stamp);
    EXPECT_EQ(c.held ? m_halves.get() : nullptr, attributes.GetTextureImage());
    // The count stays at one above the baseline through all rows, so setting the image again takes
    // no second reference and a failed lookup drops none.
    EXPECT_EQ(before + (c.held ? 1 : 0), References());
  }
  // The name read back belongs to the image held, not to the text applied last, which was empty.
  EXPECT_EQ("halves", NameOf(attributes));

  // A record outside any frame set has nowhere to look the name up.
  KxFrameSetPartAttributes loose;
  bool notHandled = false;
  EXPECT_FALSE(ApplyName(loose, "halves", &notHandled));
  EXPECT_TRUE(notHandled);
  EXPECT_EQ("", NameOf(loose));

  // Copies share the image; the defaults and the end of a record give it back.
  {
    // The block bounds the life of the copy. Inside it the baseline, the original and the copy
    // make before + 2; leaving it destroys the copy and brings the count to before + 1.
    KxFrameSetPartAttributes copy;
    copy.CopyFrom(attributes);
    EXPECT_EQ(m_halves.get(), copy.GetTextureImage());
    EXPECT_EQ(before + 2, References());
  }
  EXPECT_EQ(before + 1, References());
  const unsigned int stamp = m_frameSet->GetChangeStamp();
  // Dropping a held image counts as a change of the frame set, so the stamp has to move here too.
  attributes.SetDefaults(0);
  EXPECT_NE(stamp, m_frameSet->GetChangeStamp());
  EXPECT_EQ(nullptr, attributes.GetTextureImage());
  EXPECT_EQ(before, References());
}

TEST_F(KxPartTextureImageFixture, GroupCarriesTheImageByName)
{
  ASSERT_TRUE(ApplyName(Attributes(), "halves", nullptr));
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  ASSERT_TRUE(Attributes().GetPropertyGroup(group.get(), 7, 0));
  EXPECT_EQ("halves", FgText(group->GetString(KX_PS_PA_TX_TEXTURE_IMAGE_NAME, KxString())));
  // The texture plane follows the image name in the group.
  int name = -1, plane = -1;
  for (int i = 0; i < group->GetNumProperties(); i++) {
    const int id = group->GetPropertyByIndex(i)->GetID();
    if (id == KX_PS_PA_TX_TEXTURE_IMAGE_NAME) name = i;
    if (id == KX_PI_PA_TX_TEXTURE_PLANE) plane = i;
  }
  EXPECT_EQ(name + 1, plane);

  // The second record starts without an image, so whatever it holds later must have come from the
  // group.
  ASSERT_TRUE(m_frameSet->SetNumPartAttributes(2));
  KxFrameSetPartAttributes& other = *m_frameSet->GetPartAttributes(1);
  EXPECT_TRUE(other.ApplyPropertyGroup(*group));
  // The group carries only the name. The second record looks it up itself and ends with the same
  // image object, not a copy of it.
  EXPECT_EQ(m_halves.get(), other.GetTextureImage());

  // Without an image the group holds an empty name, which applies as nothing.
  Attributes().SetDefaults(0);
  KxRefPtr<KxPropertyGroupAPI> empty(new KxPropertyGroupAPI);
  ASSERT_TRUE(Attributes().GetPropertyGroup(empty.get(), 7, 0));
  // The fallback "x" tells an empty name that is present from a property that is missing, which
  // would read as "x".
  EXPECT_EQ("", FgText(empty->GetString(KX_PS_PA_TX_TEXTURE_IMAGE_NAME, KxString("x"))));
  // Setting an empty name directly is reported as not handled, yet inside a group it does not make
  // the call fail. Applying the group of a record without an image therefore does not clear the
  // image of the target.
  EXPECT_TRUE(other.ApplyPropertyGroup(*empty));
  EXPECT_EQ(m_halves.get(), other.GetTextureImage());
}

TEST_F(KxPartTextureImageFixture, TexturedPartShowsItsImage)
{
  pxtest::DrawContextFixture gl;
  // The context must be attached before the first draw context or GL call below.
  ASSERT_TRUE(gl.Attach(kKxptiSize, kKxptiSize));
  KxDrawContext& dc = gl.DC();
  ASSERT_TRUE(dc.SetViewport(0, 0, kKxptiSize, kKxptiSize, 1));
  ASSERT_TRUE(dc.SetProjection(1.0f, 1000.0f, false, KxRect(-10, -10, 10, 10), 1));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  dc.CaptureMatrices();

  // One white square from (-8, -8) to (8, 8) at z = -5 in the frame set's only frame.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(4);
  // With an identity model view the eye looks down the negative z axis, so z = -5 lies between the
  // near distance 1 and the far distance 1000. The corners run counterclockwise as seen from the
  // eye.
  const KxVector corners[4] = {{-8, -8, -5}, {8, -8, -5}, {8, 8, -5}, {-8, 8, -5}};
  for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = corners[i];
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ASSERT_TRUE(ifs->CreatePolygonStartArray());
  ASSERT_TRUE(ifs->CreatePolygonNodeCountArray());
  const int quad[4] = {0, 1, 2, 3};
  ASSERT_TRUE(ifs->AddPolygon(quad, 4, 0));
  ifs->UpdateConstNumPolygonNodes();
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  // The test never deletes the frame or the part: they are handed to the frame set and to the
  // frame. The part pointer is still used for drawing further down.
  KxFrame* frame = new KxFrame();
  m_frameSet->AddFrame(frame);
  ASSERT_TRUE(frame->SetNumParts(1));
  KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
  frame->SetPart(0, part);
  part->SetPartIFS(ifs.get());
  part->SetDisplayNodes(display.get());
  // The texture plane is laid over the part's box, so the box must be known before drawing. It
  // runs from -8 to 8, which puts the border between red and blue at x = 0.
  ASSERT_TRUE(part->UpdateBoundingBoxes(true, true, false));

  KxFrameSetPartAttributes& attributes = Attributes();
  attributes.SetBool(KX_PB_PA_TX_ENABLE_TM, true);
  attributes.SetBool(KX_PB_PA_TX_TEXTURE_TILE, false);  // one copy of the image
  // Without blending between the two texels each half keeps one pure colour, which the thresholds
  // below rely on.
  attributes.SetBool(KX_PB_PA_TX_FILTER_NEAREST, true);
  attributes.SetInt(KX_PI_PA_TX_TEXTURE_PLANE, 0);  // the XY plane over the part's box
  attributes.SetBool(KX_PB_PA_TX_AUTO_IMAGE_SCALE, false);

  struct Case {
    bool image;
    bool enabled;
    const char* left;
    const char* right;
  } cases[] = {{true, true, "red", "blue"},
               {false, true, "white", "white"},
               {true, false, "white", "white"}};
  // The textured case comes first, so image state left over from it would show up as colour in the
  // two white cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.image ? "image" : "no image") + (c.enabled ? " on" : " off"));
    attributes.SetTextureImage(c.image ? m_halves.get() : nullptr);
    attributes.SetBool(KX_PB_PA_TX_ENABLE_TM, c.enabled);
    // Runs after the attribute changes and before the draw, so the part is drawn with the settings
    // of this case.
    ASSERT_TRUE(m_frameSet->UpdateDisplayLists(&dc, false));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    dc.SetLighting(false);
    // With lighting off and a white colour the image's colours come through unaltered, and a
    // square without texture is plain white.
    glColor3ub(255, 255, 255);
    part->DrawPolygons(dc, nullptr, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is switched off after the part";
    const std::vector<uint8_t> rgba = gl.GL().ReadPixels();
    // Maps x to a pixel column of the middle row: -5 gives 5 / 20 * 32 = 8 and 5 gives 15 / 20 *
    // 32 = 24. A colour that matches no name is returned as numbers, so a square that was not
    // drawn shows as "0,0,0" in the failure text.
    auto name = [&](float x) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(
          rgba, kKxptiSize, int((x + 10) / 20 * kKxptiSize), kKxptiSize / 2);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) return std::string("white");
      if (p[0] > 200 && p[1] < 50 && p[2] < 50) return std::string("red");
      if (p[2] > 200 && p[0] < 50 && p[1] < 50) return std::string("blue");
      return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_EQ(c.left, name(-5));
    EXPECT_EQ(c.right, name(5));
  }
}
