#pragma once
// Off-screen OpenGL: an EGL context on Mesa's surfaceless platform with a pbuffer of the
// requested size, compatibility profile (immediate mode and display lists work). Needs no
// display server, so rendering can be tested anywhere.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class OffscreenGLContext {
 public:
  OffscreenGLContext();
  ~OffscreenGLContext();
  OffscreenGLContext(const OffscreenGLContext&) = delete;
  OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

  // Creates the context and its surface; false with ErrorText() on failure.
  bool Create(int width, int height);
  bool MakeCurrent();
  void DoneCurrent();
  void Destroy();
  bool IsValid() const { return m_context != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::string& ErrorText() const { return m_error; }

  // RGBA bytes of the colour buffer, bottom row first.
  bool ReadPixels(std::vector<uint8_t>& rgba) const;
  // Address of a GL entry point, nullptr if absent.
  static void* GetProcAddress(const char* name);

 private:
  void* m_display = nullptr;
  void* m_context = nullptr;
  void* m_surface = nullptr;
  int m_width = 0, m_height = 0;
  std::string m_error;
};

// The EGL layer under the library's render contexts. Everything here works on one
// process-wide display on Mesa's surfaceless platform; handles are opaque pointers so
// that no caller needs an EGL header. Errors are EGL error numbers (eglGetError).

// What one frame-buffer configuration offers, in the display's own order.
struct GLConfigInfo {
  int red = 0, green = 0, blue = 0, alpha = 0;
  int depth = 0, stencil = 0;
  int sampleBuffers = 0, samples = 0;
  bool window = false;   // can draw into a window
  bool pbuffer = false;  // can draw into a p-buffer
  bool pixmap = false;
  bool opengl = false;  // renderable with desktop OpenGL
  bool rgb = false;     // RGB colour buffer (not luminance)
  bool slow = false;    // the display marks it slow
};

// Opens and initialises the display once per process. False with the EGL error when it
// cannot be had; a later call tries again.
bool GLInitializeDisplay(unsigned* error = nullptr);
// All configurations; empty when the display is not available.
const std::vector<GLConfigInfo>& GLGetConfigs();
// Whether the display renders in software (decided once, from the renderer of a probe
// context). Stays false when no context can be made.
bool GLIsSoftwareRenderer();
// The display's extension string; empty when not available.
std::string GLDisplayExtensions();
// Index of the first configuration eglChooseConfig proposes for the request, or -1.
int GLChooseConfig(int colourBits, int depthBits, bool window, bool pbuffer);

// A p-buffer surface of config `config` (index into GLGetConfigs); with `largest` the
// display may hand out a smaller one rather than fail. Null with the EGL error.
void* GLCreatePbuffer(int config, int width, int height, bool largest, unsigned* error);
bool GLQuerySurfaceSize(void* surface, int* width, int* height);
void GLDestroySurface(void* surface);
// A compatibility-profile OpenGL context for config `config`; null with the EGL error.
void* GLCreateContext(int config, unsigned* error);
void GLDestroyContext(void* context);
// Binds context and surface to the calling thread; both null release it.
bool GLMakeCurrent(void* surface, void* context, unsigned* error = nullptr);
// The context current on the calling thread as EGL sees it.
void* GLCurrentContext();
bool GLSwapBuffers(void* surface);
// The EGL error of the last failing call of this layer on this thread (else eglGetError);
// reading it clears it.
unsigned GLLastError();
void* GLGetProcAddress(const char* name);

// Test hooks. With a limit set, a p-buffer asked for as "largest" is no bigger than it,
// as a driver short of memory would do; 0 lifts it. A forced display failure makes
// GLInitializeDisplay fail until it is switched off.
void GLSetPbufferLimitForTest(int maxWidth, int maxHeight);
void GLForceDisplayFailureForTest(bool on);

}  // namespace platform
