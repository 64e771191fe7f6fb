#include "AbaqusFilFixture.h"
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_Dataset.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::FilA;
using kittest::FilD;
using kittest::FilI;
using kittest::FilRecord;
using kittest::Report;

// An opened results file through the operation table.
struct FilOpen {
  vdm_ABALib* lib = vdm_ABALibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  explicit FilOpen(const std::string& path)
  {
    vdm_ABALibDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 9);
  }
  ~FilOpen()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_ABALibEnd(lib);
  }
  FilOpen(const FilOpen&) = delete;
  FilOpen& operator=(const FilOpen&) = delete;
  int Phase()
  {
    int v = -1;
    vdm_DataFunGetInteger(df, 1, &v);
    return v;
  }
  int Find(const std::string& name)
  {
    for (int i = 0; i < kittest::LibCount(df); ++i)
      if (kittest::LibName(df, i) == name) return i;
    return -1;
  }
  // The bytes of a dataset, as many as it declares.
  std::vector<char> Read(int idst)
  {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_DataFunInqDataset(df, idst, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &size);
    std::vector<char> data(size_t(lrec) * size_t(size));
    vdm_DataFunReadDataset(df, idst, data.data());
    return data;
  }
  // Float attribute `att` of dataset idst; NaN when it has none.
  float Att(int idst, const char* att)
  {
    int na = 0;
    vdm_DataFunGetNumAttributes(df, idst, &na);
    for (int k = 0; k < na; ++k) {
      char name[256];
      int len = 0, type = 0;
      vdm_ABALibInqAttribute(lib, idst, k, name, &len, &type);  // not in the table
      if (std::string(name) != att || type != 2) continue;
      float v = 0;
      vdm_DataFunGetAttVal(df, idst, k, &v);
      return v;
    }
    return std::nanf("");
  }
  // Text attribute `att` of dataset idst; "<none>" when it has none.
  std::string Text(int idst, const char* att)
  {
    int na = 0;
    vdm_DataFunGetNumAttributes(df, idst, &na);
    for (int k = 0; k < na; ++k) {
      char name[256];
      int len = 0, type = 0;
      vdm_ABALibInqAttribute(lib, idst, k, name, &len, &type);
      if (std::string(name) != att) continue;
      std::vector<char> v(size_t(len) + 1, 0);
      vdm_DataFunGetAttVal(df, idst, k, v.data());
      return v.data();
    }
    return "<none>";
  }
  std::vector<float> Floats(int idst)
  {
    const std::vector<char> raw = Read(idst);
    std::vector<float> v(raw.size() / sizeof(float));
    std::memcpy(v.data(), raw.data(), v.size() * sizeof(float));
    return v;
  }
  std::vector<std::string> Results()
  {
    std::vector<std::string> names;
    for (int i = 0; i < kittest::LibCount(df); ++i) {
      void* loc = nullptr;
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(lib->library, i, &ds);
      vdm_DatasetGetPtr(ds, &loc);
      if (loc) names.push_back(kittest::LibName(df, i));
    }
    return names;
  }
  std::vector<int> Nodes(int e)
  {
    std::vector<int> nodes(64, 0);
    int n = 0;
    vis_ConnectElemNode(lib->connect, e, &n, nodes.data());
    nodes.resize(size_t(n));
    return nodes;
  }
  std::string SetName(vsy_HashTable* sets, int number)
  {
    void* set = nullptr;
    vsy_HashTableLookup(sets, number, &set);
    char name[81] = "<none>";
    if (set) vis_IdTranGetName(static_cast<vis_IdTran*>(set), name);
    return name;
  }
  std::vector<int> SetIds(vsy_HashTable* sets, int number)
  {
    void* set = nullptr;
    vsy_HashTableLookup(sets, number, &set);
    std::vector<int> ids;
    int n = 0;
    if (!set) return ids;
    vis_IdTranInq(static_cast<vis_IdTran*>(set), &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(static_cast<vis_IdTran*>(set), i, &id);
      ids.push_back(id);
    }
    return ids;
  }
};

// The model of the fixture, the same from every form of the file: mesh, ids,
// sets with their 1940 names, texts, counters and the declared datasets with
// their contents.
TEST(ABALibFilScan, EveryFormGivesTheSameModel)
{
  kittest::TempDir dir;
  const auto recs = kittest::FilModelRecords();
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"little 256", kittest::FilBinary(recs, 256, false)},
      {"big 4096", kittest::FilBinary(recs, 4096, true)},
      {"big 256", kittest::FilBinary(recs, 256, true)},
      {"text LF", kittest::FilText(recs, "\n", 1)},
      {"text CR LF", kittest::FilText(recs, "\r\n", 2)},
  };
  std::string first;
  for (const auto& [name, bytes] : forms) {
    SCOPED_TRACE(name);
    ErrorRecorder errors;
    FilOpen f(dir.Write(name + ".fil", bytes));
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    vdm_ABALib* p = f.lib;
    EXPECT_EQ(f.Phase(), 3);
    int nodes = 0, elems = 0;
    vdm_DataFunGetNumEntities(f.df, 1, &nodes);
    vdm_DataFunGetNumEntities(f.df, 4, &elems);
    EXPECT_EQ(nodes, 4);
    EXPECT_EQ(elems, 2);
    EXPECT_EQ(f.Nodes(1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.Nodes(2), (std::vector<int>{2, 3, 4}));  // the third node from its 1990 record
    int id = 0, shape = 0, i = 0, j = 0, k = 0;
    vis_IdTranGetId(p->elemids, 2, &id);
    EXPECT_EQ(id, 20);
    vis_IdTranGetId(p->nodeids, 4, &id);
    EXPECT_EQ(id, 104);
    vis_ConnectTopology(p->connect, 2, &shape, &i, &j, &k);
    EXPECT_EQ(shape, 2);
    const int e2 = 2;
    int number = 0, row = 0, head = 0;
    vis_ConnectElemAssoc(p->connect, 10, 1, &e2, &number);
    vis_ConnectElemAssoc(p->connect, 8, 1, &e2, &row);
    vis_ConnectElemAssoc(p->connect, 31, 1, &e2, &head);
    EXPECT_EQ(number, 20);
    EXPECT_STREQ(vdm_ABALibElemTypes[row].name, "CPS3");
    EXPECT_EQ(std::memcmp(&head, "CPS3", 4), 0);
    double xyz[3] = {};
    const int n3 = 3;
    vis_ConnectCoordsdv(p->connect, 1, &n3, xyz);
    EXPECT_EQ(xyz[0], 2.0);
    EXPECT_EQ(xyz[1], 1.0);
    EXPECT_EQ(xyz[2], 0.5);
    EXPECT_STREQ(p->release, "6.23-1");
    EXPECT_STREQ(p->date, "29-Dec-2026");
    EXPECT_STREQ(p->time, "10:00:00");
    EXPECT_STREQ(p->title, "Model fixture title");
    EXPECT_EQ(p->dofcount, 2);
    EXPECT_EQ(p->maxdim, 3);
    EXPECT_EQ(p->planecode, 2);
    EXPECT_EQ(p->numsolid, 2);
    EXPECT_EQ(p->numelemsets, 1);
    EXPECT_EQ(p->numnodesets, 1);
    EXPECT_EQ(f.SetName(p->elemsets, 1), "Long element set name");
    EXPECT_EQ(f.SetIds(p->elemsets, 1), (std::vector<int>{2, 1}));
    EXPECT_EQ(f.SetName(p->nodesets, 1), "NALL");
    EXPECT_EQ(f.SetIds(p->nodesets, 1), (std::vector<int>{1, 2, 3}));
    const int ints = f.Find("PARAMETER.INT.T");
    ASSERT_GE(ints, 0);
    const std::vector<char> raw = f.Read(ints);
    ASSERT_GE(raw.size(), 14 * sizeof(int));
    std::vector<int> words(raw.size() / sizeof(int));
    std::memcpy(words.data(), raw.data(), words.size() * sizeof(int));
    EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 4), (std::vector<int>{4, 2, 3, 2}));
    EXPECT_EQ(words[13], 9);
    const int hol = f.Find("PARAMETER.HOL.T");
    ASSERT_GE(hol, 0);
    std::vector<char> text = f.Read(hol);
    ASSERT_GE(text.size(), 144u);
    EXPECT_STREQ(text.data(), "Model fixture title");
    EXPECT_STREQ(text.data() + 80, "ABAQUS");
    EXPECT_STREQ(text.data() + 96, "6.23-1");
    EXPECT_STREQ(text.data() + 128, "29-Dec-2026");
    for (const char* ds : {"X.N", "SET.ELEM.T:1", "SET.NODE.T:1"}) EXPECT_GE(f.Find(ds), 0) << ds;
    EXPECT_EQ(p->numds, kittest::LibCount(f.df));
    std::string contents;
    for (int d = 0; d < kittest::LibCount(f.df); ++d) {
      const std::vector<char> bytes = f.Read(d);
      contents += kittest::LibName(f.df, d) + "=" + std::string(bytes.begin(), bytes.end()) + "\n";
    }
    if (first.empty())
      first = contents;
    else
      EXPECT_EQ(contents, first);
    EXPECT_EQ(vdm_DataFunError(f.df), 0);
  }
}

TEST(ABALibFilScan, RealFilesOpenWithTheirModels)
{
  // s11: the element's S11, the mean of the nodal values the catalogue
  // gives for the element.
  struct Row {
    const char* file;
    int nodes, elems;
    const char* type;
    const char* title;
    double s11;
  };
  const Row rows[] = {
      {"quad_CPE4.fil", 4, 1, "CPE4", "Test elements of the type CPE4 with quad shape",
       (2.273737e-13 - 3.105982e-13 + 8.322454e-14 + 2.273737e-13) / 4},
      {"quad_CPE4H.fil", 4, 1, "CPE4H", "Test elements of the type CPE4H with quad shape",
       (-1.705302e-13 - 9.845562e-14 + 9.845596e-14 - 1.705300e-13) / 4},
      {"quad_CPS4R.fil", 4, 1, "CPS4R", "Test elements of the type CPS4R with quad shape",
       1.705303e-13},
      {"tri_CPS3.fil", 3, 1, "CPS3", "Test elements of the type CPS3 with triangular shape",
       5.684342e-14},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = kittest::FilRealFile(r.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real results file " << path;
    ErrorRecorder errors;
    FilOpen f(path);
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(f.Phase(), 3);
    EXPECT_EQ(f.lib->frame.numnode, r.nodes);
    EXPECT_EQ(f.lib->frame.numelem, r.elems);
    EXPECT_STREQ(f.lib->release, "6.23-1");
    EXPECT_STREQ(f.lib->title, r.title);
    const int e = 1;
    int row = 0;
    vis_ConnectElemAssoc(f.lib->connect, 8, 1, &e, &row);
    // The first row whose name begins the type name.
    EXPECT_EQ(std::string(r.type).rfind(vdm_ABALibElemTypes[row].name, 0), 0u)
        << vdm_ABALibElemTypes[row].name;
    EXPECT_EQ(f.Nodes(1).size(), size_t(r.nodes));
    if (std::string(r.file) == "quad_CPE4.fil") {
      const double expected[4][3] = {
          {0.1, 0.2, 0}, {12.9, 0.2, 0}, {0.1, 10.5, 0}, {12.9, 10.5, 0}};
      for (int n = 1; n <= 4; ++n) {
        double xyz[3] = {};
        vis_ConnectCoordsdv(f.lib->connect, 1, &n, xyz);
        int id = 0;
        vis_IdTranGetId(f.lib->nodeids, n, &id);
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 4);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], expected[id - 1][c], 1e-6);
      }
    }
    EXPECT_GE(f.Find("X.N"), 0);
    // The increment's displacements (key 101) and current coordinates (107).
    const std::vector<std::string> results = f.Results();
    EXPECT_NE(std::find(results.begin(), results.end(), "D.N:1:1"), results.end());
    EXPECT_NE(std::find(results.begin(), results.end(), "X.N:1:1"), results.end());
    const int stress = f.Find("S.E:1:1");
    ASSERT_GE(stress, 0);
    EXPECT_NEAR(f.Floats(stress)[0], r.s11, 1e-5 * std::fabs(r.s11));
    // Every declared dataset reads back.
    for (int i = 0; i < kittest::LibCount(f.df); ++i) f.Read(i);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    if (std::string(r.file) == "quad_CPE4.fil") {
      // U2 at the loaded top nodes, as the file's own 101 records give it.
      const std::vector<float> x = f.Floats(f.Find("X.N")), u = f.Floats(f.Find("D.N:1:1"));
      int top = 0;
      for (size_t n = 0; n < 4; ++n)
        if (x[3 * n + 1] == 10.5f) {
          ++top;
          EXPECT_NEAR(u[3 * n + 1], 0.1508789062499999, 1e-7);
        }
      EXPECT_EQ(top, 2);
    }
  }
}

// The fixture with one change; each failure of the model part once, with
// the library left open and what was declared readable.
// The expected report for a file of these bytes. A message "B|T" is B for the
// binary form, which ends its records with a mark, and T for the text form,
// whose records may only stop where the file ends; "@" in it stands for the
// file's size.
Report FilExpected(Report r, const std::string& bytes)
{
  if (const size_t bar = r.message.find('|'); bar != std::string::npos)
    r.message =
        bytes.compare(0, 1, "*") == 0 ? r.message.substr(bar + 1) : r.message.substr(0, bar);
  if (const size_t at = r.message.find('@'); at != std::string::npos)
    r.message.replace(at, 1, std::to_string(bytes.size()));
  return r;
}

TEST(ABALibFilScan, FailuresOfTheModelPart)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  struct Case {
    const char* what;
    std::function<void(Records&)> change;
    Report expected;
  };
  auto at = [](Records& r, int key) -> FilRecord& {
    for (FilRecord& x : r)
      if (x.key == key) return x;
    return r.front();
  };
  const std::vector<Case> cases = {
      {"element key",
       [&](Records& r) { at(r, 1900).key = 1902; },
       {"vdm_ABALib_OpenFIL", 8, "Record key not 1900"}},
      {"node key",
       [&](Records& r) { at(r, 1901).key = 1903; },
       {"vdm_ABALib_OpenFIL", 8, "Record key not 1901"}},
      {"model part key",
       [&](Records& r) { at(r, 1940).key = 1980; },
       {"vdm_ABALib_OpenFIL", 8, "Unexpected record key= 1980"}},
      {"no heading",
       [](Records& r) {
         while (r.back().key != 1922) r.pop_back();
         r.pop_back();
       },
       {"vdm_ABALib_OpenFIL", 8, "Premature EOF|File ends early at byte @ after record 1940"}},
      {"counts beyond the file",
       [](Records& r) { r[0].items[4] = FilI(40000000); },
       {"vdm_ABALib_OpenFIL", 8,
        "File ends early at byte @: record 1921 counts 40000000 elements and 4 nodes, more "
        "than the file holds"}},
      {"negative count",
       [](Records& r) { r[0].items[5] = FilI(-4); },
       {"vdm_ABALib_OpenFIL", 8,
        "Damaged record 1921 counts 2 elements and -4 nodes: a count below 0"}},
      {"undefined node",
       [&](Records& r) { at(r, 1900).items[3] = FilI(999); },
       {"vdm_ABALib_OpenFIL", 8, "Undefined element connection, element= 10, index= 1, node= 999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records recs = kittest::FilModelRecords();
    c.change(recs);
    for (const std::string& bytes :
         {kittest::FilBinary(recs, 4096, false), kittest::FilText(recs, "\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("case.fil", bytes));
      ASSERT_EQ(errors.Count(), 1u);
      EXPECT_EQ(errors.Last(), FilExpected(c.expected, bytes));
      EXPECT_EQ(vdm_DataFunError(f.df), c.expected.code);
      EXPECT_EQ(f.lib->frame.open, 9);
      EXPECT_EQ(f.Phase(), 1);
      EXPECT_EQ(kittest::LibCount(f.df), 0);
    }
  }
  // A file whose first record is not 1921 is refused by the record stream
  // before the scan.
  {
    Records recs = kittest::FilModelRecords();
    recs.erase(recs.begin());
    ErrorRecorder errors;
    const std::string path = dir.Write("no1921.fil", kittest::FilBinary(recs, 4096, false));
    FilOpen f(path);
    EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibOpen", 12, "filename= " + path}));
    EXPECT_EQ(f.lib->frame.open, 0);
  }
  // A word count below 2 where an element record begins.
  std::string bytes = kittest::FilBinary(kittest::FilModelRecords(), 4096, false);
  kittest::FilPutInt(reinterpret_cast<unsigned char*>(&bytes[4 + 8 * 8]), 1, false);
  ErrorRecorder errors;
  FilOpen f(dir.Write("short.fil", bytes));
  EXPECT_EQ(errors.Last(),
            (Report{"vdm_ABALib_OpenFIL", 12, "Improper number of words in record "}));
}

// Element records that do not say everything: the corrections by type name,
// each compared with the element written the way it ends up.
TEST(ABALibFilScan, ElementCorrectionsByTypeName)
{
  kittest::TempDir dir;
  std::vector<int> twenty, twentyseven;
  for (int n = 1; n <= 27; ++n) {
    if (n <= 20) twenty.push_back(n);
    twentyseven.push_back(n);
  }
  struct Case {
    const char* type;
    std::vector<int> given;
    std::vector<int> topology;  // shape, orders
    const char* reftype;        // written as it ends up; NULL: nodes as given
    std::vector<int> refgiven;
  };
  const std::vector<Case> cases = {
      {"C3D27", twenty, {7, 3, 0, 0}, "C3D20", twenty},
      {"C3D27", twentyseven, {7, 3, 3, 3}, nullptr, {}},
      {"CONN3D2", {5}, {0, 1, 0, 0}, nullptr, {5}},
      {"SC6R", {1, 2, 3, 4, 5, 6, 7, 8}, {6, 0, 0, 0}, "SC6R", {1, 2, 3, 5, 6, 7}},
  };
  auto open = [&](const char* type, const std::vector<int>& given) {
    std::vector<FilRecord> r;
    r.push_back({1921, {FilA("6.23-1"), FilA(""), FilA(""), FilA(""), FilI(1), FilI(27)}});
    std::vector<kittest::FilItem> items = {FilI(1), FilA(type)};
    for (int n : given) items.push_back(FilI(n));
    r.push_back({1900, items});
    for (int n = 1; n <= 27; ++n) r.push_back({1901, {FilI(n), FilD(n), FilD(0), FilD(0)}});
    r.push_back({1922, {FilA("t")}});
    return std::make_unique<FilOpen>(dir.Write("one.fil", kittest::FilBinary(r, 4096, false)));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.given.size()));
    std::vector<int> expected = c.refgiven;
    if (c.reftype) expected = open(c.reftype, c.refgiven)->Nodes(1);
    if (!c.reftype && expected.empty()) expected = c.given;
    ErrorRecorder errors;
    auto f = open(c.type, c.given);
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    int shape = -1, i = -1, j = -1, k = -1;
    vis_ConnectTopology(f->lib->connect, 1, &shape, &i, &j, &k);
    EXPECT_EQ(std::vector<int>({shape, i, j, k}), c.topology);
    const std::vector<int> got = f->Nodes(1);
    if (c.given.size() == 27)
      EXPECT_EQ(got.size(), 27u);
    else
      EXPECT_EQ(got, expected);
  }
}

// A coupling name on a shell shape whose record lists four nodes: the element keeps its
// shape's four nodes, where taking the record's count for the shape's order made a shape
// of twelve nodes read from beyond the list (the fuzz input that found it).
TEST(ABALibFilScan, ACouplingNameKeepsAShapeItsNodeCountDoesNotFit)
{
  FilOpen f(std::string(PX_SOURCE_DIR) +
            "/tests/fuzz/crashers/fuzz_abaqus_fil/coupling_name_on_a_shell_shape");
  int shape = -1, i = -1, j = -1, k = -1;
  vis_ConnectTopology(f.lib->connect, 1, &shape, &i, &j, &k);
  EXPECT_EQ(std::vector<int>({shape, i, j, k}), std::vector<int>({3, 0, 0, 0}));
  EXPECT_EQ(f.Nodes(1).size(), 4u);
}

struct FilStop {
  int at, calls = 0;
};

void FilStopAt(void* lib, void* data)
{
  auto* s = static_cast<FilStop*>(data);
  if (++s->calls == s->at) vdm_ABALibInterrupt(static_cast<vdm_ABALib*>(lib));
}

// The records of the fixture's increment with one change.
std::vector<FilRecord> FilIncrement(const std::function<void(std::vector<FilRecord>&)>& change)
{
  std::vector<FilRecord> r = kittest::FilModelRecords();
  change(r);
  return r;
}

// Node results of increments and modes: which datasets are declared and what
// they read, from the binary and the text form.
TEST(ABALibFilScan, NodeResultsOfIncrementsAndModes)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  auto after = [](Records& r, const std::vector<FilRecord>& more) {
    r.insert(r.end(), more.begin(), more.end());
  };
  const FilRecord incr2 = {2000,
                           {FilD(2.0), FilD(1.0), FilD(0.5), FilD(0.0), FilI(1), FilI(1), FilI(2)}};
  struct Case {
    const char* what;
    std::function<void(Records&)> change;
    std::vector<std::string> results;
  };
  const std::vector<Case> cases = {
      {"one increment", [](Records&) {}, {"D.N:1:1"}},
      {"a second increment",
       [&](Records& r) {
         after(r, {incr2, {1911, {FilI(1)}}, {101, {FilI(102), FilD(7.0), FilD(8.0)}}, {2001, {}}});
       },
       {"D.N:1:1", "D.N:1:2"}},
      // Energy totals after a group neither end the scan nor lose the
      // increments.
      {"a group ended by 1999",
       [&](Records& r) {
         r.insert(r.end() - 1, {1999, {FilD(0.0)}});
         after(r, {incr2,
                   {1911, {FilI(1)}},
                   {102, {FilI(101), FilD(1.0), FilD(2.0)}},
                   {1999, {FilD(1.0)}},
                   {2001, {}}});
       },
       {"D.N:1:1", "V.N:1:2"}},
      {"element output, then a replaced request",
       [&](Records& r) {
         after(r, {incr2,
                   {1911, {FilI(0)}},
                   {1, {FilI(10), FilI(1), FilI(0), FilI(0)}},
                   {11, {FilD(1.0), FilD(2.0), FilD(3.0)}},
                   {1911, {FilI(1)}},
                   {1911, {FilI(1)}},
                   {104, {FilI(101), FilD(1.0), FilD(2.0)}},
                   {2001, {}}});
       },
       {"D.N:1:1", "S.E:1:2", "R.N:1:2"}},
      {"a vibration mode",
       [&](Records& r) {
         after(r, {{2000, {FilD(0.0), FilD(0.0), FilD(0.0), FilD(0.0), FilI(41), FilI(2), FilI(0)}},
                   {1980, {FilI(3), FilD(4 * M_PI * M_PI), FilD(2.5)}},
                   {1911, {FilI(1)}},
                   {101, {FilI(101), FilD(1.0), FilD(1e-21)}},
                   {2001, {}}});
       },
       {"D.N:1:1", "D.N:2:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records recs = FilIncrement(c.change);
    for (const std::string& bytes :
         {kittest::FilBinary(recs, 4096, true), kittest::FilText(recs, "\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("incr.fil", bytes));
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      EXPECT_EQ(f.Results(), c.results);
      const int d = f.Find("D.N:1:1");
      ASSERT_GE(d, 0);
      // Two values per record; z stays 0 (the third active degree of
      // freedom is off).
      EXPECT_EQ(f.Floats(d),
                (std::vector<float>{0, 0, 0, 0.5f, -0.5f, 0, 1, -1, 0, 1.5f, -1.5f, 0}));
      EXPECT_EQ(f.Att(d, "Time"), 1.0f);
      if (std::string(c.what) == "a vibration mode") {
        const int m = f.Find("D.N:2:3");
        EXPECT_FLOAT_EQ(f.Att(m, "Frequency"), 1.0f);
        EXPECT_EQ(f.Att(m, "GeneralizedMass"), 2.5f);
        const std::vector<float> v = f.Floats(m);
        EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 3), (std::vector<float>{1, 0, 0}));
        EXPECT_EQ(f.lib->solution, 2);
      }
      if (std::string(c.what) == "a second increment") {
        const std::vector<float> v = f.Floats(f.Find("D.N:1:2"));
        EXPECT_EQ(std::vector<float>(v.begin() + 3, v.begin() + 6), (std::vector<float>{7, 8, 0}));
        EXPECT_EQ(f.lib->multiincr, 1);
      }
    }
  }
}

TEST(ABALibFilScan, NodeResultSettingsAndFailures)
{
  kittest::TempDir dir;
  const auto recs = kittest::FilModelRecords();
  const std::string path = dir.Write("m.fil", kittest::FilBinary(recs, 4096, false));
  // Without a record node 104 reads all-one bytes with mode 1, else 0; the
  // ids are moved by the offset rule.
  for (int undef : {0, 1}) {
    SCOPED_TRACE(undef);
    std::vector<FilRecord> cut = recs;
    cut.erase(cut.end() - 2);
    vdm_ABALib* p = vdm_ABALibBegin();
    vdm_ABALibSetMode(p, 1, undef);
    vdm_ABALibSetIdOffset(p, 0, 10, 100, 0);
    vdm_ABALibOpen(p, 0, dir.Write("cut.fil", kittest::FilBinary(cut, 4096, false)).c_str(), 9);
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_ABALibDataFun(p, df);
    int idst = -1;
    for (int i = 0; i < kittest::LibCount(df); ++i)
      if (kittest::LibName(df, i) == "D.N:11:101") idst = i;
    ASSERT_GE(idst, 0);
    std::vector<uint32_t> bits(12, 7);
    vdm_DataFunReadDataset(df, idst, bits.data());
    for (int k = 9; k < 12; ++k) EXPECT_EQ(bits[size_t(k)], undef ? 0xFFFFFFFFu : 0u) << k;
    float x = 0;
    std::memcpy(&x, &bits[3], 4);
    EXPECT_EQ(x, 0.5f);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_ABALibEnd(p);
  }
  using R = std::vector<FilRecord>;
  struct Case {
    const char* what;
    std::function<void(R&)> change;
    Report expected;
  };
  const std::vector<Case> cases = {
      {"not an increment",
       [](R& r) {
         r.push_back({1999, {FilD(0.0)}});
       },
       {"vdm_ABALib_OpenFIL", 8, "Record key not 2000"}},
      {"a stray record",
       [](R& r) {
         r.insert(r.end() - 1, {1900, {FilI(1)}});
       },
       {"vdm_ABALib_OpenFIL", 8, "Record key not 1999,1991,1980,2001,1503,1911"}},
      {"cut in a node group",
       [](R& r) { r.pop_back(); },
       {"vdm_ABALib_OpenFIL", 8,
        "Premature EOF in node|File ends early at byte @ after record 101, in node output"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const R changed = FilIncrement(c.change);
    for (const std::string& bytes :
         {kittest::FilBinary(changed, 4096, false), kittest::FilText(changed, "\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("bad.fil", bytes));
      EXPECT_EQ(errors.Last(), FilExpected(c.expected, bytes));
      EXPECT_EQ(f.Phase(), 3);
      EXPECT_GE(f.Find("X.N"), 0);
    }
  }
}

FilRecord FilHeader(int elem, int ip, int loc, int nd, int ns, int nf = 0, int sp = 0)
{
  return {
      1,
      {FilI(elem), FilI(ip), FilI(sp), FilI(loc), FilI(0), FilI(nd), FilI(ns), FilI(0), FilI(nf)}};
}

FilRecord FilValues(int key, const std::vector<double>& v)
{
  FilRecord r{key, {}};
  for (double d : v) r.items.push_back(FilD(d));
  return r;
}

// The result datasets besides the first increment's D.N:1:1, and the first
// values of one of them.
void FilExpectResults(FilOpen& f, const std::vector<std::string>& expected, const char* read,
                      const std::vector<float>& values, float tolerance = 0)
{
  std::vector<std::string> results = f.Results();
  results.erase(std::remove(results.begin(), results.end(), "D.N:1:1"), results.end());
  EXPECT_EQ(results, expected);
  const int idst = f.Find(read);
  ASSERT_GE(idst, 0);
  std::vector<float> v = f.Floats(idst);
  ASSERT_GE(v.size(), values.size());
  for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(v[k], values[k], tolerance) << k;
}

// Element results of one increment: which datasets are declared and what
// they read (centroid, integration-point means, element nodes, tensor and
// resultant placement), from the binary and the text form.
TEST(ABALibFilScan, ElementResults)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  auto increment = [](int procedure, const Records& group) {
    Records r = kittest::FilModelRecords();
    r.push_back(
        {2000, {FilD(2.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(procedure), FilI(1), FilI(2)}});
    r.push_back({1911, {FilI(0)}});
    r.insert(r.end(), group.begin(), group.end());
    r.push_back({2001, {}});
    return r;
  };
  struct Case {
    const char* what;
    int procedure;
    Records group;
    std::vector<std::string> results;  // those of increment 2
    const char* read;                  // the dataset read back
    std::vector<float> values;         // its first values
  };
  const std::vector<Case> cases = {
      {"plane stress at the centroid",
       1,
       {FilHeader(10, 1, 1, 3, 1), FilValues(11, {1, 2, 3, 4}), FilHeader(20, 1, 1, 3, 1),
        FilValues(11, {5, 6, 7, 8})},
       {"S.E:1:2"},
       "S.E:1:2",
       {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0}},
      {"four integration points averaged",
       1,
       {FilHeader(10, 1, 0, 3, 3), FilValues(11, {1, 2, 3, 4, 5, 6}), FilHeader(10, 2, 0, 3, 3),
        FilValues(11, {3, 4, 5, 6, 7, 8}), FilHeader(10, 3, 0, 3, 3),
        FilValues(11, {1, 2, 3, 4, 5, 6}), FilHeader(10, 4, 0, 3, 3),
        FilValues(11, {3, 4, 5, 6, 7, 8})},
       {"S.E:1:2"},
       "S.E:1:2",
       {2, 3, 4, 5, 7, 6, 0, 0, 0, 0, 0, 0}},
      {"centroid output wins over integration points",
       1,
       {FilHeader(10, 1, 0, 3, 3), FilValues(11, {9, 9, 9, 9, 9, 9}), FilHeader(10, 1, 1, 3, 3),
        FilValues(11, {1, 2, 3, 4, 5, 6})},
       {"S.E:1:2"},
       "S.E:1:2",
       {1, 2, 3, 4, 6, 5}},
      {"element nodes replace both",
       1,
       {FilHeader(20, 1, 1, 3, 1), FilValues(11, {9, 9, 9, 9}), FilHeader(20, 1, 2, 3, 1),
        FilValues(11, {1, 1, 1, 1}), FilHeader(20, 2, 2, 3, 1), FilValues(11, {2, 2, 2, 2}),
        FilHeader(20, 3, 2, 3, 1), FilValues(11, {3, 3, 3, 3})},
       {"S.EL:1:2"},
       "S.EL:1:2",
       // element 10 (4 nodes) first, without records; then the three nodes of 20
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 2, 2, 2, 0, 0, 3, 3, 3, 3, 0, 0}},
      {"two rows of one key and an unlisted key",
       1,
       {FilHeader(10, 1, 1, 3, 1), FilValues(12, {100, 50}), FilValues(3, {1.0}),
        FilValues(450, {1.0})},
       {"S.[VONMISES].E:1:2", "S.[TRESCA].E:1:2"},
       "S.[TRESCA].E:1:2",
       {50, 0}},
      {"beam section forces",
       1,
       {FilHeader(10, 1, 1, 1, 0, 3), FilValues(13, {10, 20, 30, 1, 2, 3})},
       {"SFM.E:1:2"},
       "SFM.E:1:2",
       {10, 1, -2, 3, 30, 20, 0, 0}},
      {"no equivalent plastic strain with procedure 17",
       17,
       {FilHeader(10, 1, 1, 3, 3), FilValues(22, {1, 2, 3, 4, 5, 6, 7})},
       {"E.[PLAST].E:1:2"},
       "E.[PLAST].E:1:2",
       {1, 2, 3, 4, 6, 5}},
      {"damaged component counts count as none",
       1,
       {FilHeader(10, 1, 1, 0x7fffffff, 0x7fffffff, -0x7fffffff),
        FilValues(11, {1, 2, 3, 4, 5, 6})},
       {"S.E:1:2"},
       "S.E:1:2",
       {0, 0, 0, 0, 0, 0}},
      {"equivalent plastic strain after the tensor",
       1,
       {FilHeader(10, 1, 1, 3, 3), FilValues(22, {1, 2, 3, 4, 5, 6, 7})},
       {"E.[PLAST].E:1:2", "E.[EQUIV,PLAST].E:1:2"},
       "E.[EQUIV,PLAST].E:1:2",
       {7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records recs = increment(c.procedure, c.group);
    for (const std::string& bytes :
         {kittest::FilBinary(recs, 4096, false), kittest::FilText(recs, "\r\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("elem.fil", bytes));
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      FilExpectResults(f, c.results, c.read, c.values);
    }
  }
}

// Nodal-averaged output (with the bottom and top section points of shell
// nodes), element-node values of per-node records, contact output and the
// rotation angles of node directions: what is declared and what it reads.
TEST(ABALibFilScan, AveragedPerNodeContactAndRotationResults)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  // Element 10 a shell, so that its nodes carry section points.
  auto shell = [](Records& r) { r[1].items[1] = FilA("S4"); };
  // Node directions and an active third degree of freedom.
  auto directions = [](Records& r) {
    const double dir[4][3] = {{0, 0, 1}, {0, 2, 0}, {0, 0, 0}, {1, 0, 1e-21}};
    for (int n = 0; n < 4; ++n)
      for (double d : dir[n]) r[size_t(4 + n)].items.push_back(FilD(d));
    r[8].items[2] = FilI(3);
  };
  auto nodal = [](int node, int sp, const std::vector<double>& v) {
    return Records{FilHeader(node, 0, 4, 3, 1, 0, sp), FilValues(11, v)};
  };
  auto perNode = [](int node, double a, double b) {
    return FilRecord{15, {FilI(node), FilD(a), FilD(b)}};
  };
  struct Case {
    const char* what;
    std::function<void(Records&)> model;
    int request;  // 1911 kind, or -1 for a contact request
    std::vector<Records> group;
    std::vector<std::string> results;  // those besides D.N:1:1
    const char* read;
    std::vector<float> values;
  };
  const Records none;
  const std::vector<Case> cases = {
      {"nodal-averaged stress",
       nullptr,
       0,
       {nodal(102, 0, {1, 2, 3, 4}), nodal(104, 0, {5, 6, 7, 8}), nodal(999, 0, {9, 9, 9, 9})},
       {"S.N:1:2"},
       "S.N:1:2",
       {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0}},
      {"the bottom section point of shell nodes",
       shell,
       0,
       {nodal(101, 5, {5, 5, 5, 5}), nodal(101, 1, {1, 1, 1, 1}), nodal(102, 3, {3, 3, 3, 3})},
       {"S.N:1:2", "S.[Section=BOT].N:1:2", "S.[Section=TOP].N:1:2"},
       "S.[Section=BOT].N:1:2",
       {1, 1, 1, 1, 0, 0, 3, 3, 3, 3, 0, 0}},
      {"the top section point of shell nodes",
       shell,
       0,
       {nodal(101, 5, {5, 5, 5, 5}), nodal(101, 1, {1, 1, 1, 1}), nodal(102, 3, {3, 3, 3, 3})},
       {"S.N:1:2", "S.[Section=BOT].N:1:2", "S.[Section=TOP].N:1:2"},
       "S.[Section=TOP].N:1:2",
       {5, 5, 5, 5, 0, 0, 3, 3, 3, 3, 0, 0}},
      {"every section point at once: the last record",
       shell,
       0,
       {nodal(101, 5, {5, 5, 5, 5}), nodal(101, 1, {1, 1, 1, 1})},
       {"S.N:1:2", "S.[Section=BOT].N:1:2", "S.[Section=TOP].N:1:2"},
       "S.N:1:2",
       {1, 1, 1, 1, 0, 0}},
      {"element-node forces of per-node records",
       nullptr,
       0,
       {{FilHeader(20, 0, 5, 0, 0), perNode(102, 1, 2), perNode(103, 3, 1e-38), perNode(104, 5, 6),
         perNode(101, 7, 7)}},
       {"EN_FORC.EL:1:2"},
       "EN_FORC.EL:1:2",
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 5, 6}},
      {"contact pressure by contact node",
       nullptr,
       -1,
       {{FilRecord{1504, {FilI(103)}}, FilValues(1511, {2.5}), FilValues(1521, {0.25}),
         FilValues(1530, {9}), FilRecord{1504, {FilI(101)}}, FilValues(1511, {1.5}),
         FilRecord{1504, {FilI(555)}}, FilValues(1511, {8})}},
       {"PRES.[CONTACT].N:1:2", "SD.N:1:2"},
       "PRES.[CONTACT].N:1:2",
       {1.5, 0, 2.5, 0}},
      {"contact displacement",
       nullptr,
       -1,
       {{FilRecord{1504, {FilI(103)}}, FilValues(1511, {2.5}), FilValues(1521, {0.25})}},
       {"PRES.[CONTACT].N:1:2", "SD.N:1:2"},
       "SD.N:1:2",
       {0, 0, 0.25, 0}},
      {"rotation angles of node directions",
       directions,
       0,
       {nodal(102, 0, {1, 2, 3, 4})},
       {"ROT_ANG.N", "S.N:1:2"},
       "ROT_ANG.N",
       // (0, 0, 1) no turn; (0, 1, 0) a quarter about x; the zero direction
       // none; (1, 0, 0) half a turn about (1, 0, 1).
       {0, 0, 0, 90, 0, 0, 0, 0, 0, 127.27922f, 0, 127.27922f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records recs = kittest::FilModelRecords();
    if (c.model) c.model(recs);
    recs.push_back({2000, {FilD(2.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1), FilI(2)}});
    recs.push_back(c.request < 0 ? FilRecord{1503, {}} : FilRecord{1911, {FilI(c.request)}});
    for (const Records& g : c.group) recs.insert(recs.end(), g.begin(), g.end());
    recs.push_back({2001, {}});
    for (const std::string& bytes :
         {kittest::FilBinary(recs, 4096, false), kittest::FilBinary(recs, 256, true),
          kittest::FilText(recs, "\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("more.fil", bytes));
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      FilExpectResults(f, c.results, c.read, c.values, 1e-4f);
      const int stress = f.Find("S.N:1:2");
      const bool rotations = f.Find("ROT_ANG.N") >= 0;
      if (stress >= 0) EXPECT_EQ(f.Text(stress, "Link.RotAng"), rotations ? "ROT_ANG.N" : "<none>");
    }
  }
}

// A monitor that interrupts at its n-th call ends the scan there without an
// error; what was declared stays readable.
TEST(ABALibFilScan, AnInterruptEndsTheScanWhereItIs)
{
  kittest::TempDir dir;
  const std::string path =
      dir.Write("m.fil", kittest::FilBinary(kittest::FilModelRecords(), 4096, false));
  // Calls: the first record, the mesh sized, the first element, the first
  // node, the model declared (phase 2).
  for (int at = 1; at <= 5; ++at) {
    SCOPED_TRACE(at);
    FilStop stop{at};
    vdm_ABALib* p = vdm_ABALibBegin();
    vdm_ABALibSetMonitorFunc(p, FilStopAt, &stop);
    ErrorRecorder errors;
    vdm_ABALibOpen(p, 0, path.c_str(), 9);
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(vdm_ABALibError(p), 0);
    int phase = 0, n = 0;
    vdm_ABALibGetInteger(p, 1, &phase);
    vdm_ABALibGetNumDatasets(p, &n);
    EXPECT_EQ(phase, at < 5 ? 1 : 2);
    if (at < 5)
      EXPECT_EQ(n, 0);
    else
      EXPECT_GT(n, 0);
    EXPECT_EQ(stop.calls, at);
    vdm_ABALibClose(p);
    vdm_ABALibEnd(p);
  }
}

// A shell model with node directions and one increment of nodal-averaged
// output at section points, per-node element forces and contact output.
std::vector<FilRecord> FilMoreRecords()
{
  std::vector<FilRecord> r = kittest::FilModelRecords();
  r[1].items[1] = FilA("S4");
  const double dir[4][3] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  for (int n = 0; n < 4; ++n)
    for (double d : dir[n]) r[size_t(4 + n)].items.push_back(FilD(d));
  r[8].items[2] = FilI(3);
  r.push_back({2000, {FilD(2.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1), FilI(2)}});
  r.push_back({1911, {FilI(0)}});
  r.push_back(FilHeader(101, 0, 4, 3, 1, 0, 1));
  r.push_back(FilValues(11, {1, 2, 3, 4}));
  r.push_back(FilHeader(101, 0, 4, 3, 1, 0, 5));
  r.push_back(FilValues(11, {5, 6, 7, 8}));
  r.push_back(FilHeader(20, 0, 5, 0, 0));
  for (int n = 102; n <= 104; ++n) r.push_back({15, {FilI(n), FilD(n), FilD(-n)}});
  r.push_back({1503, {}});
  r.push_back({1504, {FilI(103)}});
  r.push_back(FilValues(1511, {2.5}));
  r.push_back(FilValues(1521, {0.25}));
  r.push_back({2001, {}});
  return r;
}

// All of them in one increment, as the fuzz seeds and the cuts have them.
TEST(ABALibFilScan, MixedOutputOfOneIncrement)
{
  kittest::TempDir dir;
  ErrorRecorder errors;
  FilOpen f(dir.Write("mixed.fil", kittest::FilBinary(FilMoreRecords(), 256, true)));
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(f.Results(),
            (std::vector<std::string>{"ROT_ANG.N", "D.N:1:1", "S.N:1:2", "S.[Section=BOT].N:1:2",
                                      "S.[Section=TOP].N:1:2", "EN_FORC.EL:1:2",
                                      "PRES.[CONTACT].N:1:2", "SD.N:1:2"}));
  const std::vector<float> top = f.Floats(f.Find("S.[Section=TOP].N:1:2"));
  EXPECT_EQ(std::vector<float>(top.begin(), top.begin() + 6),
            (std::vector<float>{5, 6, 7, 8, 0, 0}));
  const std::vector<float> forces = f.Floats(f.Find("EN_FORC.EL:1:2"));
  // Three degrees of freedom, two values a record: the third is 0.
  EXPECT_EQ(std::vector<float>(forces.begin() + 12, forces.end()),
            (std::vector<float>{102, -102, 0, 103, -103, 0, 104, -104, 0}));
}

// Every fixture cut at every length: a clear code or the model alone, the
// declared datasets readable, no crash.
// Every cut of a file opens with a clear error or completely, and what it
// declared reads back.
void FilExpectTruncatedCopies(kittest::TempDir& dir, const std::string& whole)
{
  for (size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE(len);
    ErrorRecorder errors;
    vdm_ABALib* p = vdm_ABALibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_ABALibDataFun(p, df);
    vdm_DataFunOpen(df, 0, dir.Write("cut.fil", whole.substr(0, len)).c_str(), 9);
    const int code = vdm_DataFunError(df);
    if (p->frame.open) {
      if (code == 0) {
        int phase = 0;
        vdm_DataFunGetInteger(df, 1, &phase);
        EXPECT_EQ(phase, 3);
      } else {
        EXPECT_TRUE(code == 8 || code == 12) << code;
      }
      const int n = kittest::LibCount(df);
      kittest::LibReadAll(df);
      EXPECT_EQ(n, kittest::LibCount(df));
      vdm_DataFunClose(df);
    } else {
      EXPECT_TRUE(code == 6 || code == 12) << code;
    }
    vdm_DataFunEnd(df);
    vdm_ABALibEnd(p);
  }
}

TEST(ABALibFilScan, TruncatedCopiesGiveAClearError)
{
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  const auto recs = kittest::FilModelRecords();
  const auto more = FilMoreRecords();
  for (const std::string& whole :
       {kittest::FilBinary(recs, 256, false), kittest::FilText(recs, "\r\n", 1),
        kittest::FilBinary(more, 256, true)})
    FilExpectTruncatedCopies(dir, whole);
  // A cut inside the model part or an increment says where the file ends, in
  // a block of the binary form as in a line of the text form.
  for (const std::string& whole :
       {kittest::FilBinary(more, 256, true), kittest::FilText(more, "\n", 1)}) {
    for (const size_t len : {whole.size() / 5, whole.size() / 2 + 30, whole.size() - 200}) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      FilOpen f(dir.Write("cut.fil", whole.substr(0, len)));
      EXPECT_EQ(
          errors.Last().message.rfind("File ends early at byte " + std::to_string(len) + " ", 0),
          0u)
          << errors.Last().message;
    }
  }
}

// The real text results file with a run of zeros after its model definition: wherever
// the run falls, at the start of the increment record, of any record after it, or inside
// one, the open is refused naming the record (or, on the file's last line, where the file
// ends), never opened as the model alone or with the records before the run.
TEST(ABALibFilScan, ZerosAfterTheModelAreRefusedNamingTheRecord)
{
  const std::string real = kittest::FilRealFile("quad_CPE4.fil");
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no real results file " << real;
  const std::string whole = kittest::TempDir::Read(real);
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  auto zeroed = [&](size_t at) {
    std::string bytes = whole;
    bytes.replace(at, 16, 16, '\0');
    return dir.Write("zeroed.fil", bytes);
  };
  const size_t increment = whole.find("*I 223I 42000");
  ASSERT_EQ(increment, 1215u);
  {
    const std::string path = zeroed(increment);
    ErrorRecorder errors;
    FilOpen f(path);
    EXPECT_EQ(vdm_DataFunError(f.df), SYS_ERROR_FORMAT);
    EXPECT_EQ(errors.Last().message,
              "Not a number, RECORD after record 2001= , line= 16, field= 1, "
              "filename= " +
                  path);
  }
  std::vector<size_t> starts;
  for (size_t at = whole.find('*', increment); at != std::string::npos;
       at = whole.find('*', at + 1))
    starts.push_back(at);
  ASSERT_GT(starts.size(), 20u);
  starts.push_back(increment + 200);  // inside the increment's first records
  for (const size_t at : starts) {
    SCOPED_TRACE(at);
    const std::string path = zeroed(std::min(at, whole.size() - 16));
    ErrorRecorder errors;
    FilOpen f(path);
    EXPECT_NE(vdm_DataFunError(f.df), 0);
    const std::string message = errors.Last().message;
    EXPECT_TRUE((message.find("RECORD") != std::string::npos &&
                 message.find("filename= " + path) != std::string::npos) ||
                message.rfind("File ends early at byte 3402 ", 0) == 0)
        << message;
  }
}

// The real text results file cut inside the record that ends its model definition: the
// open is refused saying where the file ends, never opened as the model alone. Cut before
// that record, the file is a whole model that simply ends there.
TEST(ABALibFilScan, ACutInTheRecordEndingTheModelIsRefused)
{
  const std::string real = kittest::FilRealFile("quad_CPE4.fil");
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no real results file " << real;
  const std::string whole = kittest::TempDir::Read(real);
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  const size_t end = whole.find("*I 12I 42001");
  ASSERT_EQ(end, 1100u);
  for (const size_t len : {end + 1, end + 3, end + 6, end + 9, end + 11}) {
    SCOPED_TRACE(len);
    ErrorRecorder errors;
    FilOpen f(dir.Write("cut.fil", whole.substr(0, len)));
    EXPECT_NE(vdm_DataFunError(f.df), 0);
    EXPECT_EQ(errors.Last().message, "File ends early at byte " + std::to_string(len) +
                                         " inside the record after record 1922");
  }
  ErrorRecorder errors;
  FilOpen f(dir.Write("cut.fil", whole.substr(0, end)));
  EXPECT_EQ(vdm_DataFunError(f.df), 0) << errors.Last().message;
}

// The real text results file cut inside its first line: a file that starts as the text
// form and ends before its first line does is the text form cut short, refused saying
// where it ends, where it was refused as a file of another kind.
TEST(ABALibFilScan, ACutInTheFirstLineSaysWhereTheFileEnds)
{
  const std::string real = kittest::FilRealFile("quad_CPE4.fil");
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no real results file " << real;
  const std::string whole = kittest::TempDir::Read(real);
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  const struct {
    size_t length;
    const char* where;
  } cuts[] = {
      {8, ""},
      {40, " inside record 1921"},
      {76, " inside record 1921"},
      {79, " after record 1921"},
      {80, " inside the record after record 1921"},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.length);
    ErrorRecorder errors;
    FilOpen f(dir.Write("cut.fil", whole.substr(0, cut.length)));
    EXPECT_NE(vdm_DataFunError(f.df), 0);
    EXPECT_EQ(errors.Last().message,
              "File ends early at byte " + std::to_string(cut.length) + cut.where);
  }
}

// Records of a layered increment: element 10 a shell, both elements with
// output at section points.
std::vector<FilRecord> FilLayeredRecords(const std::vector<FilRecord>& group)
{
  std::vector<FilRecord> r = kittest::FilModelRecords();
  r[1].items[1] = FilA("S4");
  r.push_back({2000, {FilD(2.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1), FilI(2)}});
  r.push_back({1911, {FilI(0)}});
  r.insert(r.end(), group.begin(), group.end());
  r.push_back({2001, {}});
  return r;
}

// Section-point numbers come from a few bytes each and go up to 65,536: a small file of
// two elements with points 1 and the highest (and one between) opens and lists exactly
// those points, in a time that follows the file's size rather than the numbers' square.
TEST(ABALibFilScan, HighSectionPointNumbersCostWhatTheFileHolds)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  auto at = [](int elem, int sp, double base) {
    return Records{FilHeader(elem, 1, 1, 2, 1, 0, sp), FilValues(11, {base, base + 1, base + 2})};
  };
  Records group;
  for (const Records& g :
       {at(10, 1, 1), at(10, 65536, 2), at(20, 1, 3), at(20, 40000, 4), at(20, 65536, 5)})
    group.insert(group.end(), g.begin(), g.end());
  const std::string bytes = kittest::FilBinary(FilLayeredRecords(group), 4096, false);
  ASSERT_LE(bytes.size(), 16384u);
  const auto start = std::chrono::steady_clock::now();
  ErrorRecorder errors;
  FilOpen f(dir.Write("high.fil", bytes));
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  const int lays = f.Find("ELEM.LAYS.T:1");
  ASSERT_GE(lays, 0);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DataFunInqDataset(f.df, lays, name, &lrec, &nrow, &ncol, &type);
  std::vector<int> points(size_t(lrec), -1);
  vdm_DataFunReadDataset(f.df, lays, points.data());
  EXPECT_EQ(points, (std::vector<int>{1, 65536, 1, 40000, 65536}));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
}

// Element output at section points above 1: the dataset is layered, its
// values lie in one slot group per flagged section point of each element,
// and it links to the section-point counts ("ELEM.SECT.E") and, where an
// element lacks a point below its highest, to the points themselves
// ("ELEM.LAYS.T"); both read whole and by columns.
TEST(ABALibFilScan, LayeredOutputAtSectionPoints)
{
  kittest::TempDir dir;
  using Records = std::vector<FilRecord>;
  // Plane-stress records: XX, YY and XY of the section point.
  auto at = [](int elem, int ip, int loc, int sp, double base) {
    return Records{FilHeader(elem, ip, loc, 2, 1, 0, sp),
                   FilValues(11, {base, base + 1, base + 2})};
  };
  Records centroid;
  for (const Records& g : {at(10, 1, 1, 1, 10), at(10, 1, 1, 3, 30), at(10, 1, 1, 5, 50),
                           at(20, 1, 1, 1, 1), at(20, 1, 1, 2, 4)})
    centroid.insert(centroid.end(), g.begin(), g.end());
  // Two integration points of element 20 at its first section point: their
  // mean, in every slot of the element.
  for (const Records& g :
       {at(20, 1, 0, 1, 0), at(20, 2, 0, 1, 2), at(20, 1, 0, 2, 100), at(20, 2, 0, 2, 100)})
    centroid.insert(centroid.end(), g.begin(), g.end());
  Records nodes;
  for (int node = 1; node <= 3; ++node)
    for (int sp = 1; sp <= 2; ++sp) {
      const Records g = at(20, node, 2, sp, 10 * node + sp);
      nodes.insert(nodes.end(), g.begin(), g.end());
    }
  {
    const Records recs = FilLayeredRecords(centroid);
    for (const std::string& bytes :
         {kittest::FilBinary(recs, 4096, false), kittest::FilBinary(recs, 256, true),
          kittest::FilText(recs, "\n", 1)}) {
      ErrorRecorder errors;
      FilOpen f(dir.Write("layered.fil", bytes));
      ASSERT_EQ(errors.Count(), 0u) << errors.Last();
      const int stress = f.Find("S.E:1:2");
      ASSERT_GE(stress, 0);
      EXPECT_EQ(f.Text(stress, "Link.Section"), "ELEM.SECT.E:1");
      EXPECT_EQ(f.Text(stress, "Link.Layers"), "ELEM.LAYS.T:1");
      const std::vector<float> v = f.Floats(stress);
      // Element 10 at points 1, 3 and 5 (three slot groups), element 20 at
      // points 1 and 2 after it.
      const std::vector<float> expected = {10, 11, 0, 12, 0, 0, 30, 31, 0, 32, 0, 0, 50, 51, 0,
                                           52, 0,  0, 1,  2, 0, 3,  0,  0, 4,  5, 0, 6,  0,  0};
      EXPECT_EQ(v, expected);
      const int sect = f.Find("ELEM.SECT.E:1"), lays = f.Find("ELEM.LAYS.T:1");
      ASSERT_GE(sect, 0);
      ASSERT_GE(lays, 0);
      auto ints = [&](int idst, const std::vector<int>& cols, std::vector<int64_t>* offsets) {
        char name[256];
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_DataFunInqDataset(f.df, idst, name, &lrec, &nrow, &ncol, &type);
        EXPECT_EQ(type, 1);
        std::vector<int> data(size_t(lrec), -1);
        offsets->assign(cols.size() + 1, -7);
        if (cols.empty())
          vdm_DataFunReadDataset(f.df, idst, data.data());
        else
          vdm_DataFunReadDatasetCols(f.df, idst, int(cols.size()), cols.data(), data.data(),
                                     offsets->data());
        return data;
      };
      std::vector<int64_t> offsets;
      EXPECT_EQ(ints(sect, {}, &offsets), (std::vector<int>{3, 2}));
      EXPECT_EQ(ints(lays, {}, &offsets), (std::vector<int>{1, 3, 5, 1, 2}));
      EXPECT_EQ(ints(sect, {2}, &offsets)[0], 2);
      EXPECT_EQ(offsets, (std::vector<int64_t>{0, 1}));
      EXPECT_EQ(ints(lays, {2, 1}, &offsets), (std::vector<int>{1, 2, 1, 3, 5}));
      EXPECT_EQ(offsets, (std::vector<int64_t>{0, 2, 5}));
      // More columns than the dataset holds: read whole, as the layout says.
      const std::vector<int> whole = ints(sect, {1, 2, 1}, &offsets);
      EXPECT_EQ(offsets[0], -2);
      EXPECT_EQ(std::vector<int>(whole.begin(), whole.begin() + 2), (std::vector<int>{3, 2}));
    }
  }
  // Integration points at section points: the mean of the records of each
  // point; a later increment's dataset reuses the unchanged section table.
  {
    Records recs = FilLayeredRecords(centroid);
    recs.push_back({2000, {FilD(3.0), FilD(2.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1), FilI(3)}});
    recs.push_back({1911, {FilI(0)}});
    for (const Records& g : {at(20, 1, 0, 1, 0), at(20, 2, 0, 1, 2), at(20, 1, 0, 2, 100)})
      recs.insert(recs.end(), g.begin(), g.end());
    recs.push_back({2001, {}});
    ErrorRecorder errors;
    FilOpen f(dir.Write("means.fil", kittest::FilBinary(recs, 4096, false)));
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    const int later = f.Find("S.E:1:3");
    ASSERT_GE(later, 0);
    EXPECT_EQ(f.Text(later, "Link.Section"), "ELEM.SECT.E:1");
    const std::vector<float> v = f.Floats(later);
    ASSERT_EQ(v.size(), 30u);
    // Element 20 at point 1: the mean of 0 and 2; at point 2 the one record
    // over the two that fell on the first slot.
    EXPECT_EQ(std::vector<float>(v.begin() + 18, v.end()),
              (std::vector<float>{1, 2, 0, 3, 0, 0, 50, 50.5f, 0, 51, 0, 0}));
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6), std::vector<float>(6, 0.0f));
  }
  // Element-node output at two section points: per point a slot group of
  // the element's nodes; no gaps, so no layer dataset.
  {
    const Records recs = FilLayeredRecords(nodes);
    ErrorRecorder errors;
    FilOpen f(dir.Write("nodes.fil", kittest::FilText(recs, "\r\n", 1)));
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    const int stress = f.Find("S.EL:1:2");
    ASSERT_GE(stress, 0);
    EXPECT_EQ(f.Text(stress, "Link.Section"), "ELEM.SECT.E:1");
    EXPECT_EQ(f.Text(stress, "Link.Layers"), "<none>");
    EXPECT_LT(f.Find("ELEM.LAYS.T:1"), 0);
    const std::vector<float> v = f.Floats(stress);
    ASSERT_EQ(v.size(), 36u);  // element 20: 3 nodes x 2 points x 6
    for (int node = 1; node <= 3; ++node)
      for (int sp = 1; sp <= 2; ++sp)
        EXPECT_EQ(v[size_t(6 * (node - 1 + 3 * (sp - 1)))], float(10 * node + sp))
            << node << " " << sp;
  }
  // Cut copies of layered files, their section datasets read with the rest.
  Records both = centroid;
  both.push_back({1911, {FilI(0)}});
  both.insert(both.end(), nodes.begin(), nodes.end());
  FilExpectTruncatedCopies(dir, kittest::FilBinary(FilLayeredRecords(both), 256, false));
}

}  // namespace
