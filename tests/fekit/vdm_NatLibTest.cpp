#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "MeshDatasetSupport.h"
#include "TempDir.h"
#include "common/KillAtWriteSupport.h"
#include "KitStoreSupport.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_NatLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;
using NatBytes = std::vector<unsigned char>;

struct NatLibrary {
  explicit NatLibrary(int status = 1)
  {
    vdm_NatLibDataFun(lib, df);
    vdm_DataFunSetStatus(df, status);
  }
  ~NatLibrary()
  {
    vdm_DataFunEnd(df);
    vdm_NatLibEnd(lib);
  }
  NatLibrary(const NatLibrary&) = delete;
  NatLibrary& operator=(const NatLibrary&) = delete;
  void Open(const std::string& path) { vdm_DataFunOpen(df, 0, path.c_str(), 1); }
  int Def(const char* name, int64_t lrec, int nrow, int ncol, int type)
  {
    return kittest::LibDef(df, name, lrec, nrow, ncol, type);
  }
  int Count() { return kittest::LibCount(df); }
  std::string Name(int idst) { return kittest::LibName(df, idst); }
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
};

int64_t Word64(const NatBytes& b, size_t at)
{
  int64_t v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// "A.T" ints 1, 2, 3 with an int and a text attribute, "B.N" doubles,
// "C.E" three-character words.
void FillNative(NatLibrary& m)
{
  const int a = m.Def("A.T", 3, 1, 3, 1);
  const int ints[3] = {1, 2, 3};
  vdm_DataFunWriteDataset(m.df, a, ints);
  const int count[2] = {7, -8};
  vdm_DataFunSetAttribute(m.df, a, "Count", 2, 1, count);
  vdm_DataFunSetAttribute(m.df, a, "DataType", 0, 3, "Scalar");
  const int b = m.Def("B.N", 2, 1, 2, 4);
  const double dbl[2] = {0.25, -1e300};
  vdm_DataFunWriteDataset(m.df, b, dbl);
  const int c = m.Def("C.E", 2, 1, 2, 3);
  vdm_DataFunWriteDataset(m.df, c, "abcdefgh");
}

TEST(NatLib, ANewFileUpdatedWithoutDatasetsHasItsLayoutAndStamps)
{
  TempDir dir;
  const std::string path = dir.File("empty.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
    vdm_DataFunUpdate(m.df);
    vdm_DataFunClose(m.df);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
  }
  const std::string text = TempDir::Read(path);
  const NatBytes b(text.begin(), text.end());
  ASSERT_EQ(b.size(), 66412u);
  int magic = 0;
  std::memcpy(&magic, b.data(), 4);
  EXPECT_EQ(magic, 32411);
  EXPECT_EQ(Word64(b, 4), 0);       // free list
  EXPECT_EQ(Word64(b, 20), 66412);  // end
  const size_t base = 28;
  int little = 0;
  vsy_IsLittleEndian(&little);
  const std::vector<int64_t> words = {5, little, 0, 844, 32784, 33628, 32784, 444};
  for (size_t w = 0; w < words.size(); ++w) EXPECT_EQ(Word64(b, base + 8 * w), words[w]) << w;
  for (size_t w = 8; w < 14; ++w) EXPECT_EQ(Word64(b, base + 8 * w), Word64(b, base + 8 * (w + 6)));

  NatLibrary back(1);
  back.Open(path);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(back.Count(), 0);
  int word7 = 0, created[3] = {}, second[3] = {}, today[3] = {}, status = 0;
  vdm_DataFunGetInteger(back.df, -1, &word7);
  vdm_DataFunGetInteger(back.df, -2, created);
  vdm_DataFunGetInteger(back.df, -4, second);
  vsy_MachInfoDateNum(&status, &today[0], &today[1], &today[2]);
  EXPECT_EQ(word7, 444);
  EXPECT_EQ(std::vector<int>(created, created + 3), std::vector<int>(today, today + 3));
  EXPECT_EQ(std::vector<int>(second, second + 3), std::vector<int>(today, today + 3));
  int phase = 0;
  vdm_DataFunGetInteger(back.df, 1, &phase);
  EXPECT_EQ(phase, 3);
}

TEST(NatLib, AFileClosedWithoutAnUpdateHasNoBaseRecord)
{
  TempDir dir;
  const std::string path = dir.File("bare.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    vdm_DataFunClose(m.df);
  }
  NatLibrary back(1);
  ErrorRecorder errors;
  back.Open(path);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NatLibOpen", 12, "Unrecognized version number"}));
  EXPECT_EQ(vdm_DataFunError(back.df), SYS_ERROR_FORMAT);
  EXPECT_EQ(back.lib->frame.open, 0);
}

// Written datasets, attributes and data list and read back after a reopen;
// an attribute added after an update is written by Close.
TEST(NatLib, DatasetsWrittenAndClosedReadBackAfterReopen)
{
  TempDir dir;
  const std::string path = dir.File("data.vdm");
  std::string expected;
  {
    NatLibrary m(2);
    m.Open(path);
    FillNative(m);
    const int params = m.Def("PARAMETER.INT.T", 200, 200, 1, 1);
    std::vector<int> p(200, 0);
    p[0] = 12;
    p[1] = 7;
    const std::vector<int> kept = p;
    vdm_DataFunWriteDataset(m.df, params, p.data());
    EXPECT_EQ(p, kept);
    vdm_DataFunUpdate(m.df);
    // Late: after the header was written once.
    vdm_DataFunSetAttribute(m.df, 0, "Late", 0, 3, "yes");
    const int late = 5;
    int iatt = -1;
    vdm_DataFunDefAttribute(m.df, 1, "Step", 1, 1, &iatt);
    vdm_DataFunSetAttVal(m.df, 1, iatt, &late);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
    expected = kittest::LibContents(m.df);
    vdm_DataFunClose(m.df);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
  }
  NatLibrary back(1);
  back.Open(path);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(kittest::LibContents(back.df), expected);
  EXPECT_NE(expected.find("Late="), std::string::npos);
  EXPECT_NE(expected.find("Step="), std::string::npos);
  int nodes = 0, elems = 0;
  vdm_DataFunGetNumEntities(back.df, 1, &nodes);
  vdm_DataFunGetNumEntities(back.df, 4, &elems);
  EXPECT_EQ(nodes, 12);
  EXPECT_EQ(elems, 7);
  char text[VDM_LIBFRAME_TEXT];
  vdm_DataFunGetString(back.df, 2, text);
  EXPECT_STREQ(text, "PARAMETER.INT.T");
  // Read only: the block file cannot write.
  ErrorRecorder quiet;
  const int v[3] = {0, 0, 0};
  vdm_DataFunWriteDataset(back.df, 0, v);
  EXPECT_EQ(vdm_DataFunError(back.df), SYS_ERROR_FILE);
}

TEST(NatLib, RefusalsFollowTheTable)
{
  TempDir dir;
  struct Case {
    const char* what;
    bool open;
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  const std::string missing = dir.File("missing.vdm");
  const std::vector<Case> cases = {
      {"zero length",
       true,
       [](vdm_DataFun* d) {
         int i = 0;
         vdm_DataFunDefDataset(d, "A.T", 0, 1, 1, 1, &i);
       },
       {"vdm_NatLibDefDataset", 1, "Zero Dataset length"}},
      {"library dataset",
       true,
       [](vdm_DataFun* d) {
         int i = 0;
         vdm_DataFunDefDataset(d, "RESULT.L", 0, 0, 0, 0, &i);
       },
       {"vdm_NatLibDefDataset", 8, "Library datasets not supported in VDM_NATIVE"}},
      {"attribute idst",
       true,
       [](vdm_DataFun* d) {
         int i = 0;
         vdm_DataFunDefAttribute(d, 1, "N", 1, 1, &i);
       },
       {"vdm_NatLibDefAttribute", 1, "idst= 1"}},
      {"value iatt",
       true,
       [](vdm_DataFun* d) {
         const int v = 0;
         vdm_DataFunSetAttVal(d, 0, 3, &v);
       },
       {"vdm_NatLibSetAttVal", 1, "iatt= 3"}},
      {"write idst",
       true,
       [](vdm_DataFun* d) {
         const int v = 0;
         vdm_DataFunWriteDataset(d, -1, &v);
       },
       {"vdm_NatLibWriteDataset", 1, "idst= -1"}},
      {"read idst",
       true,
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunReadDataset(d, 1, &v);
       },
       {"vdm_NatLibReadDataset", 1, "idst= 1"}},
      {"columns own",
       true,
       [](vdm_DataFun* d) {
         int v[4] = {};
         int64_t pos = 5;
         vdm_DataFunReadDatasetCols(d, 0, 1, v, v, &pos);
         EXPECT_EQ(pos, 5);
       },
       {"vdm_NatLibReadDatasetCols", 8, "ReadDatasetCols not supported"}},
      {"push",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 1, 0); },
       {"vdm_NatLibLibDataset", 8, "No library found with idst= 0"}},
      {"pop",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 2, 0); },
       {"vdm_NatLibLibDataset", 8, "NatLibLibdataset PUSH not called"}},
      {"oper",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 7, 0); },
       {"vdm_NatLibLibDataset", 2, "oper= 7"}},
      {"status open",
       true,
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 1); },
       {"vdm_NatLibSetStatus", 8, "status= 1"}},
      {"open twice",
       true,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "x", 1); },
       {"vdm_NatLibOpen", 8, "Library already open"}},
      {"type 54",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "x", 54); },
       {"vdm_NatLibOpen", 8, "QOZ_LIBAPI_HDF5 support not compiled"}},
      {"type 3",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "x", 3); },
       {"vdm_NatLibOpen", 2, "type= 3"}},
      {"domain 1",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 1, "x", 1); },
       {"vdm_NatLibOpen", 8, "Multiple domains not supported"}},
      {"no file",
       false,
       [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, missing.c_str(), 1); },
       {"vdm_NatLibOpen", 6, "filename= " + missing}},
      {"mode 3",
       false,
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 3, 0); },
       {"vdm_NatLibSetMode", 2, "mode= 3"}},
      {"close closed",
       false,
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"vdm_NatLibClose", 8, "Library not open"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NatLibrary m(c.open ? 2 : 1);
    if (c.open) {
      m.Open(dir.File("r" + std::to_string(k++) + ".vdm"));
      m.Def("A.T", 1, 1, 1, 1);
      ASSERT_EQ(vdm_DataFunError(m.df), 0);
    }
    kittest::ExpectLibRefusal(m.df, c.call, c.expected);
    EXPECT_EQ(m.lib->frame.open, c.open ? 1 : 0);
  }
  // A failed block-file open leaves the library closed and openable.
  NatLibrary m(1);
  ErrorRecorder quiet;
  m.Open(missing);
  vdm_DataFunError(m.df);
  vdm_DataFunSetStatus(m.df, 2);
  m.Open(missing);
  EXPECT_EQ(vdm_DataFunError(m.df), 0);
  EXPECT_EQ(m.lib->frame.open, 1);
  // Zero length without data is a library's definition: a block of 16 bytes.
  EXPECT_EQ(m.Def("E.T", 0, 0, 0, 0), 0);
  EXPECT_EQ(vdm_DataFunError(m.df), 0);
}

TEST(NatLib, IdOffsetsRenameResultDatasetsAtOpen)
{
  TempDir dir;
  const std::string path = dir.File("ids.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    const int d = m.Def("D.N:3", 1, 1, 1, 2);
    vdm_DataFunSetAttribute(m.df, d, "DataType", 0, 3, "Scalar");
    m.Def("X.N", 3, 3, 1, 2);
    vdm_DataFunClose(m.df);
  }
  struct Case {
    int rule, o1;
    const char* name;
  };
  for (const Case& c : {Case{2, 100, "D.N:100"}, Case{0, 0, "D.N:3"}, Case{0, 10, "D.N:13"}}) {
    NatLibrary m(1);
    vdm_DataFunSetIdOffset(m.df, c.rule, c.o1, 0, 0);
    m.Open(path);
    EXPECT_EQ(m.Name(0), c.name);
    EXPECT_EQ(m.Name(1), "X.N");
  }
}

// Appended native files extend the table after the parent's own datasets;
// a STAR-CCM+ file leaves it as it was.
TEST(NatLib, AppendedFilesFollowTheParentsDatasets)
{
  TempDir dir;
  const auto write = [&](const std::string& name, int n, int first) {
    NatLibrary m(2);
    m.Open(dir.File(name));
    for (int i = 0; i < n; ++i) {
      const int idst = m.Def(("D.N:" + std::to_string(first + i)).c_str(), 1, 1, 1, 1);
      const int v = first + i;
      vdm_DataFunWriteDataset(m.df, idst, &v);
    }
    vdm_DataFunClose(m.df);
  };
  write("parent.vdm", 10, 1);
  write("three.vdm", 3, 101);
  write("five.vdm", 5, 201);
  NatLibrary m(1);
  m.Open(dir.File("parent.vdm"));
  ErrorRecorder quiet;
  vdm_DataFunAppend(m.df, dir.File("three.vdm").c_str(), 1);
  vdm_DataFunAppend(m.df, dir.File("five.vdm").c_str(), 1);
  EXPECT_EQ(vdm_DataFunError(m.df), 0);
  ASSERT_EQ(m.Count(), 18);
  EXPECT_EQ(vdm_NatLibGetDatasetCount(m.lib), 18);
  int v = 0;
  vdm_DataFunReadDataset(m.df, 12, &v);
  EXPECT_EQ(v, 103);
  vdm_DataFunReadDataset(m.df, 13, &v);
  EXPECT_EQ(v, 201);
  vdm_DataFunReadDatasetCols(m.df, 17, 0, nullptr, &v, nullptr);
  EXPECT_EQ(v, 205);
  quiet.Clear();
  vdm_DataFunAppend(m.df, "flow.sim", 29);
  EXPECT_EQ(quiet.Last(), (Report{"vdm_NatLibAppend", 6, "filename= flow.sim"}));
  EXPECT_EQ(m.Count(), 18);
}

// The model of an appended file is served by a parent without a model of its
// own, so a manager loads it through the parent; a parent with a model of its
// own keeps its counts.
TEST(NatLib, AnAppendedModelLoadsThroughAParentWithoutOne)
{
  TempDir dir;
  {
    NatLibrary m(2);
    m.Open(dir.File("model.vdm"));
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, m.df);
    kittest::SaveKitModelAndStates(lman);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vdm_LManEnd(lman);
    vdm_DataFunClose(m.df);
  }
  {
    NatLibrary own(2);
    own.Open(dir.File("own.vdm"));
    const double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    vdm_DataFunWriteDataset(own.df, own.Def("X.N", 9, 3, 3, 4), xyz);
    const int tri[3] = {1, 2, 3};
    vdm_DataFunWriteDataset(own.df, own.Def("ELEM.NODE.EL", 3, 3, 1, 1), tri);
    vdm_DataFunClose(own.df);
  }
  struct Case {
    const char* name;
    bool ownmodel;
    int nodes, elems;
  };
  for (const Case& c : {Case{"empty.vdm", false, 18, 4}, Case{"own.vdm", true, 3, 1}}) {
    SCOPED_TRACE(c.name);
    NatLibrary parent(c.ownmodel ? 1 : 2);
    parent.Open(dir.File(c.name));
    {
      ErrorRecorder quiet;  // the parent's own model load may find nothing to load
      vdm_DataFunAppend(parent.df, dir.File("model.vdm").c_str(), 1);
    }
    ASSERT_EQ(vdm_DataFunError(parent.df), 0);
    int nodes = -1, elems = -1;
    vdm_DataFunGetNumEntities(parent.df, 1, &nodes);
    vdm_DataFunGetNumEntities(parent.df, 4, &elems);
    EXPECT_EQ(nodes, c.nodes);
    EXPECT_EQ(elems, c.elems);
    if (c.ownmodel) continue;
    vis_Model* model = vis_ModelBegin();
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, parent.df);
    vdm_LManLoadModel(lman, model);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vis_Connect* loaded = nullptr;
    vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&loaded));
    if (loaded) {
      vis_Connect* want = kittest::WholeModelMesh();
      kittest::ExpectSameMesh(loaded, want, {VIS_USERID, 0});
      vis_ConnectEnd(want);
    } else {
      ADD_FAILURE() << "no mesh loaded";
    }
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
}

// A writer of the file layouts on the tests' side: the datasets FillNative
// writes, as a file of the given kind, block magic, byte order and version.
struct NatLayout {
  int kind;
  int magic;
  bool big;
  int version;
};

NatBytes NatLayoutFile(const NatLayout& l)
{
  const bool swap = [&] {
    int little = 0;
    vsy_IsLittleEndian(&little);
    return l.big == (little != 0);
  }();
  const int64_t unit = l.magic == 31601 ? 256 : 1;
  const int L = l.kind == 0 ? 8 : 16, W = l.kind == 0 ? 4 : 8;
  const int N = l.version == 5 ? 256 : 64, A = l.version == 5 ? 256 : 32,
            V = l.version == 5 ? 256 : 64;
  NatBytes file(l.kind == 0 ? 16 : 28, 0);
  const auto put = [&](NatBytes& b, size_t at, int64_t v, int width) {
    if (width == 4) {
      int32_t x = int32_t(v);
      if (swap) vsy_Swap4(&x, 4);
      std::memcpy(b.data() + at, &x, 4);
    } else {
      if (swap) vsy_Swap8(&v, 8);
      std::memcpy(b.data() + at, &v, 8);
    }
  };
  // A block for n data bytes at the end (aligned to the unit), its link zero.
  const auto block = [&](const NatBytes& bytes, int64_t* pos, int64_t* size) {
    while (int64_t(file.size()) % unit) file.push_back(0);
    *pos = int64_t(file.size()) / unit;
    *size = int64_t(bytes.size()) + L;
    file.insert(file.end(), bytes.begin(), bytes.end());
    file.insert(file.end(), size_t(L), 0);
  };
  const int64_t baselen = l.kind == 0 ? 28 : l.kind == 1 ? 56 : 800;
  // Reserve the base block first; filled in at the end.
  int64_t bpos = 0, bsize = 0;
  block(NatBytes(size_t(baselen), 0), &bpos, &bsize);
  struct Att {
    const char* name;
    int type;
    int count;
    NatBytes value;
  };
  struct Set {
    const char* name;
    int64_t lrec;
    int nrow, ncol, type;
    std::vector<Att> atts;
    NatBytes data;
  };
  const auto ints = [&](std::vector<int32_t> v) {
    NatBytes b(v.size() * 4);
    for (size_t i = 0; i < v.size(); ++i) put(b, i * 4, v[i], 4);
    return b;
  };
  NatBytes dbl(16);
  for (int i = 0; i < 2; ++i) {
    double d = i ? -1e300 : 0.25;
    int64_t bits;
    std::memcpy(&bits, &d, 8);
    put(dbl, size_t(i) * 8, bits, 8);
  }
  const NatBytes text = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  const NatBytes scalar = {'S', 'c', 'a', 'l', 'a', 'r', 0};
  const std::vector<Set> sets = {
      {"A.T",
       3,
       1,
       3,
       1,
       {{"Count", 1, 2, ints({7, -8})}, {"DataType", 3, 7, scalar}},
       ints({1, 2, 3})},
      {"B.N", 2, 1, 2, 4, {}, dbl},
      {"C.E", 2, 1, 2, 3, {}, text},
  };
  const int64_t C = 4096;
  std::vector<int64_t> offs(C, 0), sizes(C, 0);
  for (size_t i = 0; i < sets.size(); ++i) {
    const Set& s = sets[i];
    int64_t dpos = 0, dsize = 0;
    block(s.data, &dpos, &dsize);
    NatBytes rec(size_t(N + 8 * W + int(s.atts.size()) * (A + 2 * W + V)), 0);
    put(rec, 0, int64_t(s.data.size()), W);
    put(rec, size_t(W), dpos, W);
    put(rec, size_t(2 * W), dsize, W);
    std::memcpy(rec.data() + 3 * W, s.name, std::strlen(s.name));
    size_t at = size_t(3 * W + N);
    for (int64_t v :
         {s.lrec, int64_t(s.nrow), int64_t(s.ncol), int64_t(s.type), int64_t(s.atts.size())}) {
      put(rec, at, v, W);
      at += size_t(W);
    }
    for (const Att& a : s.atts) {
      std::memcpy(rec.data() + at, a.name, std::strlen(a.name));
      put(rec, at + size_t(A), a.count, W);
      put(rec, at + size_t(A + W), a.type, W);
      std::memcpy(rec.data() + at + size_t(A + 2 * W), a.value.data(), a.value.size());
      at += size_t(A + 2 * W + V);
    }
    block(rec, &offs[i], &sizes[i]);
  }
  NatBytes arr(size_t(C * W));
  for (int64_t i = 0; i < C; ++i) put(arr, size_t(i * W), offs[size_t(i)], W);
  int64_t opos = 0, osize = 0, spos = 0, ssize = 0;
  block(arr, &opos, &osize);
  for (int64_t i = 0; i < C; ++i) put(arr, size_t(i * W), sizes[size_t(i)], W);
  block(arr, &spos, &ssize);
  NatBytes base(size_t(baselen), 0);
  const int64_t words[] = {l.version, l.big ? 0 : 1, int64_t(sets.size()), opos, osize, spos, ssize,
                           444};
  for (int w = 0; w < (l.kind == 2 ? 8 : 7); ++w) put(base, size_t(w * W), words[w], W);
  std::memcpy(file.data() + bpos * unit, base.data(), base.size());
  while (int64_t(file.size()) % unit) file.push_back(0);
  put(file, 0, l.magic, 4);
  if (l.kind == 0) {
    put(file, 12, int64_t(file.size()) / unit, 4);
  } else {
    put(file, 20, int64_t(file.size()), 8);
  }
  return file;
}

// Files of every kind, both block magics of kind 0, both byte orders and
// version 4 list and read as the library's own file does; version 4
// refuses writes.
TEST(NatLib, FilesOfEveryKindAndByteOrderReadAlike)
{
  TempDir dir;
  std::string expected;
  {
    NatLibrary m(2);
    m.Open(dir.File("own.vdm"));
    FillNative(m);
    expected = kittest::LibContents(m.df);
    vdm_DataFunClose(m.df);
  }
  NatLibrary own(1);
  own.Open(dir.File("own.vdm"));
  ASSERT_EQ(kittest::LibContents(own.df), expected);
  const NatLayout layouts[] = {{0, 101491, false, 4}, {0, 31601, true, 4},  {1, 82610, true, 5},
                               {2, 32411, true, 5},   {2, 32411, false, 5}, {1, 82610, false, 4}};
  for (const NatLayout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.magic) + (l.big ? " big" : " little") + " v" +
                 std::to_string(l.version));
    const NatBytes bytes = NatLayoutFile(l);
    const std::string path = dir.Write("layout.vdm", std::string(bytes.begin(), bytes.end()));
    NatLibrary m(3);
    m.Open(path);
    ASSERT_EQ(vdm_DataFunError(m.df), 0);
    EXPECT_EQ(kittest::LibContents(m.df), expected);
    if (l.version != 4) continue;
    ErrorRecorder errors;
    const int v[3] = {4, 5, 6};
    vdm_DataFunWriteDataset(m.df, 0, v);
    EXPECT_EQ(errors.Last(),
              (Report{"vdm_NatLibWriteDataset", 8, "Write operation not permitted"}));
    vdm_DataFunUpdate(m.df);
    EXPECT_EQ(errors.Last(), (Report{"vdm_NatLibUpdate", 8, "Write operation not permitted"}));
    m.Def("Z.T", 1, 1, 1, 1);
    errors.Clear();
    vdm_DataFunClose(m.df);
    EXPECT_EQ(errors.Last(), (Report{"vdm_NatLibUpdate", 8, "Write operation not permitted"}));
    EXPECT_EQ(m.lib->frame.open, 0);
  }
}

TEST(NatLib, BindingFollowsTheFrameTable)
{
  NatLibrary m;
  kittest::ExpectLibFrameBinding(m.df, 1);
}

// A model and two states saved into a native file, closed and reopened,
// export as they do from the tests' exchange library.
TEST(NatLib, SavedModelAndStatesExportTheSameAfterReopening)
{
  TempDir dir;
  kittest::LManOverLibrary golden;
  golden.lib->numnode = 18;
  golden.lib->numelem = 4;
  kittest::SaveKitModelAndStates(golden.lman);
  const std::string want = kittest::KitExport(golden.lman, dir, "golden.txt");
  {
    NatLibrary m(2);
    m.Open(dir.File("model.vdm"));
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, m.df);
    kittest::SaveKitModelAndStates(lman);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vdm_LManEnd(lman);
    vdm_DataFunClose(m.df);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
  }
  NatLibrary back(1);
  back.Open(dir.File("model.vdm"));
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, back.df);
  EXPECT_EQ(kittest::KitExport(lman, dir, "back.txt"), want);
  vdm_LManEnd(lman);
}

// The 4097th dataset grows both directory arrays behind their first
// blocks, which stay where they were.
TEST(NatLib, TheDirectoryGrowsBehindItsFirstBlocks)
{
  TempDir dir;
  const std::string path = dir.File("many.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    for (int i = 0; i < 4097; ++i) m.Def(("S.T:" + std::to_string(i + 1)).c_str(), 1, 1, 1, 1);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
    EXPECT_EQ(m.lib->capacity, 8192);
    EXPECT_EQ(m.lib->offpos, 844);
    EXPECT_EQ(m.lib->sizpos, 33628);
    vdm_DataFunClose(m.df);
  }
  NatLibrary back(1);
  back.Open(path);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(back.Count(), 4097);
  EXPECT_EQ(back.Name(4096), "S.T:4097");
  EXPECT_EQ(back.lib->capacity, 8192);
}

// Every cut of a written file opens with a clear code or lists a prefix of
// its datasets, and never reads beyond the file.
TEST(NatLib, TruncatedFilesAreRefusedOrListWhatTheyHold)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string path = dir.File("whole.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    FillNative(m);
    vdm_DataFunClose(m.df);
  }
  const std::string whole = TempDir::Read(path);
  ErrorRecorder quiet;
  for (size_t len = 0; len < whole.size(); len += len < 200 ? 1 : 397) {
    SCOPED_TRACE(len);
    const std::string cut = dir.Write("cut.vdm", whole.substr(0, len));
    NatLibrary m(1);
    m.Open(cut);
    const int code = vdm_DataFunError(m.df);
    if (code) {
      EXPECT_TRUE(code == SYS_ERROR_FILE || code == SYS_ERROR_FORMAT) << code;
      EXPECT_EQ(m.lib->frame.open, 0);
      continue;
    }
    kittest::LibReadAll(m.df);  // reads may fail, never past the file
    vdm_DataFunError(m.df);
  }
}

// The read and write calls this process has made, as the kernel counts them;
// false where it keeps no count.
bool NatProcessTransfers(long long* reads, long long* writes)
{
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  *reads = *writes = -1;
  while (io >> key >> value) {
    if (key == "syscr:") *reads = value;
    if (key == "syscw:") *writes = value;
  }
  return *reads >= 0 && *writes >= 0;
}

// Thousands of small datasets are defined, written, updated and listed again
// with few calls into the kernel: the block file gathers their links, data
// and header records (a read and a write per record made the library many
// times slower than writing the same bytes).
TEST(NatLib, SmallDatasetsGoToTheFileInFewTransfers)
{
  long long reads0 = 0, writes0 = 0, reads1 = 0, writes1 = 0, reads2 = 0, writes2 = 0;
  if (!NatProcessTransfers(&reads0, &writes0)) GTEST_SKIP() << "no per-process call counts";
  TempDir dir;
  const std::string path = dir.File("small.vdm");
  const int count = 2000;
  const int values[4] = {1, 2, 3, 4};
  {
    NatLibrary m(2);
    m.Open(path);
    for (int k = 0; k < count; ++k) {
      const int idst = m.Def(("S.T:" + std::to_string(k + 1)).c_str(), 4, 1, 4, 1);
      vdm_DataFunWriteDataset(m.df, idst, values);
    }
    vdm_DataFunUpdate(m.df);
    vdm_DataFunClose(m.df);
    EXPECT_EQ(vdm_DataFunError(m.df), 0);
  }
  NatProcessTransfers(&reads1, &writes1);
  NatLibrary back(1);
  back.Open(path);
  ASSERT_EQ(back.Count(), count);
  EXPECT_EQ(back.Name(count - 1), "S.T:2000");
  int last[4] = {};
  vdm_DataFunReadDataset(back.df, count - 1, last);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(std::vector<int>(last, last + 4), std::vector<int>(values, values + 4));
  NatProcessTransfers(&reads2, &writes2);
  // Well under one call per ten datasets each way.
  EXPECT_LT(writes1 - writes0, count / 10);
  EXPECT_LT(reads2 - reads1, count / 10);
}

// A process that fills a new file, updates it or not, defines and writes 500
// datasets more, adds an attribute and stops at once: exit code 3 when the
// library reported nothing.
[[noreturn]] void NatStopAfterMoreWork(const std::string& path, bool update)
{
  NatLibrary m(2);
  m.Open(path);
  FillNative(m);
  if (update) vdm_DataFunUpdate(m.df);
  const int values[4] = {5, 6, 7, 8};
  for (int k = 0; k < 500; ++k) {
    const int idst = m.Def(("LATER.T:" + std::to_string(k + 1)).c_str(), 4, 1, 4, 1);
    vdm_DataFunWriteDataset(m.df, idst, values);
  }
  vdm_DataFunSetAttribute(m.df, 0, "Late", 0, 3, "yes");
  std::_Exit(vdm_DataFunError(m.df) == 0 ? 3 : 4);
}

// A process that stops half-way (here without closing, as a crash would)
// leaves what its last update wrote: later datasets and attributes are not
// taken in, and a new file never updated is not at its name.
TEST(NatLib, AProcessStoppedHalfWayLeavesItsLastUpdate)
{
  TempDir dir;
  const std::string reference = dir.File("reference.vdm");
  {
    NatLibrary m(2);
    m.Open(reference);
    FillNative(m);
    vdm_DataFunClose(m.df);
  }
  NatLibrary ref(1);
  ref.Open(reference);
  const std::string expected = kittest::LibContents(ref.df);
  ASSERT_FALSE(expected.empty());

  const std::string updated = dir.File("updated.vdm");
  const std::string never = dir.File("never.vdm");
  // The child stops with _Exit: no destructor, no close, nothing flushed.
  EXPECT_EXIT(NatStopAfterMoreWork(updated, true), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(NatStopAfterMoreWork(never, false), ::testing::ExitedWithCode(3), "");

  NatLibrary back(1);
  back.Open(updated);
  EXPECT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(kittest::LibContents(back.df), expected);
  ErrorRecorder errors;
  NatLibrary bare(1);
  bare.Open(never);
  EXPECT_EQ(errors.Last(), (Report{"vdm_NatLibOpen", 6, "filename= " + never}));
  EXPECT_EQ(bare.lib->frame.open, 0);
}

// What the native library at path reads as: "old" with its one dataset of 256 integers,
// "new" with that one and the second of 102,400, each with its values; else what is
// wrong with it.
std::string NatUpdateState(const std::string& path)
{
  NatLibrary m(1);
  m.Open(path);
  if (const int code = vdm_DataFunError(m.df)) return "does not open: code " + std::to_string(code);
  const int count = m.Count();
  if (count < 1 || count > 2 || m.Name(0) != "D2.T") return std::to_string(count) + " datasets";
  for (int idst = 0; idst < count; ++idst) {
    std::vector<int> values(idst == 0 ? 256 : 102400, -1);
    vdm_DataFunReadDataset(m.df, idst, values.data());
    if (vdm_DataFunError(m.df)) return "dataset " + std::to_string(idst) + " does not read";
    for (size_t k = 0; k < values.size(); ++k)
      if (values[k] != int(k) * (idst + 1)) return "dataset " + std::to_string(idst) + " differs";
  }
  vdm_DataFunClose(m.df);
  return count == 1 ? "old" : "new";
}

namespace {

// A library of one dataset of 256 integers at path; the close's code.
int NatOneDataset(const std::string& path)
{
  NatLibrary m(2);
  m.Open(path);
  std::vector<int> values(256);
  for (size_t k = 0; k < values.size(); ++k) values[k] = int(k);
  const int idst = m.Def("D2.T", 256, 1, 256, 1);
  vdm_DataFunWriteDataset(m.df, idst, values.data());
  vdm_DataFunClose(m.df);
  return vdm_DataFunError(m.df);
}

// The library at path updated with one dataset of 51,200 integers named name: "" when the
// close said it was done, else the code and what was reported.
std::string NatAddDataset(const std::string& path, const std::string& name)
{
  ErrorRecorder errors;
  NatLibrary m(3);
  m.Open(path);
  int code = vdm_DataFunError(m.df);
  if (code == 0) {
    const std::vector<int> values(51200, int(name.size()));
    const int idst = m.Def(name.c_str(), int64_t(values.size()), 1, int(values.size()), 1);
    vdm_DataFunWriteDataset(m.df, idst, values.data());
    vdm_DataFunClose(m.df);
    code = vdm_DataFunError(m.df);
  }
  std::string said = code == 0 ? "" : std::to_string(code) + ":";
  for (const Report& r : errors.All()) said += " " + r.name + " " + r.message;
  return code == 0 ? "" : said;
}

// The names of the datasets of the library at path.
std::vector<std::string> NatNames(const std::string& path)
{
  NatLibrary m(1);
  m.Open(path);
  std::vector<std::string> names;
  if (vdm_DataFunError(m.df) != 0) return names;
  for (int k = 0, n = m.Count(); k < n; ++k) names.push_back(m.Name(k));
  vdm_DataFunClose(m.df);
  return names;
}

}  // namespace

// An update of a library of one dataset that adds a second, killed at each of its calls
// that change a file in turn, before the call and after it: whatever the point, the
// library at its name opens with its one dataset as it was, or with both.
TEST(NatLib, AnUpdateKilledAtAnyWriteLeavesTheOldLibraryOrTheNew)
{
  TempDir dir;
  const std::string path = dir.File("u.vdm");
  ASSERT_EQ(NatOneDataset(path), 0);
  ASSERT_EQ(NatUpdateState(path), "old");
  const std::string old = TempDir::Read(path);
  const auto update = [&] {
    NatLibrary m(3);
    m.Open(path);
    std::vector<int> values(102400);
    for (size_t k = 0; k < values.size(); ++k) values[k] = 2 * int(k);
    const int idst = m.Def("D3.T", int64_t(values.size()), 1, int(values.size()), 1);
    vdm_DataFunWriteDataset(m.df, idst, values.data());
    vdm_DataFunClose(m.df);
    if (vdm_DataFunError(m.df)) _exit(1);
  };
  const killtest::KilledRun whole = killtest::RunKilledAt(0, killtest::KillAt::kEntry, update);
  if (!whole.traced) GTEST_SKIP() << "the test cannot trace a child process here";
  ASSERT_EQ(whole.exitStatus, 0);
  ASSERT_GE(whole.calls, 4);
  ASSERT_EQ(NatUpdateState(path), "new");
  const std::string updated = TempDir::Read(path);
  int olds = 0, news = 0;
  for (int n = 1; n <= whole.calls; ++n)
    for (const killtest::KillAt at : {killtest::KillAt::kEntry, killtest::KillAt::kExit}) {
      SCOPED_TRACE("killed at call " + std::to_string(n) +
                   (at == killtest::KillAt::kEntry ? " before it" : " after it"));
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        std::filesystem::remove(entry.path());
      ASSERT_TRUE(std::ofstream(path, std::ios::binary) << old);
      const killtest::KilledRun run = killtest::RunKilledAt(n, at, update);
      ASSERT_TRUE(run.killed) << "ended by itself after " << run.calls << " calls";
      const std::string state = NatUpdateState(path);
      EXPECT_TRUE(state == "old" || state == "new") << state;
      if (state == "old") EXPECT_TRUE(TempDir::Read(path) == old);
      if (state == "new") EXPECT_TRUE(TempDir::Read(path) == updated);
      olds += state == "old";
      news += state == "new";
    }
  // Killed before the library takes its new place, and after.
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// Processes updating one library at the same moment, each adding a dataset of its own:
// every update told done is in the library afterwards, and one that is not says why; the
// same updates one after another keep all; and an update whose library another writer
// replaced meanwhile fails rather than put the library it copied back.
TEST(NatLib, UpdatesAtTheSameTimeLoseNoneToldDone)
{
  TempDir dir;
  const std::string path = dir.File("u.vdm");
  for (const int processes : {2, 4})
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(processes) + " processes, round " + std::to_string(round));
      ASSERT_EQ(NatOneDataset(path), 0);
      ASSERT_EQ(NatNames(path).size(), 1u);
      // The children wait on the start pipe and go together when it is closed.
      int start[2];
      ASSERT_EQ(pipe(start), 0);
      std::vector<pid_t> children;
      std::vector<int> answers;
      std::fflush(nullptr);
      for (int k = 0; k < processes; ++k) {
        int answer[2];
        ASSERT_EQ(pipe(answer), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          close(start[1]);
          close(answer[0]);
          char go;
          (void)!read(start[0], &go, 1);
          const std::string said = NatAddDataset(path, "P" + std::to_string(k) + ".T");
          const bool sent = write(answer[1], said.data(), said.size()) == ssize_t(said.size());
          _exit(sent ? 0 : 2);
        }
        close(answer[1]);
        children.push_back(child);
        answers.push_back(answer[0]);
      }
      close(start[0]);
      close(start[1]);
      std::vector<std::string> said(static_cast<size_t>(processes));
      for (int k = 0; k < processes; ++k) {
        char buf[512];
        for (ssize_t n; (n = read(answers[size_t(k)], buf, sizeof buf)) > 0;)
          said[size_t(k)].append(buf, size_t(n));
        close(answers[size_t(k)]);
        int status = 0;
        ASSERT_EQ(waitpid(children[size_t(k)], &status, 0), children[size_t(k)]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      const std::vector<std::string> names = NatNames(path);
      EXPECT_EQ(names.front(), "D2.T");
      for (int k = 0; k < processes; ++k) {
        const std::string name = "P" + std::to_string(k) + ".T";
        const bool kept = std::find(names.begin(), names.end(), name) != names.end();
        if (said[size_t(k)].empty())
          EXPECT_TRUE(kept) << name << " was told done and is not in the library";
        else
          EXPECT_NE(said[size_t(k)].find(path + ": "), std::string::npos) << said[size_t(k)];
      }
      // Waiting for each other, the updates all get in.
      EXPECT_EQ(names.size(), size_t(processes) + 1);
    }
  NatOneDataset(path);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(NatAddDataset(path, "S" + std::to_string(k) + ".T"), "");
  EXPECT_EQ(NatNames(path), (std::vector<std::string>{"D2.T", "S0.T", "S1.T", "S2.T", "S3.T"}));

  // A library written anew at the name while an update runs (a writer that does not wait)
  // is not lost to the update: the update fails saying why.
  ErrorRecorder errors;
  NatLibrary m(3);
  m.Open(path);
  ASSERT_EQ(vdm_DataFunError(m.df), 0);
  const std::vector<int> values(256, 5);
  const int idst = m.Def("LATE.T", int64_t(values.size()), 1, int(values.size()), 1);
  vdm_DataFunWriteDataset(m.df, idst, values.data());
  ASSERT_EQ(NatOneDataset(path), 0);
  vdm_DataFunClose(m.df);
  EXPECT_EQ(vdm_DataFunError(m.df), 6);
  EXPECT_NE(errors.Last().message.find(path + ": another writer replaced the library"),
            std::string::npos)
      << errors.Last().message;
  EXPECT_EQ(NatNames(path), std::vector<std::string>{"D2.T"});
}

namespace {

// The library at path written anew with one dataset W.T of 768 integers: "" when the close
// said it was done, else the code and what was reported.
std::string NatWriteAnew(const std::string& path)
{
  ErrorRecorder errors;
  NatLibrary m(2);
  m.Open(path);
  int code = vdm_DataFunError(m.df);
  if (code == 0) {
    const std::vector<int> values(768, 7);
    const int idst = m.Def("W.T", int64_t(values.size()), 1, int(values.size()), 1);
    vdm_DataFunWriteDataset(m.df, idst, values.data());
    vdm_DataFunClose(m.df);
    code = vdm_DataFunError(m.df);
  }
  std::string said = std::to_string(code) + ":";
  for (const Report& r : errors.All()) said += " " + r.name + " " + r.message;
  return code == 0 ? "" : said;
}

// A child running what, which writes what it returns to the pipe it is given; the pid.
pid_t NatChild(int answer[2], const std::function<std::string()>& what)
{
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    const std::string said = what();
    const bool sent = write(answer[1], said.data(), said.size()) == ssize_t(said.size());
    _exit(sent ? 0 : 2);
  }
  close(answer[1]);
  return child;
}

// What the child said, once it has ended; "exit N" (or "signal N") when it ended otherwise.
std::string NatChildSaid(pid_t child, int answer)
{
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(answer, buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  close(answer);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "lost";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
  return said;
}

// The pipes of a held update: it says when it is between its check and its rename, and
// waits there for a byte.
int g_natHeld[2] = {-1, -1}, g_natGo[2] = {-1, -1};

void NatHoldCommit()
{
  (void)!write(g_natHeld[1], "h", 1);
  char go;
  (void)!read(g_natGo[0], &go, 1);
}

}  // namespace

// An update and a write anew of the same library in two processes: the write anew never
// falls between the update's check that the library is still the one it copied and its
// rename. Held there, the update finishes first and the write anew, which waits for it,
// is what the library holds; started close together without a hold, a write anew told
// done is always the library afterwards, and an update that is not told done says why.
TEST(NatLib, AWriteAnewDuringAnUpdateIsNeverLost)
{
  TempDir dir;
  const std::string path = dir.File("u.vdm");
  {
    SCOPED_TRACE("the update held between its check and its rename");
    ASSERT_EQ(NatOneDataset(path), 0);
    ASSERT_EQ(pipe(g_natHeld), 0);
    ASSERT_EQ(pipe(g_natGo), 0);
    int update[2], anew[2];
    ASSERT_EQ(pipe(update), 0);
    const pid_t updater = NatChild(update, [&] {
      vdm_NatLibioSetCommitPause(NatHoldCommit);
      return NatAddDataset(path, "U.T");
    });
    ASSERT_GE(updater, 0);
    char held = 0;
    ASSERT_EQ(read(g_natHeld[0], &held, 1), 1);
    ASSERT_EQ(pipe(anew), 0);
    const pid_t writer = NatChild(anew, [&] { return NatWriteAnew(path); });
    ASSERT_GE(writer, 0);
    // Time for the write anew to reach its rename: it waits there for the update.
    usleep(300000);
    int status = 0;
    EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the write anew did not wait";
    ASSERT_EQ(write(g_natGo[1], "g", 1), 1);
    EXPECT_EQ(NatChildSaid(updater, update[0]), "");
    EXPECT_EQ(NatChildSaid(writer, anew[0]), "");
    EXPECT_EQ(NatNames(path), std::vector<std::string>{"W.T"});
    for (int* ends : {g_natHeld, g_natGo})
      for (int k : {0, 1}) close(ends[k]);
  }
  // Without a hold, the write anew started 0 to 78 ms after the update.
  int anewDone = 0, updatesDone = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(NatOneDataset(path), 0);
    int update[2], anew[2];
    ASSERT_EQ(pipe(update), 0);
    const pid_t updater = NatChild(update, [&] { return NatAddDataset(path, "U.T"); });
    usleep(useconds_t(round % 40) * 2000);
    ASSERT_EQ(pipe(anew), 0);
    const pid_t writer = NatChild(anew, [&] { return NatWriteAnew(path); });
    const std::string updateSaid = NatChildSaid(updater, update[0]);
    const std::string anewSaid = NatChildSaid(writer, anew[0]);
    const std::vector<std::string> names = NatNames(path);
    if (anewSaid.empty())
      EXPECT_EQ(names, std::vector<std::string>{"W.T"}) << "the write anew was told done";
    else
      EXPECT_NE(anewSaid.find(path + ": "), std::string::npos) << anewSaid;
    if (!updateSaid.empty())
      EXPECT_NE(updateSaid.find(path + ": another writer replaced the library"), std::string::npos)
          << updateSaid;
    anewDone += anewSaid.empty();
    updatesDone += updateSaid.empty();
  }
  // Waiting for each other, neither kind is refused for the other.
  EXPECT_EQ(anewDone, 40);
  EXPECT_GT(updatesDone, 0);
}

// Every writer that puts a new file in the place of another syncs it before the rename:
// renamed first, a crash could leave an empty file where the old one stood. The writes,
// syncs and renames of each are traced in the order they come.
TEST(NatLib, ANewFileIsSyncedBeforeItTakesItsPlace)
{
  TempDir dir;
  const std::string path = dir.File("s.vdm");
  const struct {
    const char* name;
    std::function<void()> write;
  } rows[] = {
      {"the write beside a file",
       [&] {
         vsy_replace::File file;
         FILE* out = file.Open(path.c_str(), "wb");
         if (!out || std::fputs("the new file\n", out) < 0 || !file.Commit()) _exit(1);
       }},
      {"a native library written anew", [&] { NatOneDataset(path); }},
      {"a native library updated",
       [&] {
         if (!NatAddDataset(path, "U.T").empty()) _exit(1);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NatOneDataset(path);
    const killtest::KilledRun run = killtest::RunKilledAt(0, killtest::KillAt::kEntry, row.write);
    if (!run.traced) GTEST_SKIP() << "the test cannot trace a child process here";
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(killtest::SyncedBeforeRename(run.trace), "");
  }
}

TEST(NatLibMemory, NothingLeaksAlsoWhenAnAllocationFails)
{
  TempDir dir;
  const std::string path = dir.File("hooks.vdm");
  {
    NatLibrary m(2);
    m.Open(path);
    FillNative(m);
    vdm_DataFunClose(m.df);
  }
  for (long failAt = 0;; ++failAt) {
    long calls = 0;
    {
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder quiet;
      vdm_NatLib* p = vdm_NatLibBegin();
      if (p) {
        vdm_NatLibOpen(p, 0, path.c_str(), 1);
        int v[3];
        vdm_NatLibReadDataset(p, 0, v);
        vdm_NatLibClose(p);
        vdm_NatLibOpen(p, 0, dir.File("none.vdm").c_str(), 1);
      }
      vdm_NatLibEnd(p);
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << failAt;
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
}

}  // namespace
