#pragma once
// Reads of declared model datasets answered as a reader library answers
// them: each header of the tests' library without values gets its values
// from the kit objects through the model dataset dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vsy/vsy_MemUtil.h"

namespace kittest {

// A reader library of the tests' own kind, opened as a library type that
// reads (not the writable kit type): its model datasets are declared from
// kit objects and filled by FillDeclared.
struct ReaderLibrary {
  ReaderLibrary()
  {
    KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "reader.lib", 13);
  }
  ~ReaderLibrary()
  {
    vdm_DataFunEnd(df);
    KitTestLibraryEnd(lib);
  }
  ReaderLibrary(const ReaderLibrary&) = delete;
  ReaderLibrary& operator=(const ReaderLibrary&) = delete;
  KitTestLibrary* lib = KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
};

// Fills every dataset from index first on; each must be answered.
inline void FillDeclared(KitTestLibrary* lib, const vdm_ModelObjects& objects, int first = 0)
{
  int num = 0;
  vdm_LibraryGetNumDatasets(lib->dir, &num);
  lib->values.resize(size_t(num));
  for (int i = first; i < num; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->dir, i, &ds);
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, kind = 0, size = 0, id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetGetKind(ds, &kind);
    vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
    vsy_DataTypeSize(type, &size);
    KitBytes bytes(size_t(lrec) * size_t(size));
    int handled = 0;
    vdm_ReadModelDataset(&objects, kind, id1, 1, bytes.data(), lrec, &handled);
    EXPECT_EQ(handled, 1) << name;
    lib->values[size_t(i)].swap(bytes);
  }
}

// The names of the datasets of a dataset directory, or of the library, in their order.
inline std::vector<std::string> DatasetNames(vdm_Library* dir)
{
  std::vector<std::string> names;
  int num = 0;
  vdm_LibraryGetNumDatasets(dir, &num);
  for (int i = 0; i < num; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(dir, i, &ds);
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    names.push_back(name);
  }
  return names;
}

inline std::vector<std::string> DatasetNames(KitTestLibrary* lib)
{
  return DatasetNames(lib->dir);
}

}  // namespace kittest
