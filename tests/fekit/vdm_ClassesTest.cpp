// The kit records as classes: the class is the record, objects made with new
// mix with those made by the Begin functions, and allocation goes through
// the kit's hooks.
#include <gtest/gtest.h>

#include "KitTestLibrary.h"
#include "vdm/vdm_Classes.h"
#include "vsy/vsy_Mem.h"

#include <cstdlib>
#include <type_traits>

namespace {

// Standard layout without virtual functions means no hidden pointer is added to the record, so the
// methods and the plain functions can work on the same memory.
static_assert(std::is_standard_layout_v<vdm_Dataset> && !std::is_polymorphic_v<vdm_Dataset>);
static_assert(std::is_standard_layout_v<vdm_Library> && !std::is_polymorphic_v<vdm_Library>);
static_assert(std::is_standard_layout_v<vdm_Attribute> && !std::is_polymorphic_v<vdm_Attribute>);
static_assert(std::is_standard_layout_v<vdm_DataFun> && !std::is_polymorphic_v<vdm_DataFun>);
static_assert(std::is_standard_layout_v<vdm_LMan> && !std::is_polymorphic_v<vdm_LMan>);

int g_classMallocs = 0, g_classFrees = 0;
void* ClassCountingMalloc(size_t n)
{
  ++g_classMallocs;
  return std::malloc(n);
}
void* ClassCountingRealloc(void* p, size_t n)
{
  // A realloc of null creates a block and is counted; resizing an existing block leaves the number
  // of live blocks unchanged.
  if (!p) ++g_classMallocs;
  return std::realloc(p, n);
}
void ClassCountingFree(void* p)
{
  // Freeing null releases nothing, so counting it would upset the balance checked at the end.
  if (p) ++g_classFrees;
  std::free(p);
}

TEST(KitClasses, ObjectsMadeWithNewAreEndedByTheirOwners)
{
  g_classMallocs = g_classFrees = 0;
  // The hooks are set before the first new and removed after the delete, so each block is released
  // by the set that allocated it.
  vsy_MemSetFunc(ClassCountingMalloc, ClassCountingRealloc, ClassCountingFree);
  {
    auto* lib = new vdm_Library;
    lib->Def("mem", 55);
    auto* ds = new vdm_Dataset;
    ds->Def("D.N:1", 3, 1, 3, 2);
    auto* att = new vdm_Attribute;
    att->Def("DataType", 7, 3);
    att->SetValuec("Scalar");
    // Ownership moves upward: the dataset takes the attribute, then the library takes the dataset.
    // Neither may be deleted separately.
    ds->AddAttribute(att);
    lib->AddDataset(ds);
    vdm_Dataset* back = nullptr;
    vdm_LibraryGetDataset(lib, 0, &back);
    EXPECT_EQ(back, ds);
    char text[256] = "";
    int datatype = -1;
    back->GetDataType(text, &datatype);
    EXPECT_STREQ(text, "Scalar");
    EXPECT_EQ(lib->Error(), 0);
    delete lib;  // ends the dataset and its attribute through the hooks
  }
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_GT(g_classMallocs, 3);
  EXPECT_EQ(g_classMallocs, g_classFrees);
}

TEST(KitClasses, TablesBoundAlikeCallTheSameFunctions)
{
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  auto* a = new vdm_DataFun;
  kittest::KitTestLibraryDataFun(lib, a);
  vdm_DataFun* b = vdm_DataFunBegin();
  // The copy takes over the bound functions, so the dataset defined through a can be written
  // through b and read through a.
  b->Copy(a);
  b->Open(0, "mem", 55);
  int idst = -1;
  a->DefDataset("X.T", 2, 1, 2, 1, &idst);
  const int v[2] = {4, 5};
  b->WriteDataset(idst, v);
  int got[2] = {};
  a->ReadDataset(idst, got);
  EXPECT_EQ(got[1], 5);
  EXPECT_EQ(a->Error(), 0);

  auto* lman = new vdm_LMan;
  lman->SetObject(6003, b);
  void* obj = nullptr;
  lman->GetObject(6003, &obj);
  EXPECT_EQ(obj, b);
  lman->SetParami(9, 3);
  EXPECT_EQ(lman->Error(), SYS_ERROR_ENUM);
  // Deleting the manager leaves b alive; it is ended separately on the next line.
  delete lman;
  vdm_DataFunEnd(b);
  delete a;
  kittest::KitTestLibraryEnd(lib);
}

}  // namespace
