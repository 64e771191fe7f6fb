// Defaults for the sanitizers of the checked build, compiled into every test program so
// that running a test binary by hand behaves like running it under CTest, and into the
// checked programs the tests run (PyxQuarn, kxdbdump, the kit tools), whose runs check for
// leaks like the tests themselves.

#include "SanitizerStatus.h"

#define PX_SANITIZER_TEXT(x) #x
#define PX_SANITIZER_NUMBER(x) PX_SANITIZER_TEXT(x)

extern "C" {

// A finding ends the program with a status of its own (common/SanitizerStatus.h), not the
// 1 of a refusal. The address sanitizer's runtime holds the setting for the leak and the
// undefined-behaviour checks too; it stands in the undefined-behaviour defaults as well, for
// a program built with that check alone.
//
// The thread storage of libraries loaded at run time (Mesa's driver and its compiler, which
// every program that draws loads) is not followed by the runtime's own bookkeeping: this
// runtime takes a block that starts 16 bytes into a page for the C library's old layout and
// reads its extent from the 16 bytes before it, which with today's C library is the
// allocator's header of the block. The leak check at exit then scans from a near-null
// address and its tracer dies ("Tracer caught signal 11") whenever such a block happened to
// land there, after every case had passed. Without the bookkeeping those blocks are not
// scanned as roots; what the listed system libraries keep there is suppressed below, and
// our own code keeps its thread storage in the programs themselves, which are scanned.
//
// Freed blocks wait in a quarantine of 32 MiB, not the runtime's 256, before they are used
// again: a use after free in these programs comes within far fewer bytes of allocation,
// while a test program that has run many cases otherwise carries 256 MiB of freed blocks
// into every child it forks (the CGNS trial opens, the programs the tests run), whose page
// tables the fork copies, and four such programs at once on a small machine hold a GiB each.
const char* __asan_default_options()
{
  return "exitcode=" PX_SANITIZER_NUMBER(
      PX_SANITIZER_EXIT_STATUS) ":intercept_tls_get_addr=0:quarantine_size_mb=32";
}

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
  return "print_stacktrace=1:halt_on_error=1:exitcode=" PX_SANITIZER_NUMBER(
      PX_SANITIZER_EXIT_STATUS);
}
}
