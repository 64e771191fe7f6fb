// The Patran library's result files: nodal and elemental files read onto a lent mesh, their
// header layouts and checks, the column selection, records over several lines, ids the mesh
// lacks, the real nodal file in place and appended to a neutral model, truncated copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "PatranFixture.h"
#include "TempDir.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLib_p.h"
#include "vis/vis_Connect.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

// A mesh of nodes and elements with the ids given (association 10), as a model's reader
// leaves it.
struct PatMesh {
  vis_Connect* mesh = vis_ConnectBegin();
  PatMesh(const std::vector<int>& nodeids, const std::vector<int>& elemids)
  {
    vis_ConnectDef(mesh, int(nodeids.size()), int(elemids.size()));
    for (int i = 1; i <= int(nodeids.size()); ++i) {
      const double xyz[3] = {double(i), 0, 0};
      vis_ConnectSetCoordsdv(mesh, i, xyz);
      vis_ConnectSetNodeAssoc(mesh, 10, i, nodeids[size_t(i - 1)]);
    }
    for (int i = 1; i <= int(elemids.size()); ++i) {
      const int nodes[1] = {1};
      vis_ConnectSetTopology(mesh, i, 0, 0, 0, 0);
      vis_ConnectSetElemNode(mesh, i, nodes);
      vis_ConnectSetElemAssoc(mesh, 10, i, elemids[size_t(i - 1)]);
    }
  }
  ~PatMesh() { vis_ConnectEnd(mesh); }
};

std::vector<int> PatIds(int n, int step = 1)
{
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i * step);
  return v;
}

// A library reading a result file onto the mesh; settings applied before Open.
struct PatResult {
  vdm_PatLib* lib = vdm_PatLibBegin();
  int error = 0;
  PatResult(vis_Connect* mesh, const std::string& path, int resulttype = 2, int section = 0,
            std::vector<int> cols = {})
  {
    vdm_PatLibSetResultType(lib, resulttype, 1, section);
    if (!cols.empty()) vdm_PatLibSetResultCols(lib, int(cols.size()), cols.data());
    if (mesh) vdm_PatLibSetConnect(lib, mesh);
    vdm_PatLibOpen(lib, 0, path.c_str(), 4);
    error = vdm_PatLibError(lib);
  }
  ~PatResult()
  {
    if (lib->frame.open) vdm_PatLibClose(lib);
    vdm_PatLibError(lib);
    vdm_PatLibEnd(lib);
  }
  std::string Name()
  {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PatLibInqDataset(lib, 0, name, &lrec, &nrow, &ncol, &type);
    return name;
  }
  int Rows()
  {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PatLibInqDataset(lib, 0, name, &lrec, &nrow, &ncol, &type);
    return nrow;
  }
  std::vector<float> Read(int entities)
  {
    std::vector<float> v(size_t(entities) * size_t(Rows()), 7.0f);
    vdm_PatLibReadDataset(lib, 0, v.data());
    return v;
  }
};

bool Undefined(float v)
{
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  return bits == 0xffffffffu;
}

// Equal bit for bit: undefined values are NaNs.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::string Line2(int nnodes, int maxnod, double defmax, int ndmax, int nwidth, bool narrow = false)
{
  char b[96];
  if (narrow)
    std::snprintf(b, sizeof b, "%5d%5d%15.6E%6d%6d\n", nnodes, maxnod, defmax, ndmax, nwidth);
  else
    std::snprintf(b, sizeof b, "%9d%9d%15.6E%9d%9d\n", nnodes, maxnod, defmax, ndmax, nwidth);
  return b;
}

// Records of an id and values: five values after a nodal id, six a line after an elemental
// record's id and shape line.
std::string Record(int id, const std::vector<double>& values, bool nodal = true)
{
  char b[32];
  std::string s;
  std::snprintf(b, sizeof b, nodal ? "%8d" : "%8d%8d\n", id, 8);
  s = b;
  for (size_t i = 0; i < values.size(); ++i) {
    const bool start = nodal ? (i >= 5 && (i - 5) % 5 == 0) : (i % 6 == 0 && i > 0);
    if (start) s += "\n";
    std::snprintf(b, sizeof b, "%13.6E", values[i]);
    s += b;
  }
  return s + "\n";
}

std::string Nodal(const std::string& line2, const std::string& records)
{
  return "TITLE OF NODES\n" + line2 + "SUB ONE\nSUB TWO\n" + records;
}

std::string Elemental(int nwidth, const std::string& records)
{
  char b[16];
  std::snprintf(b, sizeof b, "%5d\n", nwidth);
  return "TITLE OF ELEMENTS\n" + std::string(b) + "SUB ONE\nSUB TWO\n" + records;
}

TEST(PatLibResult, NodalHeaderLayoutsAndChecks)
{
  struct Row {
    const char* what;
    std::string line2;
    int meshnodes, code, kept;
    const char* message;
  };
  const Row rows[] = {
      {"width 3 keeps 3", Line2(2, 2, 1.0, 1, 3), 10, 0, 3, ""},
      {"width 12 keeps the first 6", Line2(2, 2, 1.0, 1, 12), 10, 0, 6, ""},
      {"second layout", "    2    2  1.000000E+00     1     4\n", 10, 0, 4, ""},
      {"first layout width 0, second layout used", Line2(2, 2, 1.0, 1, 3, true), 10, 0, 3, ""},
      {"width 200", Line2(2, 2, 1.0, 1, 200), 10, 0, 6, ""},
      {"width 201", Line2(2, 2, 1.0, 1, 201), 10, 12, 0, "Initial file check"},
      {"width 0", Line2(2, 2, 1.0, 1, 0), 10, 12, 0, "Initial file check"},
      {"highest id and its node 0", Line2(2, 0, 0.0, 0, 3), 10, 0, 3, ""},
      {"negative highest id", Line2(2, -1, 0.0, 1, 3), 10, 12, 0, "Initial file check"},
      {"no records declared", Line2(0, 2, 0.0, 1, 3), 10, 12, 0, "Initial file check"},
      {"12 records on 10 nodes", Line2(12, 12, 1.0, 1, 3), 10, 8, 0, "Incompatible model"},
      {"no line 2", "", 10, 12, 0, "Initial file check"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    ErrorRecorder errors;
    PatMesh m(PatIds(r.meshnodes), {});
    const std::string text =
        r.line2.empty() ? std::string("TITLE\n") : Nodal(r.line2, Record(1, {1, 2, 3}));
    PatResult o(m.mesh, dir.Write("r.nod", text));
    EXPECT_EQ(o.error, r.code);
    EXPECT_EQ(o.lib->frame.open, 4);
    int n = -1;
    vdm_PatLibGetNumDatasets(o.lib, &n);
    if (r.code) {
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PatLib_OpenNODAL", r.code, r.message}));
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(o.Rows(), r.kept);
    EXPECT_EQ(o.Name().substr(o.Name().size() - 4), ".N:1") << o.Name();
    int nodes = 0, elems = -1;
    vdm_PatLibGetNumEntities(o.lib, 1, &nodes);
    vdm_PatLibGetNumEntities(o.lib, 4, &elems);
    EXPECT_EQ(nodes, r.meshnodes);
    EXPECT_EQ(elems, 0);
    EXPECT_STREQ(o.lib->title[0], "TITLE OF NODES");
    EXPECT_STREQ(o.lib->title[2], "SUB TWO");
  }
}

TEST(PatLibResult, NodalRecordsColumnsAndUndefinedNodes)
{
  TempDir dir;
  ErrorRecorder errors;
  // Node ids 10, 20, ... 50; records over two lines (width 7), one node twice, one missing.
  PatMesh m(PatIds(5, 10), {});
  const std::string records =
      Record(30, {1, 2, 3, 4, 5, 6, 7}) + Record(10, {11, 12, 13, 14, 15, 16, 17}) +
      Record(30, {31, 32, 33, 34, 35, 36, 37}) + Record(50, {51, 52, 53, 54, 55, 56, 57});
  const std::string path = dir.Write("r.nod", Nodal(Line2(5, 50, 57, 50, 7), records));
  {
    PatResult o(m.mesh, path);
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Rows(), 6);
    const std::vector<float> v = o.Read(5);
    EXPECT_EQ(vdm_PatLibError(o.lib), 0);  // the file ends before its fifth record: quietly
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6),
              (std::vector<float>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(v[2 * 6 + 5], 36.0f);  // the second record of node 30 wins
    EXPECT_EQ(v[4 * 6], 51.0f);
    for (int j = 0; j < 6; ++j) EXPECT_TRUE(Undefined(v[size_t(6 + j)])) << j;
    // Read again: the same values.
    EXPECT_TRUE(SameBits(o.Read(5), v));
  }
  {
    // The fourth value, then the first; a column beyond the width reads undefined.
    PatResult o(m.mesh, path, 2, 0, {4, 1});
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Rows(), 2);
    std::vector<float> v = o.Read(5);
    EXPECT_EQ(v[0], 14.0f);
    EXPECT_EQ(v[1], 11.0f);
    const int cols[2] = {9, 7};
    vdm_PatLibSetResultCols(o.lib, 2, cols);
    v = o.Read(5);
    EXPECT_TRUE(Undefined(v[0]));
    EXPECT_EQ(v[1], 17.0f);
    // Columns outside the record buffer are refused and change nothing.
    const int bad[2] = {1, 201};
    vdm_PatLibSetResultCols(o.lib, 2, bad);
    EXPECT_EQ(vdm_PatLibError(o.lib), 1);
    EXPECT_EQ(errors.Last().message, "column= 201");
    EXPECT_EQ(o.lib->colmap[0], 9);
  }
  {
    // An id the mesh lacks stops the read; the rows before it keep their values.
    const std::string bad =
        dir.Write("bad.nod", Nodal(Line2(3, 50, 1, 10, 2),
                                   Record(20, {1, 2}) + Record(99, {3, 4}) + Record(40, {5, 6})));
    PatResult o(m.mesh, bad);
    ASSERT_EQ(o.error, 0);
    const std::vector<float> v = o.Read(5);
    EXPECT_EQ(vdm_PatLibError(o.lib), 1);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PatLibReadDataset", 1, "Undefined node= 99"}));
    EXPECT_EQ(v[2], 1.0f);
    EXPECT_TRUE(Undefined(v[6]));
  }
  {
    PatResult o(nullptr, path);
    EXPECT_EQ(o.error, 12);
    EXPECT_EQ(errors.Last().message, "Nodal not appended");
  }
}

TEST(PatLibResult, ElementalRecordsAndSections)
{
  TempDir dir;
  ErrorRecorder errors;
  PatMesh m(PatIds(3), PatIds(3, 100));
  const std::string records =
      Record(300, {1, 2, 3, 4, 5, 6}, false) + Record(100, {11, 12, 13, 14, 15, 16}, false);
  const std::string path = dir.Write("r.els", Elemental(6, records));
  {
    PatResult o(m.mesh, path, 3, -2);
    ASSERT_EQ(o.error, 0);
    EXPECT_NE(o.Name().find("Section=TOP"), std::string::npos) << o.Name();
    EXPECT_EQ(o.Name().substr(o.Name().size() - 4), ".E:1");
    const std::vector<float> v = o.Read(3);
    EXPECT_EQ(vdm_PatLibError(o.lib), 0);
    EXPECT_EQ(std::vector<float>(v.begin() + 12, v.end()), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(v[0], 11.0f);
    EXPECT_EQ(v[5], 16.0f);
    EXPECT_TRUE(Undefined(v[6]));
    int elems = 0, phase = 0;
    vdm_PatLibGetNumEntities(o.lib, 4, &elems);
    EXPECT_EQ(elems, 3);
    vdm_PatLibGetInteger(o.lib, 1, &phase);
    EXPECT_EQ(phase, 1);
  }
  {
    // An elemental file has no record count to check; width 201 is refused.
    PatResult o(m.mesh, dir.Write("wide.els", Elemental(201, records)), 3);
    EXPECT_EQ(o.error, 12);
    EXPECT_EQ(errors.Last(),
              (kittest::Report{"vdm_PatLib_OpenELEMENTAL", 12, "Initial file check"}));
  }
  {
    PatResult o(m.mesh, dir.Write("odd.els", Elemental(2, Record(7, {1, 2}, false))), 3);
    ASSERT_EQ(o.error, 0);
    o.Read(3);
    EXPECT_EQ(errors.Last().message, "Undefined element= 7");
  }
  {
    PatResult o(nullptr, path, 3);
    EXPECT_EQ(o.error, 12);
    EXPECT_EQ(errors.Last().message, "Elemental not appended");
  }
  // Close forgets the lent mesh and leaves it alive.
  PatResult o(m.mesh, path, 3);
  vdm_PatLibClose(o.lib);
  vis_Connect* after = m.mesh;
  vdm_PatLibGetConnect(o.lib, &after);
  EXPECT_EQ(after, nullptr);
  int n = 0;
  vis_ConnectNumber(m.mesh, 4, &n);
  EXPECT_EQ(n, 3);
}

std::string PatRealNodal()
{
  return kittest::RealDataFolder("patran") + "/normals.nod";
}

TEST(PatLibResult, RealNodalFileOnALentMeshAndAppended)
{
  const std::string path = PatRealNodal();
  PatMesh m(PatIds(2214), {});
  PatResult o(m.mesh, path);
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Rows(), 3);
  const std::vector<float> v = o.Read(2214);
  EXPECT_EQ(vdm_PatLibError(o.lib), 0);
  EXPECT_FLOAT_EQ(v[0], 0.9126140f);
  EXPECT_FLOAT_EQ(v[1], -0.1825228f);
  EXPECT_FLOAT_EQ(v[2], -0.3658157f);
  int defined = 0;
  for (size_t i = 0; i < 2214; ++i) defined += !Undefined(v[3 * i]);
  EXPECT_EQ(defined, 2112);  // the file's records; the other nodes stay undefined
  EXPECT_STREQ(o.lib->title[0], "KEY");

  // Appended to a neutral model whose nodes carry the file's ids.
  TempDir dir;
  std::string neutral = patfix::Title("NORMALS") + patfix::Summary(2214, 1);
  for (int i = 1; i <= 2214; ++i) neutral += patfix::Node(i, i, 0, 0);
  neutral += patfix::Element(1, 2, {1, 2}) + patfix::End();
  vdm_PatLib* lib = vdm_PatLibBegin();
  vdm_PatLibOpen(lib, 0, dir.Write("normals.neu", neutral).c_str(), 20);
  ASSERT_EQ(vdm_PatLibError(lib), 0);
  int before = 0, after = 0;
  vdm_PatLibGetNumDatasets(lib, &before);
  vdm_PatLibAppend(lib, path.c_str(), 4);
  EXPECT_EQ(vdm_PatLibError(lib), 0);
  vdm_PatLibGetNumDatasets(lib, &after);
  ASSERT_EQ(after, before + 1);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_PatLibInqDataset(lib, before, name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(lrec, 3 * 2214);
  std::vector<float> w(static_cast<size_t>(lrec));
  vdm_PatLibReadDataset(lib, before, w.data());
  EXPECT_EQ(vdm_PatLibError(lib), 0);
  EXPECT_TRUE(SameBits(w, v));
  vdm_PatLibClose(lib);
  vdm_PatLibEnd(lib);
}

TEST(PatLibResult, TruncatedCopiesOpenOrFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  ErrorRecorder errors;
  PatMesh m(PatIds(5, 10), PatIds(3, 100));
  const std::string nodal = Nodal(Line2(3, 50, 57, 50, 7), Record(30, {1, 2, 3, 4, 5, 6, 7}) +
                                                               Record(10, {1, 2, 3, 4, 5, 6, 7}) +
                                                               Record(50, {1, 2, 3, 4, 5, 6, 7}));
  const std::string elemental = Elemental(8, Record(300, {1, 2, 3, 4, 5, 6, 7, 8}, false) +
                                                 Record(100, {1, 2, 3, 4, 5, 6, 7, 8}, false));
  for (const std::string* whole : {&nodal, &elemental}) {
    const int resulttype = whole == &nodal ? 2 : 3;
    for (size_t cut = 0; cut < whole->size(); ++cut) {
      PatResult o(m.mesh, dir.Write("cut.res", whole->substr(0, cut)), resulttype);
      EXPECT_TRUE(o.error == 0 || o.error == 12) << cut;
      if (o.error) continue;
      // A cut inside a record's id may name a node the mesh lacks: that stops the read.
      o.Read(5);
      const int code = vdm_PatLibError(o.lib);
      EXPECT_TRUE(code == 0 || code == 1) << cut;
    }
  }
}

}  // namespace
