#pragma once
// An OpenGL context drawing into a native window. The library knows no window system:
// the GUI toolkit layer implements this interface and installs a factory for it, which
// KxRenderContextWin::Create(window, ...) calls. Without a factory no window context can
// be made. A surface belongs to the render context that asked for it.
#include "KxRenderTypes.h"
#include "KxString.h"

// What a window context asks of its surface.
struct KxWindowSurfaceRequest {
  int depthBits = 24;
  int colorBits = 32;
  bool doubleBuffer = true;
  bool software = false;  // a software rasteriser only
  bool stereo = false;
};

class KxWindowSurface {
 public:
  virtual ~KxWindowSurface();
  // Binds the context and the window to the calling thread.
  virtual bool MakeCurrent() = 0;
  virtual void DoneCurrent() = 0;
  // Shows the back buffer of a double-buffered surface.
  virtual void SwapBuffers() = 0;
  // The window's size in device pixels; false while the window is gone.
  virtual bool GetSize(int* width, int* height) const = 0;
  // The format the context got, which may differ from the request.
  virtual bool IsDoubleBuffered() const = 0;
  virtual bool IsStereo() const = 0;
  virtual int GetDepthBits() const = 0;
  virtual int GetColorBits() const = 0;
  virtual bool IsSoftware() const = 0;
  // A GL entry point of this context, or null.
  virtual void* GetProcAddress(const char* name) = 0;
};

// Makes a surface for `window` (the toolkit's own handle), or null with a message in
// `error`. The caller owns the surface.
typedef KxWindowSurface* (*KxWindowSurfaceFactory)(KxWindowHandle window,
                                                   const KxWindowSurfaceRequest& request,
                                                   KxString* error);
// Installed by the toolkit layer at its start; null removes it.
void KxSetWindowSurfaceFactory(KxWindowSurfaceFactory factory);
KxWindowSurfaceFactory KxGetWindowSurfaceFactory();
