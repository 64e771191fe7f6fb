// pyxinfo: reports what this build of PyxQuarn can use on this machine — the system
// description the program shows in its about box, the OpenGL of the off-screen render
// context with its extension flags, and the pixel formats of the display.
#include <cstdio>
#include <cstring>

#include "KxOGLExtensions.h"
#include "KxPixelFormat.h"
#include "KxRenderContextWin.h"
#include "platform/GLContext.h"
#include "platform/SystemInfo.h"

// Output goes out in stages, so a failure to get OpenGL still leaves the system lines printed. The
// exit code is 1 in that case, and the pixel formats are then not listed; help and a full report
// both return 0.
int main(int argc, char** argv)
{
  // Help is recognised only as the sole argument; combined with another one it is ignored, like
  // any unknown word, and the report runs.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Reports the system, the OpenGL of the off-screen render context and the pixel formats "
        "this build can use.\nusage: pyxinfo [-software]\n");
    return 0;
  }
  // The software switch has to be set before the context below is created, since the report
  // describes whatever renderer that context gets.
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "-software") == 0) KxSetSoftwareRendering(true);
  std::printf("PyxQuarn 2.4 (foundation build)\n");
  std::printf("System:     %s, kernel %s\n", platform::OsName().c_str(),
              platform::OsVersion().c_str());
  std::printf("Processor:  %s (%d)\n", platform::ProcessorName().c_str(),
              platform::ProcessorCount());
  // Shifting right by 20 divides by 1048576 and drops the remainder: 8589934592 bytes print as
  // 8192. The cast matches the argument to %llu whatever integer type the call returns.
  std::printf("Memory:     %llu MB\n",
              static_cast<unsigned long long>(platform::PhysicalMemoryBytes() >> 20));
  KxRenderContextWin context;
  // MakeCurrent runs only if Create succeeded, and the error record read below serves for a
  // failure of either step.
  if (!context.Create(16, 16, 24, 24) || !context.MakeCurrent()) {
    const KxError* error = context.GetErrorRecord();
    // A null record becomes "unknown", and the copy in text keeps the characters alive while
    // printf reads them.
    KxString text = error ? error->GetText() : KxString("unknown");
    std::printf("OpenGL:     not available (%s)\n", text.ShortChar() ? text.ShortChar() : "?");
    return 1;
  }
  KxString renderer = context.GetGLRenderer(), version = context.GetGLVersionString();
  std::printf("OpenGL:     %s, %s\n", renderer.ShortChar(), version.ShortChar());
  // Starting from zero gives printf defined values even if the call leaves them unwritten.
  int major = 0, minor = 0;
  context.GetGLVersion(&major, &minor);
  std::printf("Version:    %d.%d\n", major, minor);
  const KxOGLExtensions* e = context.GetExtensions();
  // Each row pairs a printed label with a test on the same extensions record, so a new capability
  // needs just one more row.
  struct Flag {
    const char* name;
    bool on;
  } flags[] = {{"GL 1.2", KxOGLExtensions::IsGL12Supported(e)},
               {"GL 1.3", KxOGLExtensions::IsGL13Supported(e)},
               {"GL 1.4", KxOGLExtensions::IsGL14Supported(e)},
               {"GL 1.5", KxOGLExtensions::IsGL15Supported(e)},
               {"GL 2.0", KxOGLExtensions::IsGL20Supported(e)},
               {"draw range elements", KxOGLExtensions::IsDrawRangeElementsSupported(e)},
               {"occlusion query", KxOGLExtensions::IsOcclusionQuerySupported(e)},
               {"vertex buffer objects", KxOGLExtensions::IsVBOSupported(e)},
               {"cube maps", KxOGLExtensions::IsCubeMapSupported(e)},
               {"float textures", KxOGLExtensions::IsFloatTextureSupported(e)},
               {"p-buffers", KxOGLExtensions::IsPBufferSupported(e)},
               {"pixel formats", KxOGLExtensions::IsPixelFormatSupported(e)},
               {"frame-buffer objects", KxOGLExtensions::IsFBOSupported(e)}};
  // The longest label, "vertex buffer objects", has 21 characters and fits the 22-wide column; a
  // label over 22 would push its answer out of line.
  for (const Flag& f : flags) std::printf("  %-22s %s\n", f.name, f.on ? "yes" : "no");
  context.ReleaseCurrent();

  int count = 0;
  KxPixelFormatDescriptor* formats = KxGetAvailablePixelFormats(nullptr, &count);
  std::printf("Pixel formats: %d\n", count);
  // One index reads both lists, so entry i here must describe the same format as formats[i];
  // alpha, stencil and samples come from this list, the rest from the descriptors.
  const auto& configs = platform::GLGetConfigs();
  // A null array skips the loop whatever count says. Printed numbers start at 1, so index 0
  // appears as format 1.
  for (int i = 0; formats && i < count; i++) {
    const KxPixelFormatDescriptor& f = formats[i];
    std::printf("  %3d colour %2d alpha %d depth %2d stencil %d samples %d%s%s%s%s\n", i + 1,
                f.colorBits, configs[static_cast<size_t>(i)].alpha, f.depthBits,
                configs[static_cast<size_t>(i)].stencil, configs[static_cast<size_t>(i)].samples,
                (f.flags & KX_PFD_DRAW_TO_WINDOW) ? " window" : "",
                (f.flags & KX_PFD_DRAW_TO_BITMAP) ? " bitmap" : "",
                (f.flags & KX_PFD_SUPPORT_OPENGL) ? " opengl" : "",
                (f.flags & KX_PFD_GENERIC_FORMAT) ? " software" : "");
  }
  // The descriptor array belongs to this function and needs the array form of delete, which
  // accepts null; configs is only a reference and is not freed here.
  delete[] formats;
  return 0;
}
