/*
 * Keeps the place of one dataset in a native library file and frees a whole tree of such records,
 * since ending one ends the locators held by its nested library through Release, which calls back
 * into vdm_NatLocEnd.
 */
#include "vdm/vdm_NatLoc.h"

#include "vsy/vsy_Mem.h"

#include <cstring>

struct vdm_NatLoc {
  int64_t a, b, c;
  char* path;
  vdm_Library* library;
};

namespace {
void Release(void* loc)
{
  vdm_NatLocEnd(static_cast<vdm_NatLoc*>(loc));
}
}  // namespace

extern "C" {

vdm_NatLoc* vdm_NatLocBegin(void)
{
  auto* p = static_cast<vdm_NatLoc*>(vsy_Malloc(sizeof(vdm_NatLoc)));
  if (p) *p = vdm_NatLoc{0, 0, 0, nullptr, nullptr};
  return p;
}

void vdm_NatLocEnd(vdm_NatLoc* p)
{
  if (!p) return;
  vsy_Free(p->path);
  if (p->library) {
    // The nested locators go first, while the library that lists them still exists.
    vdm_LibraryClearDatasetPtrs(p->library, Release);
    vdm_LibraryEnd(p->library);
  }
  vsy_Free(p);
}

void vdm_NatLocDef(vdm_NatLoc* p, int64_t a, int64_t b, int64_t c)
{
  p->a = a;
  p->b = b;
  p->c = c;
}

void vdm_NatLocInq(vdm_NatLoc* p, int64_t* a, int64_t* b, int64_t* c)
{
  *a = p->a;
  *b = p->b;
  *c = p->c;
}

void vdm_NatLocSetPath(vdm_NatLoc* p, const char* directory, const char* name)
{
  const size_t nd = std::strlen(directory), nn = std::strlen(name);
  // The two extra bytes hold the slash and the final zero: "ab" and "cd" need 6. The old path is
  // freed only after the copying, so directory or name may point into it.
  auto* s = static_cast<char*>(vsy_Malloc(nd + nn + 2));
  if (!s) return;
  std::memcpy(s, directory, nd);
  s[nd] = '/';
  std::memcpy(s + nd + 1, name, nn + 1);
  vsy_Free(p->path);
  p->path = s;
}

void vdm_NatLocGetPath(vdm_NatLoc* p, const char** path)
{
  *path = p->path;
}
void vdm_NatLocSetLibrary(vdm_NatLoc* p, vdm_Library* library)
{
  p->library = library;
}
void vdm_NatLocGetLibrary(vdm_NatLoc* p, vdm_Library** library)
{
  *library = p->library;
}

}  // extern "C"
