// Defaults for the sanitizers of the checked build, compiled into every test program so
// that running a test binary by hand behaves like running it under CTest, and into the
// checked program, whose runs the tests start check for leaks like the tests themselves.

extern "C" {

// Mesa's GL and EGL drivers, fontconfig's caches that Qt's font database opens, and the
// session bus connection that Qt's X11 platform opens keep allocations for the life of
// the process, and the CGNS library (Debian 12, 3.4) and the HDF5 library below it leak a
// few small blocks when they fail on a damaged file; those are not ours. Qt's offscreen
// platform, which a program run without a display uses, never frees its screen (the whole
// chain from the platform screen to the QScreen; Qt's own frames stop the stack after
// one). Nothing of the project's own code is ever listed here.
const char* __lsan_default_suppressions()
{
  return "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libcgns.so\n"
         "leak:libhdf5_serial.so\n"
         "leak:libqoffscreen.so\n"
         "leak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

const char* __ubsan_default_options()
{
  return "print_stacktrace=1:halt_on_error=1";
}
}
