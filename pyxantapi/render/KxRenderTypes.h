#pragma once
// Handles and constants shared by the render contexts, the extension table and the
// pixel-format functions. The library runs over EGL, but the handles keep the roles they
// have in the rest of the library, so callers need no EGL header:
//  - a device context is the surface a context draws into (an EGL surface);
//  - a GL context handle is the rendering context itself;
//  - a p-buffer handle is the p-buffer surface, which is also its own device context;
//  - a window handle is a native window; none exist until the GUI's GL widget makes them.

typedef void* KxDeviceContext;
typedef void* KxGLContextHandle;
typedef void* KxPBufferHandle;
typedef void* KxWindowHandle;

// Attribute names and values of the pixel-format and p-buffer entry points; the numbers
// are those of the ARB extensions the entry points are named after.
enum KxWglAttribute {
  KX_WGL_DRAW_TO_WINDOW_ARB = 0x2001,
  KX_WGL_DRAW_TO_BITMAP_ARB = 0x2002,
  KX_WGL_ACCELERATION_ARB = 0x2003,
  KX_WGL_SUPPORT_OPENGL_ARB = 0x2010,
  KX_WGL_DOUBLE_BUFFER_ARB = 0x2011,
  KX_WGL_STEREO_ARB = 0x2012,
  KX_WGL_PIXEL_TYPE_ARB = 0x2013,
  KX_WGL_COLOR_BITS_ARB = 0x2014,
  KX_WGL_RED_BITS_ARB = 0x2015,
  KX_WGL_GREEN_BITS_ARB = 0x2017,
  KX_WGL_BLUE_BITS_ARB = 0x2019,
  KX_WGL_ALPHA_BITS_ARB = 0x201B,
  KX_WGL_DEPTH_BITS_ARB = 0x2022,
  KX_WGL_NO_ACCELERATION_ARB = 0x2025,
  KX_WGL_FULL_ACCELERATION_ARB = 0x2027,
  KX_WGL_TYPE_RGBA_ARB = 0x202B,
  KX_WGL_DRAW_TO_PBUFFER_ARB = 0x202D,
  KX_WGL_PBUFFER_LARGEST_ARB = 0x2033,
  KX_WGL_PBUFFER_WIDTH_ARB = 0x2034,
  KX_WGL_PBUFFER_HEIGHT_ARB = 0x2035,
  KX_WGL_SAMPLE_BUFFERS_ARB = 0x2041,
  KX_WGL_SAMPLES_ARB = 0x2042,
};
