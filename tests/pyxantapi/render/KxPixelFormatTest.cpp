/*
 * Pins down how pixel formats are chosen, first over hand-made descriptor arrays where the right
 * answer is known, then on the display the tests run on. The array tests go from the bare depth
 * and colour passes to the hardware, software and window searches. The display tests take a format
 * number from a chooser, read it back, and in one case build a render context from it. Software
 * rendering and the current GL context are process-wide state, so the tests that touch them also
 * check or restore them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "KxArray.h"
#include "KxPixelFormat.h"
#include "KxRenderContextWin.h"
#include "platform/GLContext.h"

namespace {

// The default flags leave out KX_PFD_GENERIC_FORMAT, so a plain Format(24, 24) counts as a driver
// format in the searches below. Both bit counts are narrowed to a byte and must stay within 0 to
// 255.
KxPixelFormatDescriptor Format(int depth, int colour,
                               unsigned flags = KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL |
                                                KX_PFD_DOUBLEBUFFER)
{
  KxPixelFormatDescriptor d;
  d.flags = flags;
  d.pixelType = KX_PFD_TYPE_RGBA;
  d.depthBits = static_cast<unsigned char>(depth);
  d.colorBits = static_cast<unsigned char>(colour);
  return d;
}

// Offers every descriptor as a candidate, in array order. The result is therefore a zero-based
// index into formats, with -1 for no match, unlike the Find functions below, which count from 1
// and return 0 for none.
int Select(const std::vector<KxPixelFormatDescriptor>& formats, int depth, int colour)
{
  KxIntArray all;
  for (int i = 0; i < static_cast<int>(formats.size()); i++) all.Add(i);
  return KxSelectPixelFormat(formats.data(), all, depth, colour);
}

TEST(KxPixelFormatSelect, Passes)
{
  struct Case {
    const char* what;
    std::vector<KxPixelFormatDescriptor> formats;
    // For "depth is the outer loop" the request is 32/32 and the answer is 1: depth 24 with only
    // 16 colour bits is accepted before the search drops to depth 16, even though that entry has
    // the full 32 colour bits.
    int depth, colour, expected;
  } cases[] = {
      {"exact match wins over order", {Format(32, 32), Format(32, 24)}, 32, 24, 1},
      {"graded pass at d=24, c=32", {Format(24, 32)}, 32, 24, 0},
      {"depth is the outer loop", {Format(16, 32), Format(24, 16)}, 32, 32, 1},
      {"first candidate within a pass", {Format(24, 24), Format(24, 24)}, 32, 32, 0},
      {"last pass takes thin colour", {Format(16, 8)}, 32, 32, 0},
      {"depth below 16 never chosen", {Format(8, 32)}, 32, 32, -1},
      {"no candidates", {}, 24, 24, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Select(c.formats, c.depth, c.colour), c.expected) << c.what;
}

TEST(KxPixelFormatSearch, HardwareAndSoftwareCandidates)
{
  // Double buffering is left out here so that each entry can add it or not.
  const unsigned window = KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL;
  const std::vector<KxPixelFormatDescriptor> formats = {
      Format(24, 24, window | KX_PFD_GENERIC_FORMAT | KX_PFD_GENERIC_ACCELERATED),  // 1
      Format(24, 24, window | KX_PFD_GENERIC_FORMAT | KX_PFD_DOUBLEBUFFER),         // 2
      Format(24, 24, window | KX_PFD_GENERIC_FORMAT),                               // 3
      Format(16, 16, window | KX_PFD_DOUBLEBUFFER),                                 // 4
      Format(24, 24, KX_PFD_DRAW_TO_BITMAP | KX_PFD_GENERIC_FORMAT),                // 5
  };
  // Entry 4 is the only one without the generic flag, so it wins the first search although its
  // 16/16 is below the 24/24 asked for.
  const int n = static_cast<int>(formats.size());
  // Generic formats never reach the hardware search, accelerated or not.
  EXPECT_EQ(KxFindHardwarePixelFormatIn(formats.data(), n, 24, 24, true, false), 4);
  // A count of 3 hides entry 4 and leaves generic formats only, hence 0 for nothing found.
  EXPECT_EQ(KxFindHardwarePixelFormatIn(formats.data(), 3, 24, 24, false, false), 0);
  // The software search takes generic formats without acceleration, with the double
  // buffering exactly as asked.
  EXPECT_EQ(KxFindSoftwarePixelFormatIn(formats.data(), n, 24, 24, true), 2);
  // Entry 1 is out because it is accelerated and entry 2 because it is double buffered, which
  // leaves entry 3.
  EXPECT_EQ(KxFindSoftwarePixelFormatIn(formats.data(), n, 24, 24, false), 3);
  // A format with neither window drawing nor GL support is no software candidate.
  EXPECT_EQ(KxFindSoftwarePixelFormatIn(&formats[4], 1, 24, 24, false), 0);
  // Either flag suffices.
  const KxPixelFormatDescriptor glOnly =
      Format(24, 24, KX_PFD_SUPPORT_OPENGL | KX_PFD_GENERIC_FORMAT);
  EXPECT_EQ(KxFindSoftwarePixelFormatIn(&glOnly, 1, 24, 24, false), 1);
}

TEST(KxPixelFormatSearch, StereoIsAWish)
{
  const unsigned window = KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL;
  const std::vector<KxPixelFormatDescriptor> mono = {Format(24, 24, window)};
  // With no stereo format on offer the request still yields the mono one instead of failing.
  EXPECT_EQ(KxFindHardwarePixelFormatIn(mono.data(), 1, 24, 24, false, true), 1);
  const std::vector<KxPixelFormatDescriptor> both = {Format(24, 24, window),
                                                     Format(16, 16, window | KX_PFD_STEREO)};
  // Stereo outranks bit depth: the 16/16 stereo entry beats the 24/24 mono one. Without the wish,
  // the next call goes back to entry 1.
  EXPECT_EQ(KxFindHardwarePixelFormatIn(both.data(), 2, 24, 24, false, true), 2);
  EXPECT_EQ(KxFindHardwarePixelFormatIn(both.data(), 2, 24, 24, false, false), 1);
}

TEST(KxPixelFormatSearch, WindowSearchAndSoftwareSwitch)
{
  const unsigned window = KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL | KX_PFD_DOUBLEBUFFER;
  const std::vector<KxPixelFormatDescriptor> formats = {
      Format(24, 24, window | KX_PFD_GENERIC_FORMAT),  // 1: software
      Format(24, 24, window),                          // 2: driver
  };
  EXPECT_EQ(KxFindWindowPixelFormatIn(formats.data(), 2, 24, 24, true, false, false), 2);
  // Only the sixth argument differs from the call above; it asks for software for this one search,
  // while KxSetSoftwareRendering below does so for all of them.
  EXPECT_EQ(KxFindWindowPixelFormatIn(formats.data(), 2, 24, 24, true, true, false), 1);
  // Without a driver format the software search takes over.
  EXPECT_EQ(KxFindWindowPixelFormatIn(formats.data(), 1, 24, 24, true, false, false), 1);

  // "-software" for the whole process: the hardware search is skipped, and Mesa is told
  // to load its software rasteriser.
  KxSetSoftwareRendering(true);
  EXPECT_TRUE(KxIsSoftwareRendering());
  EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
  EXPECT_EQ(KxFindWindowPixelFormatIn(formats.data(), 2, 24, 24, true, false, false), 1);
  // The switch outlives the test, so it must be turned off again or later searches in the same
  // process would skip the driver formats. The checks above are EXPECTs, which do not return
  // early, so this line is reached even when one fails.
  KxSetSoftwareRendering(false);
  EXPECT_EQ(KxFindWindowPixelFormatIn(formats.data(), 2, 24, 24, true, false, false), 2);
}

TEST(KxPixelFormatMultisample, StartCount)
{
  // Pairs of requested and starting count: powers of two stay, others round up to the next one, as
  // 5 to 8 and 17 to 32.
  const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {16, 16}, {17, 32}};
  for (const auto& c : cases) EXPECT_EQ(KxMultisampleStartCount(c[0]), c[1]) << c[0];
}

TEST(KxPixelFormatMultisample, AttributeList)
{
  // Room for ten name and value pairs plus a closing pair of zeros, 22 in all.
  int a[22];
  const int n = KxBuildMultisampleAttributes(a, 16, 24, 4, true, true, false);
  const int expected[] = {KX_WGL_SUPPORT_OPENGL_ARB,
                          1,
                          KX_WGL_ACCELERATION_ARB,
                          KX_WGL_FULL_ACCELERATION_ARB,
                          KX_WGL_COLOR_BITS_ARB,
                          24,
                          KX_WGL_DEPTH_BITS_ARB,
                          16,
                          KX_WGL_DRAW_TO_WINDOW_ARB,
                          1,
                          KX_WGL_DRAW_TO_BITMAP_ARB,
                          0,
                          KX_WGL_DOUBLE_BUFFER_ARB,
                          1,
                          KX_WGL_STEREO_ARB,
                          0,
                          KX_WGL_SAMPLE_BUFFERS_ARB,
                          1,
                          KX_WGL_SAMPLES_ARB,
                          4,
                          0,
                          0};
  // Must be an ASSERT, since a larger n would take the loop past the end of both arrays.
  ASSERT_EQ(n, 22);
  for (int i = 0; i < n; i++) EXPECT_EQ(a[i], expected[i]) << i;
  // Zero samples drops the two sample pairs, 22 - 4 = 18, with the closing zeros still counted.
  EXPECT_EQ(KxBuildMultisampleAttributes(a, 16, 24, 0, true, true, false), 18);
}

// On the real display (llvmpipe): everything is "generic", so the hardware search finds
// nothing and the software search decides.
TEST(KxPixelFormatDisplay, SoftwareFallbackAndStereoRequest)
{
  ASSERT_TRUE(platform::GLInitializeDisplay());
  if (!platform::GLIsSoftwareRenderer()) GTEST_SKIP() << "hardware driver";
  EXPECT_EQ(KxFindHardwarePixelFormat(nullptr, 24, 24, false, false), 0);
  const int format = KxChoosePixelFormat(nullptr, 24, 24, true, false, false, true);
  ASSERT_GT(format, 0);
  int depth = 0, colour = 0;
  // Stereo starts true and level starts at 1, the opposite of what is expected, so an output that
  // is never written fails the checks.
  bool doubleBuffer = true, bitmap = false, stereo = true;
  signed char level = 1;
  ASSERT_TRUE(KxDescribePixelFormat(nullptr, format, &depth, &colour, &doubleBuffer, &level,
                                    &bitmap, &stereo));
  EXPECT_GE(depth, 24);
  EXPECT_GE(colour, 24);
  EXPECT_EQ(level, 0);
  EXPECT_FALSE(stereo);
  EXPECT_FALSE(
      KxDescribePixelFormat(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  // The chosen format makes a working context that reports no stereo.
  KxRenderContextWin context;
  ASSERT_TRUE(context.Create(4, 4, format));
  EXPECT_FALSE(context.IsStereo());
  EXPECT_EQ(context.GetHardwareLevel(), 0);
}

TEST(KxPixelFormatDisplay, BasicChoiceForBitmap)
{
  const int format = KxChooseBasicPixelFormat(nullptr, 24, 24, false, true, true);
  ASSERT_GT(format, 0);
  KxPixelFormatDescriptor d;
  ASSERT_TRUE(KxGetPixelFormatDescriptor(format, &d));
  EXPECT_TRUE(d.flags & KX_PFD_DRAW_TO_BITMAP);
  EXPECT_TRUE(d.flags & KX_PFD_SUPPORT_OPENGL);
  EXPECT_GE(d.depthBits, 24);
}

TEST(KxPixelFormatDisplay, MultisampleRetryLandsOnOffer)
{
  int maxSamples = 0;
  for (const platform::GLConfigInfo& c : platform::GLGetConfigs())
    if (c.pbuffer && c.opengl && c.samples > maxSamples) maxSamples = c.samples;
  if (maxSamples < 2) GTEST_SKIP() << "no multisample configs";
  // Sixteen samples with retry halve down to what the display offers.
  const int format = KxChooseMultisamplePixelFormat(nullptr, 16, 24, 16, true, false, false, false);
  ASSERT_GT(format, 0);
  // Format numbers count from 1 while the config list counts from 0.
  const int samples = platform::GLGetConfigs()[static_cast<size_t>(format - 1)].samples;
  EXPECT_GE(samples, 2);
  EXPECT_LE(samples, 16);
  // Without retry a request beyond the offer fails.
  if (maxSamples < 16) {
    EXPECT_EQ(KxChooseMultisamplePixelFormat(nullptr, 16, 24, 16, false, false, false, false), 0);
  }
  // No render context is left current by the helper.
  EXPECT_EQ(KxGetCurrentRenderContext(), nullptr);
  EXPECT_EQ(platform::GLCurrentContext(), nullptr);
}

TEST(KxHelperGLContext, SetupOnceAndTeardown)
{
  KxHelperGLContext helper;
  ASSERT_TRUE(helper.Setup());
  // A second Setup is refused while the first holds, and the checks that follow show the first
  // context still loaded and current.
  EXPECT_FALSE(helper.Setup());
  EXPECT_TRUE(helper.GetExtensions().IsLoaded());
  EXPECT_TRUE(KxOGLExtensions::IsPixelFormatSupported(&helper.GetExtensions()));
  EXPECT_EQ(platform::GLCurrentContext(), helper.GetContext());
  // The helper's context is current in GL without being registered as a render context, which is
  // why the multisample test checks both.
  EXPECT_EQ(KxGetCurrentRenderContext(), nullptr);
  helper.Teardown();
  EXPECT_EQ(platform::GLCurrentContext(), nullptr);
  EXPECT_FALSE(helper.GetExtensions().IsLoaded());
  EXPECT_TRUE(helper.Setup());  // usable again after a teardown
}

}  // namespace
