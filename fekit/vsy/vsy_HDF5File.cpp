#include "vsy/vsy_HDF5File.h"

#include "vsy/vsy_Mem.h"

struct vsy_HDF5File {
  int ierr;
};

extern "C" {

vsy_HDF5File* vsy_HDF5FileBegin(void)
{
  return nullptr;
}
void vsy_HDF5FileEnd(vsy_HDF5File* h)
{
  vsy_Free(h);
}

int vsy_HDF5FileError(vsy_HDF5File* h)
{
  if (!h) return 0;
  const int e = h->ierr;
  h->ierr = 0;
  return e;
}

void vsy_HDF5FileOpen(vsy_HDF5File*, const char*, int*) {}
void vsy_HDF5FileOpenGroup(vsy_HDF5File*, const char*, int*) {}
void vsy_HDF5FileCloseGroup(vsy_HDF5File*) {}
void vsy_HDF5FileInitIter(vsy_HDF5File*, void**) {}
void vsy_HDF5FileNextIter(vsy_HDF5File*, void*, int*, char*) {}
void vsy_HDF5FileEndIter(vsy_HDF5File*, void*) {}
void vsy_HDF5FileTableInq(vsy_HDF5File*, const char*, int*, int64_t*) {}
void vsy_HDF5FileMemberName(vsy_HDF5File*, const char*, int, char*) {}
void vsy_HDF5FileOpenTable(vsy_HDF5File*, const char*, int) {}
void vsy_HDF5FileNextRow(vsy_HDF5File*, int64_t*) {}
void vsy_HDF5FileGetInteger(vsy_HDF5File*, int, int*) {}
void vsy_HDF5FileGetDouble(vsy_HDF5File*, int, double*) {}
void vsy_HDF5FileGetString(vsy_HDF5File*, int, char*) {}
void vsy_HDF5FileReadInt64(vsy_HDF5File*, const char*, int, const char* const*, int64_t, int64_t,
                           int64_t**, int*)
{}
void vsy_HDF5FileReadDouble(vsy_HDF5File*, const char*, int, const char* const*, int64_t, int64_t,
                            double**, int*)
{}

}  // extern "C"
