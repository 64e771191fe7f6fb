/*
 * Gives the in-memory tests' library the form of a C++ object that owns its directory from
 * construction to destruction. Calls can come through the members or through an operation table
 * filled by DataFun, which keeps a pointer to the object. The object must therefore outlive the
 * use of that table.
 */
#pragma once
// The tests' own library as a file-library class: its record with the
// members a reader library's class offers, each forwarding to the library
// function of its name.
#include "KitTestLibrary.h"
#include "vdm/vdm_LibClass.h"

namespace kittest {

inline void KitTestLibraryConstruct(KitTestLibrary* lib)
{
  lib->dir = vdm_LibraryBegin();
}

// Sub-libraries go first, because they are reached through the directory that ends next. The
// record itself is not deleted here, unlike in KitTestLibraryEnd.
inline void KitTestLibraryDestruct(KitTestLibrary* lib)
{
  vdm_LibraryClearDatasetPtrs(lib->dir, ReleaseSubLibrary);
  vdm_LibraryEnd(lib->dir);
  lib->dir = nullptr;
}

struct KitTestLib : vdm_FileLibraryClass, KitTestLibrary {
  KitTestLib() { KitTestLibraryConstruct(this); }
  ~KitTestLib() { KitTestLibraryDestruct(this); }

  // Reading the error clears the library's own code; the directory's code is asked for only when
  // that is 0.
  int Error() { return KitLibError(this); }
  void GetInteger(int type, int* values) { KitLibGetInteger(this, type, values); }
  void GetString(int type, char* text) { KitLibGetString(this, type, text); }
  void SetMode(int mode, int value) { KitLibSetMode(this, mode, value); }
  void QueryInt(const void* query, int n, int* result) { KitLibQueryInt(this, query, n, result); }
  void Open(int domain, const char* path, int libtype) { KitLibOpen(this, domain, path, libtype); }
  void Close() { KitLibClose(this); }
  void GetNumEntities(int enttype, int* num) { KitLibGetNumEntities(this, enttype, num); }
  void GetLibrary(vdm_Library** library) { KitLibGetLibrary(this, library); }
  void GetNumDatasets(int* num) { KitLibGetNumDatasets(this, num); }
  void GetNumAttributes(int idst, int* num) { KitLibGetNumAttributes(this, idst, num); }
  void GetAttVal(int idst, int iatt, void* value) { KitLibGetAttVal(this, idst, iatt, value); }
  void InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
  {
    KitLibInqDataset(this, idst, name, lrec, nrow, ncol, type);
  }
  void InqAttribute(int idst, int iatt, char* name, int* len, int* type)
  {
    KitLibInqAttribute(this, idst, iatt, name, len, type);
  }
  void ReadDataset(int idst, void* data) { KitLibReadDataset(this, idst, data); }
  // offsets needs ncols + 1 entries, the last for the total. With columns set, 3 real rows and
  // cols {2, 1}, it becomes 0, 3, 6.
  void ReadDatasetCols(int idst, int ncols, const int* cols, void* data, int64_t* offsets)
  {
    KitLibReadDatasetCols(this, idst, ncols, cols, data, offsets);
  }
  // Also binds defining, writing and group operations, for which this struct declares no members.
  void DataFun(vdm_DataFun* df) { KitTestLibraryDataFun(this, df); }
};

}  // namespace kittest
