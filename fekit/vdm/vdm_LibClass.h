#pragma once
/* The shape every file-library class shares. A file library the
 * application drives through a class (vdm_NASLib, vdm_ABALib ...) is
 * declared as its record itself with members added:
 *
 *   struct vdm_XYZLib : vdm_FileLibraryClass {
 *     ... the record's fields ...
 *     vdm_XYZLib() { vdm_XYZLibConstruct(this); }
 *     ~vdm_XYZLib() { vdm_XYZLibDestruct(this); }
 *     void Open(int domain, const char* path, int libtype)
 *     {
 *       vdm_XYZLibOpen(this, domain, path, libtype);
 *     }
 *     ...
 *   };
 *
 * The base holds no data and has no virtual functions, so a pointer to the
 * object is the record pointer the library's functions take. new and delete
 * take the record's size from the standard allocation; the constructor runs
 * Construct, which makes the dataset directory, and the destructor Destruct,
 * which ends it with its datasets. Every other member passes its arguments
 * unchanged to the library function of its name and returns its result.
 * An object made with new is ended with delete, never with the library's
 * End function, and one made with Begin is ended with End. */

#ifndef __cplusplus
#error "vdm_LibClass.h is for C++"
#endif

#include <cstddef>
#include <cstdlib>
#include <new>  // for std::bad_alloc

struct vdm_FileLibraryClass {
  static void* operator new(size_t size)
  {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void operator delete(void* p) { std::free(p); }

 protected:
  vdm_FileLibraryClass() = default;
  ~vdm_FileLibraryClass() = default;
  vdm_FileLibraryClass(const vdm_FileLibraryClass&) = delete;
  vdm_FileLibraryClass& operator=(const vdm_FileLibraryClass&) = delete;
};
