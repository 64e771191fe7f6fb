/*
 * Lists the display's configs as pixel format descriptors and picks one by depth, colour,
 * buffering and kind of renderer. Format numbers are a config's index plus one, which leaves 0 to
 * mean that nothing was found. The searches on a device context get the descriptors through
 * OverDisplay and pass them to the matching In function, which filters candidates and leaves the
 * ranking to KxSelectPixelFormat. The basic choice asks the platform layer instead, and the
 * multisample choice goes through the wgl entry of a short-lived KxHelperGLContext.
 */
#include "KxPixelFormat.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "KxArray.h"
#include "KxObject.h"
#include "KxRenderContext.h"
#include "platform/GLContext.h"

namespace {

bool g_softwareRendering = false;

// The software bit comes from the renderer and not from the config, so the formats of one display
// are either all generic or all not. Stereo and generic acceleration are not set here, so a stereo
// request on the display falls back to mono.
KxPixelFormatDescriptor Describe(const platform::GLConfigInfo& c, bool software)
{
  KxPixelFormatDescriptor d;
  if (c.window) d.flags |= KX_PFD_DRAW_TO_WINDOW | KX_PFD_DOUBLEBUFFER;
  if (c.pbuffer) d.flags |= KX_PFD_DRAW_TO_BITMAP;
  if (c.opengl) d.flags |= KX_PFD_SUPPORT_OPENGL;
  if (software) d.flags |= KX_PFD_GENERIC_FORMAT;
  d.pixelType = c.rgb ? KX_PFD_TYPE_RGBA : KX_PFD_TYPE_COLORINDEX;
  const int colour = c.red + c.green + c.blue;
  // Capped before the cast to one byte: a sum of 300 would otherwise wrap to 44. The usual 8 + 8 +
  // 8 gives 24.
  d.colorBits = static_cast<unsigned char>(colour > 255 ? 255 : colour);
  d.depthBits = static_cast<unsigned char>(c.depth > 255 ? 255 : c.depth);
  return d;
}

bool Has(const KxPixelFormatDescriptor& d, unsigned flags)
{
  return (d.flags & flags) == flags;
}

// Runs a search over the display's formats.
template <class Search>
int OverDisplay(const char* function, Search search)
{
  int count = 0;
  KxPixelFormatDescriptor* formats = KxGetAvailablePixelFormats(nullptr, &count);
  if (!formats) {
    KxReportDebugError(function, "KxPixelFormat", __LINE__,
                       "Could not find any pixel formats to choose from");
    return 0;
  }
  // The search answers with a number, not a pointer into the array, so the array can be deleted
  // before returning.
  const int format = search(formats, count);
  delete[] formats;
  return format;
}

}  // namespace

// The caller owns the returned array and frees it with delete[]. Its order is that of the configs,
// which the index-plus-one numbering depends on. Whenever the result is null, the count is 0.
KxPixelFormatDescriptor* KxGetAvailablePixelFormats(KxDeviceContext, int* count)
{
  if (count) *count = 0;
  const auto& configs = platform::GLGetConfigs();
  if (configs.empty()) {
    KxReportDebugError("KxGetAvailablePixelFormats()", "KxPixelFormat", __LINE__,
                       "Could not find any pixel formats at all");
    return nullptr;
  }
  auto* formats = new (std::nothrow) KxPixelFormatDescriptor[configs.size()];
  if (!formats) {
    KxReportAllocError("KxGetAvailablePixelFormats()", "KxPixelFormat", __LINE__);
    return nullptr;
  }
  const bool software = platform::GLIsSoftwareRenderer();
  for (size_t i = 0; i < configs.size(); i++) formats[i] = Describe(configs[i], software);
  if (count) *count = static_cast<int>(configs.size());
  return formats;
}

// Returns an index into formats, not a position in candidates, or -1. Once the exact match fails,
// the requested sizes no longer matter. Asked for depth 16 and colour 24 with candidates of 24/32
// and 32/16, it takes the second, because all colours are tried at depth 32 before depth 31 is.
int KxSelectPixelFormat(const KxPixelFormatDescriptor* formats, const KxIntArray& candidates,
                        int depthBits, int colorBits)
{
  const int n = candidates.GetCount();
  for (int i = 0; i < n; i++) {
    const KxPixelFormatDescriptor& f = formats[candidates[i]];
    if (f.depthBits == depthBits && f.colorBits == colorBits) return candidates[i];
  }
  // Depth is the outer loop: a deep depth buffer wins over deep colour.
  for (int d = 32; d >= 16; d--)
    for (int c = 32; c >= 16; c--)
      for (int i = 0; i < n; i++) {
        const KxPixelFormatDescriptor& f = formats[candidates[i]];
        if (f.depthBits >= d && f.colorBits >= c) return candidates[i];
      }
  // Reached when no candidate has 16 bits of both, so it gives up colour but not depth: a format
  // with depth 24 and colour 8 is found at c = 8. A depth below 16 is accepted only by the exact
  // match.
  for (int c = 16; c >= 0; c--)
    for (int i = 0; i < n; i++) {
      const KxPixelFormatDescriptor& f = formats[candidates[i]];
      if (f.depthBits >= 16 && f.colorBits >= c) return candidates[i];
    }
  return -1;
}

int KxFindHardwarePixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                                int colorBits, bool doubleBuffer, bool stereo)
{
  KxIntArray candidates, stereoCandidates;
  unsigned required = KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL;
  // This only adds a demand; a request without double buffering still accepts double-buffered
  // formats.
  if (doubleBuffer) required |= KX_PFD_DOUBLEBUFFER;
  for (int i = 0; i < count; i++) {
    const KxPixelFormatDescriptor& f = formats[i];
    if (f.pixelType != KX_PFD_TYPE_RGBA || !Has(f, required) || Has(f, KX_PFD_GENERIC_FORMAT))
      continue;
    candidates.Add(i);
    if (Has(f, KX_PFD_STEREO)) stereoCandidates.Add(i);
  }
  // Stereo is a wish: without stereo formats a mono one is taken.
  const KxIntArray& chosen =
      stereo && stereoCandidates.GetCount() > 0 ? stereoCandidates : candidates;
  if (chosen.GetCount() == 0) return 0;
  // When no candidate is good enough, the -1 becomes 0, the same answer as for an empty list.
  return KxSelectPixelFormat(formats, chosen, depthBits, colorBits) + 1;
}

int KxFindSoftwarePixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                                int colorBits, bool doubleBuffer)
{
  KxIntArray candidates;
  for (int i = 0; i < count; i++) {
    const KxPixelFormatDescriptor& f = formats[i];
    // Either of window drawing and GL support suffices here, unlike the hardware search.
    if ((f.flags & (KX_PFD_DRAW_TO_WINDOW | KX_PFD_SUPPORT_OPENGL)) == 0) continue;
    if (f.pixelType != KX_PFD_TYPE_RGBA || !Has(f, KX_PFD_GENERIC_FORMAT) ||
        Has(f, KX_PFD_GENERIC_ACCELERATED))
      continue;
    // Buffering must match both ways here, while the hardware search takes a double-buffered
    // format for a single-buffered request.
    if (Has(f, KX_PFD_DOUBLEBUFFER) != doubleBuffer) continue;
    candidates.Add(i);
  }
  if (candidates.GetCount() == 0) return 0;
  return KxSelectPixelFormat(formats, candidates, depthBits, colorBits) + 1;
}

int KxFindHardwarePixelFormat(KxDeviceContext, int depthBits, int colorBits, bool doubleBuffer,
                              bool stereo)
{
  return OverDisplay("KxFindHardwarePixelFormat()", [&](const KxPixelFormatDescriptor* f, int n) {
    return KxFindHardwarePixelFormatIn(f, n, depthBits, colorBits, doubleBuffer, stereo);
  });
}

int KxFindSoftwarePixelFormat(KxDeviceContext, int depthBits, int colorBits, bool doubleBuffer)
{
  return OverDisplay("KxFindSoftwarePixelFormat()", [&](const KxPixelFormatDescriptor* f, int n) {
    return KxFindSoftwarePixelFormatIn(f, n, depthBits, colorBits, doubleBuffer);
  });
}

int KxFindWindowPixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                              int colorBits, bool doubleBuffer, bool software, bool stereo)
{
  int format = 0;
  // Either the argument or the process-wide switch skips the hardware search. A hardware format is
  // then not used as a substitute, and the result is 0 if the software search finds nothing.
  if (!software && !g_softwareRendering)
    format =
        KxFindHardwarePixelFormatIn(formats, count, depthBits, colorBits, doubleBuffer, stereo);
  if (format == 0)
    format = KxFindSoftwarePixelFormatIn(formats, count, depthBits, colorBits, doubleBuffer);
  return format;
}

int KxFindWindowPixelFormat(KxDeviceContext, int depthBits, int colorBits, bool doubleBuffer,
                            bool software, bool stereo)
{
  return OverDisplay("KxFindWindowPixelFormat()", [&](const KxPixelFormatDescriptor* f, int n) {
    return KxFindWindowPixelFormatIn(f, n, depthBits, colorBits, doubleBuffer, software, stereo);
  });
}

int KxChooseBasicPixelFormat(KxDeviceContext, int depthBits, int colorBits, bool window,
                             bool doubleBuffer, bool stereo)
{
  // Double buffering and stereo only mean something for a window; EGL window configs are
  // the double-buffered ones and no config has stereo, so neither narrows the choice.
  (void)doubleBuffer;
  (void)stereo;
  const int index = platform::GLChooseConfig(colorBits, depthBits, window, !window);
  return index < 0 ? 0 : index + 1;
}

int KxChoosePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool window,
                        bool doubleBuffer, bool useBasicChoice, bool stereo)
{
  // The hardware search demands window drawing, so a choice for any other target goes the basic
  // way whatever useBasicChoice says.
  if (useBasicChoice || !window)
    return KxChooseBasicPixelFormat(dc, depthBits, colorBits, window, doubleBuffer,
                                    window && stereo);
  const int format = KxFindHardwarePixelFormat(dc, depthBits, colorBits, doubleBuffer, stereo);
  return format ? format : KxFindSoftwarePixelFormat(dc, depthBits, colorBits, doubleBuffer);
}

bool KxGetPixelFormatDescriptor(int format, KxPixelFormatDescriptor* descriptor)
{
  const auto& configs = platform::GLGetConfigs();
  // Valid numbers run from 1 to the number of configs. With a null descriptor the call just tests
  // whether the number exists.
  if (format < 1 || format > static_cast<int>(configs.size())) return false;
  if (descriptor)
    *descriptor =
        Describe(configs[static_cast<size_t>(format - 1)], platform::GLIsSoftwareRenderer());
  return true;
}

bool KxDescribePixelFormat(KxDeviceContext, int format, int* depthBits, int* colorBits,
                           bool* doubleBuffer, signed char* hardwareLevel, bool* bitmap,
                           bool* stereo)
{
  KxPixelFormatDescriptor d;
  if (!KxGetPixelFormatDescriptor(format, &d)) return false;
  if (depthBits) *depthBits = d.depthBits;
  if (colorBits) *colorBits = d.colorBits;
  if (doubleBuffer) *doubleBuffer = Has(d, KX_PFD_DOUBLEBUFFER);
  // 1 means a non-generic format, -1 a generic one with acceleration and 0 a purely generic one.
  // Descriptors made by Describe give 1 or 0.
  if (hardwareLevel)
    *hardwareLevel = !Has(d, KX_PFD_GENERIC_FORMAT)       ? 1
                     : Has(d, KX_PFD_GENERIC_ACCELERATED) ? -1
                                                          : 0;
  if (bitmap) *bitmap = Has(d, KX_PFD_DRAW_TO_BITMAP);
  if (stereo) *stereo = Has(d, KX_PFD_STEREO);
  return true;
}

// The array must have room for 22 ints: eight pairs take 16, the two sample pairs 4 and the
// closing zero pair 2. Without samples 18 are written. The returned count includes the zeros.
int KxBuildMultisampleAttributes(int* a, int depthBits, int colorBits, int samples, bool window,
                                 bool doubleBuffer, bool stereo)
{
  int n = 0;
  const int pairs[][2] = {{KX_WGL_SUPPORT_OPENGL_ARB, 1},
                          {KX_WGL_ACCELERATION_ARB, KX_WGL_FULL_ACCELERATION_ARB},
                          {KX_WGL_COLOR_BITS_ARB, colorBits},
                          {KX_WGL_DEPTH_BITS_ARB, depthBits},
                          {KX_WGL_DRAW_TO_WINDOW_ARB, window},
                          {KX_WGL_DRAW_TO_BITMAP_ARB, !window},
                          {KX_WGL_DOUBLE_BUFFER_ARB, doubleBuffer},
                          {KX_WGL_STEREO_ARB, stereo}};
  for (const auto& p : pairs) {
    a[n++] = p[0];
    a[n++] = p[1];
  }
  if (samples > 0) {
    a[n++] = KX_WGL_SAMPLE_BUFFERS_ARB;
    a[n++] = 1;
    a[n++] = KX_WGL_SAMPLES_ARB;
    a[n++] = samples;
  }
  a[n++] = 0;
  a[n++] = 0;
  return n;
}

int KxMultisampleStartCount(int samples)
{
  // Zero and negative counts have no usable logarithm and pass through unchanged. For 6 the
  // logarithm is about 2.58, rounded up to 3, which gives 8; 8 itself stays 8.
  if (samples < 1) return samples;
  // 2 raised to the rounded-up base-2 logarithm.
  return static_cast<int>(std::pow(2.0, std::ceil(std::log2(static_cast<double>(samples)))));
}

int KxChooseMultisamplePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, int samples,
                                   bool retry, bool window, bool doubleBuffer, bool stereo)
{
  // The wgl entry is called through the helper's own table. Setup binds the helper's context in
  // place of the one current on this thread, and nothing here binds the earlier one again.
  KxHelperGLContext helper;
  if (!helper.Setup()) return 0;
  if (!KxOGLExtensions::IsPixelFormatSupported(&helper.GetExtensions())) {
    helper.Teardown();
    return 0;
  }
  int n = KxMultisampleStartCount(samples);
  for (;;) {
    int attributes[22];
    KxBuildMultisampleAttributes(attributes, depthBits, colorBits, n, window, doubleBuffer, stereo);
    int format = 0;
    unsigned found = 0;
    // The call can succeed with no format found, so the count is tested as well.
    if (helper.GetExtensions().wglChoosePixelFormatARB(dc, attributes, nullptr, 1, &format,
                                                       &found) &&
        found >= 1) {
      helper.Teardown();
      return format;
    }
    // With retry, a request for 6 samples tries 8, 4 and 2 and then gives up. Without it, the
    // rounded-up count is the only attempt.
    if (!retry || n <= 2) break;
    n /= 2;
  }
  helper.Teardown();
  return 0;
}

void KxSetSoftwareRendering(bool on)
{
  // Passing false clears just this flag; an environment variable set by an earlier call stays set.
  g_softwareRendering = on;
  // Mesa reads this when its driver loads, i.e. at the first EGL/GL call of the process.
  if (on) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

bool KxIsSoftwareRendering()
{
  return g_softwareRendering;
}

KxHelperGLContext::KxHelperGLContext() = default;

KxHelperGLContext::~KxHelperGLContext()
{
  Teardown();
}

bool KxHelperGLContext::Setup()
{
  // A second Setup on a live helper is refused, since overwriting the two pointers would leak what
  // they hold.
  if (m_deviceContext || m_context) return false;
  const int format = KxChooseBasicPixelFormat(nullptr, 24, 24, false, false, false);
  unsigned error = 0;
  // The platform layer counts configs from 0, hence format - 1. Surface and context are made from
  // the same config.
  if (format > 0) m_deviceContext = platform::GLCreatePbuffer(format - 1, 1, 1, false, &error);
  if (m_deviceContext) m_context = platform::GLCreateContext(format - 1, &error);
  if (!m_context) {
    Teardown();
    return false;
  }
  KxReleaseCurrentRenderContext();
  if (!platform::GLMakeCurrent(m_deviceContext, m_context, &error)) {
    Teardown();
    return false;
  }
  // Load reads the strings of the current context, so it has to follow GLMakeCurrent.
  m_extensions.Load();
  return true;
}

// Works from any stage: Setup calls it on a half-built helper, and the destructor runs it again
// after an explicit call. Nulling both pointers keeps the second run from destroying anything
// twice; GLDestroySurface is then handed null.
void KxHelperGLContext::Teardown()
{
  if (m_context) {
    if (platform::GLCurrentContext() == m_context) platform::GLMakeCurrent(nullptr, nullptr);
    KxReleaseCurrentRenderContext();
    platform::GLDestroyContext(m_context);
  }
  platform::GLDestroySurface(m_deviceContext);
  m_context = nullptr;
  m_deviceContext = nullptr;
  // Clears the flags and entries, so the availability queries stop reporting features of a context
  // that is gone.
  m_extensions.Reset();
}
