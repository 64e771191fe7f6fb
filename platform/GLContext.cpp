#include "platform/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace platform {

namespace {

EGLDisplay OpenDisplay(std::string& why) {
  // Mesa's surfaceless platform needs no display server; fall back to the default display
  // (e.g. a running X server) when the extension is missing.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (dpy == EGL_NO_DISPLAY) {
    why = "no EGL display";
    return EGL_NO_DISPLAY;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    why = "eglInitialize failed";
    return EGL_NO_DISPLAY;
  }
  return dpy;
}

}  // namespace

OffscreenGLContext::OffscreenGLContext() = default;

OffscreenGLContext::~OffscreenGLContext() { Destroy(); }

bool OffscreenGLContext::Create(int width, int height) {
  Destroy();
  m_error.clear();
  if (width <= 0 || height <= 0) {
    m_error = "invalid size";
    return false;
  }
  EGLDisplay dpy = OpenDisplay(m_error);
  if (dpy == EGL_NO_DISPLAY) return false;
  m_display = dpy;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    m_error = "desktop OpenGL not available through EGL";
    Destroy();
    return false;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                  EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    m_error = "no RGBA8 pbuffer configuration with depth";
    Destroy();
    return false;
  }
  const EGLint pbufferAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(dpy, config, pbufferAttribs);
  if (surface == EGL_NO_SURFACE) {
    m_error = "eglCreatePbufferSurface failed";
    Destroy();
    return false;
  }
  m_surface = surface;
  // Compatibility profile: the drawing code relies on immediate mode and display lists.
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    m_error = "eglCreateContext failed";
    Destroy();
    return false;
  }
  m_context = ctx;
  m_width = width;
  m_height = height;
  if (!MakeCurrent()) {
    m_error = "eglMakeCurrent failed";
    Destroy();
    return false;
  }
  return true;
}

bool OffscreenGLContext::MakeCurrent() {
  if (!m_context) return false;
  return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

void OffscreenGLContext::DoneCurrent() {
  if (m_display) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenGLContext::Destroy() {
  if (!m_display) return;
  if (eglGetCurrentContext() == m_context) DoneCurrent();
  if (m_context) eglDestroyContext(m_display, m_context);
  if (m_surface) eglDestroySurface(m_display, m_surface);
  // The display stays initialised: EGL displays are process-wide and other contexts may use it.
  m_context = nullptr;
  m_surface = nullptr;
  m_display = nullptr;
  m_width = m_height = 0;
}

bool OffscreenGLContext::ReadPixels(std::vector<uint8_t>& rgba) const {
  if (!m_context || eglGetCurrentContext() != m_context) return false;
  rgba.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

void* OffscreenGLContext::GetProcAddress(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace platform
