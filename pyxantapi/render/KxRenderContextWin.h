#pragma once
// The render context of this platform, over EGL on Mesa's surfaceless display. It keeps
// its historical name because the rest of the library calls it by that name. Targets:
//  - a memory bitmap: a p-buffer surface of a config chosen for a bitmap target, made and
//    owned by the context (Create with a size);
//  - a p-buffer with the largest-p-buffer rule (CreatePBuffer);
//  - a window: a surface the GUI toolkit layer makes through the installed window-surface
//    factory (KxWindowSurface.h); the context owns it and draws through it alone.
// The device context is the EGL surface (null for a window). Errors are recorded with the EGL error number
// where a message has "(error code: %u)". A failed creation leaves the context invalid
// and may be retried.
#include "KxRenderContext.h"

class KxWindowSurface;

class KxRenderContextWin : public KxRenderContext {
 public:
  KxRenderContextWin();
  ~KxRenderContextWin() override;

  bool IsValid() const override;
  // Releases the context first when it is current on the calling thread.
  void Destroy() override;
  // 1906 when the context cannot be bound.
  bool MakeCurrent() override;
  void ReleaseCurrent() override;
  bool IsCurrent() const override;
  void SwapBuffers(bool finish) override;
  bool IsOffscreen() const override;
  KxWindowHandle GetWindowHandle() const override;
  KxDeviceContext GetDeviceContext() const override;
  bool IsUsable() const override;

  // Memory bitmap of width x height with a format chosen for a bitmap target. False
  // (nothing recorded) when already valid; 1005 for a size <= 0; 1905 when the display
  // is missing, no format fits or the surface or context cannot be made.
  bool Create(int width, int height, int depthBits, int colorBits);
  // The same with a caller-chosen format number.
  bool Create(int width, int height, int pixelFormat);
  // A context drawing into a window, with depthBits of depth buffer and colorBits of
  // colour; software asks for a software renderer. False (nothing recorded) when already
  // valid; 1901 for a null window or without an installed window-surface factory; 1904
  // when the factory cannot make the surface (no GL on the display).
  bool Create(KxWindowHandle window, int depthBits, int colorBits, bool doubleBuffer, bool software,
              bool stereo);
  // Creates the GL context for `dc` with `pixelFormat`: 1903 when the surface's format
  // differs, 1904 (with the EGL error) when the context cannot be made.
  bool DoCreate(KxDeviceContext dc, int pixelFormat);
  // A p-buffer of exactly width x height with its own context, through a helper context.
  // 1005 for a size <= 0; 1904 when a step fails, including a p-buffer handed out smaller
  // than asked for; 1905 when no p-buffer format exists.
  bool CreatePBuffer(int width, int height);

  int GetPixelFormatNumber() const { return m_pixelFormat; }
  signed char GetHardwareLevel() const { return m_hardwareLevel; }
  bool UsesPBuffer() const { return m_pbuffer != nullptr; }
  // Size of the surface drawn into; false without one.
  bool GetSurfaceSize(int* width, int* height) const;
  // Reads double buffer, hardware level, bitmap and stereo of the format in use.
  void UpdateFormatInfo(KxDeviceContext dc);
  // The window surface of a window context, else null.
  KxWindowSurface* GetWindowSurface() const { return m_surface; }

 private:
  // 1005 for a size <= 0, 1905 without a display; true when the request can go ahead.
  bool CheckRequest(const KxString& where, int width, int height, const char* target);
  bool CreateBitmap(const KxString& where, int width, int height, int pixelFormat);

  KxWindowHandle m_window = nullptr;
  KxGLContextHandle m_context = nullptr;
  KxDeviceContext m_deviceContext = nullptr;
  bool m_windowFlag = false;
  int m_pixelFormat = 0;
  signed char m_hardwareLevel = 0;
  KxPBufferHandle m_pbuffer = nullptr;
  bool m_ownsDeviceContext = false;      // the memory-bitmap surface is ours to destroy
  KxWindowSurface* m_surface = nullptr;  // owned
};
