// pyxinfo: reports what this build of PyxQuarn can use on this machine — the system
// description the program shows in its about box and whether off-screen OpenGL works.
// It stands in for the program until the main window exists.
#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "platform/GLContext.h"
#include "platform/SystemInfo.h"

int main() {
  std::printf("PyxQuarn 2.4 (foundation build)\n");
  std::printf("System:     %s, kernel %s\n", platform::OsName().c_str(), platform::OsVersion().c_str());
  std::printf("Processor:  %s (%d)\n", platform::ProcessorName().c_str(), platform::ProcessorCount());
  std::printf("Memory:     %llu MB\n",
              static_cast<unsigned long long>(platform::PhysicalMemoryBytes() >> 20));
  platform::OffscreenGLContext gl;
  if (!gl.Create(16, 16)) {
    std::printf("OpenGL:     not available (%s)\n", gl.ErrorText().c_str());
    return 1;
  }
  auto text = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  std::printf("OpenGL:     %s, %s\n", text(GL_RENDERER).c_str(), text(GL_VERSION).c_str());
  return 0;
}
