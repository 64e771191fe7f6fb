/*
 * Detects a fresh mouse press by polling the X pointer state and comparing it with the state kept
 * from the previous poll. The first call tries to load Xlib and open a connection, which then
 * stays open for later calls. If that attempt fails, every later call returns false without trying
 * again.
 */
#include "Input.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {

namespace {

// Xlib is loaded when first needed: the program links no X library, and without a display
// (headless runs, tests) nothing is loaded at all.
struct XPointerQuery {
  typedef void* (*OpenDisplay)(const char*);
  typedef unsigned long (*DefaultRootWindow)(void*);
  typedef int (*QueryPointer)(void*, unsigned long, unsigned long*, unsigned long*, int*, int*,
                              int*, int*, unsigned int*);
  bool tried = false;
  void* display = nullptr;
  unsigned long root = 0;
  QueryPointer query = nullptr;
  bool wasDown = false;

  bool Open()
  {
    if (tried) return display != nullptr;
    // Set before the attempt, so a failure is remembered too; a DISPLAY set afterwards goes
    // unnoticed.
    tried = true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return false;
    auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    auto rootOf = reinterpret_cast<DefaultRootWindow>(dlsym(library, "XDefaultRootWindow"));
    query = reinterpret_cast<QueryPointer>(dlsym(library, "XQueryPointer"));
    // A missing symbol leaves display null, so a non-null display also guarantees that query can
    // be called.
    display = open && rootOf && query ? open(nullptr) : nullptr;
    if (display) root = rootOf(display);
    return display != nullptr;
  }
};

// Button1Mask .. Button5Mask of the X protocol.
constexpr unsigned int kButtonMasks = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);

}  // namespace

bool MouseButtonPressedSinceLastCheck()
{
  static XPointerQuery pointer;
  if (!pointer.Open()) return false;
  unsigned long rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!pointer.query(pointer.display, pointer.root, &rootReturn, &child, &rootX, &rootY, &x, &y,
                     &mask))
    return false;
  // Buttons count as one: polls reading up, down, down, up, down return false, true, false, false,
  // true, and a second button pressed while another is held reports nothing.
  const bool down = (mask & kButtonMasks) != 0;
  const bool pressed = down && !pointer.wasDown;
  pointer.wasDown = down;
  return pressed;
}

}  // namespace platform
