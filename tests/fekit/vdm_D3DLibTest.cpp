// The kit's d3plot library: Open and its refusals, the control words and the mesh of every
// block the geometry may hold, the successors and levels, progress and interrupt, the
// printed object, cut files and the real families.
#include "vdm/vdm_D3DLib.h"

#include "KitTestSupport.h"
#include "D3DTestSupport.h"
#include "TempDir.h"
#include "common/D3plotFixtureWriter.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_PrintFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using d3fixture::Model;
using kittest::ErrorRecorder;
using kittest::TempDir;

// One element as the kit holds it.
struct D3LibElem {
  int shape = -1, order = 0;
  std::vector<int> nodes;
  int type = 0, spec = 0, cid = 0, eid = 0, mid = 0, part = 0;
  bool operator==(const D3LibElem& o) const
  {
    return shape == o.shape && order == o.order && nodes == o.nodes && type == o.type &&
           spec == o.spec && cid == o.cid && eid == o.eid && mid == o.mid && part == o.part;
  }
};

struct D3LibMesh {
  std::vector<float> xyz;
  std::vector<int> nids;
  std::vector<D3LibElem> elems;
  bool operator==(const D3LibMesh& o) const
  {
    return xyz == o.xyz && nids == o.nids && elems == o.elems;
  }
};

int D3LibElemAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

D3LibMesh D3LibMeshOf(vdm_D3DLib* lib)
{
  D3LibMesh m;
  vis_Connect* c = nullptr;
  vdm_D3DLibGetConnect(lib, &c);
  if (!c) return m;
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, SYS_NODE, &nn);
  vis_ConnectNumber(c, SYS_ELEM, &ne);
  m.xyz.resize(size_t(3 * nn));
  for (int k = 1; k <= nn; ++k) vis_ConnectCoords(c, 1, &k, &m.xyz[size_t(3 * (k - 1))]);
  m.nids.resize(size_t(nn));
  for (int k = 1; k <= nn; ++k) vis_ConnectNodeAssoc(c, VIS_USERID, 1, &k, &m.nids[size_t(k - 1)]);
  for (int e = 1; e <= ne; ++e) {
    D3LibElem el;
    int mj = 0, mk = 0, num = 0;
    vis_ConnectTopology(c, e, &el.shape, &el.order, &mj, &mk);
    el.nodes.resize(32);
    vis_ConnectElemNode(c, e, &num, el.nodes.data());
    el.nodes.resize(size_t(num));
    el.type = D3LibElemAssoc(c, VIS_FEATYPE, e);
    el.spec = D3LibElemAssoc(c, 12, e);
    el.cid = D3LibElemAssoc(c, 4, e);
    el.eid = D3LibElemAssoc(c, VIS_USERID, e);
    el.mid = D3LibElemAssoc(c, VIS_MATLID, e);
    el.part = D3LibElemAssoc(c, VIS_PARTID, e);
    m.elems.push_back(el);
  }
  return m;
}

std::string D3LibPrinted(vdm_D3DLib* lib)
{
  FILE* f = std::tmpfile();
  vsy_SetPrintFile(f);
  vdm_D3DLibPrint(lib);
  vsy_SetPrintFile(nullptr);
  std::string text;
  std::rewind(f);
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The value Print shows for a name.
int D3LibPrintedValue(vdm_D3DLib* lib, const std::string& name)
{
  std::string key = " " + name;
  key.resize(9, ' ');
  key += " = ";
  const std::string text = D3LibPrinted(lib);
  const size_t at = text.find(key);
  return at == std::string::npos ? -999 : std::atoi(text.c_str() + at + key.size());
}

std::vector<std::string> D3LibNames(vdm_D3DLib* lib)
{
  int n = 0;
  vdm_D3DLibGetNumDatasets(lib, &n);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec;
    int nrow, ncol, type;
    vdm_D3DLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    names.push_back(name);
  }
  return names;
}

int D3LibIndex(vdm_D3DLib* lib, const std::string& name)
{
  const std::vector<std::string> names = D3LibNames(lib);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// A dataset read whole as values of T (complex values as two each).
template <typename T>
std::vector<T> D3LibValues(vdm_D3DLib* lib, const std::string& name)
{
  const int idst = D3LibIndex(lib, name);
  if (idst < 0) return {};
  char n[256];
  int64_t lrec;
  int nrow, ncol, type;
  vdm_D3DLibInqDataset(lib, idst, n, &lrec, &nrow, &ncol, &type);
  std::vector<T> v(static_cast<size_t>(lrec) * (type == 6 ? 2 : 1));
  vdm_D3DLibReadDataset(lib, idst, v.data());
  return v;
}

std::vector<int> D3LibInts(vdm_D3DLib* lib, const std::string& name)
{
  return D3LibValues<int>(lib, name);
}

std::string D3LibWrite(const TempDir& dir, const Model& m, int format = 0, bool swap = false,
                       int half = 0, const std::string& name = "d3plot")
{
  std::vector<d3fixture::Word> words = d3fixture::Header(m, format % 2 == 1);
  words.push_back(d3fixture::F(-999999.0));
  return dir.Write(name, d3fixture::Bytes(words, format, swap, half));
}

struct D3LibOpened {
  // An empty path leaves the library closed.
  explicit D3LibOpened(const std::string& path, int type = 7)
  {
    if (!path.empty()) vdm_D3DLibOpen(lib, 0, path.c_str(), type);
  }
  ~D3LibOpened() { vdm_D3DLibEnd(lib); }
  D3LibOpened(const D3LibOpened&) = delete;
  D3LibOpened& operator=(const D3LibOpened&) = delete;
  int Error() { return vdm_D3DLibError(lib); }
  vdm_D3DLib* lib = vdm_D3DLibBegin();
};

// The writer's cube as a current solver writes it: dimension word 4.
Model D3LibCube()
{
  Model m = d3fixture::Cube();
  m.ndim = 4;
  return m;
}

// User ids equal to the kit numbers, in the file's order of the classes.
void D3LibPlainIds(Model& m)
{
  m.nodeIds = {1, 2, 3, 4, 5, 6, 7, 8};
  m.solidIds = {1};
  m.beamIds = {3};
  m.shellIds = {4, 5};
  m.thickShellIds = {2};
}

int D3LibCode(int type, int number)
{
  int code = 0;
  vsy_PackTypeNum(type, number, &code);
  return code;
}

TEST(D3DLib, OpenRefusals)
{
  TempDir dir;
  const std::string good = D3LibWrite(dir, D3LibCube());
  Model packed = D3LibCube();
  packed.compressed = 76893465;
  const std::string compressed = D3LibWrite(dir, packed, 0, false, 0, "zipped");
  const std::string other = dir.Write("other", std::string(4096, 'x'));
  struct Case {
    const char* what;
    int domain;
    std::string path;
    int type;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"second domain", 1, good, 7, 8, "Multiple domains not supported"},
      {"compressed type, no file", 0, dir.File("none"), 45, 6,
       "QOZ_LIBAPI_FEMZIP support not compiled"},
      {"compressed file", 0, compressed, 7, 6, "QOZ_LIBAPI_FEMZIP support not compiled"},
      {"missing file", 0, dir.File("none"), 7, 6, "filename= " + dir.File("none")},
      {"missing file without a folder", 0, "no-such-d3plot", 7, 6, "filename= no-such-d3plot"},
      {"not a database", 0, other, 7, 12, ""},
      {"unknown type", 0, good, 9, 2, "type= 9"},
  };
  const int fds = kittest::OpenFileCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    D3LibOpened o("");
    vdm_D3DLibClose(o.lib);
    o.Error();
    int phase = -1;
    vdm_D3DLibGetInteger(o.lib, 1, &phase);
    errors.Clear();
    vdm_D3DLibOpen(o.lib, c.domain, c.path.c_str(), c.type);
    EXPECT_EQ(o.Error(), c.code);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().name, "vdm_D3DLibOpen");
    EXPECT_EQ(errors.Last().message, c.message);
    int after = -1;
    vdm_D3DLibGetInteger(o.lib, 1, &after);
    EXPECT_EQ(after, c.domain ? phase : 1);
    // Closed: a second Open of the good file succeeds.
    vdm_D3DLibOpen(o.lib, 0, good.c_str(), 7);
    EXPECT_EQ(o.Error(), 0);
  }
  EXPECT_EQ(kittest::OpenFileCount(), fds);
}

TEST(D3DLib, SettingsAndInquiriesRefuseWhatTheyDoNotKnow)
{
  TempDir dir;
  const std::string path = D3LibWrite(dir, D3LibCube());
  ErrorRecorder errors;
  D3LibOpened o(path);
  ASSERT_EQ(o.Error(), 0);
  struct Case {
    const char* what;
    void (*call)(vdm_D3DLib*);
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"status while open", [](vdm_D3DLib* l) { vdm_D3DLibSetStatus(l, 1); }, 8, "status= 1"},
      {"mode", [](vdm_D3DLib* l) { vdm_D3DLibSetMode(l, 3, 1); }, 2, "mode= 3"},
      {"search", [](vdm_D3DLib* l) { vdm_D3DLibSetSearch(l, 5); }, 2, "search= 5"},
      {"function type", [](vdm_D3DLib* l) { vdm_D3DLibSetFunction(l, 1, nullptr, nullptr); }, 2,
       "functype= 1"},
      {"append", [](vdm_D3DLib* l) { vdm_D3DLibAppend(l, "x.d3", 7); }, 8,
       "filename= x.d3, type= 7"},
      {"entity type",
       [](vdm_D3DLib* l) {
         int n;
         vdm_D3DLibGetNumEntities(l, 2, &n);
       },
       2, "entitytype= 2"},
      {"integer",
       [](vdm_D3DLib* l) {
         int n;
         vdm_D3DLibGetInteger(l, 2, &n);
       },
       2, "type= 2"},
      {"second open", [](vdm_D3DLib* l) { vdm_D3DLibOpen(l, 0, "x", 7); }, 8,
       "Library already open"},
      {"dataset index", [](vdm_D3DLib* l) { vdm_D3DLibReadDataset(l, 9999, nullptr); }, 1,
       "idst= 9999"},
  };
  const int datasets = int(D3LibNames(o.lib).size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.Clear();
    c.call(o.lib);
    EXPECT_EQ(o.Error(), c.code);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().message, c.message);
  }
  // The library is untouched by the refusals.
  EXPECT_EQ(int(D3LibNames(o.lib).size()), datasets);
  vdm_D3DLibClose(o.lib);
  errors.Clear();
  vdm_D3DLibSetStatus(o.lib, 2);
  EXPECT_EQ(o.Error(), 1);
  vdm_D3DLibSetStatus(o.lib, 1);
  EXPECT_EQ(o.Error(), 0);
  vdm_D3DLibClose(o.lib);
  EXPECT_EQ(o.Error(), 8);
  int answer = 7;
  vdm_D3DLibQueryInt(o.lib, nullptr, 0, &answer);
  EXPECT_EQ(answer, 0);
}

// The mesh of the cube family is the same in every word format, byte order and integer half.
TEST(D3DLib, EveryWordFormatGivesTheSameMesh)
{
  TempDir dir;
  Model m = D3LibCube();
  m.solids.push_back({1, 2, 3, 4, 4, 4, 4, 4, 5});  // tetrahedron
  m.solids.push_back({1, 2, 3, 4, 5, 5, 6, 6, 5});  // wedge
  m.shells.push_back({1, 2, 3, 3, 6});              // triangle
  m.nv3d = 7;
  D3LibMesh first;
  struct Format {
    int format;
    bool swap;
    int half;
  };
  // Integer-coded words only: a dimension word written as a real fails the header check.
  const Format formats[] = {{0, false, 0}, {0, true, 0},  {2, false, 0},
                            {2, true, 0},  {2, false, 1}, {2, true, 1}};
  for (const Format& f : formats) {
    SCOPED_TRACE(::testing::Message() << f.format << " " << f.swap << " " << f.half);
    const std::string path = D3LibWrite(dir, m, f.format, f.swap, f.half);
    D3LibOpened o(path);
    ASSERT_EQ(o.Error(), 0);
    const D3LibMesh mesh = D3LibMeshOf(o.lib);
    vis_GProp* gprop = nullptr;
    vdm_D3DLibGetGProp(o.lib, &gprop);
    char title[256] = "";
    vis_GPropValueString(gprop, 3, title);
    // The writer puts a title's bytes into 8-byte words only as unswapped files hold them.
    if (f.format == 0 || !f.swap) EXPECT_STREQ(title, "PLATE TEST");
    if (first.elems.empty()) {
      first = mesh;
      continue;
    }
    EXPECT_TRUE(mesh == first);
  }
  ASSERT_EQ(first.elems.size(), 8u);
  // Kit order: solids, thick shell, beam, shells.
  const int shapes[8] = {7, 4, 6, 7, 1, 3, 3, 2};
  const int types[8] = {1, 1, 1, 1, 4, 2, 2, 2};
  const int specs[8] = {0, 0, 0, 2, 0, 0, 0, 0};
  const int cids[8] = {0, 0, 0, 0, -20, -9, -9, -9};
  for (int e = 0; e < 8; ++e) {
    EXPECT_EQ(first.elems[size_t(e)].shape, shapes[e]) << e;
    EXPECT_EQ(first.elems[size_t(e)].type, types[e]) << e;
    EXPECT_EQ(first.elems[size_t(e)].spec, specs[e]) << e;
    EXPECT_EQ(first.elems[size_t(e)].cid, cids[e]) << e;
    EXPECT_EQ(first.elems[size_t(e)].eid, e + 1) << e;
  }
  EXPECT_EQ(first.elems[1].nodes, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(first.elems[2].nodes, (std::vector<int>{4, 3, 6, 1, 2, 5}));
  EXPECT_EQ(first.elems[4].nodes, (std::vector<int>{1, 7}));
  EXPECT_EQ(first.elems[7].nodes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(first.elems[7].mid, 6);
  EXPECT_EQ(first.elems[7].part, 6);
  EXPECT_EQ(first.xyz[3 * 6 + 2], 1.0f);
  EXPECT_EQ(first.nids[7], 8);
}

// Control words and their derived values, one change of the cube each.
TEST(D3DLib, ControlWordsAndDerivedValues)
{
  TempDir dir;
  struct Case {
    const char* what;
    void (*change)(Model&);
    std::map<std::string, int> printed;
    int shellSection;  // packed code of the shells' sections
    bool strains;
  };
  const Case cases[] = {
      {"plain",
       [](Model&) {},
       {{"maxint", 3}, {"ioshl[0]", 1}, {"istrn", 0}, {"nummat", 0}},
       D3LibCode(3, 3),
       false},
      {"element deletion",
       [](Model& m) { m.maxint = -10003; },
       {{"maxint", 3}},
       D3LibCode(3, 3),
       false},
      {"node deletion", [](Model& m) { m.maxint = -3; }, {{"maxint", 3}}, D3LibCode(3, 3), false},
      {"five points",
       [](Model& m) {
         m.maxint = 10005;
         m.nv2d = 47;
       },
       {{"maxint", 5}, {"istrn", 0}},
       D3LibCode(4, 5),
       false},
      {"no shell stress",
       [](Model& m) {
         m.ioshl[0] = 999;
         m.nv2d = 15;
       },
       {{"ioshl[0]", 0}, {"ioshl[1]", 1}},
       D3LibCode(3, 3),
       false},
      {"no stress nor strain",
       [](Model& m) {
         m.ioshl[0] = m.ioshl[1] = 999;
         m.nv2d = 12;
       },
       {{"ioshl[1]", 0}},
       D3LibCode(0, 1),
       false},
      {"strains",
       [](Model& m) { m.nv2d = 45; },
       {{"istrn", 1}, {"nv2d", 45}},
       D3LibCode(3, 3),
       true},
      {"a word short of strains",
       [](Model& m) { m.nv2d = 34; },
       {{"istrn", 0}},
       D3LibCode(3, 3),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = D3LibCube();
    c.change(m);
    D3LibOpened o(D3LibWrite(dir, m));
    ASSERT_EQ(o.Error(), 0);
    for (const auto& [name, value] : c.printed)
      EXPECT_EQ(D3LibPrintedValue(o.lib, name), value) << name;
    const std::vector<int> sections = D3LibInts(o.lib, "ELEM.SECT.E");
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[0], D3LibCode(0, 1));
    EXPECT_EQ(sections[1], c.shellSection);  // the thick shell
    EXPECT_EQ(sections[3], c.shellSection);
    EXPECT_EQ(D3LibIndex(o.lib, "ELEM.SECT.E:1") >= 0, c.strains);
    if (c.strains) {
      const std::vector<int> strains = D3LibInts(o.lib, "ELEM.SECT.E:1");
      ASSERT_EQ(strains.size(), 5u);
      EXPECT_EQ(strains[0], D3LibCode(0, 1));
      EXPECT_EQ(strains[1], D3LibCode(2, 2));
      EXPECT_EQ(strains[2], D3LibCode(0, 1));  // a beam without integration points
      EXPECT_EQ(strains[4], D3LibCode(2, 2));
    }
  }
}

// The blocks of the geometry that only some databases hold.
TEST(D3DLib, OptionalGeometryBlocks)
{
  TempDir dir;
  struct Case {
    const char* what;
    void (*change)(Model&);
    void (*check)(const D3LibMesh&);
  };
  const Case cases[] = {
      {"further header words",
       [](Model& m) {
         m.extraHeader = {0, 0, 0, 1, 7};
       },
       [](const D3LibMesh& mesh) { EXPECT_EQ(mesh.elems.size(), 5u); }},
      {"material types",
       [](Model& m) {
         m.ndim = 7;
         m.materialTypes = {1, 1, 1, 1};
       },
       [](const D3LibMesh& mesh) { EXPECT_EQ(mesh.elems[4].mid, 4); }},
      {"ALE materials", [](Model& m) { m.aleMaterials = {1}; },
       [](const D3LibMesh& mesh) { EXPECT_EQ(mesh.elems[0].spec, 1); }},
      {"blank ALE word", [](Model& m) { m.aleBlank = true; },
       [](const D3LibMesh& mesh) {
         EXPECT_EQ(mesh.elems[0].spec, 0);
         EXPECT_EQ(mesh.xyz[3], 1.0f);
       }},
      {"ten-node solids",
       [](Model& m) {
         m.solids = {{1, 2, 3, 4, 5, 6, 7, 8, 1}};
         m.tenNode = {{3, 5}};
       },
       [](const D3LibMesh& mesh) {
         EXPECT_EQ(mesh.elems[0].shape, 4);
         EXPECT_EQ(mesh.elems[0].order, 3);
         EXPECT_EQ(mesh.elems[0].nodes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 5, 8, 3}));
       }},
      {"user ids",
       [](Model& m) {
         m.nodeIds = {11, 12, 13, 14, 15, 16, 17, 18};
         m.solidIds = {101};
         m.beamIds = {301};
         m.shellIds = {401, 402};
         m.thickShellIds = {201};
       },
       [](const D3LibMesh& mesh) {
         EXPECT_EQ(mesh.nids[7], 18);
         const int eids[5] = {101, 201, 301, 401, 402};
         for (int e = 0; e < 5; ++e) EXPECT_EQ(mesh.elems[size_t(e)].eid, eids[e]) << e;
         EXPECT_EQ(mesh.elems[3].mid, 4);
       }},
      {"material order",
       [](Model& m) {
         D3LibPlainIds(m);
         m.materialOrder = {10, 17, 30, 40};
       },
       [](const D3LibMesh& mesh) {
         EXPECT_EQ(mesh.elems[1].mid, 17);
         EXPECT_EQ(mesh.elems[1].part, 17);
         EXPECT_EQ(mesh.elems[3].mid, 40);
       }},
      {"SPH elements",
       [](Model& m) {
         m.sphSizes = {1, 1, 6, 1, 1, 1, 1, 6, 1};
         m.sph = {{3, 6}, {8, 6}};
       },
       [](const D3LibMesh& mesh) {
         ASSERT_EQ(mesh.elems.size(), 7u);
         EXPECT_EQ(mesh.elems[5].shape, 0);
         EXPECT_EQ(mesh.elems[6].nodes, (std::vector<int>{8}));
         EXPECT_EQ(mesh.elems[6].type, 13);
         EXPECT_EQ(mesh.elems[6].spec, 1);
         EXPECT_EQ(mesh.elems[6].mid, 6);
       }},
      {"airbags",
       [](Model& m) {
         m.airbag = {5, 13, 2, 1};
         m.airbagCount = 2;
       },
       [](const D3LibMesh& mesh) {
         EXPECT_EQ(mesh.elems.size(), 5u);
         EXPECT_EQ(mesh.xyz[21], 0.0f);
       }},
      {"discrete spheres",
       [](Model& m) {
         d3fixture::Model::SphereGroup g;
         g.spheres = {{4, 9, 9, 9}};
         g.points = {{7, 0.5f, 0.25f, 2.0f}, {8, 1, 1, 1}};
         m.sphereGroups = {g};
       },
       [](const D3LibMesh& mesh) {
         ASSERT_EQ(mesh.elems.size(), 7u);
         EXPECT_EQ(mesh.elems[5].nodes, (std::vector<int>{9}));
         EXPECT_EQ(mesh.elems[5].mid, 7);
         EXPECT_EQ(mesh.elems[6].mid, 8);
         ASSERT_EQ(mesh.xyz.size(), 30u);
         EXPECT_EQ(mesh.xyz[24 + 2], 2.0f);
       }},
      {"further solvers",
       [](Model& m) {
         d3fixture::Model::FurtherSolver fluid;
         fluid.nodeIds = {91, 92, 93, 94, 95, 96, 97, 98};
         for (int k = 0; k < 24; ++k) fluid.coordinates.push_back(float(k));
         fluid.hexahedra = {{1, 2, 3, 4, 5, 6, 7, 8, 9}};
         fluid.codes = {1, 1000};
         d3fixture::Model::FurtherSolver other;
         other.kind = 15;
         other.codes = {1, 2000};
         other.pairs = 3;
         m.furtherSolvers = {fluid, other};
       },
       [](const D3LibMesh& mesh) {
         ASSERT_EQ(mesh.elems.size(), 6u);
         EXPECT_EQ(mesh.elems[5].nodes, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
         EXPECT_EQ(mesh.elems[5].mid, 9);
         EXPECT_EQ(mesh.nids[15], 98);
         EXPECT_EQ(mesh.xyz[3 * 15 + 2], 23.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = D3LibCube();
    c.change(m);
    for (int format : {0, 2}) {
      D3LibOpened o(D3LibWrite(dir, m, format, format == 2));
      ASSERT_EQ(o.Error(), 0) << format;
      c.check(D3LibMeshOf(o.lib));
    }
  }
}

TEST(D3DLib, DamagedControlWordsAndGeometry)
{
  TempDir dir;
  struct Case {
    const char* what;
    void (*change)(Model&);
    int code;
    std::string message;
    bool open;
  };
  const Case cases[] = {
      {"no nodes",
       [](Model& m) {
         m.numnp = 0;
         m.coordinates.clear();
       },
       8, "Number of nodes is zero", true},
      {"no elements",
       [](Model& m) {
         m.solids.clear();
         m.thickShells.clear();
         m.beams.clear();
         m.shells.clear();
       },
       8, "Number of elements is zero", true},
      {"negative globals", [](Model& m) { m.nglbv = -1; }, 12, "Control word= 19", false},
      {"more nodes than the file holds", [](Model& m) { m.numnp = 4000000; }, 12, "Read geometry",
       true},
      {"node outside the mesh", [](Model& m) { m.shells[1][2] = 9; }, 8,
       "Undefined element connection, element= 0, index= 5, node= 9", true},
      {"negative material count",
       [](Model& m) {
         m.ndim = 5;
         m.materialTypes = {1};
         m.numrbe = -1;
       },
       12, "Control word= 16", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = D3LibCube();
    c.change(m);
    ErrorRecorder errors;
    D3LibOpened o(D3LibWrite(dir, m));
    EXPECT_EQ(o.Error(), c.code);
    ASSERT_GE(errors.Count(), 1u);
    EXPECT_EQ(errors.All()[0].name, "vdm_D3DLib_OpenLSTC3D");
    EXPECT_EQ(errors.All()[0].message, c.message);
    errors.Clear();
    vdm_D3DLibClose(o.lib);
    EXPECT_EQ(o.Error(), c.open ? 0 : 8);
  }
}

// A count of SPH elements far beyond the file sizes nothing from it (the mesh was sized from
// the counts before their words were known to be there).
TEST(D3DLib, CountsBeyondTheFileAllocateNothing)
{
  TempDir dir;
  for (int word : {17, 24, 32, 38, 41}) {
    SCOPED_TRACE(word);
    std::vector<d3fixture::Word> words = d3fixture::Header(D3LibCube(), false);
    words[size_t(word - 1)] = d3fixture::I(400000000);
    ErrorRecorder errors;
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(words, 0, false)));
    EXPECT_EQ(o.Error(), 12);
    int n = -1;
    vdm_D3DLibGetNumEntities(o.lib, 4, &n);
    EXPECT_EQ(n, 0);
  }
}

// Cut at every length, a database with every block fails with a code or opens whole; no
// file stays open.
TEST(D3DLib, TruncatedCopiesFailCleanly)
{
  TempDir dir;
  Model m = D3LibCube();
  m.ndim = 7;
  m.materialTypes = {1, 1, 1, 1};
  m.aleMaterials = {1};
  m.sphSizes = {1, 1};
  m.sph = {{2, 1}};
  D3LibPlainIds(m);
  m.materialOrder = {1, 2, 3, 4};
  const std::string bytes = d3fixture::Bytes(d3fixture::Header(m, false), 0, false);
  // Control words, material types, ALE list and SPH sizes, then the 8 nodes.
  const size_t nodesEnd = 4 * (64 + 2 + 4 + 1 + 1 + 2 + 24);
  const size_t elementWords = 9 + 9 + 6 + 2 * 5;
  const int fds = kittest::OpenFileCount();
  ErrorRecorder errors;
  for (size_t len = 0; len <= bytes.size(); ++len) {
    const std::string path = dir.Write("cut", bytes.substr(0, len));
    errors.Clear();
    D3LibOpened o(path);
    const int code = o.Error();
    if (len == bytes.size()) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(D3LibMeshOf(o.lib).elems.size(), 6u);
    } else {
      EXPECT_NE(code, 0) << len;
    }
    // Cut inside the element records: the nodes were read and stay, the Open says why.
    if (len >= nodesEnd + 4 && len < nodesEnd + 4 * elementWords) {
      EXPECT_EQ(code, 12) << len;
      EXPECT_EQ(errors.Last().message, "Read geometry") << len;
      vis_Connect* c = nullptr;
      vdm_D3DLibGetConnect(o.lib, &c);
      ASSERT_NE(c, nullptr) << len;
      float xyz[3];
      int node = 7;
      vis_ConnectCoords(c, 1, &node, xyz);
      EXPECT_EQ(xyz[2], 1.0f) << len;
    }
  }
  EXPECT_EQ(kittest::OpenFileCount(), fds);
}

// A time-history database: the range block after the control words is passed over, the
// mesh is the d3plot one.
TEST(D3DLib, TimeHistoryDatabaseOpensWithItsMesh)
{
  TempDir dir;
  const Model m = D3LibCube();
  D3LibOpened plot(D3LibWrite(dir, m));
  ASSERT_EQ(plot.Error(), 0);
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  words[25] = d3fixture::I(1);  // one node range
  words[60] = d3fixture::I(2);  // two solid ranges
  const std::vector<d3fixture::Word> ranges = {d3fixture::I(1), d3fixture::I(8), d3fixture::I(1),
                                               d3fixture::I(1), d3fixture::I(1), d3fixture::I(1)};
  words.insert(words.begin() + 64, ranges.begin(), ranges.end());
  D3LibOpened history(dir.Write("d3thdt", d3fixture::Bytes(words, 0, false)), 32);
  ASSERT_EQ(history.Error(), 0);
  EXPECT_TRUE(D3LibMeshOf(history.lib) == D3LibMeshOf(plot.lib));
  vis_GProp* gprop = nullptr;
  vdm_D3DLibGetGProp(history.lib, &gprop);
  int type = 0;
  vis_GPropValueInteger(gprop, 2, &type);
  EXPECT_EQ(type, 32);
  // A range count the file cannot hold.
  words[60] = d3fixture::I(1000);
  ErrorRecorder errors;
  D3LibOpened cut(dir.Write("d3thdt", d3fixture::Bytes(words, 0, false)), 32);
  EXPECT_EQ(cut.Error(), 12);
  EXPECT_EQ(errors.All()[0].message, "Read geometry");
}

void D3LibCount(void*, void* data)
{
  ++*static_cast<int*>(data);
}

struct D3LibStopAt {
  vdm_D3DLib* lib;
  int calls = 0, stop = 0;
};

void D3LibStop(void*, void* data)
{
  auto* s = static_cast<D3LibStopAt*>(data);
  if (++s->calls == s->stop) vdm_D3DLibInterrupt(s->lib);
}

TEST(D3DLib, ProgressAndInterrupt)
{
  TempDir dir;
  const std::string path = D3LibWrite(dir, D3LibCube());
  {
    int calls = 0;
    D3LibOpened o("");
    o.Error();
    vdm_D3DLibSetFunction(o.lib, 2, D3LibCount, &calls);
    vdm_D3DLibOpen(o.lib, 0, path.c_str(), 7);
    EXPECT_EQ(o.Error(), 0);
    // The file, the nodes, the elements, the finished mesh; the successor search.
    EXPECT_GE(calls, 4);
    int phase = 0;
    vdm_D3DLibGetInteger(o.lib, 1, &phase);
    EXPECT_EQ(phase, 3);
    char text[VDM_LIBFRAME_TEXT];
    vdm_D3DLibGetString(o.lib, 2, text);
    EXPECT_STREQ(text, "d3plot");
  }
  // Stopped before the nodes: open, without datasets and without an error.
  for (int stop : {1, 2, 3}) {
    SCOPED_TRACE(stop);
    D3LibOpened o("");
    o.Error();
    D3LibStopAt s{o.lib, 0, stop};
    vdm_D3DLibSetProgress(o.lib, D3LibStop, &s);
    vdm_D3DLibOpen(o.lib, 0, path.c_str(), 7);
    EXPECT_EQ(o.Error(), 0);
    EXPECT_TRUE(D3LibNames(o.lib).empty());
    vdm_D3DLibClose(o.lib);
    EXPECT_EQ(o.Error(), 0);
  }
}

TEST(D3DLib, SuccessorsAreNestedLibraries)
{
  struct Case {
    std::vector<std::string> successors;
    std::vector<std::string> expected;  // the file behind REMESH.L:1, :2 ...
  };
  const Case cases[] = {
      {{"aa", "ac"}, {"aa", "ac"}},
      {{"ab"}, {"ab"}},
      {{"ay", "bb"}, {"ay", "bb"}},
      {{"aa", "az"}, {"aa", "az"}},  // 24 names missing in between
      {{"aa", "ba"}, {"aa"}},        // 25 missing end the search
      {{}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = D3LibWrite(dir, D3LibCube());
    // A state in d3plot01: the walk leaves that member open before the search.
    dir.Write("d3plot01", d3fixture::Bytes(d3fixture::State(D3LibCube(), 0.5f), 0, false));
    int nodes = 9;
    for (const std::string& s : c.successors) {
      Model m = D3LibCube();
      m.numnp = nodes++;
      m.coordinates.resize(size_t(3 * m.numnp), 2.0f);
      D3LibWrite(dir, m, 0, false, 0, "d3plot" + s);
    }
    D3LibOpened o(path);
    ASSERT_EQ(o.Error(), 0);
    const std::vector<std::string> names = D3LibNames(o.lib);
    for (size_t k = 0; k < c.expected.size(); ++k) {
      SCOPED_TRACE(c.expected[k]);
      const int idst = D3LibIndex(o.lib, "REMESH.L:" + std::to_string(k + 1));
      ASSERT_GE(idst, 0);
      ErrorRecorder errors;
      vdm_D3DLibReadDataset(o.lib, idst, nullptr);
      EXPECT_EQ(o.Error(), 8);
      EXPECT_EQ(errors.Last().message, "idst= " + std::to_string(idst) + " is a library dataset");
      vdm_D3DLibLibDataset(o.lib, 1, idst);
      EXPECT_EQ(o.Error(), 0);
      int n = 0;
      vdm_D3DLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, 9 + int(k));
      EXPECT_EQ(D3LibMeshOf(o.lib).xyz.back(), 2.0f);
      char text[VDM_LIBFRAME_TEXT];
      vdm_D3DLibGetString(o.lib, 2, text);
      EXPECT_EQ(std::string(text), "d3plot" + c.expected[k]);
      vdm_D3DLibLibDataset(o.lib, 2, 0);
      vdm_D3DLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, 8);
    }
    int n = 0;
    vdm_D3DLibLibDataset(o.lib, 2, 0);  // the top has no parent
    vdm_D3DLibGetNumEntities(o.lib, 1, &n);
    EXPECT_EQ(n, 8);
    vdm_D3DLibLibDataset(o.lib, 3, 0);
    vdm_D3DLibGetNumEntities(o.lib, 1, &n);
    EXPECT_EQ(n, 8);
    char text[VDM_LIBFRAME_TEXT];
    vdm_D3DLibGetString(o.lib, 2, text);
    EXPECT_STREQ(text, "d3plot");
    EXPECT_GE(D3LibIndex(o.lib, "X.N:1"), 0);
    ErrorRecorder errors;
    vdm_D3DLibLibDataset(o.lib, 4, 0);
    EXPECT_EQ(o.Error(), 2);
    vdm_D3DLibLibDataset(o.lib, 1, 0);
    EXPECT_EQ(o.Error(), 8);
    EXPECT_EQ(errors.Last().message, "Dataset is not library");
  }
}

TEST(D3DLib, ErrorReturnsAFailedSuccessorsCode)
{
  TempDir dir;
  const std::string path = D3LibWrite(dir, D3LibCube());
  D3LibWrite(dir, D3LibCube(), 0, false, 0, "d3plotaa");
  dir.Write("d3plotab", std::string(600, 'x'));
  ErrorRecorder errors;
  D3LibOpened o(path);
  EXPECT_EQ(o.Error(), 12);  // the second successor's header
  EXPECT_EQ(o.Error(), 0);   // cleared
  EXPECT_GE(D3LibIndex(o.lib, "REMESH.L:2"), 0);
}

TEST(D3DLib, PrintShowsTheObject)
{
  TempDir dir;
  D3LibOpened o(D3LibWrite(dir, D3LibCube()));
  ASSERT_EQ(o.Error(), 0);
  const int datasets = int(D3LibNames(o.lib).size());
  const std::string golden =
      "\n D3DLib Object:\n ierr     = 0\n type     = 7\n conv     = 0\n numnp    = 8\n"
      " numel    = 5\n ndim     = 3\n nfree    = 6\n narbs    = 0\n nummat   = 0\n"
      " nel8     = 1\n nelt     = 1\n nel4     = 2\n nel2     = 1\n nv3d     = 7\n"
      " nv3dt    = 7\n nv2d     = 33\n nv1d     = 6\n nt3d     = 7\n nt3dt    = 7\n"
      " nt2d     = 33\n nt1d     = 6\n neiph    = 0\n neips    = 0\n maxint   = 3\n"
      " ioshl[0] = 1\n ioshl[1] = 1\n ioshl[2] = 1\n ioshl[3] = 1\n istrn    = 0\n"
      " numdataset = " +
      std::to_string(datasets) + "\n";
  EXPECT_EQ(D3LibPrinted(o.lib), golden);
}

TEST(D3DLib, RealFamiliesOpenWithTheCataloguesCounts)
{
  struct Family {
    const char* folder;
    int numnp, numel, shape, nodes;
    const char* title;
    bool strains;
  };
  const Family families[] = {{"simple_d3plot", 4915, 4696, 3, 4, "", true},
                             {"d3plot_beamip", 2, 1, 1, 2, "", false}};
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  for (const Family& fam : families) {
    SCOPED_TRACE(fam.folder);
    const int fds = kittest::OpenFileCount();
    {
      D3LibOpened o(base + "/" + fam.folder + "/d3plot");
      ASSERT_EQ(o.Error(), 0);
      int n = 0;
      vdm_D3DLibGetNumEntities(o.lib, 1, &n);
      EXPECT_EQ(n, fam.numnp);
      vdm_D3DLibGetNumEntities(o.lib, 4, &n);
      EXPECT_EQ(n, fam.numel);
      const D3LibMesh mesh = D3LibMeshOf(o.lib);
      ASSERT_EQ(int(mesh.elems.size()), fam.numel);
      int quads = 0;
      for (const D3LibElem& e : mesh.elems) {
        EXPECT_EQ(e.mid, 1);
        EXPECT_EQ(e.part, 1);
        quads += e.shape == fam.shape && int(e.nodes.size()) == fam.nodes;
      }
      EXPECT_EQ(quads, fam.numel);
      vis_GProp* gprop = nullptr;
      vdm_D3DLibGetGProp(o.lib, &gprop);
      char text[256] = "";
      vis_GPropValueString(gprop, 6, text);
      EXPECT_STREQ(text, "   960.00000");
      vis_GPropValueString(gprop, 5, text);
      EXPECT_STREQ(text, "LS/DYNA");
      EXPECT_GE(D3LibIndex(o.lib, "X.N"), 0);
      EXPECT_GE(D3LibIndex(o.lib, "ELEM.SECT.E"), 0);
      EXPECT_EQ(D3LibIndex(o.lib, "ELEM.SECT.E:1") >= 0, fam.strains);
    }
    EXPECT_EQ(kittest::OpenFileCount(), fds);
  }
}

TEST(D3DLib, RealFilesOfOtherFormatsAreRefused)
{
  const std::vector<std::string> others = kittest::OtherRealFiles();
  if (others.empty()) GTEST_SKIP() << "no real files in " << kittest::RealDataFolder("");
  const int fds = kittest::OpenFileCount();
  int tried = 0;
  for (const std::string& path : others) {
    SCOPED_TRACE(path);
    ErrorRecorder errors;
    D3LibOpened o(path);
    EXPECT_EQ(o.Error(), 12);
    EXPECT_EQ(errors.Last().message, "");
    vdm_D3DLibClose(o.lib);
    EXPECT_EQ(o.Error(), 8);
    ++tried;
  }
  EXPECT_GT(tried, 10);
  EXPECT_EQ(kittest::OpenFileCount(), fds);
}

}  // namespace

// The geometry of a real family rewritten byte-reversed and in 8-byte words (either byte
// order and integer half) opens with the same mesh as the file itself.
TEST(D3DLib, RealFamilyInOtherWordFormats)
{
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  TempDir dir;
  for (const char* family : {"simple_d3plot", "d3plot_beamip"}) {
    SCOPED_TRACE(family);
    const std::string path = base + "/" + family + "/d3plot";
    const std::string bytes = TempDir::Read(path);
    ASSERT_GE(bytes.size(), 256u);
    std::vector<int32_t> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    // Control words, coordinates, connectivity and user ids, as integers or reals.
    const int64_t reals = 3 * int64_t(w[16]);
    const int64_t ints =
        9 * int64_t(w[23]) + 9 * int64_t(w[40]) + 6 * int64_t(w[28]) + 5 * int64_t(w[31]) + w[39];
    ASSERT_LE(64 + reals + ints, int64_t(w.size()));
    std::vector<d3fixture::Word> words;
    for (int k = 0; k < 64; ++k) {
      d3fixture::Word word = d3fixture::I(w[size_t(k)]);
      if (k == 14) {
        float v;
        std::memcpy(&v, &w[14], 4);
        word = d3fixture::F(v);
      }
      words.push_back(word);
    }
    for (int64_t k = 0; k < reals; ++k) {
      float v;
      std::memcpy(&v, &w[size_t(64 + k)], 4);
      words.push_back(d3fixture::F(v));
    }
    for (int64_t k = 0; k < ints; ++k) words.push_back(d3fixture::I(w[size_t(64 + reals + k)]));
    words.push_back(d3fixture::F(-999999.0));
    D3LibOpened original(path);
    ASSERT_EQ(original.Error(), 0);
    const D3LibMesh expected = D3LibMeshOf(original.lib);
    ASSERT_EQ(int(expected.xyz.size()), 3 * w[16]);
    struct Form {
      int format;
      bool swap;
      int half;
    };
    for (const Form& f :
         {Form{0, true, 0}, Form{2, false, 0}, Form{2, true, 0}, Form{2, false, 1}}) {
      SCOPED_TRACE(::testing::Message() << f.format << " " << f.swap << " " << f.half);
      D3LibOpened copy(dir.Write("d3plot", d3fixture::Bytes(words, f.format, f.swap, f.half)));
      ASSERT_EQ(copy.Error(), 0);
      EXPECT_TRUE(D3LibMeshOf(copy.lib) == expected);
      // The copies hold the geometry alone: the original's state datasets aside.
      const std::string copied = D3LibPrinted(copy.lib), printed = D3LibPrinted(original.lib);
      EXPECT_EQ(copied.substr(0, copied.find(" numdataset")),
                printed.substr(0, printed.find(" numdataset")));
    }
  }
}

// Writes the seeds of the library's fuzz target (with PX_WRITE_FIXTURES set): the cube in
// two word formats, a database with every optional block, and one spread over members.
TEST(D3DLib, FuzzSeedsFromTheWriter)
{
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_d3dlib/";
  std::filesystem::create_directories(corpus);
  int seed = 0;
  // The three leading bytes: both cut points at the end, then the settings.
  auto put = [&](const std::string& bytes, unsigned char settings) {
    const std::string input = std::string("\xff\xff", 2) + char(settings) + bytes;
    std::ofstream(corpus + "seed" + std::to_string(seed++), std::ios::binary) << input;
  };
  const Model cube = D3LibCube();
  put(d3fixture::Bytes(d3fixture::Header(cube, false), 0, false), 0);
  put(d3fixture::Bytes(d3fixture::Header(cube, false), 2, true, 1), 1);
  Model rich = cube;
  rich.ndim = 7;
  rich.materialTypes = {1, 1, 20, 1};
  rich.numrbe = 1;
  rich.aleMaterials = {1};
  rich.extraHeader = {0, 1};
  rich.sphSizes = {1, 1, 6};
  rich.sph = {{2, 1}};
  rich.airbag = {5, 13, 1, 1};
  rich.airbagCount = 1;
  d3fixture::Model::SphereGroup g;
  g.spheres = {{1, 5}};
  g.points = {{2, 0, 0, 1}};
  rich.sphereGroups = {g};
  D3LibPlainIds(rich);
  rich.materialOrder = {4, 3, 2, 1};
  d3fixture::Model::FurtherSolver fluid;
  fluid.nodeIds = {1, 2};
  fluid.coordinates = {0, 0, 0, 1, 1, 1};
  fluid.hexahedra = {{1, 2, 2, 1, 1, 2, 2, 1, 3}};
  fluid.codes = {1};
  rich.furtherSolvers = {fluid};
  put(d3fixture::Bytes(d3fixture::Header(rich, false), 0, false), 4);
  Model tens = cube;
  tens.solids = {{1, 2, 3, 4, 5, 6, 7, 8, 1}};
  tens.tenNode = {{3, 5}};
  std::vector<d3fixture::Word> words = d3fixture::Header(tens, false);
  d3fixture::Append(words, d3fixture::State(tens, 0.5f));
  put(d3fixture::Bytes(words, 0, false), 2);
}

// The index of a dataset's attribute of that name and its length and type; -1 when none.
int D3LibAttFind(vdm_D3DLib* lib, int idst, const std::string& name, int* length, int* type)
{
  int n = 0;
  vdm_D3DLibGetNumAttributes(lib, idst, &n);
  for (int i = 0; i < n; ++i) {
    char att[256];
    vdm_D3DLibInqAttribute(lib, idst, i, att, length, type);
    if (att == name) return i;
  }
  return -1;
}

// The value of a float attribute of a dataset, NaN when it has none of that name.
float D3LibAttFloat(vdm_D3DLib* lib, int idst, const std::string& name)
{
  int length = 0, type = 0;
  const int i = D3LibAttFind(lib, idst, name, &length, &type);
  float v = std::nanf("");
  if (i >= 0 && type == 2) vdm_D3DLibGetAttVal(lib, idst, i, &v);
  return v;
}

std::string D3LibAttText(vdm_D3DLib* lib, int idst, const std::string& name)
{
  int length = 0, type = 0;
  const int i = D3LibAttFind(lib, idst, name, &length, &type);
  if (i < 0) return "";
  std::vector<char> text(size_t(length) + 1, 0);
  vdm_D3DLibGetAttVal(lib, idst, i, text.data());
  return text.data();
}

std::vector<float> D3LibFloats(vdm_D3DLib* lib, const std::string& name)
{
  return D3LibValues<float>(lib, name);
}

TEST(D3DLib, RealFamiliesWalkTheirStates)
{
  struct Family {
    const char* folder;
    std::vector<float> times;
    const char* part;
  };
  const Family families[] = {{"simple_d3plot", {0.0f}, "Zugprobe"},
                             {"d3plot_beamip", {0.0f, 0.0017401f}, "SECTION_BEAM"}};
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  for (const Family& fam : families) {
    SCOPED_TRACE(fam.folder);
    D3LibOpened o(base + "/" + fam.folder + "/d3plot");
    ASSERT_EQ(o.Error(), 0);
    for (size_t s = 0; s < fam.times.size(); ++s) {
      const int idst = D3LibIndex(o.lib, "X.N:" + std::to_string(s + 1));
      ASSERT_GE(idst, 0) << s;
      EXPECT_NEAR(D3LibAttFloat(o.lib, idst, "Time"), fam.times[s], 1e-7) << s;
      EXPECT_EQ(D3LibAttText(o.lib, idst, "DataSource"), "d3plot01");
    }
    EXPECT_LT(D3LibIndex(o.lib, "X.N:" + std::to_string(fam.times.size() + 1)), 0);
    vis_Connect* c = nullptr;
    vdm_D3DLibGetConnect(o.lib, &c);
    char name[256] = "";
    vis_ConnectPartName(c, 1, name);
    EXPECT_STREQ(name, fam.part);
    // The first state's coordinates lie near the initial ones.
    const std::vector<float> x = D3LibFloats(o.lib, "X.N:1");
    const D3LibMesh mesh = D3LibMeshOf(o.lib);
    ASSERT_EQ(x.size(), mesh.xyz.size());
    for (size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(x[k], mesh.xyz[k], 1e-3) << k;
  }
}

// States written by the fixture writer: times, the values of every nodal block, the
// attributes, the walk on to the next member and the refusals of the walk.
TEST(D3DLib, StateWalkAndNodalDatasets)
{
  TempDir dir;
  Model m = D3LibCube();
  m.iv = m.ia = 1;
  m.nglbv = 3;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 0.5f));
  words.push_back(d3fixture::F(-999999.0));
  std::vector<d3fixture::Word> second = d3fixture::State(m, 1.5f);
  d3fixture::Append(second, d3fixture::State(m, 2.5f));
  dir.Write("d3plot", d3fixture::Bytes(words, 0, false));
  dir.Write("d3plot01", d3fixture::Bytes(second, 0, false));
  D3LibOpened o(dir.File("d3plot"));
  ASSERT_EQ(o.Error(), 0);
  const float times[3] = {0.5f, 1.5f, 2.5f};
  for (int s = 1; s <= 3; ++s) {
    SCOPED_TRACE(s);
    const int idst = D3LibIndex(o.lib, "X.N:" + std::to_string(s));
    ASSERT_GE(idst, 0);
    EXPECT_EQ(D3LibAttFloat(o.lib, idst, "Time"), times[s - 1]);
    EXPECT_EQ(D3LibAttFloat(o.lib, idst, "TotalEnergy"), 2.0f);  // the third global
    EXPECT_TRUE(std::isnan(D3LibAttFloat(o.lib, idst, "XMomentum")));
    EXPECT_EQ(D3LibAttText(o.lib, idst, "DataSource"), s == 1 ? "d3plot" : "d3plot01");
    const std::vector<float> x = D3LibFloats(o.lib, "X.N:" + std::to_string(s));
    const std::vector<float> v = D3LibFloats(o.lib, "V.N:" + std::to_string(s));
    const std::vector<float> a = D3LibFloats(o.lib, "A.N:" + std::to_string(s));
    ASSERT_EQ(x.size(), 24u);
    ASSERT_EQ(v.size(), 24u);
    ASSERT_EQ(a.size(), 24u);
    for (size_t k = 0; k < 24; ++k) {
      EXPECT_EQ(x[k], m.coordinates[k] + times[s - 1]) << k;
      EXPECT_EQ(v[k], 30000.0f + float(k)) << k;
      EXPECT_EQ(a[k], 40000.0f + float(k)) << k;
    }
  }
  EXPECT_LT(D3LibIndex(o.lib, "X.N:4"), 0);
  // A member cut after the Open: the read says so, with the mode-1 fill kept.
  vdm_D3DLibSetMode(o.lib, 1, 1);
  D3LibFloats(o.lib, "X.N:1");  // the base member open again
  std::filesystem::resize_file(dir.File("d3plot01"), 40);
  {
    ErrorRecorder errors;
    const std::vector<float> cut = D3LibFloats(o.lib, "X.N:3");
    EXPECT_EQ(o.Error(), 12);
    EXPECT_EQ(errors.Last().name, "vdm_D3DLibReadDataset");
    EXPECT_EQ(errors.Last().message, "Read dataset");
    ASSERT_EQ(cut.size(), 24u);
    uint32_t bits = 0;
    std::memcpy(&bits, &cut[23], 4);
    EXPECT_EQ(bits, 0xFFFFFFFFu);
  }

  // Element deletion flags: 0.0 marks a deleted element; the beam follows the shells in
  // the file and stands before them in the kit.
  Model del = D3LibCube();
  del.maxint = -10003;
  std::vector<d3fixture::Word> w = d3fixture::Header(del, false);
  std::vector<d3fixture::Word> st = d3fixture::State(del, 0.5f);
  const size_t flags = st.size() - 5;
  st[flags + 0] = d3fixture::F(0.0);  // the solid
  st[flags + 3] = d3fixture::F(0.0);  // the second shell
  d3fixture::Append(w, st);
  D3LibOpened deleted(dir.Write("d3plot", d3fixture::Bytes(w, 0, false)));
  ASSERT_EQ(deleted.Error(), 0);
  EXPECT_EQ(D3LibFloats(deleted.lib, "DELETED.E:1"), (std::vector<float>{1, 0, 0, 0, 1}));

  struct Refusal {
    const char* what;
    std::vector<d3fixture::Word> tail;
    const char* message;
  };
  const Refusal refusals[] = {
      {"integer time word", {d3fixture::I(5)}, "Time word"},
      {"globals cut short", {d3fixture::F(0.5), d3fixture::F(1)}, "Global variables"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    std::vector<d3fixture::Word> bad = d3fixture::Header(m, false);
    d3fixture::Append(bad, d3fixture::State(m, 0.5f));
    d3fixture::Append(bad, r.tail);
    ErrorRecorder errors;
    D3LibOpened b(dir.Write("d3plot", d3fixture::Bytes(bad, 0, false)));
    EXPECT_EQ(b.Error(), 12);
    EXPECT_EQ(errors.Last().name, "vdm_D3DLib_OpenLSTC3D");
    EXPECT_EQ(errors.Last().message, std::string(r.message));
    EXPECT_GE(D3LibIndex(b.lib, "X.N:1"), 0);  // the states before stay
  }
}

TEST(D3DLib, FrequencyDatabasesAndComplexStates)
{
  TempDir dir;
  for (int filetype : {11, 21}) {
    SCOPED_TRACE(filetype);
    Model m = D3LibCube();
    std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
    words[11] = d3fixture::I(filetype);
    std::vector<d3fixture::Word> state = d3fixture::State(m, 7.5f);
    if (filetype == 21) {
      // The imaginary parts of the coordinates follow the real ones.
      std::vector<d3fixture::Word> imag;
      for (int k = 0; k < 24; ++k) imag.push_back(d3fixture::F(100 + k));
      state.insert(state.begin() + 3 + 24, imag.begin(), imag.end());
    }
    d3fixture::Append(words, state);
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(words, 0, false)));
    ASSERT_EQ(o.Error(), 0);
    const int idst = D3LibIndex(o.lib, "X.N:1");
    ASSERT_GE(idst, 0);
    EXPECT_EQ(D3LibAttFloat(o.lib, idst, "Frequency"), 7.5f);
    EXPECT_TRUE(std::isnan(D3LibAttFloat(o.lib, idst, "Time")));
    const std::vector<float> x = D3LibFloats(o.lib, "X.N:1");
    if (filetype == 11) {
      ASSERT_EQ(x.size(), 24u);
      EXPECT_EQ(x[4], m.coordinates[4] + 7.5f);
    } else {
      ASSERT_EQ(x.size(), 48u);
      for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(x[size_t(2 * k)], m.coordinates[size_t(k)] + 7.5f) << k;
        EXPECT_EQ(x[size_t(2 * k + 1)], 100.0f + float(k)) << k;
      }
    }
  }
}
