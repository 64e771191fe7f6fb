/*
 * Tests how vdm_LibAppend opens further libraries behind a parent directory and forwards global
 * dataset indices to them. A fake library, registered for types 91 and 92, writes its calls as
 * text lines to one shared log, and the tests compare that log with the calls and the order they
 * expect. The fixture resets log and numbering before each test and gives the parent five datasets
 * of its own, so appended ones begin at index 5.
 */
#include "vdm/vdm_LibAppend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Log()
{
  // One vector serves the whole test program, so SetUp empties it and the tests clear it between
  // checks; a full comparison would otherwise meet older lines.
  static std::vector<std::string> log;
  return log;
}

// A stand-in reader library: the file name gives its number of datasets
// ("n3.dat" has three), "bad" files fail to open with code 6.
struct FakeLib {
  int id;
  int mode = 0, flags = 0, fun[4] = {};
  void* parent = nullptr;
  vis_Connect* connect = nullptr;
  vdm_Library* dir = nullptr;
  int err = 0;
};

int g_next = 0;

std::string Name(const FakeLib* f)
{
  return "lib" + std::to_string(f->id);
}

void* Begin()
{
  return new FakeLib{++g_next};
}
void FakeEnd(void* lib)
{
  auto* f = static_cast<FakeLib*>(lib);
  // The line is built before the delete because Name reads the id. After a failed open dir is
  // still null, and vdm_LibraryEnd is called with that.
  Log().push_back("end " + Name(f));
  vdm_LibraryEnd(f->dir);
  delete f;
}
void SetMode(void* lib, int type, int value)
{
  if (type == 1) static_cast<FakeLib*>(lib)->mode = value;
}
void SetStatus(void* lib, int flags)
{
  static_cast<FakeLib*>(lib)->flags = flags;
}
void SetFunction(void* lib, int a, int b, int c, int d)
{
  auto* f = static_cast<FakeLib*>(lib);
  f->fun[0] = a;
  f->fun[1] = b;
  f->fun[2] = c;
  f->fun[3] = d;
}
void Open(void* lib, int domain, const char* path, int libtype)
{
  auto* f = static_cast<FakeLib*>(lib);
  // Logged before the failure check, so a file that fails to open leaves an open line as well.
  // Status 0x30 appears as flags 48 in decimal.
  Log().push_back("open " + Name(f) + " " + std::to_string(domain) + " " + path + " " +
                  std::to_string(libtype) + " mode " + std::to_string(f->mode) + " flags " +
                  std::to_string(f->flags) + " fun " + std::to_string(f->fun[3]));
  if (std::strstr(path, "bad")) {
    f->err = 6;
    return;
  }
  const int n = std::strstr(path, "n3") ? 3 : std::strstr(path, "n2") ? 2 : 0;
  f->dir = vdm_LibraryBegin();
  vdm_LibraryDef(f->dir, path, libtype);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* d = vdm_DatasetBegin();
    vdm_DatasetDef(d, (std::string(path) + ":" + std::to_string(i)).c_str(), 3 * (i + 1), i + 1, 3,
                   1);
    vdm_LibraryAddDataset(f->dir, d);
  }
}
void Close(void* lib)
{
  Log().push_back("close " + Name(static_cast<FakeLib*>(lib)));
}
void GetLibrary(void* lib, vdm_Library** dir)
{
  *dir = static_cast<FakeLib*>(lib)->dir;
}
int Error(void* lib)
{
  auto* f = static_cast<FakeLib*>(lib);
  const int e = f->err;
  // Reading clears the code, so a second call gives 0.
  f->err = 0;
  return e;
}
void ReadDataset(void* lib, int idst, void*)
{
  Log().push_back("read " + Name(static_cast<FakeLib*>(lib)) + " " + std::to_string(idst));
}
void ReadDatasetCols(void* lib, int idst, int a, const int*, void*, int64_t*)
{
  Log().push_back("cols " + Name(static_cast<FakeLib*>(lib)) + " " + std::to_string(idst) + " " +
                  std::to_string(a));
}
void Bind(void* lib, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, lib);
  vdm_DataFunSetFnSetMode(df, SetMode);
  vdm_DataFunSetFnSetFlags(df, SetStatus);
  vdm_DataFunSetFnOpen(df, Open);
  vdm_DataFunSetFnClose(df, Close);
  vdm_DataFunSetFnGetLibrary(df, GetLibrary);
  vdm_DataFunSetFnReadDataset(df, ReadDataset);
  vdm_DataFunSetFnError(df, Error);
  vdm_DataFunSetFnSetIdOffset(df, SetFunction);
  vdm_DataFunSetFnReadDatasetCols(df, ReadDatasetCols);
}
void SetConnect(void* lib, vis_Connect* c)
{
  static_cast<FakeLib*>(lib)->connect = c;
}
void SetParent(void* lib, void* parent)
{
  static_cast<FakeLib*>(lib)->parent = parent;
  // Logged so that a test can see the parent link being set before the open.
  Log().push_back("parent " + Name(static_cast<FakeLib*>(lib)));
}
// Fake libraries stand for types no kit row has, so the kit's own rows stay registered.

class LibAppend : public ::testing::Test {
 protected:
  void SetUp() override
  {
    Log().clear();
    g_next = 0;
    const vdm_LibAppendType fake = {Begin, FakeEnd, Bind, SetConnect, 0, SetParent};
    vdm_LibAppendRegister(91, &fake);
    vdm_LibAppendRegister(92, &fake);
    parentDir = vdm_LibraryBegin();
    vdm_LibraryDef(parentDir, "parent", 91);
    // Five datasets, indices 0 to 4, match the offset of 5 set below; the first appended dataset
    // then lands at index 5.
    for (int i = 0; i < 5; ++i) {
      vdm_Dataset* d = vdm_DatasetBegin();
      vdm_DatasetDef(d, ("own:" + std::to_string(i)).c_str(), 0, 0, 0, 0);
      vdm_LibraryAddDataset(parentDir, d);
    }
    p = vdm_LibAppendBegin();
    vdm_LibAppendSetOffset(p, 5);
    vdm_LibAppendSetStatus(p, 0x30);
  }
  void TearDown() override
  {
    vdm_LibAppendEnd(p);
    vdm_LibraryEnd(parentDir);
    vdm_LibAppendRegister(91, nullptr);
    vdm_LibAppendRegister(92, nullptr);
  }
  std::string NameAt(int i)
  {
    vdm_Dataset* d = nullptr;
    vdm_LibraryGetDataset(parentDir, i, &d);
    char name[256];
    int64_t l;
    int r, c, t;
    vdm_DatasetInq(d, name, &l, &r, &c, &t);
    return name;
  }
  vdm_Library* parentDir = nullptr;
  vdm_LibAppend* p = nullptr;
  // Just a non-null address of the right type; the fake stores it and never reads through it.
  vis_Connect* connect = reinterpret_cast<vis_Connect*>(&g_next);
};

TEST_F(LibAppend, GlobalRangesDomainsAndForwarding)
{
  vdm_LibAppendSetMode(p, 1, 7);
  vdm_LibAppendSetFunction(p, 1, 2, 3, 4);
  // Takes global indices 5 to 7; b.n2 follows at 8 and 9, c.n2 at 10 and 11, giving 5 + 3 + 2 + 2
  // = 12.
  vdm_LibAppendAdd(p, connect, parentDir, "a.n3", 91);
  ASSERT_EQ(vdm_LibAppendError(p), 0);
  vdm_LibAppendSetMode(p, 2, 99);  // ignored
  vdm_LibAppendAdd(p, connect, parentDir, "b.n2", 92);
  ASSERT_EQ(vdm_LibAppendError(p), 0);
  vdm_LibAppendAdd(p, connect, parentDir, "c.n2", 91);
  int n;
  vdm_LibraryGetNumDatasets(parentDir, &n);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(NameAt(5), "a.n3:0");
  EXPECT_EQ(NameAt(7), "a.n3:2");
  EXPECT_EQ(NameAt(8), "b.n2:0");
  EXPECT_EQ(NameAt(11), "c.n2:1");
  // Each appended library gets its own domain, counting down from -2, and the mode and function
  // values that were set once before the first add.
  EXPECT_EQ(Log(), (std::vector<std::string>{"open lib1 -2 a.n3 91 mode 7 flags 48 fun 4",
                                             "open lib2 -3 b.n2 92 mode 7 flags 48 fun 4",
                                             "open lib3 -4 c.n2 91 mode 7 flags 48 fun 4"}));
  Log().clear();
  // Index 4 belongs to the parent, and 12 and -1 lie outside, so these leave no line. Index 9
  // becomes 9 - 8 = 1 in lib2.
  for (int idst : {4, 5, 7, 8, 9, 10, 11, 12, -1}) vdm_LibAppendReadDataset(p, idst, nullptr);
  vdm_LibAppendReadDatasetCols(p, 9, 42, nullptr, nullptr, nullptr);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"read lib1 0", "read lib1 2", "read lib2 0", "read lib2 1",
                                      "read lib3 0", "read lib3 1", "cols lib2 1 42"}));
  Log().clear();
  vdm_LibAppendEnd(p);
  // TearDown would otherwise end the same object a second time.
  p = nullptr;
  EXPECT_EQ(Log(), (std::vector<std::string>{"close lib1", "end lib1", "close lib2", "end lib2",
                                             "close lib3", "end lib3"}));
  vdm_LibraryGetNumDatasets(parentDir, &n);
  EXPECT_EQ(n, 12);  // the copies stay with the parent
}

TEST_F(LibAppend, FailuresLeaveTheRangesAlone)
{
  // The type is refused before a library is begun, so the log stays empty and the next file gets
  // lib1.
  vdm_LibAppendAdd(p, connect, parentDir, "x.n3", 7);  // no such library type
  EXPECT_EQ(vdm_LibAppendError(p), 2);
  EXPECT_TRUE(Log().empty());
  // The library that failed to open is closed and ended at once. Its domain is not used up, since
  // u.n2 below opens with -2 again.
  vdm_LibAppendAdd(p, connect, parentDir, "bad.n3", 91);
  EXPECT_EQ(vdm_LibAppendError(p), 6);
  EXPECT_EQ(Log(), (std::vector<std::string>{"open lib1 -2 bad.n3 91 mode 0 flags 48 fun 0",
                                             "close lib1", "end lib1"}));
  Log().clear();
  // The parent link goes only to libraries of the parent's own type.
  int parent;
  vdm_LibAppendSetParent(p, 92, &parent);
  vdm_LibAppendAdd(p, connect, parentDir, "u.n2", 91);
  vdm_LibAppendAdd(p, connect, parentDir, "f.n3", 92);
  EXPECT_EQ(vdm_LibAppendError(p), 0);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"open lib2 -2 u.n2 91 mode 0 flags 48 fun 0", "parent lib3",
                                      "open lib3 -3 f.n3 92 mode 0 flags 48 fun 0"}));
  int n;
  vdm_LibraryGetNumDatasets(parentDir, &n);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(NameAt(5), "u.n2:0");
  EXPECT_EQ(NameAt(7), "f.n3:0");
  Log().clear();
  // Five own datasets and two of u.n2 come first, so 7 is dataset 0 of lib3.
  vdm_LibAppendReadDataset(p, 7, nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"read lib3 0"}));
  EXPECT_EQ(vdm_LibAppendRegister(0, nullptr), 1);
  // TearDown relies on a null object being accepted here.
  vdm_LibAppendEnd(nullptr);
}

}  // namespace
