#include "platform/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <malloc.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_displayMutex;
EGLDisplay g_display = EGL_NO_DISPLAY;
std::vector<EGLConfig> g_configs;
std::vector<GLConfigInfo> g_configInfo;
bool g_forceDisplayFailure = false;
int g_softwareRenderer = -1;  // -1: not decided yet
std::atomic<int> g_pbufferLimitWidth{0};
std::atomic<int> g_pbufferLimitHeight{0};

// The error of the last failing call on this thread, kept because eglGetError clears
// itself and callers want it after the fact ("(error code: %u)").
thread_local unsigned t_lastError = 0;

// Reads and keeps the EGL error; hands it to the caller's out-parameter too.
void Fail(unsigned* error)
{
  t_lastError = static_cast<unsigned>(eglGetError());
  if (error) *error = t_lastError;
}

EGLDisplay TheDisplay()
{
  std::lock_guard<std::mutex> lock(g_displayMutex);
  return g_display;
}

EGLint ConfigAttrib(EGLDisplay dpy, EGLConfig config, EGLint attribute)
{
  EGLint value = 0;
  eglGetConfigAttrib(dpy, config, attribute, &value);
  return value;
}

GLConfigInfo DescribeConfig(EGLDisplay dpy, EGLConfig config)
{
  GLConfigInfo info;
  info.red = ConfigAttrib(dpy, config, EGL_RED_SIZE);
  info.green = ConfigAttrib(dpy, config, EGL_GREEN_SIZE);
  info.blue = ConfigAttrib(dpy, config, EGL_BLUE_SIZE);
  info.alpha = ConfigAttrib(dpy, config, EGL_ALPHA_SIZE);
  info.depth = ConfigAttrib(dpy, config, EGL_DEPTH_SIZE);
  info.stencil = ConfigAttrib(dpy, config, EGL_STENCIL_SIZE);
  info.sampleBuffers = ConfigAttrib(dpy, config, EGL_SAMPLE_BUFFERS);
  info.samples = ConfigAttrib(dpy, config, EGL_SAMPLES);
  const EGLint surfaces = ConfigAttrib(dpy, config, EGL_SURFACE_TYPE);
  info.window = (surfaces & EGL_WINDOW_BIT) != 0;
  info.pbuffer = (surfaces & EGL_PBUFFER_BIT) != 0;
  info.pixmap = (surfaces & EGL_PIXMAP_BIT) != 0;
  info.opengl = (ConfigAttrib(dpy, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
  info.rgb = ConfigAttrib(dpy, config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
  info.slow = ConfigAttrib(dpy, config, EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG;
  return info;
}

EGLConfig ConfigAt(int index)
{
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (index < 0 || index >= static_cast<int>(g_configs.size())) return nullptr;
  return g_configs[static_cast<size_t>(index)];
}

// Mesa names the driver behind the display without a context: its software driver
// (llvmpipe, softpipe) is "swrast", or "kms_swrast" on a display device. A throw-away
// context costs the software rasterizer some 40 million instructions and a few MB of
// zeroed pages, a fifth of a command-file run's start-up, so the name decides where it can.
bool IsSoftwareDriverName(EGLDisplay dpy)
{
  const char* extensions = eglQueryString(dpy, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_MESA_query_driver")) return false;
  auto driverName = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(
      eglGetProcAddress("eglGetDisplayDriverName"));
  const char* name = driverName ? driverName(dpy) : nullptr;
  return name && (std::strcmp(name, "swrast") == 0 || std::strcmp(name, "kms_swrast") == 0);
}

// The renderer decides "software": llvmpipe, softpipe and the classic swrast all name
// themselves. Any other driver is asked once, on a throw-away context, and whatever was
// current is put back.
bool ProbeSoftwareRenderer(EGLDisplay dpy)
{
  if (IsSoftwareDriverName(dpy)) return true;
  EGLContext previous = eglGetCurrentContext();
  EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
  EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
  const EGLint want[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                         EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, want, &config, 1, &count) || count < 1) return false;
  const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(dpy, config, size);
  eglBindAPI(EGL_OPENGL_API);
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
  bool software = false;
  if (surface != EGL_NO_SURFACE && ctx != EGL_NO_CONTEXT &&
      eglMakeCurrent(dpy, surface, surface, ctx)) {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const std::string name = renderer ? reinterpret_cast<const char*>(renderer) : "";
    software = name.find("llvmpipe") != std::string::npos ||
               name.find("softpipe") != std::string::npos ||
               name.find("swrast") != std::string::npos ||
               name.find("Software Rasterizer") != std::string::npos;
  }
  if (previous != EGL_NO_CONTEXT)
    eglMakeCurrent(dpy, previousDraw, previousRead, previous);
  else
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (ctx != EGL_NO_CONTEXT) eglDestroyContext(dpy, ctx);
  if (surface != EGL_NO_SURFACE) eglDestroySurface(dpy, surface);
  return software;
}

// Mesa's software rasterizer allocates a vertex block of about 148 KB for every 4096
// vertices it processes. Above glibc's default 128 KB mapping threshold each block is a
// fresh mapping, zero-filled page by page and unmapped again, and the dynamic threshold
// does not settle on such a pattern: a million-triangle repaint from vertex buffers then
// page-faults some 100 MB and runs slower than the same part in immediate mode. Fixed
// thresholds keep the driver's blocks in the heap and reuse them from draw to draw; the
// price is at most the trim threshold of freed heap kept by the process.
void KeepDriverBlocksInHeap()
{
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

EGLDisplay OpenDisplay(std::string& why)
{
  unsigned error = 0;
  if (!GLInitializeDisplay(&error)) {
    why = "no EGL display (EGL error " + std::to_string(error) + ")";
    return EGL_NO_DISPLAY;
  }
  return TheDisplay();
}

}  // namespace

OffscreenGLContext::OffscreenGLContext() = default;

OffscreenGLContext::~OffscreenGLContext()
{
  Destroy();
}

bool OffscreenGLContext::Create(int width, int height)
{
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
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_DEPTH_SIZE,
                                  24,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_BIT,
                                  EGL_NONE};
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
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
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

bool OffscreenGLContext::MakeCurrent()
{
  if (!m_context) return false;
  return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

void OffscreenGLContext::DoneCurrent()
{
  if (m_display) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenGLContext::Destroy()
{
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

bool OffscreenGLContext::ReadPixels(std::vector<uint8_t>& rgba) const
{
  if (!m_context || eglGetCurrentContext() != m_context) return false;
  rgba.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

bool GLInitializeDisplay(unsigned* error)
{
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (g_forceDisplayFailure) {
    if (error) *error = EGL_NOT_INITIALIZED;
    return false;
  }
  if (g_display != EGL_NO_DISPLAY) return true;
  // Mesa's surfaceless platform needs no display server; fall back to the default display
  // (e.g. a running X server) when the extension is missing.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (getPlatformDisplay)
    dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    Fail(error);
    return false;
  }
  EGLint count = 0;
  eglGetConfigs(dpy, nullptr, 0, &count);
  g_configs.assign(static_cast<size_t>(count > 0 ? count : 0), nullptr);
  if (count > 0) eglGetConfigs(dpy, g_configs.data(), count, &count);
  g_configs.resize(static_cast<size_t>(count > 0 ? count : 0));
  g_configInfo.clear();
  for (EGLConfig config : g_configs) g_configInfo.push_back(DescribeConfig(dpy, config));
  // The display stays initialised for the life of the process: contexts on any thread
  // share it.
  g_display = dpy;
  KeepDriverBlocksInHeap();
  return true;
}

const std::vector<GLConfigInfo>& GLGetConfigs()
{
  static const std::vector<GLConfigInfo> none;
  if (!GLInitializeDisplay()) return none;
  return g_configInfo;
}

bool GLIsSoftwareRenderer()
{
  if (!GLInitializeDisplay()) return false;
  EGLDisplay dpy = TheDisplay();
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (g_softwareRenderer < 0) g_softwareRenderer = ProbeSoftwareRenderer(dpy) ? 1 : 0;
  return g_softwareRenderer == 1;
}

std::string GLDisplayExtensions()
{
  if (!GLInitializeDisplay()) return std::string();
  const char* text = eglQueryString(TheDisplay(), EGL_EXTENSIONS);
  return text ? std::string(text) : std::string();
}

int GLChooseConfig(int colourBits, int depthBits, bool window, bool pbuffer)
{
  if (!GLInitializeDisplay()) return -1;
  EGLDisplay dpy = TheDisplay();
  // Colour bits count red, green and blue; split them evenly as the request's minimum.
  const EGLint perChannel = colourBits > 0 ? (colourBits + 2) / 3 : 0;
  const EGLint surfaces = (window ? EGL_WINDOW_BIT : 0) | (pbuffer ? EGL_PBUFFER_BIT : 0);
  const EGLint want[] = {EGL_SURFACE_TYPE, surfaces,       EGL_RENDERABLE_TYPE,
                         EGL_OPENGL_BIT,   EGL_RED_SIZE,   perChannel,
                         EGL_GREEN_SIZE,   perChannel,     EGL_BLUE_SIZE,
                         perChannel,       EGL_DEPTH_SIZE, depthBits > 0 ? depthBits : 0,
                         EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(dpy, want, nullptr, 0, &count) || count < 1) return -1;
  std::vector<EGLConfig> proposed(static_cast<size_t>(count));
  if (!eglChooseConfig(dpy, want, proposed.data(), count, &count) || count < 1) return -1;
  // EGL sorts deeper colour first; a request for 8 bits a channel takes an exact fit
  // when there is one, so pixels read back as bytes are what was drawn.
  EGLConfig config = proposed[0];
  for (EGLint i = 0; i < count; i++) {
    if (ConfigAttrib(dpy, proposed[static_cast<size_t>(i)], EGL_RED_SIZE) == perChannel &&
        ConfigAttrib(dpy, proposed[static_cast<size_t>(i)], EGL_GREEN_SIZE) == perChannel &&
        ConfigAttrib(dpy, proposed[static_cast<size_t>(i)], EGL_BLUE_SIZE) == perChannel) {
      config = proposed[static_cast<size_t>(i)];
      break;
    }
  }
  std::lock_guard<std::mutex> lock(g_displayMutex);
  for (size_t i = 0; i < g_configs.size(); i++)
    if (g_configs[i] == config) return static_cast<int>(i);
  return -1;
}

void* GLCreatePbuffer(int config, int width, int height, bool largest, unsigned* error)
{
  EGLConfig cfg = ConfigAt(config);
  if (!cfg || width <= 0 || height <= 0) {
    t_lastError = cfg ? EGL_BAD_PARAMETER : EGL_BAD_CONFIG;
    if (error) *error = t_lastError;
    return nullptr;
  }
  const int limitW = g_pbufferLimitWidth.load(), limitH = g_pbufferLimitHeight.load();
  if (largest && limitW > 0 && width > limitW) width = limitW;
  if (largest && limitH > 0 && height > limitH) height = limitH;
  const EGLint attribs[] = {
      EGL_WIDTH, width, EGL_HEIGHT, height, EGL_LARGEST_PBUFFER, largest ? EGL_TRUE : EGL_FALSE,
      EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(TheDisplay(), cfg, attribs);
  if (surface == EGL_NO_SURFACE) {
    Fail(error);
    return nullptr;
  }
  return surface;
}

bool GLQuerySurfaceSize(void* surface, int* width, int* height)
{
  EGLint w = 0, h = 0;
  if (!surface || !eglQuerySurface(TheDisplay(), surface, EGL_WIDTH, &w) ||
      !eglQuerySurface(TheDisplay(), surface, EGL_HEIGHT, &h))
    return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

void GLDestroySurface(void* surface)
{
  if (surface) eglDestroySurface(TheDisplay(), surface);
}

void* GLCreateContext(int config, unsigned* error)
{
  EGLConfig cfg = ConfigAt(config);
  if (!cfg) {
    t_lastError = EGL_BAD_CONFIG;
    if (error) *error = t_lastError;
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    Fail(error);
    return nullptr;
  }
  // Always the compatibility profile: the drawing code relies on immediate mode, display
  // lists and the fixed-function pipeline.
  const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(TheDisplay(), cfg, EGL_NO_CONTEXT, attribs);
  if (ctx == EGL_NO_CONTEXT) {
    Fail(error);
    return nullptr;
  }
  return ctx;
}

void GLDestroyContext(void* context)
{
  if (context) eglDestroyContext(TheDisplay(), context);
}

bool GLMakeCurrent(void* surface, void* context, unsigned* error)
{
  EGLDisplay dpy = TheDisplay();
  if (dpy == EGL_NO_DISPLAY) {
    if (error) *error = EGL_NOT_INITIALIZED;
    return context == nullptr;
  }
  // The bound API is per thread; a thread that never bound desktop GL would release or
  // bind an OpenGL ES context instead.
  eglBindAPI(EGL_OPENGL_API);
  const EGLSurface s = surface ? surface : EGL_NO_SURFACE;
  const EGLContext c = context ? context : EGL_NO_CONTEXT;
  if (!eglMakeCurrent(dpy, s, s, c)) {
    Fail(error);
    return false;
  }
  return true;
}

void* GLCurrentContext()
{
  EGLContext ctx = eglGetCurrentContext();
  return ctx == EGL_NO_CONTEXT ? nullptr : ctx;
}

bool GLSwapBuffers(void* surface)
{
  return surface && eglSwapBuffers(TheDisplay(), surface) == EGL_TRUE;
}

unsigned GLLastError()
{
  const unsigned kept = t_lastError;
  t_lastError = 0;
  return kept ? kept : static_cast<unsigned>(eglGetError());
}

void* GLGetProcAddress(const char* name)
{
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void GLSetPbufferLimitForTest(int maxWidth, int maxHeight)
{
  g_pbufferLimitWidth = maxWidth > 0 ? maxWidth : 0;
  g_pbufferLimitHeight = maxHeight > 0 ? maxHeight : 0;
}

void GLForceDisplayFailureForTest(bool on)
{
  std::lock_guard<std::mutex> lock(g_displayMutex);
  g_forceDisplayFailure = on;
}

void* OffscreenGLContext::GetProcAddress(const char* name)
{
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace platform
