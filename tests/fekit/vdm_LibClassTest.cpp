// The file-library class shape on the tests' own library: made with new,
// bound to an operation table, driven through both, ended with delete.
#include "vdm/vdm_LibClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "KitTestLibClass.h"
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"

namespace {

static_assert(std::is_empty<vdm_FileLibraryClass>::value, "the base adds no data");
static_assert(!std::is_polymorphic<kittest::KitTestLib>::value, "no virtual functions");
static_assert(sizeof(kittest::KitTestLib) == sizeof(kittest::KitTestLibrary),
              "the class is the record");

TEST(vdm_LibClass, ClassAndOperationTableDriveOneLibrary)
{
  auto* lib = new kittest::KitTestLib;
  ASSERT_NE(lib->dir, nullptr);
  vdm_DataFun* df = vdm_DataFunBegin();
  lib->DataFun(df);
  void* bound = nullptr;
  vdm_DataFunGetObj(df, &bound);
  EXPECT_EQ(bound, static_cast<kittest::KitTestLibrary*>(lib));

  lib->Open(0, "class.lib", 55);
  const std::vector<int> values = {4, 5, 6};
  const int idst = kittest::KitLibPut(df, "A.T", 1, 3, 1, values);
  int num = 0;
  lib->GetNumDatasets(&num);
  EXPECT_EQ(num, 1);
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  lib->InqDataset(idst, name, &lrec, &nrow, &ncol, &type);
  EXPECT_STREQ(name, "A.T");
  EXPECT_EQ(lrec, 3);
  std::vector<int> back(3, 0);
  lib->ReadDataset(idst, back.data());
  EXPECT_EQ(back, values);
  vdm_Library* dir = nullptr;
  lib->GetLibrary(&dir);
  EXPECT_EQ(dir, lib->dir);

  // A failure stays in the library until its Error reads it.
  kittest::ErrorRecorder rec;
  lib->Open(0, "again.lib", 55);
  EXPECT_EQ(rec.Last().message, "Library already open");
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  EXPECT_EQ(lib->Error(), 0);
  lib->Close();
  vdm_DataFunEnd(df);
  delete lib;
}

}  // namespace
