// The kit's d3plot library: Open and its refusals, the control words and the mesh of every
// block the geometry may hold, the successors and levels, progress and interrupt, the
// printed object, cut files and the real families.
#include "vdm/vdm_D3DLib.h"

#include "KitTestSupport.h"
#include "D3DTestSupport.h"
#include "TempDir.h"
#include "common/D3plotFixtureWriter.h"
#include "common/FifoSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_History.h"
#include "vis/vis_RProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_PrintFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
  // A d3plot of the old form (dimension word 3): its code word is a d3plot's own, so the
  // refusal names the word it does not read.
  std::string oldForm;
  {
    std::ifstream in(good, std::ios::binary);
    oldForm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GE(oldForm.size(), 64u * 4u);
  const int32_t three = 3;
  std::memcpy(&oldForm[15 * 4], &three, 4);
  const std::string old = dir.Write("oldform", oldForm);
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
       "a compressed (FEMZIP) d3plot family, which is not supported"},
      {"compressed file", 0, compressed, 7, 6,
       "a compressed (FEMZIP) d3plot family, which is not supported, filename= " + compressed},
      {"missing file", 0, dir.File("none"), 7, 6, "filename= " + dir.File("none")},
      {"missing file without a folder", 0, "no-such-d3plot", 7, 6, "filename= no-such-d3plot"},
      {"not a database", 0, other, 7, 12, ""},
      {"dimension word 3", 0, old, 7, 12,
       "Dimension word (word 16)= 3, where this reader reads 4, 5 or 7"},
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
      {"further solvers with more elements than the control words announce",
       [](Model& m) {
         // The lists of a run are gathered in room for the announced elements (at least 256):
         // these 400 go to the mesh in more than one run.
         d3fixture::Model::FurtherSolver fluid;
         fluid.nodeIds = {91, 92, 93, 94, 95, 96, 97, 98};
         for (int k = 0; k < 24; ++k) fluid.coordinates.push_back(float(k));
         for (int h = 0; h < 400; ++h) {
           std::vector<int> hex = {1, 2, 3, 4, 5, 6, 7, 8, 9 + h % 2};
           std::rotate(hex.begin(), hex.begin() + h % 8, hex.begin() + 8);
           fluid.hexahedra.push_back(hex);
         }
         fluid.codes = {1, 1000};
         m.furtherSolvers = {fluid};
       },
       [](const D3LibMesh& mesh) {
         ASSERT_EQ(mesh.elems.size(), 405u);
         for (int h : {0, 255, 256, 257, 399}) {
           std::vector<int> want = {9, 10, 11, 12, 13, 14, 15, 16};
           std::rotate(want.begin(), want.begin() + h % 8, want.end());
           EXPECT_EQ(mesh.elems[size_t(5 + h)].nodes, want) << h;
           EXPECT_EQ(mesh.elems[size_t(5 + h)].mid, 9 + h % 2) << h;
         }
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
  TempDir dir{TempDir::InMemory{}};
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
      {"more nodes than the file holds", [](Model& m) { m.numnp = 4000000; }, 12,
       "File d3plot ends early at byte ", true},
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
    // A cut file's message goes on with its size.
    EXPECT_EQ(errors.All()[0].message.rfind(c.message, 0), 0u) << errors.All()[0].message;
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
  TempDir dir{TempDir::InMemory{}};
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
      EXPECT_EQ(errors.Last().message,
                "File cut ends early at byte " + std::to_string(len) + " inside the geometry");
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
  EXPECT_EQ(errors.All()[0].message.rfind("File d3thdt ends early at byte ", 0), 0u)
      << errors.All()[0].message;
}

void D3LibCount(void*, void* data)
{
  ++*static_cast<int*>(data);
}

// The progress texts an Open reports, as a reader of them sees each.
struct D3LibTexts {
  vdm_D3DLib* lib;
  std::vector<std::string> texts;
};

void D3LibRecordText(void*, void* data)
{
  auto* r = static_cast<D3LibTexts*>(data);
  char text[VDM_LIBFRAME_TEXT];
  vdm_D3DLibGetString(r->lib, 2, text);
  r->texts.push_back(text);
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
      " nv3dt    = 21\n nv2d     = 33\n nv1d     = 6\n nt3d     = 7\n nt3dt    = 21\n"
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
  // The beam's integration points carry axial strains: a strain section table too.
  const Family families[] = {{"simple_d3plot", 4915, 4696, 3, 4, "", true},
                             {"d3plot_beamip", 2, 1, 1, 2, "", true}};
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

// A base member padded after its end marker to a whole block of 512 words is one the
// solver ended to go on in the next: without that member its states are missing, and the
// open says so in a warning while the model, which is whole, opens. A base member that
// ends at its marker, or that holds a state, is complete.
TEST(D3DLib, StatesInAMissingMemberAreNamed)
{
  const std::string missing = "The states follow in later members, which are missing: no d3plot01";
  struct Case {
    const char* what;
    int format;
    bool stateInBase, padded, member01;
    const char* warning;  // null: none
    int states;
    size_t shorter = 0;  // bytes cut off the end
  } cases[] = {
      {"ends at its marker", 0, false, false, false, nullptr, 0},
      {"padded, d3plot01 missing", 0, false, true, false, missing.c_str(), 0},
      {"padded in 8-byte words, d3plot01 missing", 2, false, true, false, missing.c_str(), 0},
      {"padded in 8-byte words, cut inside a word of the padding", 2, false, true, false, "cut", 0,
       3},
      {"padded, d3plot01 holds the state", 0, false, true, true, nullptr, 1},
      {"a state, then padded", 0, true, true, false, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Model m = D3LibCube();
    std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
    if (c.stateInBase) d3fixture::Append(words, d3fixture::State(m, 0.5f));
    words.push_back(d3fixture::F(-999999.0));
    ASSERT_NE(words.size() % 512, 0u);  // some padding to the block's end
    if (c.padded) words.resize((words.size() / 512 + 1) * 512, d3fixture::I(0));
    TempDir dir;
    std::string base = d3fixture::Bytes(words, c.format, false);
    base.resize(base.size() - c.shorter);
    dir.Write("d3plot", base);
    if (c.member01)
      dir.Write("d3plot01", d3fixture::Bytes(d3fixture::State(m, 0.5f), c.format, false));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    if (c.shorter)
      EXPECT_EQ(errors.Last().message, missing + "; d3plot ends early at byte " +
                                           std::to_string(base.size()) +
                                           ", inside the padding after its end marker");
    else if (c.warning)
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0, c.warning}));
    else
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(D3LibIndex(o.lib, "X.N:1") >= 0, c.states >= 1);
    EXPECT_GE(D3LibIndex(o.lib, "X.N"), 0);
  }
  // The real families without their second member: the geometry, whole, and the warning.
  const std::string real = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(real)) GTEST_SKIP() << "no real d3plot files in " << real;
  const struct {
    const char* folder;
    int numnp, numel;
  } families[] = {{"simple_d3plot", 4915, 4696}, {"d3plot_beamip", 2, 1}};
  for (const auto& fam : families) {
    SCOPED_TRACE(fam.folder);
    TempDir dir;
    dir.Write("d3plot", TempDir::Read(real + "/" + fam.folder + "/d3plot"));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0, missing}));
    int n = 0;
    vdm_D3DLibGetNumEntities(o.lib, 1, &n);
    EXPECT_EQ(n, fam.numnp);
    vdm_D3DLibGetNumEntities(o.lib, 4, &n);
    EXPECT_EQ(n, fam.numel);
    EXPECT_LT(D3LibIndex(o.lib, "X.N:1"), 0);
  }
  // The same first member cut inside its geometry (up to the word before its end marker)
  // is refused with where it ends.
  const std::string first = TempDir::Read(real + "/simple_d3plot/d3plot");
  for (const size_t cut : {size_t(1000), size_t(100000), size_t(191650)}) {
    SCOPED_TRACE(cut);
    TempDir dir;
    dir.Write("d3plot", first.substr(0, cut));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_NE(o.Error(), 0);
    EXPECT_EQ(errors.Last().message,
              "File d3plot ends early at byte " + std::to_string(cut) + " inside the geometry");
  }
  // Cut after its geometry (the end marker at byte 191,652, the part names and their marker
  // at 191,816, the padding to 192,512): the geometry opens, with a warning that says where
  // the member ends. Only a cut right after a marker (191,656 or 191,820) reads as a model
  // that ends at its marker.
  const std::string names =
      ", inside the part names after its geometry: the states after them are missing";
  const std::string padding = missing + "; d3plot ends early at byte ";
  const struct {
    size_t cut;
    std::string warning;
  } after[] = {
      {191652,
       "d3plot ends early at byte 191652 after its geometry, without the end marker: the "
       "states after it are missing"},
      {191654,
       "d3plot ends early at byte 191654 after its geometry, without the end marker: the "
       "states after it are missing"},
      {191658,
       "d3plot ends early at byte 191658, inside the word after its end marker: the "
       "states after it are missing"},
      {191660, "d3plot ends early at byte 191660" + names},
      {191700, "d3plot ends early at byte 191700" + names},
      {191744, "d3plot ends early at byte 191744" + names},
      {191816, "d3plot ends early at byte 191816" + names},
      {191824, padding + "191824, inside the padding after its end marker"},
      {192509, padding + "192509, inside the padding after its end marker"},
      {192510, padding + "192510, inside the padding after its end marker"},
      {192511, padding + "192511, inside the padding after its end marker"},
  };
  for (const auto& c : after) {
    SCOPED_TRACE(c.cut);
    TempDir dir;
    dir.Write("d3plot", first.substr(0, c.cut));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0, c.warning}));
    int n = 0;
    vdm_D3DLibGetNumEntities(o.lib, 1, &n);
    EXPECT_EQ(n, 4915);
  }
}

// A family whose last member ends inside a state, whose member after an end marker holds
// nothing, or whose members' numbers have a gap: the states the family holds whole open,
// a state cut short is not shown at all (no dataset of it), and a warning names the
// member, the state and where the member ends, or the missing member.
TEST(D3DLib, MembersCutShortOrMissingAreNamed)
{
  const Model m = D3LibCube();
  std::vector<d3fixture::Word> head = d3fixture::Header(m, false);
  head.push_back(d3fixture::F(-999999.0));
  head.resize((head.size() / 512 + 1) * 512, d3fixture::I(0));
  auto states = [&](std::initializer_list<float> times, bool marker) {
    std::vector<d3fixture::Word> w;
    for (float t : times) d3fixture::Append(w, d3fixture::State(m, t));
    if (marker) w.push_back(d3fixture::F(-999999.0));
    return d3fixture::Bytes(w, 0, false);
  };
  const size_t state = 4 * size_t(m.StateWords());
  const std::string three = states({0.5f, 1.5f, 2.5f}, true);
  struct Member {
    const char* name;
    std::string bytes;
  };
  struct Case {
    const char* what;
    std::vector<Member> members;
    int states;
    std::string warning;
  } cases[] = {
      {"d3plot01 cut inside its second state",
       {{"d3plot01", three.substr(0, state + 40)}},
       1,
       "State 2 in d3plot01 is cut short: d3plot01 ends at byte " + std::to_string(state + 40) +
           ", inside it; the states before it are read"},
      {"d3plot01 cut inside its first state's last block",
       {{"d3plot01", three.substr(0, state - 8)}},
       0,
       "State 1 in d3plot01 is cut short: d3plot01 ends at byte " + std::to_string(state - 8) +
           ", inside it; the states before it are read"},
      {"d3plot01 cut inside the globals of its third state",
       {{"d3plot01", three.substr(0, 2 * state + 8)}},
       2,
       "State 3 in d3plot01 is cut short: d3plot01 ends at byte " + std::to_string(2 * state + 8) +
           ", inside it; the states before it are read"},
      {"d3plot01 empty",
       {{"d3plot01", ""}},
       0,
       "d3plot01 holds no state (it ends at byte 0): the states from state 1 on are missing"},
      {"d3plot02 missing between d3plot01 and d3plot03",
       {{"d3plot01", states({0.5f}, true)}, {"d3plot03", states({1.5f, 2.5f}, true)}},
       3,
       "d3plot02 is missing: the states after state 1 go on in d3plot03"},
      {"d3plot01 missing before d3plot02",
       {{"d3plot02", states({0.5f}, true)}},
       1,
       "d3plot01 is missing: the states after state 0 go on in d3plot02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("d3plot", d3fixture::Bytes(head, 0, false));
    for (const Member& mb : c.members) dir.Write(mb.name, mb.bytes);
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0, c.warning}));
    for (int s = 1; s <= 3; ++s) {
      const std::string at = ":" + std::to_string(s);
      EXPECT_EQ(D3LibIndex(o.lib, "X.N" + at) >= 0, s <= c.states) << s;
      EXPECT_EQ(D3LibIndex(o.lib, "S.E" + at) >= 0, s <= c.states) << s;
    }
  }
  // The real family with its second member cut inside its one state: the model alone,
  // none of the state's datasets, and the warning.
  const std::string real = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(real)) GTEST_SKIP() << "no real d3plot files in " << real;
  TempDir dir;
  dir.Write("d3plot", TempDir::Read(real + "/simple_d3plot/d3plot"));
  dir.Write("d3plot01", TempDir::Read(real + "/simple_d3plot/d3plot01").substr(0, 1056768));
  ErrorRecorder errors;
  D3LibOpened o(dir.File("d3plot"));
  EXPECT_EQ(o.Error(), 0);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0,
                             "State 1 in d3plot01 is cut short: d3plot01 ends at byte 1056768, "
                             "inside it; the states before it are read"}));
  TempDir alone;
  alone.Write("d3plot", TempDir::Read(real + "/simple_d3plot/d3plot"));
  D3LibOpened model(alone.File("d3plot"));
  EXPECT_EQ(D3LibNames(o.lib), D3LibNames(model.lib));
}

// Words of the real families changed to values the rest of the file contradicts: a shell
// flag no flag takes, or "not written" while the shells' count of values still holds it
// (the states would read the shells' values out of step), an element naming a material the
// header does not count, a beam naming one node at both ends. Each opens (the geometry is
// whole) with a warning naming the word or the element. Words changed so that the file
// cannot be read are refused naming the word (the code word, the count of nodes, the
// counts of elements), or, for a count that moves the geometry's end, the state, member
// and byte where an integer stands for the first state's time.
TEST(D3DLib, WordsAtOddsWithTheHeaderAreNamed)
{
  const std::string real = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(real)) GTEST_SKIP() << "no real d3plot files in " << real;
  const struct {
    const char* family;
    size_t at;
    int32_t value;
    int code;  // of the open: 0 opens with the warning first
    const char* message;
  } cases[] = {
      {"simple_d3plot", 172, 999, 0,
       "Header word 34 gives 102 values per shell, the shell flags 84"},
      {"simple_d3plot", 176, 999, 0,
       "Header word 34 gives 102 values per shell, the shell flags 99"},
      {"simple_d3plot", 180, 1001, 0, "Header word 46 holds 1001, neither 999 nor 1000"},
      {"simple_d3plot", 184, 2147483647, 0,
       "Header word 47 holds 2147483647, neither 999 nor 1000"},
      {"simple_d3plot", 132, 101, 0,
       "Header word 34 gives 101 values per shell, the shell flags 102"},
      {"d3plot_beamip", 300, 0, 0,
       "Element 1 names material 0, not one of the 1 materials of the header"},
      {"d3plot_beamip", 300, 2, 0,
       "Element 1 names material 2, not one of the 1 materials of the header"},
      {"d3plot_beamip", 280, 2, 0, "Beam 1 names node 2 at both ends (1 beams do so)"},
      // The beam's third node (its orientation node, 2) is no end: the second end made the
      // first's node is what the check sees.
      {"d3plot_beamip", 284, 1, 0, "Beam 1 names node 1 at both ends (1 beams do so)"},
      {"simple_d3plot", 68, 0, 12, "Code word (word 18)= 0, where a d3plot holds 6"},
      {"d3plot_beamip", 68, 7, 12, "Code word (word 18)= 7, where a d3plot holds 6"},
      {"simple_d3plot", 64, 0, 8, "Number of nodes is zero (control word 17)"},
      {"d3plot_beamip", 112, 0, 8,
       "Number of elements is zero: control word 24 (solids), 29 (beams), 32 (shells) and 41 "
       "(thick shells) add up to 0"},
      {"simple_d3plot", 124, 4695, 12,
       "Time word: state 1 in d3plot begins at byte 191632 with the integer 4695, not a time"},
      {"simple_d3plot", 156, 9625, 12,
       "Time word: state 1 in d3plot begins at byte 191656 with the integer 90001, not a time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.at));
    const std::string folder = real + "/" + c.family;
    TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(folder))
      dir.Write(f.path().filename().string(), TempDir::Read(f.path().string()));
    ErrorRecorder whole;
    {
      D3LibOpened o(dir.File("d3plot"));
      EXPECT_EQ(o.Error(), 0);
      EXPECT_EQ(whole.Count(), 0u);
    }
    std::string damaged = TempDir::Read(folder + "/d3plot");
    ASSERT_LE(c.at + 4, damaged.size());
    std::memcpy(&damaged[c.at], &c.value, 4);
    dir.Write("d3plot", damaged);
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), c.code);
    ASSERT_GE(errors.Count(), 1u);
    if (c.code) {
      EXPECT_EQ(errors.Last().message, c.message);
      continue;
    }
    EXPECT_EQ(errors.All()[0].name, "vdm_D3DLib_OpenLSTC3D");
    EXPECT_EQ(errors.All()[0].message.rfind(c.message, 0), 0u) << errors.All()[0].message;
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
  {
    // Each state reports its member and time.
    D3LibOpened walked("");
    walked.Error();
    D3LibTexts r{walked.lib, {}};
    vdm_D3DLibSetProgress(walked.lib, D3LibRecordText, &r);
    vdm_D3DLibOpen(walked.lib, 0, dir.File("d3plot").c_str(), 7);
    ASSERT_EQ(walked.Error(), 0);
    std::vector<std::string> timed;
    for (const std::string& t : r.texts)
      if (t.find(" time= ") != std::string::npos) timed.push_back(t);
    EXPECT_EQ(timed,
              (std::vector<std::string>{"d3plot time= 5.000000e-01", "d3plot01 time= 1.500000e+00",
                                        "d3plot01 time= 2.500000e+00"}));
  }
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
    int code;
    std::string message;  // "@": the file's size, "#": its last word's byte
    const char* text;     // the progress text the walk ends with
  };
  // A single file: a member beside it would continue the state.
  std::filesystem::remove(dir.File("d3plot01"));
  const Refusal refusals[] = {
      {"integer time word",
       {d3fixture::I(5)},
       12,
       "Time word: state 2 in d3plot begins at byte # with the integer 5, not a time",
       "d3plot"},
      {"globals cut short",
       {d3fixture::F(0.5), d3fixture::F(1)},
       0,
       "State 2 in d3plot is cut short: d3plot ends at byte @, inside it; the states before it "
       "are read",
       "d3plot"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    std::vector<d3fixture::Word> bad = d3fixture::Header(m, false);
    d3fixture::Append(bad, d3fixture::State(m, 0.5f));
    d3fixture::Append(bad, r.tail);
    ErrorRecorder errors;
    const std::string bytes = d3fixture::Bytes(bad, 0, false);
    D3LibOpened b(dir.Write("d3plot", bytes));
    EXPECT_EQ(b.Error(), r.code);
    EXPECT_EQ(errors.Last().name, "vdm_D3DLib_OpenLSTC3D");
    std::string message = r.message;
    if (message.find('@') != std::string::npos)
      message.replace(message.find('@'), 1, std::to_string(bytes.size()));
    if (message.find('#') != std::string::npos)  // the last word's byte
      message.replace(message.find('#'), 1, std::to_string(bytes.size() - 4));
    EXPECT_EQ(errors.Last().message, message);
    EXPECT_GE(D3LibIndex(b.lib, "X.N:1"), 0);  // the states before stay
    char text[VDM_LIBFRAME_TEXT];
    vdm_D3DLibGetString(b.lib, 2, text);
    EXPECT_STREQ(text, r.text);
  }
}

// A walk of more datasets than one block of the library's position records holds (three
// nodal datasets of each of 120 states): every state's datasets read their own block with
// their own time, and the library closes and opens again over the same records.
TEST(D3DLib, ManyStatesKeepTheirPlacesAndTimes)
{
  TempDir dir;
  Model m = D3LibCube();
  m.iv = m.ia = 1;
  constexpr int kStates = 120;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  for (int s = 1; s <= kStates; ++s) d3fixture::Append(words, d3fixture::State(m, 0.25f * s));
  const std::string path = dir.Write("d3plot", d3fixture::Bytes(words, 0, false));
  D3LibOpened o("");
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    vdm_D3DLibOpen(o.lib, 0, path.c_str(), 7);
    ASSERT_EQ(o.Error(), 0);
    for (int s : {1, 2, 100, kStates}) {
      SCOPED_TRACE(s);
      const std::string x = "X.N:" + std::to_string(s);
      const int idst = D3LibIndex(o.lib, x);
      ASSERT_GE(idst, 0);
      EXPECT_EQ(D3LibAttFloat(o.lib, idst, "Time"), 0.25f * s);
      const std::vector<float> coords = D3LibFloats(o.lib, x);
      const std::vector<float> a = D3LibFloats(o.lib, "A.N:" + std::to_string(s));
      ASSERT_EQ(coords.size(), 24u);
      ASSERT_EQ(a.size(), 24u);
      for (size_t k = 0; k < 24; ++k) {
        EXPECT_EQ(coords[k], m.coordinates[k] + 0.25f * s) << k;
        EXPECT_EQ(a[k], 40000.0f + float(k)) << k;
      }
    }
    EXPECT_LT(D3LibIndex(o.lib, "X.N:" + std::to_string(kStates + 1)), 0);
    vdm_D3DLibClose(o.lib);
  }
}

// States that begin in one member and end in the next read as the same states in one
// member: the family cut inside a state's nodal block, inside its globals, inside its
// element block and just before its time word, into two and into three members.
TEST(D3DLib, StatesAcrossMembersReadAsInOneMember)
{
  Model m = D3LibCube();
  m.iv = 1;
  m.nglbv = 3;
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  const size_t head = words.size();
  for (float t : {0.5f, 1.5f, 2.5f}) d3fixture::Append(words, d3fixture::State(m, t));
  words.push_back(d3fixture::F(-999999.0));
  const std::string bytes = d3fixture::Bytes(words, 0, false);
  const size_t state = size_t(m.StateWords());
  TempDir whole;
  whole.Write("d3plot", bytes);
  D3LibOpened one(whole.File("d3plot"));
  ASSERT_EQ(one.Error(), 0);
  const std::vector<std::string> names = D3LibNames(one.lib);
  ASSERT_GE(D3LibIndex(one.lib, "X.N:3"), 0);
  struct Split {
    const char* what;
    std::vector<size_t> cuts;  // the words at which the next member begins
  } splits[] = {
      {"inside the first state's coordinates", {head + 10}},
      {"inside the second state's globals", {head + state + 2}},
      {"inside the second state's element block", {head + 2 * state - 7}},
      {"just before the third state's time", {head + 2 * state}},
      {"over three members", {head + 30, head + 2 * state + 5}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.what);
    TempDir dir;
    size_t from = 0;
    for (size_t k = 0; k <= split.cuts.size(); k++) {
      const size_t to = k < split.cuts.size() ? 4 * split.cuts[k] : bytes.size();
      dir.Write(k == 0 ? "d3plot" : "d3plot0" + std::to_string(k), bytes.substr(from, to - from));
      from = to;
    }
    D3LibOpened family(dir.File("d3plot"));
    ASSERT_EQ(family.Error(), 0);
    ASSERT_EQ(D3LibNames(family.lib), names);
    for (const std::string& name : names) {
      // The state datasets, named with their state's number.
      if (name.find(':') == std::string::npos) continue;
      SCOPED_TRACE(name);
      // Compared bit for bit: the undefined values are NaNs.
      EXPECT_EQ(D3LibInts(family.lib, name), D3LibInts(one.lib, name));
    }
  }
}

// A member before the last that is cut short inside a state, where the next member begins
// with states of its own as the solver writes each member: the states before the cut one
// open with their own times and values, a warning names the member, the state and where
// the member ends, and no state after it is shown (read on into the next member, every
// one would be out of step). A member that only lost its end marker or padding loses no
// state.
TEST(D3DLib, AMiddleMemberCutShortEndsTheStatesThere)
{
  const Model m = D3LibCube();
  // Each member as the solver writes it: its states, the end marker, zeros to the block.
  auto member = [](std::vector<d3fixture::Word> w, int format) {
    w.push_back(d3fixture::F(-999999.0));
    w.resize((w.size() / 512 + 1) * 512, d3fixture::I(0));
    return d3fixture::Bytes(w, format, false);
  };
  auto states = [&](std::initializer_list<float> times) {
    std::vector<d3fixture::Word> w;
    for (float t : times) d3fixture::Append(w, d3fixture::State(m, t));
    return w;
  };
  const float times[] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};
  auto cutWarning = [](int state, const char* name, size_t end, const char* next) {
    return "State " + std::to_string(state) + " in " + name + " is cut short: " + name +
           " ends at byte " + std::to_string(end) +
           ", inside it; the states before it are read, those from " + next + " on are not";
  };
  struct Case {
    const char* what;
    int format;              // 0: 4-byte words, 2: 8-byte words
    const char* cut;         // the member cut
    long long words, bytes;  // where: after so many states and bytes more
    int states;              // the states that open
    const char* next;        // null: no warning
  } cases[] = {
      {"d3plot01 cut inside its second state", 0, "d3plot01", 1, 40, 1, "d3plot02"},
      {"d3plot01 cut inside its last state's element block", 0, "d3plot01", 3, -8, 2, "d3plot02"},
      {"d3plot02 cut inside its first state's coordinates", 0, "d3plot02", 0, 20, 3, "d3plot03"},
      {"d3plot02 cut inside the globals of its third state", 0, "d3plot02", 2, 8, 5, "d3plot03"},
      {"d3plot02 cut inside the time word of its second state", 0, "d3plot02", 1, 2, 4, "d3plot03"},
      {"d3plot02 cut inside its second state, 8-byte words", 2, "d3plot02", 1, 80, 4, "d3plot03"},
      {"d3plot02 cut after its last state: only the marker and padding go", 0, "d3plot02", 3, 0, 8,
       nullptr},
      {"d3plot02 cut inside its padding", 0, "d3plot02", 3, 100, 8, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t unit = c.format >= 2 ? 8 : 4;
    const size_t end = size_t(c.words * (long long)unit * m.StateWords() + c.bytes);
    TempDir dir;
    dir.Write("d3plot", member(d3fixture::Header(m, false), c.format));
    const std::pair<const char*, std::string> members[] = {
        {"d3plot01", member(states({0.5f, 1.5f, 2.5f}), c.format)},
        {"d3plot02", member(states({3.5f, 4.5f, 5.5f}), c.format)},
        {"d3plot03", member(states({6.5f, 7.5f}), c.format)}};
    for (const auto& mb : members) {
      const bool cut = std::string(mb.first) == c.cut;
      dir.Write(mb.first, cut ? mb.second.substr(0, end) : mb.second);
    }
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    if (c.next)
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0,
                                                cutWarning(c.states + 1, c.cut, end, c.next)}));
    else
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    for (int s = 1; s <= 8; ++s) {
      SCOPED_TRACE(s);
      const std::string at = ":" + std::to_string(s);
      const int idst = D3LibIndex(o.lib, "X.N" + at);
      EXPECT_EQ(idst >= 0, s <= c.states);
      EXPECT_EQ(D3LibIndex(o.lib, "S.E" + at) >= 0, s <= c.states);
      if (idst < 0) continue;
      const float t = times[s - 1];
      EXPECT_EQ(D3LibAttFloat(o.lib, idst, "Time"), t);
      const std::vector<float> xyz = D3LibFloats(o.lib, "X.N" + at);
      ASSERT_EQ(xyz.size(), m.coordinates.size());
      for (size_t k = 0; k < xyz.size(); ++k) EXPECT_EQ(xyz[k], m.coordinates[k] + t) << k;
    }
  }
  // The middle member cut at every word: no state is ever shown out of step (each one's
  // coordinates are those of its own time, the times rise); a cut inside a state ends the
  // states there with the warning, a member cut to nothing names itself, and a cut after
  // the last state loses nothing.
  const std::string whole02 = member(states({3.5f, 4.5f, 5.5f}), 0);
  const size_t stateBytes = 4 * size_t(m.StateWords());
  for (size_t cut = 0; cut <= whole02.size(); cut += 4) {
    SCOPED_TRACE(cut);
    TempDir dir;
    dir.Write("d3plot", member(d3fixture::Header(m, false), 0));
    dir.Write("d3plot01", member(states({0.5f, 1.5f, 2.5f}), 0));
    dir.Write("d3plot02", whole02.substr(0, cut));
    dir.Write("d3plot03", member(states({6.5f, 7.5f}), 0));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    ASSERT_EQ(o.Error(), 0);
    int shown = 0;
    float before = -1.0f;
    for (int s = 1; s <= 8; ++s) {
      const std::string x = "X.N:" + std::to_string(s);
      const int idst = D3LibIndex(o.lib, x);
      if (idst < 0) break;
      ++shown;
      const float t = D3LibAttFloat(o.lib, idst, "Time");
      EXPECT_GT(t, before) << s;
      before = t;
      const std::vector<float> xyz = D3LibFloats(o.lib, x);
      ASSERT_EQ(xyz.size(), m.coordinates.size());
      for (size_t k = 0; k < xyz.size(); ++k) ASSERT_EQ(xyz[k], m.coordinates[k] + t) << s;
    }
    EXPECT_LT(D3LibIndex(o.lib, "X.N:" + std::to_string(shown + 1)), 0);
    if (cut == 0) {
      EXPECT_EQ(shown, 3);
      EXPECT_EQ(errors.Last().message,
                "d3plot02 holds no state (it ends at byte 0): the states from state 4 on are "
                "missing");
    } else if (cut < 3 * stateBytes && cut % stateBytes != 0) {
      EXPECT_EQ(shown, 3 + int(cut / stateBytes));
      EXPECT_EQ(errors.Last().message, cutWarning(shown + 1, "d3plot02", cut, "d3plot03"));
    } else if (cut < 3 * stateBytes) {
      // Cut where a state ends: the states after it are read in step, and the member holding
      // fewer states than the one before it is named.
      const int kept = int(cut / stateBytes);
      EXPECT_EQ(shown, 3 + kept + 2);
      EXPECT_EQ(errors.Last().message,
                "d3plot02 ends at byte " + std::to_string(cut) + " after state " +
                    std::to_string(3 + kept) + " without the end marker, holding " +
                    std::to_string(kept) +
                    " states where another member holds 3: it may be cut short, and states "
                    "missing before those of d3plot03");
    } else {
      EXPECT_EQ(shown, 8);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    }
  }
  // The first state member cut where its first state ends: told by the member after it.
  {
    TempDir dir;
    dir.Write("d3plot", member(d3fixture::Header(m, false), 0));
    dir.Write("d3plot01", member(states({0.5f, 1.5f, 2.5f}), 0).substr(0, stateBytes));
    dir.Write("d3plot02", member(states({3.5f, 4.5f, 5.5f}), 0));
    dir.Write("d3plot03", member(states({6.5f, 7.5f}), 0));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    ASSERT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last().message,
              "d3plot01 ends at byte " + std::to_string(stateBytes) +
                  " after state 1 without the end marker, holding 1 states where another member "
                  "holds 3: it may be cut short, and states missing before those of d3plot02");
    EXPECT_EQ(D3LibAttFloat(o.lib, D3LibIndex(o.lib, "X.N:2"), "Time"), 3.5f);
  }
  // Two members after each other cut inside a state: the state cut in the first does not
  // go on in the second (it read the second's first state as its end).
  {
    TempDir dir;
    const size_t end = stateBytes + 40;
    dir.Write("d3plot", member(d3fixture::Header(m, false), 0));
    dir.Write("d3plot01", member(states({0.5f, 1.5f, 2.5f}), 0).substr(0, end));
    dir.Write("d3plot02", member(states({3.5f, 4.5f, 5.5f}), 0).substr(0, 20));
    dir.Write("d3plot03", member(states({6.5f, 7.5f}), 0));
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    ASSERT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last().message, cutWarning(2, "d3plot01", end, "d3plot02"));
    EXPECT_GE(D3LibIndex(o.lib, "X.N:1"), 0);
    EXPECT_LT(D3LibIndex(o.lib, "X.N:2"), 0);
  }
  // The real family with its state member written three times over: whole, its three
  // states open; with the middle copy cut, the first state opens with the file's values.
  const std::string real = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(real)) GTEST_SKIP() << "no real d3plot files in " << real;
  const std::string first = TempDir::Read(real + "/simple_d3plot/d3plot");
  const std::string states01 = TempDir::Read(real + "/simple_d3plot/d3plot01");
  TempDir wholeDir;
  for (const char* name : {"d3plot01", "d3plot02", "d3plot03"}) wholeDir.Write(name, states01);
  wholeDir.Write("d3plot", first);
  ErrorRecorder wholeErrors;
  D3LibOpened whole(wholeDir.File("d3plot"));
  ASSERT_EQ(whole.Error(), 0);
  EXPECT_EQ(wholeErrors.Count(), 0u) << wholeErrors.Last();
  EXPECT_GE(D3LibIndex(whole.lib, "S.E:3"), 0);
  for (const size_t cut : {size_t(1056768), size_t(2111744), size_t(4)}) {
    SCOPED_TRACE(cut);
    TempDir dir;
    dir.Write("d3plot", first);
    dir.Write("d3plot01", states01);
    dir.Write("d3plot02", states01.substr(0, cut));
    dir.Write("d3plot03", states01);
    ErrorRecorder errors;
    D3LibOpened o(dir.File("d3plot"));
    EXPECT_EQ(o.Error(), 0);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_D3DLib_OpenLSTC3D", 0,
                                              cutWarning(2, "d3plot02", cut, "d3plot03")}));
    std::vector<std::string> names;
    for (const std::string& name : D3LibNames(whole.lib))
      if (name.find(":2") == std::string::npos && name.find(":3") == std::string::npos)
        names.push_back(name);
    EXPECT_EQ(D3LibNames(o.lib), names);
    for (const char* name : {"X.N:1", "S.E:1", "E.E:1"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(D3LibInts(o.lib, name), D3LibInts(whole.lib, name));
    }
    EXPECT_LT(D3LibIndex(o.lib, "X.N:2"), 0);
    EXPECT_LT(D3LibIndex(o.lib, "S.E:3"), 0);
  }
}

// A database file, a family member or a side file that is a named pipe is never opened
// (its open would wait for a writer): the base file and the members are refused at once,
// naming the pipe, and a side file counts as absent.
TEST(D3DLib, PipesAreNotOpened)
{
  Model m = D3LibCube();
  std::vector<d3fixture::Word> marked = d3fixture::Header(m, false);
  d3fixture::Append(marked, d3fixture::State(m, 0.5f));
  marked.push_back(d3fixture::F(-999999.0));
  std::vector<d3fixture::Word> cut = d3fixture::Header(m, false);
  d3fixture::Append(cut, d3fixture::State(m, 0.5f));
  cut.resize(cut.size() - 4);
  struct Case {
    const char* what;
    const std::vector<d3fixture::Word>* head;  // null: the base file is the pipe
    const char* pipe;
    int search;  // vdm_D3DLibSetSearch, 0 for none
    int error;
  } cases[] = {
      {"the base file", nullptr, "d3plot", 0, SYS_ERROR_FILE},
      {"a member after the end marker", &marked, "d3plot01", 0, SYS_ERROR_FILE},
      {"a member the last state goes on in", &cut, "d3plot01", 0, SYS_ERROR_FILE},
      {"the side file", &marked, "swforc", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.head) dir.Write("d3plot", d3fixture::Bytes(*c.head, 0, false));
    const std::string pipe = dir.File(c.pipe);
    ASSERT_TRUE(fifotest::MakeFifo(pipe));
    ErrorRecorder errors;
    D3LibOpened o("");
    o.Error();
    if (c.search) vdm_D3DLibSetSearch(o.lib, c.search);
    EXPECT_TRUE(fifotest::ReturnsWithin(std::chrono::seconds(1), {pipe}, [&] {
      vdm_D3DLibOpen(o.lib, 0, dir.File("d3plot").c_str(), 7);
    }));
    EXPECT_EQ(o.Error(), c.error);
    if (c.error) EXPECT_EQ(errors.Last().message, "not a regular file= " + pipe);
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

// The lowest and highest of some values.
struct D3LibRange {
  float low = INFINITY, high = -INFINITY;
  void Add(float v)
  {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

// The words of a real file from a word on (little-endian four-byte reals).
std::vector<float> D3LibFileFloats(const std::string& path, int64_t first, size_t count)
{
  std::vector<float> v(count);
  std::ifstream in(path, std::ios::binary);
  in.seekg(first * 4);
  in.read(reinterpret_cast<char*>(v.data()), std::streamsize(count * 4));
  if (!in) v.clear();
  return v;
}

TEST(D3DLib, RealFamiliesElementResults)
{
  const std::string base = kittest::RealDataFolder("lsdyna_d3plot");
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << "no real d3plot files in " << base;
  {
    // 4,696 shells of three points with stresses, plastic strains, resultants, the
    // thickness block and strains at both surfaces.
    D3LibOpened o(base + "/simple_d3plot/d3plot");
    ASSERT_EQ(o.Error(), 0);
    for (const char* name : {"S.E:1", "E.[EQUIV,PLAST].E:1", "SFM.E:1", "THICKNESS.E:1",
                             "SDV.[SHELL].E:1", "SE.E:1", "E.E:1"})
      EXPECT_GE(D3LibIndex(o.lib, name), 0) << name;
    EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "S.E:1"), "Link.Section"), "ELEM.SECT.E");
    EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "E.E:1"), "Link.Section"), "ELEM.SECT.E:1");
    const std::vector<float> stress = D3LibFloats(o.lib, "S.E:1");
    const std::vector<float> plastic = D3LibFloats(o.lib, "E.[EQUIV,PLAST].E:1");
    const std::vector<float> strain = D3LibFloats(o.lib, "E.E:1");
    const std::vector<float> sfm = D3LibFloats(o.lib, "SFM.E:1");
    const std::vector<float> thick = D3LibFloats(o.lib, "THICKNESS.E:1");
    const std::vector<float> energy = D3LibFloats(o.lib, "SE.E:1");
    ASSERT_EQ(stress.size(), 4696u * 3 * 6);
    ASSERT_EQ(plastic.size(), 4696u * 3);
    ASSERT_EQ(strain.size(), 4696u * 12);
    ASSERT_EQ(sfm.size(), 4696u * 8);
    ASSERT_EQ(thick.size(), 4696u);
    // The state opens d3plot01: time, 13 globals, three nodal vectors, then 102 words a
    // shell (three points of 26, 8 resultants, thickness, two values, 12 strains, energy).
    const int64_t shells = 14 + 9 * 4915;
    for (int e : {0, 1, 2347, 4695}) {
      SCOPED_TRACE(e);
      const std::vector<float> w =
          D3LibFileFloats(base + "/simple_d3plot/d3plot01", shells + 102 * int64_t(e), 102);
      ASSERT_EQ(w.size(), 102u);
      const int order[3] = {1, 0, 2};  // the middle point first
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 6; ++j)
          EXPECT_EQ(stress[size_t(18 * e + 6 * k + j)], w[size_t(26 * order[k] + j)]);
        EXPECT_EQ(plastic[size_t(3 * e + k)], w[size_t(26 * order[k] + 6)]);
      }
      for (int j = 0; j < 12; ++j) EXPECT_EQ(strain[size_t(12 * e + j)], w[size_t(90 + j)]);
      const int resultants[8] = {83, 84, 85, 78, 79, 80, 81, 82};
      for (int j = 0; j < 8; ++j) EXPECT_EQ(sfm[size_t(8 * e + j)], w[size_t(resultants[j])]);
      EXPECT_EQ(thick[size_t(e)], w[86]);
      EXPECT_EQ(energy[size_t(e)], w[101]);
    }
  }
  {
    // One beam of four integration points over two states: the ranges the source
    // repository asserts for the axial and shear stresses, plastic and axial strains.
    D3LibOpened o(base + "/d3plot_beamip/d3plot");
    ASSERT_EQ(o.Error(), 0);
    EXPECT_GE(D3LibIndex(o.lib, "SFM.E:1"), 0);
    D3LibRange axial, shear, plastic, strain;
    for (int s = 1; s <= 2; ++s) {
      const std::string id = ":" + std::to_string(s);
      const std::vector<float> st = D3LibFloats(o.lib, "S.E" + id);
      ASSERT_EQ(st.size(), 24u);  // four points of six values
      for (size_t j = 0; j < 4; ++j) {
        axial.Add(st[6 * j]);
        shear.Add(st[6 * j + 3]);
        shear.Add(st[6 * j + 5]);
      }
      for (float v : D3LibFloats(o.lib, "E.[EQUIV,PLAST].E" + id)) plastic.Add(v);
      const std::vector<float> e = D3LibFloats(o.lib, "E.E" + id);
      ASSERT_EQ(e.size(), 24u);
      for (size_t j = 0; j < 4; ++j) strain.Add(e[6 * j]);
    }
    EXPECT_NEAR(axial.low, -0.007316963, 1e-9);
    EXPECT_EQ(axial.high, 0.0f);
    EXPECT_EQ(shear.low, 0.0f);
    EXPECT_NEAR(shear.high, 0.0056635854, 1e-9);
    EXPECT_EQ(plastic.low, 0.0f);
    EXPECT_NEAR(plastic.high, 0.0056297667, 1e-9);
    EXPECT_NEAR(strain.low, -0.0073745, 1e-7);
    EXPECT_EQ(strain.high, 0.0f);
  }
}

// A fixture value: word w (0-based) of record r of kind K (1 solid, 2 thick shell, 3 beam,
// 4 shell).
float D3LibRec(int kind, int record, int word)
{
  return float(kind * 100000.0 + record * 100 + word);
}

// The mixed cube with three-point shells and thick shells, two-point beams and strains:
// 13 words a solid, 21 + 12 a thick shell, 6 + 2 x 5 a beam and 3 x 7 + 8 + 4 + 12 a shell.
Model D3LibLayeredCube()
{
  Model m = D3LibCube();
  m.nv3d = 13;
  m.nv3dt = 33;
  m.nv1d = 16;
  m.nv2d = 45;
  return m;
}

std::vector<d3fixture::Word> D3LibOneState(const Model& m)
{
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 0.5f));
  return words;
}

TEST(D3DLib, ElementResultsOfEveryClass)
{
  TempDir dir;
  const Model m = D3LibLayeredCube();
  D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(D3LibOneState(m), 0, false)));
  ASSERT_EQ(o.Error(), 0);
  const int three[3] = {1, 0, 2};
  // Kit order: solid, thick shell, beam, two shells; values per element in a row.
  struct Row {
    const char* name;
    std::vector<float> expected;
  };
  std::vector<float> stress, plastic, strain, sfm;
  for (int j = 0; j < 6; ++j) stress.push_back(D3LibRec(1, 0, j));
  plastic.push_back(D3LibRec(1, 0, 6));
  for (int j = 0; j < 6; ++j) strain.push_back(D3LibRec(1, 0, 7 + j));
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 6; ++j) stress.push_back(D3LibRec(2, 0, 7 * three[k] + j));
    plastic.push_back(D3LibRec(2, 0, 7 * three[k] + 6));
  }
  for (int j = 0; j < 12; ++j) strain.push_back(D3LibRec(2, 0, 21 + j));
  for (int p = 0; p < 2; ++p) {
    const float w[5] = {D3LibRec(3, 0, 6 + 5 * p), D3LibRec(3, 0, 7 + 5 * p),
                        D3LibRec(3, 0, 8 + 5 * p), D3LibRec(3, 0, 9 + 5 * p),
                        D3LibRec(3, 0, 10 + 5 * p)};
    stress.insert(stress.end(), {w[0], 0, 0, w[1], 0, w[2]});
    plastic.push_back(w[3]);
    strain.insert(strain.end(), {w[4], 0, 0, 0, 0, 0});
  }
  sfm.assign(16, 0.0f);  // no resultants for the solid and the thick shell
  for (int word : {0, 3, 4, 5, 1, 2}) sfm.push_back(D3LibRec(3, 0, word));
  sfm.insert(sfm.end(), {0, 0});
  std::vector<float> thickness, sdv, energy;
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 6; ++j) stress.push_back(D3LibRec(4, s, 7 * three[k] + j));
      plastic.push_back(D3LibRec(4, s, 7 * three[k] + 6));
    }
    for (int j = 0; j < 12; ++j) strain.push_back(D3LibRec(4, s, 32 + j));
    for (int word : {26, 27, 28, 21, 22, 23, 24, 25}) sfm.push_back(D3LibRec(4, s, word));
    thickness.push_back(D3LibRec(4, s, 29));
    sdv.insert(sdv.end(), {D3LibRec(4, s, 30), D3LibRec(4, s, 31)});
    energy.push_back(D3LibRec(4, s, 44));
  }
  // Only shells have the thickness block: the other classes keep the fill.
  const std::vector<float> none3 = {0, 0, 0};
  thickness.insert(thickness.begin(), none3.begin(), none3.end());
  energy.insert(energy.begin(), none3.begin(), none3.end());
  sdv.insert(sdv.begin(), 6, 0.0f);
  const Row rows[] = {{"S.E:1", stress}, {"E.[EQUIV,PLAST].E:1", plastic}, {"E.E:1", strain},
                      {"SFM.E:1", sfm},  {"THICKNESS.E:1", thickness},     {"SDV.[SHELL].E:1", sdv},
                      {"SE.E:1", energy}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(D3LibFloats(o.lib, r.name), r.expected);
  }
  // The declared order, the section links and the strain type.
  std::vector<std::string> results;
  for (const std::string& n : D3LibNames(o.lib))
    if (n.find(":1") != std::string::npos && n.find(".E:") != std::string::npos &&
        n.rfind("ELEM.", 0) != 0)
      results.push_back(n);
  EXPECT_EQ(results,
            (std::vector<std::string>{"S.E:1", "E.[EQUIV,PLAST].E:1", "SFM.E:1", "THICKNESS.E:1",
                                      "SDV.[SHELL].E:1", "SE.E:1", "E.E:1"}));
  EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "E.[EQUIV,PLAST].E:1"), "Link.Section"),
            "ELEM.SECT.E");
  EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "E.E:1"), "Link.Section"), "ELEM.SECT.E:1");
  EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "E.E:1"), "StrainType"), "Tensor");
  EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "SFM.E:1"), "Link.Section"), "");
  EXPECT_EQ(D3LibAttFloat(o.lib, D3LibIndex(o.lib, "S.E:1"), "Time"), 0.5f);
}

TEST(D3DLib, ElementResultLayouts)
{
  TempDir dir;
  const uint32_t undefined = 0xFFFFFFFFu;
  {
    // Five points: the stresses of the second, third, first, fourth and fifth point.
    Model m = D3LibCube();
    m.thickShells.clear();
    m.maxint = 5;
    m.nv2d = 5 * 7 + 8 + 4;
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(D3LibOneState(m), 0, false)));
    ASSERT_EQ(o.Error(), 0);
    const std::vector<float> s = D3LibFloats(o.lib, "S.E:1");
    // The solid's 6 values, the beam's 6, then each shell's 5 x 6.
    ASSERT_EQ(s.size(), 6u + 6 + 2 * 30);
    const int five[5] = {1, 2, 0, 3, 4};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s[size_t(12 + 6 * k)], D3LibRec(4, 0, 7 * five[k]));
    // A beam without integration points has no stresses: it keeps the fill.
    EXPECT_EQ(std::vector<float>(s.begin() + 6, s.begin() + 12), std::vector<float>(6, 0.0f));
  }
  {
    // A rigid shell (material type 20) has no record: with mode 1 its values are undefined,
    // and the next shell reads the first record.
    Model m = D3LibCube();
    m.ndim = 5;
    m.shells[0][4] = 5;
    m.materialTypes = {1, 1, 1, 1, 20};
    m.numrbe = 1;
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(D3LibOneState(m), 0, false)));
    ASSERT_EQ(o.Error(), 0);
    vdm_D3DLibSetMode(o.lib, 1, 1);
    for (const char* name : {"S.E:1", "THICKNESS.E:1"}) {
      SCOPED_TRACE(name);
      const std::vector<float> v = D3LibFloats(o.lib, name);
      // The stresses: 6 for the solid and the beam, 18 for a thick shell or shell.
      const size_t per = name[0] == 'S' ? 18 : 1, shell = name[0] == 'S' ? 6 + 18 + 6 : 3;
      ASSERT_GE(v.size(), shell + 2 * per);
      for (size_t k = 0; k < per; ++k) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v[shell + k], 4);
        EXPECT_EQ(bits, undefined) << k;
      }
      EXPECT_EQ(v[shell + per], name[0] == 'S' ? D3LibRec(4, 0, 7) : D3LibRec(4, 0, 29));
    }
  }
  {
    // Strains without stresses at points: stresses one per element (the solid's), strains
    // at both surfaces of the shells and the thick shell.
    Model m = D3LibCube();
    m.ioshl[0] = m.ioshl[1] = 999;
    m.nv3d = 13;
    m.nv3dt = 12;
    m.nv2d = 8 + 4 + 12;
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(D3LibOneState(m), 0, false)));
    ASSERT_EQ(o.Error(), 0);
    const std::vector<float> s = D3LibFloats(o.lib, "S.E:1");
    ASSERT_EQ(s.size(), 30u);
    EXPECT_EQ(s[5], D3LibRec(1, 0, 5));
    EXPECT_EQ(std::vector<float>(s.begin() + 6, s.end()), std::vector<float>(24, 0.0f));
    EXPECT_EQ(D3LibAttText(o.lib, D3LibIndex(o.lib, "S.E:1"), "Link.Section"), "");
    std::vector<float> strain;
    for (int j = 0; j < 6; ++j) strain.push_back(D3LibRec(1, 0, 7 + j));
    for (int j = 0; j < 12; ++j) strain.push_back(D3LibRec(2, 0, j));
    strain.insert(strain.end(), 6, 0.0f);  // a beam without integration points
    for (int sh = 0; sh < 2; ++sh)
      for (int j = 0; j < 12; ++j) strain.push_back(D3LibRec(4, sh, 11 + j));
    EXPECT_EQ(D3LibFloats(o.lib, "E.E:1"), strain);
  }
  {
    // Solids with two fluids and fluid masses: density, phase, volume fractions, masses.
    Model m = D3LibCube();
    m.thickShells.clear();
    m.beams.clear();
    m.shells.clear();
    m.nv3d = 13;
    std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
    words[52] = d3fixture::I(-2);
    d3fixture::Append(words, d3fixture::State(m, 0.5f));
    D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(words, 0, false)));
    ASSERT_EQ(o.Error(), 0);
    const struct {
      const char* name;
      int word;
    } fluids[] = {{"DENS.[FLUID].E:1", 7},    {"DOM_FLUID_PHASE.E:1", 10},
                  {"VOF.[Phase=1].E:1", 8},   {"VOF.[Phase=2].E:1", 9},
                  {"MASS.[Phase=1].E:1", 11}, {"MASS.[Phase=2].E:1", 12}};
    for (const auto& f : fluids) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(D3LibFloats(o.lib, f.name), std::vector<float>{D3LibRec(1, 0, f.word)});
    }
    EXPECT_LT(D3LibIndex(o.lib, "SFM.E:1"), 0);
    // More fluids than the 13 words of a solid hold: no fluid datasets.
    words[52] = d3fixture::I(1000000);
    D3LibOpened many(dir.Write("d3plot", d3fixture::Bytes(words, 0, false)));
    ASSERT_EQ(many.Error(), 0);
    EXPECT_LT(D3LibIndex(many.lib, "DENS.[FLUID].E:1"), 0);
    EXPECT_LT(D3LibIndex(many.lib, "VOF.E:1"), 0);
    EXPECT_GE(D3LibIndex(many.lib, "S.E:1"), 0);
  }
}

// The cube with an SPH element of every variable but the mass and an airbag of two
// particles, in one state: the SPH record holds 500 + k at word k, particle i identifier
// 70 + i and values 600 + 100 i + k.
std::vector<d3fixture::Word> D3LibSphAirbagState()
{
  Model m = D3LibCube();
  m.sph = {{3, 1}};
  m.sphSizes = {1, 1, 6, 1, 1, 1, 1, 6, 0};  // no mass
  m.airbagCount = 1;
  m.airbag = {4, 13, 2, 1};  // 13 values a particle, two particle records
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 0.5f));
  // The SPH record: a flag word, then the variables in their order.
  for (int k = 0; k < 19; ++k) words.push_back(d3fixture::F(500 + k));
  // The airbag: its particle count and a real, then two records of 13 values.
  words.push_back(d3fixture::I(2));
  words.push_back(d3fixture::F(0.25));
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 13; ++k)
      words.push_back(k == 0 ? d3fixture::I(70 + i) : d3fixture::F(600 + 100 * i + k));
  return words;
}

// SPH elements and airbag particles in a state, and the two parameter datasets.
TEST(D3DLib, SphParticlesAndParameters)
{
  TempDir dir;
  D3LibOpened o(dir.Write("d3plot", d3fixture::Bytes(D3LibSphAirbagState(), 0, false)));
  ASSERT_EQ(o.Error(), 0);
  // The SPH element stands behind the five others.
  const struct {
    const char* name;
    std::vector<float> last;
  } sph[] = {{"RADIUS.[PARTICLE].E:1", {501}},
             {"PRES.[PARTICLE].E:1", {502}},
             {"DENS.[PARTICLE].E:1", {510}},
             {"NUMBER.[PARTICLE,NEIGHBORS].E:1", {512}},
             {"S.E:1", {503, 504, 505, 506, 507, 508}},
             {"E.[EQUIV,PLAST].E:1", {509}},
             {"SE.E:1", {511}}};
  for (const auto& r : sph) {
    SCOPED_TRACE(r.name);
    const std::vector<float> v = D3LibFloats(o.lib, r.name);
    ASSERT_GE(v.size(), r.last.size());
    EXPECT_EQ(std::vector<float>(v.end() - std::ptrdiff_t(r.last.size()), v.end()), r.last);
  }
  EXPECT_LT(D3LibIndex(o.lib, "MASS.[PARTICLE].E:1"), 0);  // a variable of no values
  // Particles: the values follow the identifier at position 1.
  EXPECT_EQ(D3LibInts(o.lib, "ID.[Gas].PCL:1"), (std::vector<int>{70, 71}));
  EXPECT_EQ(D3LibFloats(o.lib, "MASS.PCL:1"), (std::vector<float>{601, 701}));
  EXPECT_EQ(D3LibFloats(o.lib, "X.PCL:1"), (std::vector<float>{606, 607, 608, 706, 707, 708}));
  EXPECT_EQ(D3LibFloats(o.lib, "V.PCL:1"), (std::vector<float>{609, 610, 611, 709, 710, 711}));

  const std::vector<int> ints = D3LibInts(o.lib, "PARAMETER.INT.T");
  ASSERT_EQ(ints.size(), 200u);
  const std::vector<int> head(ints.begin(), ints.begin() + 14);
  EXPECT_EQ(head, (std::vector<int>{8, 6, 3, 6, 0, 0, 0, 0, 1, 4, 0, 1, 0, 7}));
  // Four characters a value.
  const std::vector<int> words4 = D3LibInts(o.lib, "PARAMETER.HOL.T");
  std::vector<char> hol(4 * words4.size() + 1, 0);
  std::memcpy(hol.data(), words4.data(), 4 * words4.size());
  ASSERT_GE(hol.size(), 112u);
  EXPECT_EQ(std::string(hol.data()), "PLATE TEST");
  EXPECT_EQ(std::string(hol.data() + 80), "LS/DYNA");
  EXPECT_EQ(std::string(hol.data() + 96, 12), "   971.00000");
}

// A data line of "swforc": axial and shear force at columns 13 and 26, the time at 39, the
// element at 88 and the length at 94.
std::string D3LibSwLine(double axial, double shear, double time, int element, double length)
{
  std::string line(106, ' ');
  auto put = [&line](size_t column, const std::string& text) {
    line.replace(column - 1, text.size(), text);
  };
  char text[32];
  std::snprintf(text, sizeof text, "%12.5e", axial);
  put(13, text);
  std::snprintf(text, sizeof text, "%12.5e", shear);
  put(26, text);
  std::snprintf(text, sizeof text, "%12.5e", time);
  put(39, text);
  std::snprintf(text, sizeof text, "%5d", element);
  put(88, text);
  std::snprintf(text, sizeof text, "%12.5e", length);
  put(94, text);
  return line;
}

std::string D3LibJoin(const std::vector<std::string>& lines, const char* end)
{
  std::string text;
  for (const std::string& l : lines) text += l + end;
  return text;
}

// The cube with states at 0.5 and 1.5, its "swforc" and "ncforc" beside it.
std::string D3LibWithForceFiles(const TempDir& dir, const std::string& swforc,
                                const std::string& ncforc)
{
  const Model m = D3LibCube();
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::State(m, 0.5f));
  d3fixture::Append(words, d3fixture::State(m, 1.5f));
  if (!swforc.empty()) dir.Write("swforc", swforc);
  if (!ncforc.empty()) dir.Write("ncforc", ncforc);
  return dir.Write("d3plot", d3fixture::Bytes(words, 0, false));
}

// Spot welds on the beam (element 3) and the first shell (4), two output blocks.
std::vector<std::string> D3LibSwforc()
{
  return {" s p o t   w e l d   a n d   b e a m   f o r c e s",
          "",
          " (ls-dyna)",
          " output at time",
          D3LibSwLine(1.5, 2.5, 0.25, 3, 0.125),
          D3LibSwLine(11.5, 12.5, 0.25, 4, 0.375),
          "",
          " output at time",
          D3LibSwLine(21.5, 22.5, 0.75, 3, 0.625),
          D3LibSwLine(31.5, 32.5, 0.75, 4, 0.875)};
}

TEST(D3DLib, SpotWeldForces)
{
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CRLF" : "LF");
    TempDir dir;
    D3LibOpened o(D3LibWithForceFiles(dir, D3LibJoin(D3LibSwforc(), end), ""));
    ASSERT_EQ(o.Error(), 0);
    EXPECT_EQ(D3LibInts(o.lib, "INDX.ELEM.T:1"), (std::vector<int>{3, 4}));
    EXPECT_EQ(D3LibInts(o.lib, "HIST.STEP.T:1"), (std::vector<int>{1, 2}));
    EXPECT_EQ(D3LibFloats(o.lib, "HIST.TIME.T:1"), (std::vector<float>{0.25f, 0.75f}));
    // Histories: per step the welds' values, read from the file again.
    const struct {
      const char* name;
      std::vector<float> history, step1;
    } rows[] = {{"SF.[AXIAL,WELD].E", {1.5f, 11.5f, 21.5f, 31.5f}, {1.5f, 11.5f}},
                {"SF.[SHEAR,WELD].E", {2.5f, 12.5f, 22.5f, 32.5f}, {2.5f, 12.5f}},
                {"LENGTH.[WELD].E", {0.125f, 0.375f, 0.625f, 0.875f}, {0.125f, 0.375f}}};
    for (const auto& r : rows) {
      SCOPED_TRACE(r.name);
      const std::string history = std::string("HIST.") + r.name;
      const int idst = D3LibIndex(o.lib, history);
      ASSERT_GE(idst, 0);
      EXPECT_EQ(D3LibFloats(o.lib, history), r.history);
      EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Index"), "INDX.ELEM.T:1");
      EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Step"), "HIST.STEP.T:1");
      EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Time"), "HIST.TIME.T:1");
      EXPECT_EQ(D3LibAttText(o.lib, idst, "DataSource"), "swforc");
      // One step dataset fewer than there are steps.
      const std::string step = std::string(r.name) + ":1";
      EXPECT_EQ(D3LibFloats(o.lib, step), r.step1);
      EXPECT_EQ(D3LibAttFloat(o.lib, D3LibIndex(o.lib, step), "Time"), 0.25f);
      EXPECT_LT(D3LibIndex(o.lib, std::string(r.name) + ":2"), 0);
    }
  }
  // Files that give no datasets: a first block without data lines, a weld that is no
  // element of the mesh, and a file of its three header lines only.
  std::vector<std::string> empty = D3LibSwforc();
  empty.insert(empty.begin() + 4, "");
  std::vector<std::string> unknown = D3LibSwforc();
  unknown[5] = D3LibSwLine(11.5, 12.5, 0.25, 99, 0.375);
  const std::vector<std::string> all = D3LibSwforc();
  const std::vector<std::string> header(all.begin(), all.begin() + 3);
  const std::vector<std::string>* files[] = {&empty, &unknown, &header};
  for (const std::vector<std::string>* lines : files) {
    TempDir dir;
    D3LibOpened o(D3LibWithForceFiles(dir, D3LibJoin(*lines, "\n"), ""));
    ASSERT_EQ(o.Error(), 0);
    EXPECT_LT(D3LibIndex(o.lib, "HIST.SF.[AXIAL,WELD].E"), 0);
    EXPECT_LT(D3LibIndex(o.lib, "INDX.ELEM.T:1"), 0);
    EXPECT_GE(D3LibIndex(o.lib, "X.N:2"), 0);
  }
}

TEST(D3DLib, NodalContactForces)
{
  TempDir dir;
  const std::vector<std::string> block = {
      "",
      "   node     x-force      y-force      z-force     pressure",
      "       1  1.0e+00  2.0e+00  3.0e+00  4.0e+00",
      "          coordinates",
      "       7  5.0e+00  6.0e+00  7.0e+00  8.0e+00",
      "          coordinates",
      "       9  9.0e+00  9.0e+00  9.0e+00  9.0e+00",  // no node of the mesh
      "          coordinates"};
  std::vector<std::string> lines = {" n o d a l   c o n t a c t   f o r c e s", ""};
  for (const char* time : {"5.00000E-01", "5.00000E-01", "1.50000E+00"}) {
    lines.push_back(std::string(" forces (t=  ") + time + ")   for interface   1");
    lines.insert(lines.end(), block.begin(), block.end());
  }
  D3LibOpened o(D3LibWithForceFiles(dir, "", D3LibJoin(lines, "\n")));
  ASSERT_EQ(o.Error(), 0);
  // Node 9 is not in the mesh: two nodes, each with its four values.
  EXPECT_EQ(D3LibInts(o.lib, "INDX.NODE.T:1"), (std::vector<int>{1, 7}));
  // Two blocks at the first state's time are its sub-steps 0 and 1 (a zero id is left out
  // of the name); the third block is the second state's.
  const struct {
    const char* suffix;
    float time;
  } blocks[] = {{":1", 0.5f}, {":1:1", 0.5f}, {":2", 1.5f}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.suffix);
    const std::string force = std::string("FORCE.[CONTACT].N") + b.suffix;
    const std::string pres = std::string("PRES.[CONTACT].N") + b.suffix;
    EXPECT_EQ(D3LibFloats(o.lib, force), (std::vector<float>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(D3LibFloats(o.lib, pres), (std::vector<float>{4, 8}));
    const int idst = D3LibIndex(o.lib, force);
    EXPECT_EQ(D3LibAttFloat(o.lib, idst, "Time"), b.time);
    EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Index"), "INDX.NODE.T:1");
    EXPECT_EQ(D3LibAttText(o.lib, idst, "DataSource"), "ncforc");
  }
  EXPECT_LT(D3LibIndex(o.lib, "FORCE.[CONTACT].N:2:1"), 0);
  // A first block without a node of the mesh gives no datasets.
  TempDir other;
  D3LibOpened none(D3LibWithForceFiles(
      other, "", " forces (t=  5.00000E-01)\n\n\n       99  1.0 2.0 3.0 4.0\n\n"));
  ASSERT_EQ(none.Error(), 0);
  EXPECT_LT(D3LibIndex(none.lib, "INDX.NODE.T:1"), 0);
  EXPECT_LT(D3LibIndex(none.lib, "FORCE.[CONTACT].N:1"), 0);
}

// Seeds of states for the fuzz target: every element class with points and strains, five
// shell points with a rigid shell, SPH elements and particles.
// A time-history database of the layered cube: nodes 1-3 and 8, the solid, the thick shell
// as a wedge, the shells in the order 2, 1, the beam; IT 12 (heat flux and the extra word)
// with velocities and accelerations, strains in the shell records.
Model D3LibHistoryCube()
{
  Model m = D3LibLayeredCube();
  m.it = 12;
  m.iv = m.ia = 1;
  m.thickShells[0] = {1, 2, 3, 4, 5, 5, 7, 7, 2};
  m.historyRanges[0] = {{1, 3}, {8, 8}};
  m.historyRanges[1] = {{1, 1}};
  m.historyRanges[2] = {{1, 1}};
  m.historyRanges[3] = {{2, 2}, {1, 1}};
  m.historyRanges[4] = {{1, 1}};
  return m;
}

// Two states, the second in the next member.
std::string D3LibWriteHistory(const TempDir& dir, const Model& m, int format = 0)
{
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  d3fixture::Append(words, d3fixture::HistoryState(m, 0.5f));
  words.push_back(d3fixture::F(-999999.0));
  dir.Write("d3thdt01", d3fixture::Bytes(d3fixture::HistoryState(m, 1.5f), format, false));
  return dir.Write("d3thdt", d3fixture::Bytes(words, format, false));
}

TEST(D3DLib, TimeHistoryDatasets)
{
  TempDir dir;
  const Model m = D3LibHistoryCube();
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    D3LibOpened o(D3LibWriteHistory(dir, m, format), 32);
    ASSERT_EQ(o.Error(), 0);
    EXPECT_EQ(D3LibInts(o.lib, "HIST.STEP.T:1"), (std::vector<int>{1, 2}));
    EXPECT_EQ(D3LibFloats(o.lib, "HIST.TIME.T:1"), (std::vector<float>{0.5f, 1.5f}));
    const float times[2] = {0.5f, 1.5f};
    // Nodes in the ranges' order; per node its values step after step.
    const std::vector<int> nodes = {1, 2, 3, 8};
    const struct {
      const char* name;
      int values;
      std::function<float(int j, int node, int c, float t)> value;
    } nodal[] = {
        {"HIST.X.N", 3,
         [&](int, int n, int c, float t) { return m.coordinates[size_t(3 * (n - 1) + c)] + t; }},
        {"HIST.TEMP.N", 1, [](int j, int, int, float) { return float(50000 + 100 * j); }},
        {"HIST.V.N", 3, [](int j, int, int c, float) { return float(30000 + 100 * j + c); }},
        {"HIST.A.N", 3, [](int j, int, int c, float) { return float(40000 + 100 * j + c); }},
    };
    for (const auto& q : nodal) {
      SCOPED_TRACE(q.name);
      const int idst = D3LibIndex(o.lib, q.name);
      ASSERT_GE(idst, 0);
      const std::string index = D3LibAttText(o.lib, idst, "Link.Index");
      EXPECT_EQ(D3LibInts(o.lib, index), nodes);
      EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Step"), "HIST.STEP.T:1");
      EXPECT_EQ(D3LibAttText(o.lib, idst, "Link.Time"), "HIST.TIME.T:1");
      EXPECT_EQ(D3LibAttText(o.lib, idst, "DataSource"), "d3thdt");
      const std::vector<float> v = D3LibFloats(o.lib, q.name);
      ASSERT_EQ(v.size(), size_t(2 * q.values * 4));
      for (int j = 0; j < 4; ++j)
        for (int s = 0; s < 2; ++s)
          for (int c = 0; c < q.values; ++c)
            EXPECT_EQ(v[size_t((j * 2 + s) * q.values + c)],
                      q.value(j, nodes[size_t(j)], c, times[s]))
                << j << " " << s << " " << c;
    }
    // The elements' nodes in the kit's order (the wedge's differs from the record's).
    vis_Connect* connect = nullptr;
    vdm_D3DLibGetConnect(o.lib, &connect);
    const std::vector<int> withnodes = {1, 2, 5, 4};
    for (const char* name : {"HIST.X.EL", "HIST.V.EL"}) {
      SCOPED_TRACE(name);
      const int idst = D3LibIndex(o.lib, name);
      ASSERT_GE(idst, 0);
      EXPECT_EQ(D3LibInts(o.lib, D3LibAttText(o.lib, idst, "Link.Index")), withnodes);
      const std::vector<float> v = D3LibFloats(o.lib, name);
      ASSERT_EQ(v.size(), size_t(2 * 3 * (8 + 6 + 4 + 4)));
      size_t at = 0;
      for (int e : withnodes) {
        int num = 0, kn[32];
        vis_ConnectElemNode(connect, e, &num, kn);
        for (int s = 0; s < 2; ++s)
          for (int k = 0; k < num; ++k)
            for (int c = 0; c < 3; ++c, ++at)
              EXPECT_EQ(v[at], name[5] == 'X'
                                   ? m.coordinates[size_t(3 * (kn[k] - 1) + c)] + times[s]
                                   : float(30000 + 3 * (kn[k] - 1) + c))
                  << e << " " << s << " " << k;
      }
      EXPECT_EQ(at, v.size());
    }
    // Element values: per listed element its record's words (class K, element e, word w:
    // K * 100000 + e * 100 + w + time) where the layout puts them.
    auto word = [](int kind, int e, int w, float t) {
      return float(kind * 100000 + e * 100 + w) + t;
    };
    // Layer 1 the first surface's values, layer 2 the next: the thick shell (kit 2) and the
    // shells (kit 4 and 5) by the word where the quantity starts in their records.
    auto layered = [&](int thick, int shell) {
      return [&word, thick, shell](int e, int c, float t) {
        return e == 2 ? word(2, 0, thick + c, t) : word(4, e - 4, shell + c, t);
      };
    };
    const std::vector<int> layers = {2, 5, 4};
    const struct {
      const char* name;
      std::vector<int> elements;  // kit numbers
      int values;
      std::function<float(int e, int c, float t)> value;
    } rows[] = {
        {"HIST.S.E", {1}, 6, [&](int, int c, float t) { return word(1, 0, c, t); }},
        {"HIST.E.[EQUIV,PLAST].E", {1}, 1, [&](int, int, float t) { return word(1, 0, 6, t); }},
        {"HIST.E.E", {1}, 6, [&](int, int c, float t) { return word(1, 0, 7 + c, t); }},
        {"HIST.S.[Section=1].E", layers, 6, layered(0, 0)},
        {"HIST.S.[Section=2].E", layers, 6, layered(7, 7)},
        {"HIST.E.[EQUIV,PLAST,Section=1].E", layers, 1, layered(6, 6)},
        {"HIST.E.[EQUIV,PLAST,Section=2].E", layers, 1, layered(13, 13)},
        {"HIST.E.[Section=1].E", layers, 6, layered(21, 32)},
        {"HIST.E.[Section=2].E", layers, 6, layered(27, 38)},
        {"HIST.SFM.E",
         {5, 4, 3},
         8,
         [&](int e, int c, float t) {
           static const int kShell[8] = {26, 27, 28, 21, 22, 23, 24, 25};
           static const int kBeam[8] = {0, 3, 4, 5, 1, 2, -1, -1};
           if (e == 3) return kBeam[c] < 0 ? 0.0f : word(3, 0, kBeam[c], t);
           return word(4, e - 4, kShell[c], t);
         }},
        {"HIST.THICKNESS.E", {5, 4}, 1, [&](int e, int, float t) { return word(4, e - 4, 29, t); }},
        {"HIST.SE.E", {5, 4}, 1, [&](int e, int, float t) { return word(4, e - 4, 44, t); }},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.name);
      const int idst = D3LibIndex(o.lib, r.name);
      ASSERT_GE(idst, 0);
      EXPECT_EQ(D3LibInts(o.lib, D3LibAttText(o.lib, idst, "Link.Index")), r.elements);
      const std::vector<float> v = D3LibFloats(o.lib, r.name);
      ASSERT_EQ(v.size(), r.elements.size() * 2 * size_t(r.values));
      for (size_t k = 0; k < r.elements.size(); ++k)
        for (int s = 0; s < 2; ++s)
          for (int c = 0; c < r.values; ++c)
            EXPECT_EQ(v[(k * 2 + size_t(s)) * size_t(r.values) + size_t(c)],
                      r.value(r.elements[k], c, times[s]))
                << k << " " << s << " " << c;
    }
  }
}

// A shell's layers read from its records alone: control words claiming far more points
// through the thickness than the records hold give the same layer values (the points the
// records hold), not a buffer for every point claimed.
TEST(D3DLib, TimeHistoryLayersOfMorePointsThanTheRecordsHold)
{
  TempDir dir;
  Model m = D3LibHistoryCube();
  m.maxint = 2000000000;
  D3LibOpened o(D3LibWriteHistory(dir, m), 32);
  ASSERT_EQ(o.Error(), 0);
  for (const char* name : {"HIST.S.[Section=1].E", "HIST.S.[Section=2].E"}) {
    SCOPED_TRACE(name);
    const int first = name[16] == '1' ? 0 : 7;  // the surface's first word in the records
    const std::vector<float> v = D3LibFloats(o.lib, name);
    ASSERT_EQ(v.size(), size_t(3 * 2 * 6));
    // The shells (kit 5 and 4) after the thick shell, step 0.5 then 1.5.
    for (int k = 1; k < 3; ++k)
      for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 6; ++c)
          EXPECT_EQ(v[size_t((k * 2 + s) * 6 + c)],
                    float(400000 + (2 - k) * 100 + first + c) + (s ? 1.5f : 0.5f))
              << k << " " << s << " " << c;
  }
}

// The histories load through the library manager as the kit's history objects: per step
// the values of each node, each element's nodes and each element.
TEST(D3DLib, TimeHistoriesLoadAsHistories)
{
  TempDir dir;
  const Model m = D3LibHistoryCube();
  D3LibOpened o(D3LibWriteHistory(dir, m), 32);
  ASSERT_EQ(o.Error(), 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_D3DLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Connect* connect = nullptr;
  vdm_D3DLibGetConnect(o.lib, &connect);
  vis_GridFun* gridfun = vis_GridFunBegin();
  vis_ConnectGridFun(connect, gridfun);
  vis_RProp* request = vis_RPropBegin();
  const float times[2] = {0.5f, 1.5f};
  struct Row {
    const char* name;
    int parent, child;
    std::vector<int> entities;
    std::function<std::vector<float>(int entity, float t)> value;
  };
  const Row rows[] = {
      {"HIST.A.N",
       1,
       0,
       {1, 2, 3, 8},
       [](int n, float) {
         const int j = n == 8 ? 3 : n - 1;
         return std::vector<float>{float(40000 + 100 * j), float(40001 + 100 * j),
                                   float(40002 + 100 * j)};
       }},
      {"HIST.X.EL",
       4,
       1,
       {1, 2, 5, 4},
       [&](int e, float t) {
         int num = 0, kn[32];
         vis_ConnectElemNode(connect, e, &num, kn);
         std::vector<float> v;
         for (int k = 0; k < num; ++k)
           for (int c = 0; c < 3; ++c) v.push_back(m.coordinates[size_t(3 * (kn[k] - 1) + c)] + t);
         return v;
       }},
      {"HIST.THICKNESS.E",
       4,
       0,
       {5, 4},
       [](int e, float t) { return std::vector<float>{float(400000 + (e - 4) * 100 + 29) + t}; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    vis_History* h = vis_HistoryBegin();
    vis_HistorySetObject(h, 2070, gridfun);
    vis_RPropDef(request, r.parent, r.child);
    vis_RPropSetDatasetName(request, r.name);
    vdm_LManLoadHistory(lman, h, request);
    ASSERT_EQ(vdm_LManError(lman), 0);
    for (int step = 1; step <= 2; ++step) {
      double t = 0;
      vis_HistoryIndepdv(h, step, &t);
      EXPECT_EQ(float(t), times[step - 1]);
      for (int e : r.entities) {
        const std::vector<float> want = r.value(e, times[step - 1]);
        std::vector<float> got(want.size() + 4, -1.0f);
        vis_HistoryData(h, step, 1, &e, got.data());
        got.resize(want.size());
        EXPECT_EQ(got, want) << step << " " << e;
      }
    }
    vis_HistoryEnd(h);
  }
  vis_RPropEnd(request);
  vis_GridFunEnd(gridfun);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

TEST(D3DLib, TimeHistoryEdgeCases)
{
  TempDir dir;
  const Model m = D3LibHistoryCube();
  const std::vector<d3fixture::Word> head = d3fixture::Header(m, false);
  const std::vector<d3fixture::Word> state = d3fixture::HistoryState(m, 0.5f);
  struct Case {
    const char* what;
    std::vector<std::vector<d3fixture::Word>> tail;  // after the header
    int code;
    const char* message;
    std::vector<float> times;  // of the states kept; none: no history datasets
  };
  const Case cases[] = {
      {"no states", {{d3fixture::F(-999999.0)}}, 0, "", {}},
      {"a state cut short",
       {state, std::vector<d3fixture::Word>(state.begin(), state.end() - 1)},
       0,
       "",
       {0.5f}},
      {"an integer time word",
       {state, {d3fixture::I(7)}},
       12,
       "Time word: state 2 in d3thdt",
       {0.5f}},
      {"globals cut short", {state, {d3fixture::F(1.5)}}, 12, "Global variables", {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<d3fixture::Word> words = head;
    for (const auto& t : c.tail) d3fixture::Append(words, t);
    ErrorRecorder errors;
    D3LibOpened o(dir.Write("d3thdt", d3fixture::Bytes(words, 0, false)), 32);
    EXPECT_EQ(o.Error(), c.code);
    if (c.code) EXPECT_EQ(errors.Last().message.rfind(c.message, 0), 0u) << errors.Last().message;
    EXPECT_EQ(D3LibFloats(o.lib, "HIST.TIME.T:1"), c.times);
    EXPECT_EQ(D3LibIndex(o.lib, "HIST.X.N") >= 0, !c.times.empty());
    EXPECT_EQ(D3LibIndex(o.lib, "INDX.NODE.T:1") >= 0, !c.times.empty());
  }

  // Ranges are kept within the entities there are: nodes 7 to 100 are 7 and 8, a range
  // whose end is before its start names none, solids beyond the one there is none.
  Model wide = m;
  wide.historyRanges[0] = {{7, 100}, {5, 4}, {0, 1}};
  wide.historyRanges[1] = {{2, 9}};
  wide.historyRanges[4] = {};  // no thick shell: the layered list is the shells' list
  std::vector<d3fixture::Word> words = d3fixture::Header(wide, false);
  Model written = wide;  // the state holds the entities the library lists
  written.historyRanges[0] = {{7, 8}, {1, 1}};
  written.historyRanges[1] = {};
  d3fixture::Append(words, d3fixture::HistoryState(written, 0.5f));
  D3LibOpened clamped(dir.Write("d3thdt", d3fixture::Bytes(words, 0, false)), 32);
  ASSERT_EQ(clamped.Error(), 0);
  EXPECT_EQ(D3LibInts(clamped.lib,
                      D3LibAttText(clamped.lib, D3LibIndex(clamped.lib, "HIST.X.N"), "Link.Index")),
            (std::vector<int>{7, 8, 1}));
  EXPECT_EQ(D3LibFloats(clamped.lib, "HIST.A.N"),
            (std::vector<float>{40000, 40001, 40002, 40100, 40101, 40102, 40200, 40201, 40202}));
  EXPECT_LT(D3LibIndex(clamped.lib, "HIST.S.E"), 0);  // no solid listed
  // An equal list is named once.
  const std::string shells =
      D3LibAttText(clamped.lib, D3LibIndex(clamped.lib, "HIST.S.[Section=1].E"), "Link.Index");
  EXPECT_EQ(D3LibInts(clamped.lib, shells), (std::vector<int>{5, 4}));
  EXPECT_EQ(D3LibAttText(clamped.lib, D3LibIndex(clamped.lib, "HIST.THICKNESS.E"), "Link.Index"),
            shells);
  EXPECT_EQ(D3LibFloats(clamped.lib, "HIST.THICKNESS.E"),
            (std::vector<float>{400129.5f, 400029.5f}));

  // A ten-node solid: the record's eighth node stands ninth in the kit, the two nodes
  // the record lacks keep the fill.
  Model tens = m;
  tens.solids = {{1, 2, 3, 4, 5, 6, 7, 8, 1}};
  tens.tenNode = {{3, 5}};
  tens.historyRanges[4] = tens.historyRanges[3] = {};
  std::vector<d3fixture::Word> tenwords = d3fixture::Header(tens, false);
  d3fixture::Append(tenwords, d3fixture::HistoryState(tens, 0.5f));
  D3LibOpened ten(dir.Write("d3thdt", d3fixture::Bytes(tenwords, 0, false)), 32);
  ASSERT_EQ(ten.Error(), 0);
  const std::vector<float> x = D3LibFloats(ten.lib, "HIST.X.EL");
  ASSERT_EQ(x.size(), 30u);
  const int record[10] = {1, 2, 3, 4, 5, 6, 7, 0, 8, 0};
  for (int k = 0; k < 10; ++k)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(x[size_t(3 * k + c)],
                record[k] ? m.coordinates[size_t(3 * (record[k] - 1) + c)] + 0.5f : 0.0f)
          << k;

  // A member cut after the Open: the read says so.
  D3LibOpened o(D3LibWriteHistory(dir, m), 32);
  ASSERT_EQ(o.Error(), 0);
  std::filesystem::resize_file(dir.File("d3thdt01"), 40);
  for (const char* name : {"HIST.X.N", "HIST.X.EL", "HIST.SFM.E"}) {
    SCOPED_TRACE(name);
    ErrorRecorder errors;
    D3LibFloats(o.lib, name);
    EXPECT_EQ(o.Error(), 12);
    EXPECT_EQ(errors.Last().message, "Read dataset");
  }

  // Cut at every length: a clear code, and every dataset declared reads without a fault.
  const std::string whole = d3fixture::Bytes(head, 0, false) + d3fixture::Bytes(state, 0, false);
  for (size_t len = 0; len <= whole.size(); len += 4) {
    SCOPED_TRACE(len);
    ErrorRecorder errors;
    std::remove(dir.File("d3thdt01").c_str());
    D3LibOpened cut(dir.Write("d3thdt", whole.substr(0, len)), 32);
    const int code = cut.Error();
    EXPECT_TRUE(code == 0 || code == 12 || code == 6 || code == 8) << code;
    int count = 0;
    vdm_D3DLibGetNumDatasets(cut.lib, &count);
    for (int i = 0; i < count; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0, bytes = 0;
      vdm_D3DLibInqDataset(cut.lib, i, name, &lrec, &nrow, &ncol, &type);
      vsy_DataTypeSize(type, &bytes);
      std::vector<unsigned char> buffer(size_t(lrec) * size_t(bytes > 0 ? bytes : 1));
      vdm_D3DLibReadDataset(cut.lib, i, buffer.data());
    }
    if (len == whole.size()) EXPECT_GE(D3LibIndex(cut.lib, "HIST.SFM.E"), 0);
  }
}

TEST(D3DLib, StateFuzzSeedsFromTheWriter)
{
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_d3dlib/";
  std::filesystem::create_directories(corpus);
  int seed = 0;
  auto put = [&](const std::vector<d3fixture::Word>& words, unsigned char settings) {
    const std::string input =
        std::string("\xff\xff", 2) + char(settings) + d3fixture::Bytes(words, 0, false);
    std::ofstream(corpus + "state" + std::to_string(seed++), std::ios::binary) << input;
  };
  put(D3LibOneState(D3LibLayeredCube()), 0);
  Model five = D3LibCube();
  five.ndim = 5;
  five.maxint = 5;
  five.nv2d = 5 * 7 + 8 + 4;
  five.shells[0][4] = 5;
  five.materialTypes = {1, 1, 1, 1, 20};
  five.numrbe = 1;
  put(D3LibOneState(five), 4);
  put(D3LibSphAirbagState(), 0);
  // The force files after the database: the first byte puts the first cut just behind
  // the database's bytes (the text padded to fit), the second leaves the member empty.
  const std::string base = d3fixture::Bytes(D3LibOneState(D3LibLayeredCube()), 0, false);
  std::string text = D3LibJoin(D3LibSwforc(), "\r\n") + " forces (t=  5.00000E-01)\n\n\n" +
                     "       1  1.0e+00  2.0e+00  3.0e+00  4.0e+00\n\n";
  const size_t b = base.size();
  const int first = int(255 * b / (b + text.size()));
  while ((b + text.size()) * size_t(first) / 255 < b) text += "\n";
  ASSERT_EQ((b + text.size()) * size_t(first) / 255, b);
  std::ofstream(corpus + "state" + std::to_string(seed++), std::ios::binary)
      << char(first) << '\0' << char(8) << base << text;
  {
    // A time-history database (settings 2) with one state.
    const Model th = D3LibHistoryCube();
    std::vector<d3fixture::Word> words = d3fixture::Header(th, false);
    d3fixture::Append(words, d3fixture::HistoryState(th, 0.5f));
    put(words, 2);
  }
}
