/*
 * Answers the WGL pbuffer and pixel format extension calls from the platform layer's list of EGL
 * configs. A caller gets the functions by name from KxLookupWglOverEGL, chooses a format, creates
 * a pbuffer with it and asks for its device context. A pixel format number is the config's index
 * in that list plus one, so every function taking or returning a format has to convert. The
 * pbuffer handle itself serves as its device context.
 */
#include "KxWglOverEGL_p.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "KxRenderTypes.h"
#include "platform/GLContext.h"

namespace {

// Alpha is left out: a config with 8 bits in each of four channels counts as 24, not 32.
int ColourBits(const platform::GLConfigInfo& c)
{
  return c.red + c.green + c.blue;
}

// Value of one attribute of a config; false for an attribute this layer does not know.
bool ConfigAttribute(const platform::GLConfigInfo& c, int attribute, int* value)
{
  switch (attribute) {
    case KX_WGL_DRAW_TO_WINDOW_ARB:
      *value = c.window;
      return true;
    case KX_WGL_DRAW_TO_BITMAP_ARB:
      *value = c.pbuffer;
      return true;
    case KX_WGL_DRAW_TO_PBUFFER_ARB:
      *value = c.pbuffer;
      return true;
    // EGL's own notion of acceleration: a config the display does not mark slow. On a
    // software rasteriser every config counts as fully accelerated here, so the
    // multisample choice works there too.
    case KX_WGL_ACCELERATION_ARB:
      *value = c.slow ? KX_WGL_NO_ACCELERATION_ARB : KX_WGL_FULL_ACCELERATION_ARB;
      return true;
    case KX_WGL_SUPPORT_OPENGL_ARB:
      *value = c.opengl;
      return true;
    // Window configs are the double-buffered ones; EGL has no stereo.
    case KX_WGL_DOUBLE_BUFFER_ARB:
      *value = c.window;
      return true;
    case KX_WGL_STEREO_ARB:
      *value = 0;
      return true;
    // A config without RGB reports 0, which cannot equal a request for the RGBA type.
    case KX_WGL_PIXEL_TYPE_ARB:
      *value = c.rgb ? KX_WGL_TYPE_RGBA_ARB : 0;
      return true;
    case KX_WGL_COLOR_BITS_ARB:
      *value = ColourBits(c);
      return true;
    case KX_WGL_RED_BITS_ARB:
      *value = c.red;
      return true;
    case KX_WGL_GREEN_BITS_ARB:
      *value = c.green;
      return true;
    case KX_WGL_BLUE_BITS_ARB:
      *value = c.blue;
      return true;
    case KX_WGL_ALPHA_BITS_ARB:
      *value = c.alpha;
      return true;
    case KX_WGL_DEPTH_BITS_ARB:
      *value = c.depth;
      return true;
    case KX_WGL_SAMPLE_BUFFERS_ARB:
      *value = c.sampleBuffers;
      return true;
    case KX_WGL_SAMPLES_ARB:
      *value = c.samples;
      return true;
    default:
      // The value stays untouched. Meets then rejects the config, and GetPixelFormatAttribs fails
      // the whole query.
      return false;
  }
}

// Whether a config meets one requested attribute: bit counts and samples are minimums,
// everything else must match exactly.
bool Meets(const platform::GLConfigInfo& c, int attribute, int wanted)
{
  int value = 0;
  if (!ConfigAttribute(c, attribute, &value)) return false;
  switch (attribute) {
    case KX_WGL_COLOR_BITS_ARB:
    case KX_WGL_RED_BITS_ARB:
    case KX_WGL_GREEN_BITS_ARB:
    case KX_WGL_BLUE_BITS_ARB:
    case KX_WGL_ALPHA_BITS_ARB:
    case KX_WGL_DEPTH_BITS_ARB:
    case KX_WGL_SAMPLE_BUFFERS_ARB:
    case KX_WGL_SAMPLES_ARB:
      // A request for 0 sample buffers therefore also accepts multisampled configs; the sorting in
      // ChoosePixelFormat puts those with fewer samples first.
      return value >= wanted;
    case KX_WGL_DRAW_TO_WINDOW_ARB:
    case KX_WGL_DRAW_TO_BITMAP_ARB:
    case KX_WGL_DRAW_TO_PBUFFER_ARB:
    case KX_WGL_SUPPORT_OPENGL_ARB:
    case KX_WGL_DOUBLE_BUFFER_ARB:
    case KX_WGL_STEREO_ARB:
      // Compared as truth values, so any nonzero request means yes.
      return (value != 0) == (wanted != 0);
    default:
      // Acceleration and pixel type are enumerated values, where a larger number is not a better
      // one.
      return value == wanted;
  }
}

// Of the attribute list, name and value pairs ended by a zero name, only the largest-pbuffer flag
// is used. The platform's error code is dropped, so the returned handle is all the caller learns.
KxPBufferHandle CreatePbuffer(KxDeviceContext, int format, int width, int height,
                              const int* attribs)
{
  bool largest = false;
  for (const int* a = attribs; a && a[0]; a += 2)
    if (a[0] == KX_WGL_PBUFFER_LARGEST_ARB) largest = a[1] != 0;
  unsigned error = 0;
  return platform::GLCreatePbuffer(format - 1, width, height, largest, &error);
}

// No separate context is created, so ReleasePbufferDC has nothing to free and only checks that the
// two handles are the same. The surface lives until DestroyPbuffer.
KxDeviceContext GetPbufferDC(KxPBufferHandle pbuffer)
{
  return pbuffer;
}

int ReleasePbufferDC(KxPBufferHandle pbuffer, KxDeviceContext dc)
{
  return pbuffer && dc == pbuffer;
}

int DestroyPbuffer(KxPBufferHandle pbuffer)
{
  if (!pbuffer) return 0;
  platform::GLDestroySurface(pbuffer);
  return 1;
}

// Knows width and height only. Any other attribute, a null value pointer or a failed size query
// returns 0 and leaves the value unwritten.
int QueryPbuffer(KxPBufferHandle pbuffer, int attribute, int* value)
{
  int width = 0, height = 0;
  if (!value || !platform::GLQuerySurfaceSize(pbuffer, &width, &height)) return 0;
  if (attribute == KX_WGL_PBUFFER_WIDTH_ARB)
    *value = width;
  else if (attribute == KX_WGL_PBUFFER_HEIGHT_ARB)
    *value = height;
  else
    return 0;
  return 1;
}

// Shared by the integer and float entry points, which differ only in the type written. An unknown
// attribute ends the query with 0, but the values before it have already been stored, so the
// output counts only when the result is 1.
template <class T>
int GetPixelFormatAttribs(int format, unsigned count, const int* attributes, T* values)
{
  const auto& configs = platform::GLGetConfigs();
  // Formats run from 1 to the number of configs; 0 and anything beyond the end are refused before
  // the index is formed.
  if (format < 1 || format > static_cast<int>(configs.size()) || !attributes || !values) return 0;
  for (unsigned i = 0; i < count; i++) {
    int value = 0;
    if (!ConfigAttribute(configs[static_cast<size_t>(format - 1)], attributes[i], &value)) return 0;
    values[i] = static_cast<T>(value);
  }
  return 1;
}

int GetPixelFormatAttribiv(KxDeviceContext, int format, int, unsigned count, const int* attributes,
                           int* values)
{
  return GetPixelFormatAttribs(format, count, attributes, values);
}

int GetPixelFormatAttribfv(KxDeviceContext, int format, int, unsigned count, const int* attributes,
                           float* values)
{
  return GetPixelFormatAttribs(format, count, attributes, values);
}

// The matching configs, fewest samples first (a request of n samples gets the smallest
// count of at least n), then those closest to the requested colour bits (Mesa lists its
// 10-bit configs first, which an 8-bit request does not want), then in display order.
int ChoosePixelFormat(KxDeviceContext, const int* intAttributes, const float*, unsigned maxFormats,
                      int* formats, unsigned* formatCount)
{
  if (!formats || !formatCount) return 0;
  *formatCount = 0;
  int wantedColour = 0;
  // Separate channel requests add up: 8 red, 8 green and 8 blue want 24 bits. A config with 10
  // bits per channel then has an excess of 6 and sorts behind an 8-bit one with the same sample
  // count.
  for (const int* a = intAttributes; a && a[0]; a += 2) {
    if (a[0] == KX_WGL_COLOR_BITS_ARB) wantedColour = a[1];
    if (a[0] == KX_WGL_RED_BITS_ARB || a[0] == KX_WGL_GREEN_BITS_ARB ||
        a[0] == KX_WGL_BLUE_BITS_ARB)
      wantedColour += a[1];
  }
  const auto& configs = platform::GLGetConfigs();
  std::vector<std::pair<std::pair<int, int>, int>> matches;  // ((samples, excess), index)
  for (size_t i = 0; i < configs.size(); i++) {
    bool ok = true;
    // A config is dropped at its first unmet attribute. A null or empty list accepts every config.
    for (const int* a = intAttributes; ok && a && a[0]; a += 2) ok = Meets(configs[i], a[0], a[1]);
    if (ok)
      matches.push_back(
          {{configs[i].samples, ColourBits(configs[i]) - wantedColour}, static_cast<int>(i)});
  }
  // Pairs compare by samples, then excess, then index, so the index settles ties in display order.
  std::stable_sort(matches.begin(), matches.end());
  // The count is the number of formats written, at most maxFormats, not the number of matches.
  // With no match it stays 0 while the function still returns 1, so callers must look at the count
  // as well.
  for (size_t i = 0; i < matches.size() && *formatCount < maxFormats; i++)
    formats[(*formatCount)++] = matches[i].second + 1;
  return 1;
}

struct Named {
  const char* name;
  void* function;
};

}  // namespace

// Names must match exactly, including case; an unknown or null name gives null. The pointers are
// untyped, so the caller must cast each one back to its function's exact signature, and changing a
// signature above means changing the callers' function types too.
void* KxLookupWglOverEGL(const char* name)
{
  static const Named kFunctions[] = {
      {"wglCreatePbufferARB", reinterpret_cast<void*>(&CreatePbuffer)},
      {"wglGetPbufferDCARB", reinterpret_cast<void*>(&GetPbufferDC)},
      {"wglReleasePbufferDCARB", reinterpret_cast<void*>(&ReleasePbufferDC)},
      {"wglDestroyPbufferARB", reinterpret_cast<void*>(&DestroyPbuffer)},
      {"wglQueryPbufferARB", reinterpret_cast<void*>(&QueryPbuffer)},
      {"wglGetPixelFormatAttribivARB", reinterpret_cast<void*>(&GetPixelFormatAttribiv)},
      {"wglGetPixelFormatAttribfvARB", reinterpret_cast<void*>(&GetPixelFormatAttribfv)},
      {"wglChoosePixelFormatARB", reinterpret_cast<void*>(&ChoosePixelFormat)},
  };
  for (const Named& f : kFunctions)
    if (name && std::strcmp(name, f.name) == 0) return f.function;
  return nullptr;
}
