#pragma once
// Pixel-format selection over the EGL configs. A pixel-format number is a config index
// + 1 (0 = none). Each config is described by a KxPixelFormatDescriptor carrying the
// fields the selection rules read:
//  - colour bits are red + green + blue (alpha is not counted);
//  - configs that can draw into a window are the double-buffered ones;
//  - "bitmap" targets are p-buffers, the off-screen surface of this platform;
//  - "generic" means a software rasteriser, so on llvmpipe the hardware search finds
//    nothing and the software search takes over;
//  - stereo is never offered.
// These functions record no error; they answer 0, -1 or null.
#include "KxOGLExtensions.h"
#include "KxRenderTypes.h"

class KxIntArray;

enum KxPixelFormatFlag {
  KX_PFD_DOUBLEBUFFER = 0x1,
  KX_PFD_STEREO = 0x2,
  KX_PFD_DRAW_TO_WINDOW = 0x4,
  KX_PFD_DRAW_TO_BITMAP = 0x8,
  KX_PFD_SUPPORT_OPENGL = 0x20,
  KX_PFD_GENERIC_FORMAT = 0x40,
  KX_PFD_GENERIC_ACCELERATED = 0x1000,
};
const unsigned char KX_PFD_TYPE_RGBA = 0;
const unsigned char KX_PFD_TYPE_COLORINDEX = 1;

struct KxPixelFormatDescriptor {
  unsigned flags = 0;           // KX_PFD_... bits
  unsigned char pixelType = 0;  // KX_PFD_TYPE_RGBA or KX_PFD_TYPE_COLORINDEX
  unsigned char colorBits = 0;
  unsigned char depthBits = 0;
};

// Descriptors of every pixel format (element i describes format i + 1), allocated with
// new[] and owned by the caller; null (count 0) when there are none.
KxPixelFormatDescriptor* KxGetAvailablePixelFormats(KxDeviceContext dc, int* count);

// Index of the chosen candidate, or -1: first an exact match of depth and colour bits,
// then, depth being the outer loop, depth >= d and colour >= c for d and c from 32 down
// to 16, then depth >= 16 with colour >= c from 16 down to 0.
int KxSelectPixelFormat(const KxPixelFormatDescriptor* formats, const KxIntArray& candidates,
                        int depthBits, int colorBits);

// The searches over a given set of descriptors; pixel-format number or 0.
int KxFindHardwarePixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                                int colorBits, bool doubleBuffer, bool stereo);
int KxFindSoftwarePixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                                int colorBits, bool doubleBuffer);

// The same over the display's formats.
int KxFindHardwarePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool doubleBuffer,
                              bool stereo);
int KxFindSoftwarePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool doubleBuffer);

// The search a window context runs: unless `software` is set (or software rendering is
// switched on for the process), the hardware search, then the software search when that
// found nothing. Pixel-format number or 0.
int KxFindWindowPixelFormatIn(const KxPixelFormatDescriptor* formats, int count, int depthBits,
                              int colorBits, bool doubleBuffer, bool software, bool stereo);
int KxFindWindowPixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool doubleBuffer,
                            bool software, bool stereo);

// What the display proposes for the request; double buffering and stereo count only for
// a window target. 0 when nothing fits.
int KxChooseBasicPixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool window,
                             bool doubleBuffer, bool stereo);
// The basic choice when asked for or for a non-window target, otherwise the hardware and
// then the software search.
int KxChoosePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, bool window,
                        bool doubleBuffer, bool useBasicChoice, bool stereo);

// Describes format `format`; every output may be null. Hardware level 1 for a format of
// a hardware driver, 0 for software (never -1 here). False for an unknown format.
bool KxDescribePixelFormat(KxDeviceContext dc, int format, int* depthBits, int* colorBits,
                           bool* doubleBuffer, signed char* hardwareLevel, bool* bitmap,
                           bool* stereo);
// The descriptor of one format; false for an unknown number.
bool KxGetPixelFormatDescriptor(int format, KxPixelFormatDescriptor* descriptor);

// A multisample format through the pixel-format entry points: samples rounded up to a
// power of two, halved on failure down to 2 when `retry` is set. 0 when none fits or the
// entry points are missing.
int KxChooseMultisamplePixelFormat(KxDeviceContext dc, int depthBits, int colorBits, int samples,
                                   bool retry, bool window, bool doubleBuffer, bool stereo);
// The first sample count the multisample choice asks for: the smallest power of two not
// below `samples` (3 gives 4, 1 gives 1).
int KxMultisampleStartCount(int samples);
// The attribute list the multisample choice hands over for `samples` (0: no sample
// attributes), ending in the pair 0, 0; returns the number of ints written (at most 22).
int KxBuildMultisampleAttributes(int* attributes, int depthBits, int colorBits, int samples,
                                 bool window, bool doubleBuffer, bool stereo);

// "-software": skip the hardware search for window contexts and make Mesa load its
// software rasteriser. Takes effect only before the first GL call of the process.
void KxSetSoftwareRendering(bool on);
bool KxIsSoftwareRendering();

// A context that makes the pixel-format and p-buffer entry points reachable before the
// real context exists: a 1x1 p-buffer with its own GL context and extension table.
class KxHelperGLContext {
 public:
  KxHelperGLContext();
  ~KxHelperGLContext();
  KxHelperGLContext(const KxHelperGLContext&) = delete;
  KxHelperGLContext& operator=(const KxHelperGLContext&) = delete;

  // False when already set up or when any step fails (everything is undone then). On
  // success the helper's context is current on the calling thread (no render context
  // is), and its extension table is loaded.
  bool Setup();
  // Releases the helper's context if current, destroys context and p-buffer and resets
  // the table. Never records itself as a thread's current render context.
  void Teardown();
  KxOGLExtensions& GetExtensions() { return m_extensions; }
  KxDeviceContext GetDeviceContext() const { return m_deviceContext; }
  KxGLContextHandle GetContext() const { return m_context; }

 private:
  KxDeviceContext m_deviceContext = nullptr;  // the 1x1 p-buffer
  KxGLContextHandle m_context = nullptr;
  KxOGLExtensions m_extensions;
};
