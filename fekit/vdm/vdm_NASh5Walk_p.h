#pragma once
// The member walk and row walk of the HDF5 model readers (templates of
// vdm_NASh5_p.h).
#include "vdm/vdm_NASLib.h"
#include "vsy/vsy_HDF5File.h"

template <typename Each>
int vdm_NASh5Rows(vdm_NASLib* lib, const char* name, Each each)
{
  vsy_HDF5File* io = lib->h5->io;
  vsy_HDF5FileOpenTable(io, name, 0);
  for (;;) {
    int64_t row = -1;
    vsy_HDF5FileNextRow(io, &row);
    if (row < 0) return 0;
    if (const int code = each()) return code;
  }
}

template <typename Visit>
int vdm_NASh5Group(vdm_NASLib* lib, const char* path, Visit visit)
{
  vsy_HDF5File* io = lib->h5->io;
  int found = 0;
  vsy_HDF5FileOpenGroup(io, path, &found);
  if (!found) return 0;
  // The names are taken first: a reader may open member groups of its own.
  std::vector<std::pair<int, std::string>> members;
  void* iter = nullptr;
  vsy_HDF5FileInitIter(io, &iter);
  for (;;) {
    int kind = 0;
    char name[VSY_HDF5_NAMELEN] = "";
    vsy_HDF5FileNextIter(io, iter, &kind, name);
    if (kind == 0) break;
    members.emplace_back(kind, name);
  }
  vsy_HDF5FileEndIter(io, iter);
  int code = 0;
  for (const auto& m : members)
    if ((code = visit(m.first, m.second.c_str())) != 0) break;
  vsy_HDF5FileCloseGroup(io);
  return code;
}
