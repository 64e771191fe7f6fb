/*
 * Binds, swaps and tears down one GL context that is backed in one of two ways: a window surface
 * made by the installed factory, or an EGL context paired with a device context. Code that touches
 * the binding asks m_surface first and turns to m_context and m_deviceContext only when it is
 * null. The Create overloads and CreatePBuffer refuse a context that is already valid, acquire
 * their resources, store them in the members and finish with InitAfterCreate. MakeCurrent and
 * ReleaseCurrent keep the thread's current-context record in step with the binding. Destroy undoes
 * whichever path was taken.
 */
#include "KxRenderContextWin.h"

#include <GL/gl.h>

#include <cstring>

#include "KxOGLExtensions.h"
#include "KxPixelFormat.h"
#include "KxWindowSurface.h"
#include "platform/GLContext.h"

namespace {

// Entry points of a window context come from its own surface: the toolkit's GL may not
// be the EGL layer's. The p-buffer and pixel-format names stay with the EGL layer.
void* kxrcw_WindowProcAddress(const char* name)
{
  if (std::strncmp(name, "wgl", 3) == 0) return KxDefaultGetProcAddress(name);
  // The lookup depends on which context is current at the time of the call. With none current, or
  // one of another class, the cast gives null and the default loader answers.
  auto* context = dynamic_cast<KxRenderContextWin*>(KxGetCurrentRenderContext());
  KxWindowSurface* surface = context ? context->GetWindowSurface() : nullptr;
  return surface ? surface->GetProcAddress(name) : KxDefaultGetProcAddress(name);
}

}  // namespace

KxRenderContextWin::KxRenderContextWin()
{
  SetClassName("KxRenderContextWin");
}

KxRenderContextWin::~KxRenderContextWin()
{
  Destroy();
}

bool KxRenderContextWin::IsValid() const
{
  if (m_surface) return true;
  // DoCreate fills in the context and the format but not the device context, so an offscreen
  // context counts as valid only once its creator has stored that too.
  return m_context && m_pixelFormat > 0 && (m_window || m_deviceContext);
}

bool KxRenderContextWin::IsUsable() const
{
  if (m_surface) return true;
  if (!m_context || m_pixelFormat <= 0) return false;
  // Stricter than IsValid: without a surface, a window handle alone does not count, because
  // binding needs a device context.
  return m_deviceContext != nullptr;
}

bool KxRenderContextWin::IsCurrent() const
{
  return KxGetCurrentRenderContext() == this;
}

bool KxRenderContextWin::IsOffscreen() const
{
  return m_bitmap || m_pbuffer;
}

KxWindowHandle KxRenderContextWin::GetWindowHandle() const
{
  return m_window;
}

KxDeviceContext KxRenderContextWin::GetDeviceContext() const
{
  return m_deviceContext;
}

bool KxRenderContextWin::GetSurfaceSize(int* width, int* height) const
{
  if (m_surface) return m_surface->GetSize(width, height);
  return platform::GLQuerySurfaceSize(m_deviceContext, width, height);
}

bool KxRenderContextWin::MakeCurrent()
{
  if (IsCurrent()) return true;
  // The previous context is let go before the new bind is tried and is not restored if that bind
  // fails. The thread record is set only after success, so IsCurrent does not report a context
  // that failed to bind.
  KxReleaseCurrentRenderContext();
  unsigned error = 0;
  const bool bound = m_surface
                         ? m_surface->MakeCurrent()
                         : m_context && platform::GLMakeCurrent(m_deviceContext, m_context, &error);
  if (!bound)
    return SetError(KX_LOC("KxRenderContextWin::MakeCurrent()"), KX_ERR_RENDER_CONTEXT_CURRENT, "");
  SetThreadCurrent(this);
  return true;
}

void KxRenderContextWin::ReleaseCurrent()
{
  // Does nothing while another context is current, so destroying an idle context leaves the active
  // one bound.
  if (!IsCurrent()) return;
  if (m_surface)
    m_surface->DoneCurrent();
  else
    platform::GLMakeCurrent(nullptr, nullptr);
  SetThreadCurrent(nullptr);
}

void KxRenderContextWin::SwapBuffers(bool finish)
{
  // The finish flag counts only for a single-buffered context. A double-buffered one swaps and
  // ignores it.
  if (m_doubleBuffered && m_surface)
    m_surface->SwapBuffers();
  else if (m_doubleBuffered)
    platform::GLSwapBuffers(m_deviceContext);
  else if (finish)
    glFinish();
}

void KxRenderContextWin::Destroy()
{
  if (m_surface) {
    // Must run while m_surface is still set, since ReleaseCurrent chooses DoneCurrent by that
    // pointer.
    ReleaseCurrent();
    delete m_surface;
    m_surface = nullptr;
    m_doubleBuffered = false;
    m_stereo = false;
  }
  if (m_context) {
    // Releasing first: no context may stay bound after its surface has gone.
    ReleaseCurrent();
    platform::GLDestroyContext(m_context);
  }
  // A p-buffer's device context is released through the extension table before the p-buffer itself
  // goes. A memory bitmap's surface is destroyed directly, and only when m_ownsDeviceContext says
  // it belongs to this object.
  if (m_pbuffer && m_deviceContext) {
    KxOGLExtensions table;
    table.Load();
    table.wglReleasePbufferDCARB(m_pbuffer, m_deviceContext);
    // Without the entry points the surface would be lost for the life of the process;
    // the EGL layer can always destroy it.
    if (!table.wglDestroyPbufferARB(m_pbuffer)) platform::GLDestroySurface(m_pbuffer);
  } else if (m_ownsDeviceContext) {
    platform::GLDestroySurface(m_deviceContext);
  }
  // Clearing the handles lets Destroy run twice, as when the destructor follows an explicit call:
  // the second run finds nothing to free. It also makes IsValid false, which the creation methods
  // require.
  m_window = nullptr;
  m_context = nullptr;
  m_deviceContext = nullptr;
  m_windowFlag = false;
  m_pixelFormat = 0;
  m_hardwareLevel = 0;
  m_pbuffer = nullptr;
  m_ownsDeviceContext = false;
}

// Needs m_pixelFormat to be set, and m_pbuffer or m_bitmap too where they apply, because they
// override what the format claims. A double-buffered format used for a p-buffer still gives
// m_doubleBuffered false. If the format cannot be described, the old values stay.
void KxRenderContextWin::UpdateFormatInfo(KxDeviceContext dc)
{
  bool doubleBuffer = false, bitmap = false, stereo = false;
  signed char level = 0;
  if (!KxDescribePixelFormat(dc, m_pixelFormat, nullptr, nullptr, &doubleBuffer, &level, &bitmap,
                             &stereo))
    return;
  // An EGL p-buffer has a single colour buffer, whatever else its config can do.
  m_doubleBuffered = doubleBuffer && !m_pbuffer && !m_bitmap && !bitmap;
  m_hardwareLevel = level;
  // Overwrites the flag that the double-buffer line above has just read, so the two cannot change
  // places. CreateBitmap sets the flag again afterwards for this reason.
  m_bitmap = bitmap && !m_pbuffer;
  m_stereo = stereo;
}

bool KxRenderContextWin::DoCreate(KxDeviceContext dc, int pixelFormat)
{
  if (IsValid()) return false;
  unsigned error = 0;
  // Format numbers start at 1 here, while the platform layer is given one less: format 1 goes down
  // as 0. That leaves 0 free to mean that there is no format.
  KxGLContextHandle context = platform::GLCreateContext(pixelFormat - 1, &error);
  if (!context)
    return SetError(KX_LOC("KxRenderContextWin::DoCreate()"), KX_ERR_RENDER_CONTEXT_CREATE,
                    "Creation of rendering context failed. (error code: %u)", error);
  // The device context is deliberately left to the caller: `dc` is used here only to describe the
  // format, and the caller still owns it if this fails.
  m_context = context;
  m_pixelFormat = pixelFormat;
  UpdateFormatInfo(dc);
  return true;
}

bool KxRenderContextWin::CreateBitmap(const KxString& where, int width, int height, int pixelFormat)
{
  unsigned error = 0;
  KxDeviceContext surface =
      platform::GLCreatePbuffer(pixelFormat - 1, width, height, false, &error);
  if (!surface)
    return SetError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                    "Failed to create offscreen rendering context. (error code: %u)", error);
  // Set ahead of DoCreate so that UpdateFormatInfo, which runs inside it, already treats the
  // target as single-buffered.
  m_bitmap = true;
  if (!DoCreate(surface, pixelFormat)) {
    // No member refers to the surface yet, so Destroy could not free it later. DoCreate has
    // recorded its own error with the number, hence the push instead of a second SetError.
    platform::GLDestroySurface(surface);
    m_bitmap = false;
    return PushError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                     "Failed to create offscreen rendering context");
  }
  m_deviceContext = surface;
  // Hands the surface to Destroy, which frees it only when this flag is set.
  m_ownsDeviceContext = true;
  m_bitmap = true;
  m_doubleBuffered = false;
  InitAfterCreate();
  return true;
}

bool KxRenderContextWin::CheckRequest(const KxString& where, int width, int height,
                                      const char* target)
{
  // The size is tested before the display is opened, so a request such as 0 x 600 reports the bad
  // size even where there is no display. `where` carries the name of the public method into the
  // error.
  if (width <= 0 || height <= 0)
    return SetError(where, KX_ERR_PARAM_RANGE, "Invalid %hs size %d x %d", target, width, height);
  unsigned error = 0;
  if (!platform::GLInitializeDisplay(&error))
    return SetError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                    "Failed to open the display. (error code: %u)", error);
  return true;
}

bool KxRenderContextWin::Create(int width, int height, int depthBits, int colorBits)
{
  if (IsValid()) return false;
  const KxString where = KX_LOC("KxRenderContextWin::Create()");
  if (!CheckRequest(where, width, height, "bitmap")) return false;
  const int format = KxChooseBasicPixelFormat(nullptr, depthBits, colorBits, false, false, false);
  if (format == 0)
    return SetError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                    "Failed to choose a pixel format for offscreen rendering.");
  return CreateBitmap(where, width, height, format);
}

// The number of arguments picks the overload: Create(640, 480, 24, 32) asks for 24 depth and 32
// colour bits, while Create(640, 480, 5) names format 5.
bool KxRenderContextWin::Create(int width, int height, int pixelFormat)
{
  if (IsValid()) return false;
  const KxString where = KX_LOC("KxRenderContextWin::Create()");
  if (!CheckRequest(where, width, height, "bitmap")) return false;
  // The null descriptor makes this a pure existence test, which turns down an unknown number
  // before any surface is made.
  if (!KxGetPixelFormatDescriptor(pixelFormat, nullptr))
    return SetError(where, KX_ERR_SET_PIXEL_FORMAT, "Failed to set the specified pixel format");
  return CreateBitmap(where, width, height, pixelFormat);
}

bool KxRenderContextWin::Create(KxWindowHandle window, int depthBits, int colorBits,
                                bool doubleBuffer, bool software, bool stereo)
{
  if (IsValid()) return false;
  const KxString where = KX_LOC("KxRenderContextWin::Create()");
  KxWindowSurfaceFactory factory = KxGetWindowSurfaceFactory();
  if (!window || !factory)
    return SetError(where, KX_ERR_DEVICE_CONTEXT,
                    "Failed to get device context from window handle.");
  KxWindowSurfaceRequest request;
  request.depthBits = depthBits;
  request.colorBits = colorBits;
  request.doubleBuffer = doubleBuffer;
  // Software rendering can be asked for by this call or by the library-wide switch; either is
  // enough.
  request.software = software || KxIsSoftwareRendering();
  request.stereo = stereo;
  KxString reason;
  KxWindowSurface* surface = factory(window, request, &reason);
  if (!surface)
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE, "Creation of rendering context failed. %s",
                    ~reason);
  // From here the context owns the surface and Destroy deletes it. m_context, m_deviceContext and
  // m_pixelFormat keep their empty values, so code that serves both kinds of target has to test
  // m_surface before using them.
  m_surface = surface;
  m_window = window;
  m_windowFlag = true;
  m_doubleBuffered = surface->IsDoubleBuffered();
  m_stereo = surface->IsStereo();
  m_bitmap = false;
  m_hardwareLevel = surface->IsSoftware() ? 0 : 1;
  InitAfterCreate(kxrcw_WindowProcAddress);
  return true;
}

bool KxRenderContextWin::CreatePBuffer(int width, int height)
{
  if (IsValid()) return false;
  const KxString where = KX_LOC("KxRenderContextWin::CreatePBuffer()");
  if (!CheckRequest(where, width, height, "p-buffer")) return false;
  unsigned error = 0;

  // The helper context stands in for a context that is already current: it makes the
  // p-buffer entry points reachable.
  KxReleaseCurrentRenderContext();
  // The context that was current before this call is not bound again, whether the creation
  // succeeds or fails.
  KxHelperGLContext helper;
  if (!helper.Setup())
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE,
                    "Failed to make current render context. (error code: %u)",
                    platform::GLLastError());
  KxOGLExtensions& table = helper.GetExtensions();
  // Name and value pairs closed by a single 0: 8 bits for each of red, green, blue and alpha, 24
  // bits of depth and no double buffering.
  const int attributes[] = {KX_WGL_SUPPORT_OPENGL_ARB,
                            1,
                            KX_WGL_DRAW_TO_PBUFFER_ARB,
                            1,
                            KX_WGL_RED_BITS_ARB,
                            8,
                            KX_WGL_GREEN_BITS_ARB,
                            8,
                            KX_WGL_BLUE_BITS_ARB,
                            8,
                            KX_WGL_ALPHA_BITS_ARB,
                            8,
                            KX_WGL_DEPTH_BITS_ARB,
                            24,
                            KX_WGL_DOUBLE_BUFFER_ARB,
                            0,
                            0};
  int format = 0;
  unsigned found = 0;
  // Success alone is not enough, since the call can succeed with no matching format; `found` must
  // be at least 1 before `format` means anything.
  if (!table.wglChoosePixelFormatARB(helper.GetDeviceContext(), attributes, nullptr, 1, &format,
                                     &found) ||
      found < 1)
    return SetError(where, KX_ERR_OFFSCREEN_CONTEXT_CREATE,
                    "Failed to choose a pixel format for p-buffer rendering.");
  const int pbufferAttributes[] = {KX_WGL_PBUFFER_LARGEST_ARB, 1, 0};
  KxPBufferHandle pbuffer = table.wglCreatePbufferARB(helper.GetDeviceContext(), format, width,
                                                      height, pbufferAttributes);
  if (!pbuffer)
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE,
                    "Creation of p-buffer failed. (error code: %u)", platform::GLLastError());
  // The query results are not checked. If a query leaves its variable alone, the 0 cannot equal a
  // size that CheckRequest has found positive, so the p-buffer is rejected below.
  int gotWidth = 0, gotHeight = 0;
  table.wglQueryPbufferARB(pbuffer, KX_WGL_PBUFFER_HEIGHT_ARB, &gotHeight);
  table.wglQueryPbufferARB(pbuffer, KX_WGL_PBUFFER_WIDTH_ARB, &gotWidth);
  // Asking for the largest p-buffer lets a driver short of memory hand out less; a
  // picture of the wrong size is of no use to the caller.
  if (gotWidth != width || gotHeight != height) {
    table.wglDestroyPbufferARB(pbuffer);
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE,
                    "Created p-buffer dimensions differ from requested. (error code: %u)",
                    platform::GLLastError());
  }
  KxDeviceContext dc = table.wglGetPbufferDCARB(pbuffer);
  if (!dc) {
    table.wglDestroyPbufferARB(pbuffer);
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE,
                    "Creation of p-buffer device context failed. (error code: %u)",
                    platform::GLLastError());
  }
  // The members are still untouched here, so each failure above and just below has to free only
  // the local handles, the device context before its p-buffer.
  KxGLContextHandle context = platform::GLCreateContext(format - 1, &error);
  if (!context) {
    table.wglReleasePbufferDCARB(pbuffer, dc);
    table.wglDestroyPbufferARB(pbuffer);
    return SetError(where, KX_ERR_RENDER_CONTEXT_CREATE,
                    "Creation of p-buffer rendering context failed. (error code: %u)", error);
  }
  // The helper goes before the new context is initialised, and `table`, which was obtained from
  // it, is not used past this point.
  helper.Teardown();
  m_context = context;
  // Stored before UpdateFormatInfo, which uses it to rule out double buffering and the bitmap
  // flag. m_ownsDeviceContext stays false because Destroy frees `dc` through the p-buffer branch.
  m_pbuffer = pbuffer;
  m_deviceContext = dc;
  m_pixelFormat = format;
  UpdateFormatInfo(dc);
  InitAfterCreate();
  return true;
}
