#pragma once
// Opens a NASTRAN HDF5 file through the result library's HDF5 branch, as Open
// would once it takes file type 34 (it refuses the type): the library is set to
// the type and the branch is called directly. The result is the branch's code.
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASh5_p.h"

#include <cstdio>

namespace nash5 {

inline int OpenBranch(vdm_NASLib* lib, const char* path)
{
  static const int types[] = {34};
  vdm_LibFrame* f = &lib->frame;
  if (!vdm_LibFrameOpenBegin(f, "vdm_NASLibOpen", 0, path, 34, types, 1)) return f->ierr;
  std::snprintf(lib->path, sizeof lib->path, "%s", path);
  f->open = 34;
  f->current = f;
  return vdm_NASLib_OpenHDF5(lib);
}

}  // namespace nash5
