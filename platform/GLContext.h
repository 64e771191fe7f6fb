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

}  // namespace platform
