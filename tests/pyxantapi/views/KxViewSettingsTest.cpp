// The view settings objects: defaults, which setters renew the view's stamp, the driver
// workaround rows, fog as GL reads it back, and the text colour from the background.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "pyxantapi/DrawContextTestSupport.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "KxDropShadow.h"
#include "KxStereo.h"

namespace {

// Reads three bytes in the order red, green, blue. The checks do not stop at the first mismatch,
// so a wrong colour is reported with all its differing channels.
void kxvstest_ExpectColor(const unsigned char* actual, int r, int g, int b)
{
  EXPECT_EQ(r, actual[0]);
  EXPECT_EQ(g, actual[1]);
  EXPECT_EQ(b, actual[2]);
}

TEST(KxViewSettingsObjects, MemberObjectsStartWithTheirDefaults)
{
  KxViewSettings s;
  // Const references, so that reading the defaults goes through the const getters and cannot
  // change the object.
  const KxRenderSettings& rs = s.GetRenderSettings();
  EXPECT_TRUE(rs.GetDithering());
  EXPECT_TRUE(rs.GetUseZBuffer());
  EXPECT_FALSE(rs.GetFastTransparency());
  EXPECT_FALSE(rs.GetPolygonOffset());
  EXPECT_TRUE(rs.GetByteNormals());
  EXPECT_FALSE(rs.GetDrawLinesOneAtATime());
  EXPECT_FALSE(rs.GetFinishAfterDraw());
  EXPECT_FALSE(rs.GetUseVBO());
  EXPECT_EQ(60000, rs.GetMaxVerticesPerBuffer());
  EXPECT_TRUE(rs.GetAutoDetectRenderer());

  const KxDrawSettings& ds = s.GetDrawSettings();
  EXPECT_FALSE(ds.GetSmoothLines());
  EXPECT_FALSE(ds.GetSmoothPoints());
  EXPECT_EQ(1.0f, ds.GetMeshLiftFactor());
  EXPECT_EQ(1.0f, ds.GetVectorAndLabelLiftFactor());
  EXPECT_EQ(1.0f, ds.GetVisualPriorityLiftFactor());
  kxvstest_ExpectColor(ds.GetMeshColor(), 255, 255, 255);
  kxvstest_ExpectColor(ds.GetOutlineMeshColor(), 255, 255, 255);
  kxvstest_ExpectColor(ds.GetTextColor(), 255, 255, 255);
  EXPECT_FALSE(ds.GetHiddenLineObscure());

  EXPECT_EQ(7, s.GetViewPartAttributes().GetDrawStyle());

  const KxFog& fog = s.GetFog();
  EXPECT_FALSE(fog.GetEnabled());
  EXPECT_EQ(0, fog.GetMode());
  EXPECT_EQ(0.0f, fog.GetLinearStart());
  EXPECT_EQ(1.0f, fog.GetLinearRange());
  // With these defaults the fog reaches from 0 to the back clipping plane; the range of 1 counts
  // only when there is no such plane to extend to. A back plane at 8 gives fog from 0 to 8.
  EXPECT_TRUE(fog.GetExtendToBackClip());
  EXPECT_FLOAT_EQ(0.35f, fog.GetDensity());
  kxvstest_ExpectColor(fog.GetColor(), 0, 0, 0);
  EXPECT_TRUE(fog.GetUseBackgroundColor());

  const KxBackground& bg = s.GetBackground();
  EXPECT_EQ(0, bg.GetType());
  // The colour of an empty view is held apart from the slots. It starts grey, while the slots from
  // kCenter on start black.
  kxvstest_ExpectColor(bg.GetEmptyViewColor(), 128, 128, 128);
  for (int slot = KxBackground::kCenter; slot < KxBackground::kNumSlots; slot++)
    kxvstest_ExpectColor(bg.GetColor(slot), 0, 0, 0);

  const KxViewLogo& logo = s.GetViewLogo();
  // The flag is on although there is no image yet, so setting an image is enough to have a logo to
  // show.
  EXPECT_TRUE(logo.IsShown());
  EXPECT_EQ(nullptr, logo.GetImage());
  EXPECT_EQ(2, logo.GetPosition());
  EXPECT_EQ(1.0f, logo.GetXScale());
  EXPECT_EQ(1.0f, logo.GetYScale());
  EXPECT_EQ(5, logo.GetXOffset());
  EXPECT_EQ(5, logo.GetYOffset());
  EXPECT_EQ(1.0f, logo.GetAlpha());

  const KxAxisCross& ax = s.GetAxisCross();
  EXPECT_TRUE(ax.GetShowFixed());
  EXPECT_FALSE(ax.GetShowOrigin());
  EXPECT_TRUE(ax.GetFixedDraw3D());
  EXPECT_TRUE(ax.GetOriginDraw3D());
  EXPECT_FLOAT_EQ(0.045f, ax.GetFixed3DShaftRadius());
  EXPECT_FLOAT_EQ(0.12f, ax.GetFixed3DConeRadius());
  EXPECT_FLOAT_EQ(0.2f, ax.GetFixed3DHeadLength());
  EXPECT_FLOAT_EQ(0.02f, ax.GetOrigin3DShaftRadius());
  EXPECT_FLOAT_EQ(0.06f, ax.GetOrigin3DConeRadius());
  EXPECT_FLOAT_EQ(0.15f, ax.GetOrigin3DHeadLength());
  EXPECT_EQ(2, ax.GetFixedAnchor());
  EXPECT_EQ(45, ax.GetFixedAnchorOffset()[0]);
  EXPECT_EQ(45, ax.GetFixedAnchorOffset()[1]);
  EXPECT_EQ(90, ax.GetFixedSize()[0]);
  EXPECT_EQ(90, ax.GetFixedSize()[1]);
  EXPECT_TRUE(ax.GetDimInwardAxes());
  EXPECT_TRUE(ax.GetOrigin() == KxVector(0, 0, 0));
  EXPECT_FLOAT_EQ(0.2f, ax.GetOriginAxisSize());
  EXPECT_TRUE(ax.GetOriginSphere());
  EXPECT_EQ(3, ax.GetOriginMaxTicks());
  EXPECT_TRUE(ax.GetXAxis() == KxVector(1, 0, 0));
  EXPECT_TRUE(ax.GetYAxis() == KxVector(0, 1, 0));
  EXPECT_TRUE(ax.GetZAxis() == KxVector(0, 0, 1));
  EXPECT_TRUE(ax.GetXAxisName() == KxString("x"));
  EXPECT_TRUE(ax.GetYAxisName() == KxString("y"));
  EXPECT_TRUE(ax.GetZAxisName() == KxString("z"));
  kxvstest_ExpectColor(ax.GetTextColor(), 255, 255, 255);
  kxvstest_ExpectColor(ax.GetXAxisColor(), 255, 75, 75);
  kxvstest_ExpectColor(ax.GetYAxisColor(), 75, 255, 75);
  kxvstest_ExpectColor(ax.GetZAxisColor(), 75, 75, 255);
  EXPECT_FLOAT_EQ(1.25f, ax.GetArrowSize());
  // The member objects point back to the settings object that holds them.
  EXPECT_EQ(&s, ax.GetOwner());

  // Stereo and drop shadow settings belong to the settings object.
  ASSERT_NE(nullptr, s.GetStereo());
  EXPECT_EQ(&s, s.GetStereo()->GetOwner());
  EXPECT_FALSE(s.GetStereo()->IsEnabled());
  EXPECT_EQ(2, s.GetStereo()->GetFocusMode());
  ASSERT_NE(nullptr, s.GetDropShadow());
  EXPECT_EQ(&s, s.GetDropShadow()->GetOwner());
  EXPECT_FALSE(s.GetDropShadow()->GetShow());
  EXPECT_EQ(512, s.GetDropShadow()->GetTextureSize());
}

// Which setters renew the view's stamp: every setter of the member objects, except the
// ones below that store only or find the value already held.
TEST(KxViewSettingsObjects, SettersTouchTheView)
{
  // The settings are taken from a view because only then is there a stamp to renew. The settings
  // object without a view at the end of this test covers the other case.
  KxView view(1);
  KxViewSettings& s = view.GetViewSettings();
  const unsigned char red[3] = {255, 0, 0};
  const int pair[2] = {10, 20};
  KxRGBImage* image = new KxRGBImage();
  // The test's own reference. It keeps the image alive after the logo has given up its own, so
  // that the count can still be read.
  KxRefCountClass::AddRef(image);

  // The rows share one view and run from top to bottom, so their order matters. The tolerantly
  // equal lift factor, the held draw style, the same image and the shadow shown again each depend
  // on the value left by an earlier row. The lambdas capture by reference and do nothing until the
  // loop calls them.
  const struct {
    const char* name;
    std::function<void()> change;
    bool touches;
  } cases[] = {
      {"render settings dithering", [&] { s.GetRenderSettings().SetDithering(false); }, true},
      {"render settings vertex limit", [&] { s.GetRenderSettings().SetMaxVerticesPerBuffer(300); },
       true},
      {"render settings finish", [&] { s.GetRenderSettings().SetFinishAfterDraw(true); }, true},
      {"draw settings text colour", [&] { s.GetDrawSettings().SetTextColor(red); }, true},
      {"mesh lift factor 1.5", [&] { EXPECT_TRUE(s.GetDrawSettings().SetMeshLiftFactor(1.5f)); },
       true},
      {"mesh lift factor tolerantly equal",
       [&] { EXPECT_FALSE(s.GetDrawSettings().SetMeshLiftFactor(1.500005f)); }, false},
      {"label lift factor equal",
       [&] { EXPECT_FALSE(s.GetDrawSettings().SetVectorAndLabelLiftFactor(1.0f)); }, false},
      {"draw style 2", [&] { EXPECT_TRUE(s.GetViewPartAttributes().SetDrawStyle(2)); }, true},
      {"draw style held", [&] { EXPECT_FALSE(s.GetViewPartAttributes().SetDrawStyle(2)); }, false},
      {"fog enabled", [&] { s.GetFog().SetEnabled(true); }, true},
      {"fog start and end", [&] { s.GetFog().SetLinearStartEnd(1.0f, 4.0f); }, true},
      {"background centre", [&] { s.GetBackground().SetCenterColor(red); }, true},
      {"background type with colours", [&] { s.GetBackground().SetType(1, true); }, true},
      {"background type only", [&] { s.GetBackground().SetType(3, false); }, false},
      {"logo image", [&] { s.GetViewLogo().SetImage(image); }, true},
      {"logo same image", [&] { s.GetViewLogo().SetImage(image); }, false},
      {"logo alpha", [&] { s.GetViewLogo().SetAlpha(0.5f); }, false},
      {"logo position", [&] { s.GetViewLogo().SetPosition(1); }, true},
      {"axis anchor offset", [&] { s.GetAxisCross().SetFixedAnchorOffset(pair); }, true},
      {"axis name", [&] { s.GetAxisCross().SetXAxisName(KxString("X")); }, true},
      {"axis own text colour", [&] { s.GetAxisCross().SetTextColor(red); }, true},
      {"move-as mode", [&] { s.SetMoveAsMode(3); }, false},
      {"text colour from background", [&] { s.SetTextColorFromBackground(); }, true},
      {"stereo separation", [&] { s.GetStereo()->SetSeparation(0.5f); }, true},
      {"shadow shown", [&] { s.GetDropShadow()->SetShow(true); }, true},
      {"shadow shown again", [&] { s.GetDropShadow()->SetShow(true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row, so that a row is judged only by its own change and not by the
    // renewals before it.
    const unsigned int before = view.GetChangeStamp();
    c.change();
    // A touching setter must raise the stamp, by whatever amount; a silent one must leave it
    // exactly as it was.
    if (c.touches)
      EXPECT_GT(view.GetChangeStamp(), before);
    else
      EXPECT_EQ(before, view.GetChangeStamp());
  }
  // The tolerantly equal 1.500005 was not stored either: the setter returned false and kept 1.5.
  EXPECT_FLOAT_EQ(1.5f, s.GetDrawSettings().GetMeshLiftFactor());
  // Fog keeps a start and a range, not an end, so start 1 and end 4 are stored as a range of 3.
  EXPECT_EQ(3, s.GetFog().GetLinearRange());
  // The alpha is stored although its setter left the stamp alone; the type set without colours and
  // the move-as mode are silent setters too.
  EXPECT_EQ(0.5f, s.GetViewLogo().GetAlpha());
  EXPECT_EQ(image, s.GetViewLogo().GetImage());
  // The logo holds one reference of its own and gives it up with the image.
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(image));
  s.GetViewLogo().SetImage(nullptr);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(image));
  // Release returns the count that is left; 0 means that the test held the last reference.
  EXPECT_EQ(0, KxRefCountClass::Release(image));

  // Without a view every setter only stores.
  KxViewSettings alone;
  alone.GetFog().SetDensity(0.5f);
  alone.GetRenderSettings().SetUseVBO(true);
  EXPECT_EQ(0.5f, alone.GetFog().GetDensity());
  EXPECT_TRUE(alone.GetRenderSettings().GetUseVBO());
}

TEST(KxViewSettingsObjects, DriverWorkaroundRows)
{
  // The flags start as byte normals on and finish after draw off. A row expecting true and false
  // therefore stands for a driver that no workaround matches; the others show which flag their
  // workaround flips.
  const struct {
    const char* vendor;
    const char* renderer;
    bool byteNormals, finishAfterDraw;
  } cases[] = {
      {"NVIDIA Corporation", "GeForce Go 7400/PCI/SSE2", true, true},
      {"NVIDIA Corporation", "Quadro FX 1000", true, false},
      {"nvidia corporation", "GEFORCE 6800", true, false},  // "go" missing
      {"ATI Technologies Inc.", "FIRE GL T2", false, false},
      {"ATI Technologies Inc.", "RADEON 9800", true, false},
      {"3Dlabs", "Wildcat", false, false},
      {"S3 Incorporated", "", false, false},
      {"Intergraph Corporation", "wcgdrv 1.0", false, false},
      {"Intergraph Corporation", "Realizm", true, false},
      {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", true, false},
      {"", "", true, false},
      {nullptr, nullptr, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vendor ? c.vendor : "(null)") + " / " +
                 (c.renderer ? c.renderer : "(null)"));
    // A new view for every row: workarounds never turn a flag back, so on a shared object the
    // change made by one row would still be there in the next.
    KxView view(1);
    KxRenderSettings& rs = view.GetViewSettings().GetRenderSettings();
    const unsigned int stamp = view.GetChangeStamp();
    rs.ApplyDriverWorkarounds(c.vendor, c.renderer);
    EXPECT_EQ(c.byteNormals, rs.GetByteNormals());
    EXPECT_EQ(c.finishAfterDraw, rs.GetFinishAfterDraw());
    // Unlike the public setters, the workarounds write their flags without renewing the stamp.
    EXPECT_EQ(stamp, view.GetChangeStamp());
  }
  // A row sets its flag and never undoes another: finish after draw set by hand stays.
  KxRenderSettings rs;
  rs.SetFinishAfterDraw(true);
  // The vendor is in lower case here and mixed case in the table, and both turn byte normals off:
  // the match ignores case. An empty renderer is enough, since this workaround looks at the vendor
  // alone.
  rs.ApplyDriverWorkarounds("3dlabs", "");
  EXPECT_TRUE(rs.GetFinishAfterDraw());
  EXPECT_FALSE(rs.GetByteNormals());
}

TEST(KxViewSettingsObjects, DriverWorkaroundsReadTheCurrentContext)
{
  pxtest::GLTestContext gl;
  // Needs a GL context that is current, because this overload takes the vendor and renderer
  // strings from GL itself.
  ASSERT_TRUE(gl.Create(8, 8));
  KxRenderSettings rs;
  rs.ApplyDriverWorkarounds(&gl.Context());  // Mesa matches no row
  EXPECT_TRUE(rs.GetByteNormals());
  EXPECT_FALSE(rs.GetFinishAfterDraw());
  // The cast gives the null pointer the type of the context parameter. Without a context nothing
  // is matched and the flags keep their values.
  rs.ApplyDriverWorkarounds(static_cast<KxRenderContextWin*>(nullptr));
  EXPECT_TRUE(rs.GetByteNormals());
}

TEST(KxViewSettingsObjects, RenderSettingsApplyThroughTheSwitchCache)
{
  pxtest::DrawContextFixture f;
  ASSERT_TRUE(f.Attach(8, 8));
  KxRenderSettings rs;
  // The two switches are set to opposite values, and both are turned round for the second apply.
  // This way neither can pass by merely keeping the state left by the first one.
  rs.SetDithering(false);
  rs.SetUseZBuffer(true);
  rs.Apply(&f.DC());
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // The cached state must agree with GL. If it did not, a later change could be taken for a repeat
  // and never reach GL.
  EXPECT_EQ(0, f.DC().GetSwitchState(KX_DS_DITHER));
  rs.SetDithering(true);
  rs.SetUseZBuffer(false);
  rs.Apply(&f.DC());
  EXPECT_TRUE(glIsEnabled(GL_DITHER));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

struct KxFogTestState {
  GLint mode = 0;
  GLfloat start = 0, end = 0, density = 0;
  GLfloat color[4] = {0, 0, 0, 0};
  bool enabled = false;
};

// Asks GL itself rather than the draw context's cache, so it shows what really arrived there. It
// needs a current context. Colours come back as floats from 0 to 1, which turns a byte of 51 into
// 0.2.
KxFogTestState kxvstest_ReadFog()
{
  KxFogTestState s;
  glGetIntegerv(GL_FOG_MODE, &s.mode);
  glGetFloatv(GL_FOG_START, &s.start);
  glGetFloatv(GL_FOG_END, &s.end);
  glGetFloatv(GL_FOG_DENSITY, &s.density);
  glGetFloatv(GL_FOG_COLOR, s.color);
  s.enabled = glIsEnabled(GL_FOG);
  return s;
}

TEST(KxViewSettingsObjects, FogStateReadBack)
{
  pxtest::DrawContextFixture f;
  ASSERT_TRUE(f.Attach(8, 8));
  const struct {
    // Mode 0 is linear and 1 is exponential; 2 gives squared exponential, and so does the unknown
    // mode 7.
    int mode;
    float start, range;
    bool extend;
    float back;
    GLint glMode;
    // The expected linear end. With extension on and a back plane above 0, it is the back plane,
    // but not less than the start: back 8 gives 8 for start 2 and 10 for start 10. Otherwise it is
    // start plus range, 2 + 3 = 5, as for extension off or a back plane of 0. The -1 of the
    // exponential rows is not compared.
    float end;
  } cases[] = {
      {0, 2, 3, true, 8, GL_LINEAR, 8}, {0, 2, 3, false, 8, GL_LINEAR, 5},
      {0, 2, 3, true, 0, GL_LINEAR, 5}, {0, 10, 3, true, 8, GL_LINEAR, 10},
      {1, 2, 3, true, 8, GL_EXP, -1},   {2, 2, 3, true, 8, GL_EXP2, -1},
      {7, 2, 3, true, 8, GL_EXP2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " start " + std::to_string(c.start) + " back " +
                 std::to_string(c.back));
    KxFog fog;
    fog.SetEnabled(true);
    fog.SetMode(c.mode);
    fog.SetLinearStart(c.start);
    fog.SetLinearRange(c.range);
    fog.SetExtendToBackClip(c.extend);
    fog.SetDensity(0.25f);
    // Switched off through the context, so that GL and the cache both start each row without fog.
    // Otherwise the enabled checks could pass on what the previous row left behind.
    f.DC().SetFog(false);
    fog.Apply(&f.DC(), c.back, nullptr);
    const KxFogTestState s = kxvstest_ReadFog();
    EXPECT_EQ(c.glMode, s.mode);
    // Only the values that the mode uses are compared: start and end for linear fog, density for
    // the two exponential ones.
    if (c.glMode == GL_LINEAR) {
      EXPECT_FLOAT_EQ(c.start, s.start);
      EXPECT_FLOAT_EQ(c.end, s.end);
    } else {
      EXPECT_FLOAT_EQ(0.25f, s.density);
    }
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(1, f.DC().GetSwitchState(KX_DS_FOG));
  }

  // The colour: the background's centre colour when asked and given, else the fog's,
  // alpha 0 either way.
  KxFog fog;
  fog.SetEnabled(true);
  // The two colours differ in every channel, so any of them tells which one was used. As floats,
  // the fog's is (1, 0, 0.2) and the background's (0, 0.4, 1).
  const unsigned char fogColor[3] = {255, 0, 51};
  fog.SetColor(fogColor);
  KxBackground background;
  const unsigned char centre[3] = {0, 102, 255};
  background.SetCenterColor(centre);
  // Using the background colour is on by default, so passing a background is enough here.
  fog.Apply(&f.DC(), 8, &background);
  KxFogTestState s = kxvstest_ReadFog();
  EXPECT_FLOAT_EQ(0.0f, s.color[0]);
  EXPECT_FLOAT_EQ(0.4f, s.color[1]);
  EXPECT_FLOAT_EQ(1.0f, s.color[2]);
  EXPECT_FLOAT_EQ(0.0f, s.color[3]);
  // The flag is still on, but there is no background to ask, so the fog falls back on its own
  // colour.
  fog.Apply(&f.DC(), 8, nullptr);
  s = kxvstest_ReadFog();
  EXPECT_FLOAT_EQ(1.0f, s.color[0]);
  EXPECT_FLOAT_EQ(0.2f, s.color[2]);
  // Now the background is passed but not wanted: red must stay 1, where the background has 0.
  fog.SetUseBackgroundColor(false);
  fog.Apply(&f.DC(), 8, &background);
  s = kxvstest_ReadFog();
  EXPECT_FLOAT_EQ(1.0f, s.color[0]);
}

TEST(KxViewSettingsObjects, DisabledFogLeavesGLAlone)
{
  pxtest::DrawContextFixture f;
  ASSERT_TRUE(f.Attach(8, 8));
  // Written straight to GL, with values that an apply of a default fog would not write:
  // exponential instead of linear, start 123 instead of 0, density 0.75 instead of 0.35.
  glFogi(GL_FOG_MODE, GL_EXP);
  glFogf(GL_FOG_START, 123.0f);
  glFogf(GL_FOG_DENSITY, 0.75f);
  // The alpha of 0.5 is part of the marker: an applied fog colour has alpha 0, so the check on the
  // fourth component would notice one.
  const GLfloat marker[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  glFogfv(GL_FOG_COLOR, marker);
  // Brings the cached switch and GL to a known off state, so that the last two checks show the
  // apply did not turn fog on.
  f.DC().SetFog(false);
  KxFog fog;  // disabled
  fog.Apply(&f.DC(), 8, nullptr);
  const KxFogTestState s = kxvstest_ReadFog();
  EXPECT_EQ(GL_EXP, s.mode);
  EXPECT_EQ(123.0f, s.start);
  EXPECT_EQ(0.75f, s.density);
  EXPECT_EQ(0.5f, s.color[3]);
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(0, f.DC().GetSwitchState(KX_DS_FOG));
}

TEST(KxViewSettingsObjects, DensityFromVisibility)
{
  KxFog fog;
  fog.SetMode(1);
  // The density at which a point at this distance keeps the given share of its own colour.
  // Exponential fog keeps exp(-d * x), so for a half at 10 the density is ln 2 / 10, about 0.0693.
  fog.SetDensityFromVisibility(10.0f, 0.5f);
  EXPECT_NEAR(std::log(2.0) / 10.0, fog.GetDensity(), 1e-6);
  fog.SetMode(2);
  // Squared exponential fog keeps exp(-(d * x)^2), which adds a square root: sqrt(ln 2) / 10,
  // about 0.0833. The mode must be set before the call, because it picks the formula.
  fog.SetDensityFromVisibility(10.0f, 0.5f);
  EXPECT_NEAR(std::sqrt(std::log(2.0)) / 10.0, fog.GetDensity(), 1e-6);

  // User values outside the formula's domain leave the density and the stamp alone.
  KxView view(1);
  KxFog& viewFog = view.GetViewSettings().GetFog();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The distance must be above 0, as it is a divisor, and the visibility strictly between 0 and 1.
  // The logarithm of 0 is infinite, a visibility of 1 would mean no fog at all, and one above 1 a
  // negative density. NaN compares false with everything, so a guard that only tests for values
  // that are too small would let it through.
  const struct {
    float distance, visibility;
  } refused[] = {{0.0f, 0.5f},  {-1.0f, 0.5f},  {10.0f, 0.0f}, {10.0f, 1.0f},
                 {10.0f, 1.5f}, {10.0f, -0.5f}, {nan, 0.5f},   {10.0f, nan}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.visibility));
    const unsigned int stamp = view.GetChangeStamp();
    viewFog.SetDensityFromVisibility(c.distance, c.visibility);
    // All rows share one fog, so 0.35 is still the default here, and a value that got through
    // would also fail the rows after it.
    EXPECT_FLOAT_EQ(0.35f, viewFog.GetDensity());
    EXPECT_EQ(stamp, view.GetChangeStamp());
  }
}

TEST(KxViewSettingsObjects, TextColorFromBackground)
{
  // The switch lies between 127 and 128: from 128 up the text is black, below that white. The two
  // extremes show that the direction is right, so that text contrasts with the background.
  const struct {
    unsigned char grey;
    int text;
  } cases[] = {{128, 0}, {127, 255}, {0, 255}, {255, 0}};
  for (const auto& c : cases) {
    // Converted to int so that the trace prints a number and not a character.
    SCOPED_TRACE(int(c.grey));
    KxViewSettings s;
    // All three channels are equal, so the table fixes the threshold for greys and says nothing
    // about how the channels of a real colour are weighed.
    const unsigned char centre[3] = {c.grey, c.grey, c.grey};
    s.GetBackground().SetCenterColor(centre);
    // Comes after the centre colour is set. Called earlier, it would find the default black centre
    // and choose white text, which is wrong for the rows of 128 and 255.
    s.SetTextColorFromBackground();
    kxvstest_ExpectColor(s.GetDrawSettings().GetTextColor(), c.text, c.text, c.text);
  }
}

}  // namespace
