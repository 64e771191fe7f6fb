// Writing CGNS files: kit models built here written with WriteModel and read back with the
// CGNS library directly (base, zone sizes, sections) and with this library (nodes,
// coordinates, element node lists); result states written with WriteState and read back
// as this library's datasets at the same entities; the refusals.
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CgnsOpened.h"
#include "FileSizeLimitSupport.h"
#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;
using Reader = cgnsfix::CgOpened;

struct KitElem {
  int shape, maxi, maxj, maxk;
  std::vector<int> nodes;
  int part = 0;
  int boundary = 0;
  int code = 0;  // boundary-feature code
};

// A kit model of the given nodes and elements, with its grid function.
struct CgnsKitModel {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  vis_Units* units = nullptr;
  CgnsKitModel(const std::vector<std::array<double, 3>>& xyz, const std::vector<KitElem>& elems,
               const std::vector<std::pair<int, std::string>>& names = {})
  {
    vis_ConnectDef(c, int(xyz.size()), int(elems.size()));
    for (size_t n = 0; n < xyz.size(); ++n) vis_ConnectSetCoordsdv(c, int(n + 1), xyz[n].data());
    for (size_t e = 0; e < elems.size(); ++e) {
      const KitElem& x = elems[e];
      // A polygon or polyhedron is sized by its closed list.
      const bool poly = x.shape == 8 || x.shape == 9;
      vis_ConnectSetTopology(c, int(e + 1), x.shape, poly ? int(x.nodes.size()) : x.maxi, x.maxj,
                             x.maxk);
      vis_ConnectSetElemNode(c, int(e + 1), x.nodes.data());
      vis_ConnectSetElemAssoc(c, 3, int(e + 1), x.part);
      vis_ConnectSetElemAssoc(c, 0, int(e + 1), x.boundary ? 14 : 1);
      if (x.code) vis_ConnectSetElemAssoc(c, 12, int(e + 1), x.code);
    }
    for (const auto& n : names) vis_ConnectSetPartName(c, n.first, n.second.c_str());
    vis_ConnectGridFun(c, gf);
    vis_ModelSetObject(m, 2080, c);
  }
  ~CgnsKitModel()
  {
    vis_ModelEnd(m);
    vis_GridFunEnd(gf);
    vis_ConnectEnd(c);
    if (units) vis_UnitsEnd(units);
  }
  std::vector<int> Nodes(int e)
  {
    int n = 0;
    std::vector<int> v(512);
    vis_ConnectElemNode(c, e, &n, v.data());
    v.resize(size_t(n));
    return v;
  }
};

// An element as compared after a round trip: shape and node list.
using ElemKey = std::pair<int, std::vector<int>>;

std::vector<ElemKey> ElemKeys(vis_Connect* c)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  std::vector<ElemKey> keys;
  for (int e = 1; e <= n; ++e) {
    int s = 0, a = 0, b = 0, d = 0, num = 0;
    vis_ConnectTopology(c, e, &s, &a, &b, &d);
    std::vector<int> v(512);
    vis_ConnectElemNode(c, e, &num, v.data());
    v.resize(size_t(num));
    if (s == 8 || s == 9) {
      // Faces in any order, each from its smallest node on, its direction kept.
      std::vector<std::vector<int>> faces;
      for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && v[j] != v[i]) ++j;
        std::vector<int> f(v.begin() + std::ptrdiff_t(i), v.begin() + std::ptrdiff_t(j));
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
        faces.push_back(f);
        i = j + 1;
      }
      std::sort(faces.begin(), faces.end());
      v.clear();
      for (auto& f : faces) {
        v.insert(v.end(), f.begin(), f.end());
        v.push_back(f.front());
      }
    }
    keys.emplace_back(s, v);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A library opened for writing on path.
struct Writer {
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  Writer(const std::string& path, int fileType = 2, int flags = 0x10)
  {
    vdm_CGNSVLibSetFlags(lib, flags);
    vdm_CGNSVLibSetWriteFileType(lib, fileType);
    vdm_CGNSVLibSetStatus(lib, 2);
    vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  }
  ~Writer()
  {
    vdm_CGNSVLibClose(lib);
    vdm_CGNSVLibError(lib);
    vdm_CGNSVLibEnd(lib);
  }
};

struct SectionInfo {
  std::string name;
  int type;
  int64_t start, end;
  int nbndry;
  bool operator==(const SectionInfo& o) const
  {
    return name == o.name && type == o.type && start == o.start && end == o.end &&
           nbndry == o.nbndry;
  }
};

std::ostream& operator<<(std::ostream& os, const SectionInfo& s)
{
  return os << s.name << " " << s.type << " " << s.start << ".." << s.end << " nb" << s.nbndry;
}

// What the CGNS library itself reads of a written file.
struct RawFile {
  int cellDim = -1, physDim = -1;
  int64_t sizes[3] = {-1, -1, -1};
  std::vector<SectionInfo> sections;
  int axisym = 0;
  explicit RawFile(const std::string& path)
  {
    int fn = 0;
    if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return;
    char name[33] = {0};
    cg_base_read(fn, 1, name, &cellDim, &physDim);
    cgsize_t sz[9] = {0};
    cg_zone_read(fn, 1, 1, name, sz);
    for (int i = 0; i < 3; ++i) sizes[i] = sz[i];
    int ns = 0;
    cg_nsections(fn, 1, 1, &ns);
    for (int s = 1; s <= ns; ++s) {
      CGNS_ENUMT(ElementType_t) type;
      cgsize_t start = 0, end = 0;
      int nb = 0, parent = 0;
      cg_section_read(fn, 1, 1, s, name, &type, &start, &end, &nb, &parent);
      sections.push_back({name, int(type), start, end, nb});
    }
    float ref[2], axis[2];
    axisym = cg_axisym_read(fn, 1, ref, axis) == CG_OK;
    cg_close(fn);
  }
};

const std::vector<std::array<double, 3>> kTwoCubes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                                      {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};

struct ModelCase {
  const char* what;
  std::vector<std::array<double, 3>> xyz;
  std::vector<KitElem> elems;
  std::vector<std::pair<int, std::string>> names;
  int cellDim, physDim;
  int64_t cells;
  std::vector<SectionInfo> sections;
  // Kit elements the reader folds into the cells (a polygon that is a polyhedron's face).
  std::vector<ElemKey> folded = {};
};

// Every model is written as ADF and as HDF5, read back by the CGNS library and by this
// library; elements compare by shape and node list (boundary elements move to the front
// of their section).
TEST(CGNSVLibWrite, ModelsReadBackAsWritten)
{
  const std::vector<int> hex1 = {1, 2, 3, 4, 5, 6, 7, 8}, hex2 = {5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<ModelCase> cases = {
      {"hexahedra with boundary quadrilaterals in their part",
       kTwoCubes,
       {{7, 0, 0, 0, hex1, 1},
        {3, 0, 0, 0, {1, 4, 3, 2, 1}, 1, 1},
        {7, 0, 0, 0, hex2, 1},
        {3, 0, 0, 0, {9, 10, 11, 12, 9}, 1, 1}},
       {{1, "wall/body"}},
       3,
       3,
       2,
       {{"wall.body", 20, 1, 4, 2}}},
      {"parts without names and part 0, linear orders (2, 0, 0), a point",
       kTwoCubes,
       {{4, 2, 0, 0, {1, 2, 4, 5}, 0},
        {2, 0, 0, 0, {1, 2, 3}, 7},
        {0, 1, 0, 0, {12}, 0},
        {1, 2, 0, 0, {9, 10}, 7},
        {5, 0, 0, 0, {5, 6, 7, 8, 9}, 3}},
       {},
       3,
       3,
       2,
       {{"section-1", 20, 1, 2, 0}, {"partid-3", 20, 3, 3, 0}, {"partid-7", 20, 4, 5, 0}}},
      {"quadratic elements", {}, {}, {}, 3, 3, 0, {}},
      {"polygons of part 0 apart from the standard elements",
       kTwoCubes,
       {{3, 0, 0, 0, {1, 2, 3, 4}, 0},
        {8, 0, 0, 0, {5, 6, 7, 8, 9, 5}, 0},
        {8, 0, 0, 0, {9, 10, 11, 9}, 2}},
       {{2, "skin"}},
       2,
       3,
       3,
       {{"section-1", 20, 1, 1, 0}, {"section-2-Pg", 22, 2, 2, 0}, {"skin-Pg", 22, 3, 3, 0}}},
      {"two polyhedra sharing a face that is a polygon element", {}, {}, {}, 3, 3, 2, {}},
      {"an axisymmetric two-dimensional model", {}, {}, {}, 2, 2, 1, {}},
  };
  std::vector<ModelCase> all = cases;
  {
    // Quadratic hexahedron and 13-node pyramid over a 27-node lattice of points.
    ModelCase& q = all[2];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) q.xyz.push_back({double(i), double(j), double(k) + 0.25 * i});
    std::vector<int> h20(20), p13(13), t10(10);
    for (int i = 0; i < 20; ++i) h20[size_t(i)] = i + 1;
    for (int i = 0; i < 13; ++i) p13[size_t(i)] = 27 - i;
    for (int i = 0; i < 10; ++i) t10[size_t(i)] = 3 + 2 * i;
    q.elems = {{7, 3, 0, 0, h20, 1}, {5, 3, 0, 0, p13, 1}, {4, 3, 0, 0, t10, 1}};
    q.cells = 3;
    q.sections = {{"partid-1", 20, 1, 3, 0}};
  }
  {
    // Two hexahedra as polyhedra: the shared face is a polygon element (listed once the
    // other way round in the second cell), the others are generated.
    ModelCase& p = all[4];
    p.xyz = kTwoCubes;
    auto closed = [](std::vector<int> f) {
      f.push_back(f.front());
      return f;
    };
    auto cell = [&](int o) {
      std::vector<std::vector<int>> f = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                         {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
      std::vector<int> list;
      for (auto& face : f) {
        for (int& n : face) n += o;
        auto c = closed(face);
        list.insert(list.end(), c.begin(), c.end());
      }
      return list;
    };
    p.elems = {
        {9, 0, 0, 0, cell(0), 1}, {8, 0, 0, 0, closed({5, 6, 7, 8}), 1}, {9, 0, 0, 0, cell(4), 1}};
    p.names = {{1, "cells"}};
    p.folded = {{8, {5, 6, 7, 8, 5}}};
    p.sections = {
        {"cells-Pg", 22, 1, 1, 0}, {"cells-IF", 22, 2, 11, 0}, {"cells-Ph", 23, 12, 13, 0}};
  }
  {
    ModelCase& a = all[5];
    a.xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    a.elems = {{3, 0, 0, 0, {1, 2, 3, 4}, 1}, {1, 0, 0, 0, {1, 2}, 1, 1}};
    a.sections = {{"partid-1", 20, 1, 2, 1}};
  }
  for (const ModelCase& c : all) {
    for (int fileType : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (fileType == 1 ? " HDF5" : " ADF"));
      TempDir dir;
      const std::string path = dir.File("model.cgns");
      CgnsKitModel model(c.xyz, c.elems, c.names);
      const bool axisym = std::string(c.what).find("axisym") != std::string::npos;
      if (axisym)
        for (int e = 1; e <= int(c.elems.size()); ++e) vis_ConnectSetElemAssoc(model.c, 25, e, 3);
      {
        ErrorRecorder errors;
        Writer w(path, fileType);
        vdm_CGNSVLibWriteModel(w.lib, model.m);
        EXPECT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
      }
      RawFile raw(path);
      EXPECT_EQ(raw.cellDim, c.cellDim);
      EXPECT_EQ(raw.physDim, c.physDim);
      EXPECT_EQ(raw.sizes[0], int64_t(c.xyz.size()));
      EXPECT_EQ(raw.sizes[1], c.cells);
      EXPECT_EQ(raw.sizes[2], 0);
      EXPECT_EQ(raw.sections, c.sections);
      EXPECT_EQ(raw.axisym, axisym ? 1 : 0);
      Reader r(path);
      ASSERT_EQ(r.error, 0);
      int nn = 0;
      vis_ConnectNumber(r.mesh, 1, &nn);
      ASSERT_EQ(nn, int(c.xyz.size()));
      for (int n = 1; n <= nn; ++n) {
        std::array<double, 3> x{};
        vis_ConnectCoordsdv(r.mesh, 1, &n, x.data());
        for (int d = 0; d < c.physDim; ++d)
          EXPECT_EQ(x[size_t(d)], c.xyz[size_t(n - 1)][size_t(d)]);
      }
      std::vector<ElemKey> expected = ElemKeys(model.c);
      for (const ElemKey& k : c.folded)
        expected.erase(std::find(expected.begin(), expected.end(), k));
      EXPECT_EQ(ElemKeys(r.mesh), expected);
    }
  }
}

int Root(const char* text)
{
  int root = -1;
  vdm_DatasetRootIndex(text, &root);
  return root;
}

// The field names of each flow solution and the time values, as the CGNS library reads
// them.
struct RawSolutions {
  std::vector<std::pair<std::string, std::vector<std::string>>> sols;
  std::vector<float> times;
  std::vector<std::string> pointers;
  explicit RawSolutions(const std::string& path)
  {
    int fn = 0;
    if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return;
    int ns = 0;
    cg_nsols(fn, 1, 1, &ns);
    for (int s = 1; s <= ns; ++s) {
      char name[33] = {0};
      CGNS_ENUMT(GridLocation_t) loc;
      cg_sol_info(fn, 1, 1, s, name, &loc);
      std::vector<std::string> fields;
      int nf = 0;
      cg_nfields(fn, 1, 1, s, &nf);
      for (int f = 1; f <= nf; ++f) {
        CGNS_ENUMT(DataType_t) type;
        char field[33] = {0};
        cg_field_info(fn, 1, 1, s, f, &type, field);
        fields.push_back(field);
      }
      sols.emplace_back(std::string(name) + (loc == CGNS_ENUMV(Vertex) ? " V" : " C"), fields);
    }
    char bname[33] = {0};
    int nsteps = 0;
    if (cg_biter_read(fn, 1, bname, &nsteps) == CG_OK && nsteps > 0) {
      times.resize(size_t(nsteps));
      cg_goto(fn, 1, "BaseIterativeData_t", 1, "end");
      cg_array_read_as(1, CGNS_ENUMV(RealSingle), times.data());
      cg_goto(fn, 1, "Zone_t", 1, "ZoneIterativeData_t", 1, "end");
      std::vector<char> text(32 * 16, 0);
      char aname[33] = {0};
      CGNS_ENUMT(DataType_t) type;
      int dim = 0;
      cgsize_t dims[2] = {0, 0};
      cg_array_info(1, aname, &type, &dim, dims);
      text.resize(size_t(dims[0] * dims[1]));
      cg_array_read(1, text.data());
      for (cgsize_t i = 0; i < dims[1]; ++i) {
        std::string t(text.data() + i * 32, 32);
        t.erase(t.find_last_not_of(' ') + 1);
        pointers.push_back(t);
      }
    }
    cg_close(fn);
  }
};

// Node and element states of every data type handled, with and without ids and time
// values, written twice where the first values must stay; read back with the CGNS library
// (solutions, field names, iterative data) and with this library (the same values at the
// same entities, element values at the cells only).
TEST(CGNSVLibWrite, StatesReadBackAtTheirEntities)
{
  TempDir dir;
  const std::string path = dir.File("states.cgns");
  CgnsKitModel model(kTwoCubes, {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
                                 {3, 0, 0, 0, {1, 4, 3, 2, 1}, 1, 1},
                                 {7, 0, 0, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 1},
                                 {3, 0, 0, 0, {9, 10, 11, 12, 9}, 1, 1}});
  vis_RProp* rprop = vis_RPropBegin();
  ErrorRecorder errors;
  {
    Writer w(path, 2, 0x12);
    vdm_CGNSVLibWriteModel(w.lib, model.m);
    ASSERT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
    auto write = [&](int parent, int type, int datatype, std::array<int, 3> ids, float time,
                     const char* text, double scale) {
      vis_State* st = vis_StateBegin();
      vis_StatePre(st, 4);
      const int n = parent == 1 ? 12 : 4;
      vis_StateDef(st, n, parent, 0, datatype);
      vis_StateSetObject(st, 2070, model.gf);
      for (int e = 1; e <= n; ++e) {
        double v[6];
        for (int k = 0; k < 6; ++k) v[k] = scale * (10 * e + k);
        vis_StateSetDatadv(st, e, v);
      }
      vis_RPropDef(rprop, parent, 0);
      vis_RPropSetType(rprop, type);
      vis_RPropSetIds(rprop, ids[0], ids[1], ids[2]);
      if (time >= 0)
        vis_RPropSetValuef(rprop, 3, time);
      else
        vis_RPropUnsetValue(rprop, 3);
      vis_RPropSetQual(rprop, 0, nullptr, text);
      vdm_CGNSVLibWriteState(w.lib, rprop, st);
      vis_StateEnd(st);
    };
    write(1, Root("D"), 1, {1, 0, 0}, 0.5f, "", 1);
    write(4, Root("S"), 2, {1, 0, 0}, -1, "", 1);
    write(1, Root("UNKNOWN"), 0, {2, 0, 0}, 1.5f, "MyVar", 1);
    write(1, Root("TEMP"), 0, {0, 0, 0}, -1, "", 1);
    write(1, Root("D"), 1, {1, 0, 0}, 0.5f, "", -1);  // the same fields again
    EXPECT_EQ(errors.Count(), 0u) << errors.Last().message;
  }
  RawSolutions raw(path);
  using Sol = std::pair<std::string, std::vector<std::string>>;
  EXPECT_EQ(
      raw.sols,
      (std::vector<Sol>{{"FlowSolution.N:1 V", {"DisplacementX", "DisplacementY", "DisplacementZ"}},
                        {"FlowSolution.E:1 C",
                         {"StressXX", "StressYY", "StressZZ", "StressXY", "StressYZ", "StressXZ"}},
                        {"FlowSolution.N:2 V", {"MyVar"}},
                        {"FlowSolution.N V", {"Temperature"}}}));
  EXPECT_EQ(raw.times, (std::vector<float>{0.5f, 0.f, 1.5f, 0.f}));
  EXPECT_EQ(raw.pointers, (std::vector<std::string>{"FlowSolution.N:1", "FlowSolution.E:1",
                                                    "FlowSolution.N:2", "FlowSolution.N"}));
  Reader r(path);
  ASSERT_EQ(r.error, 0);
  auto nodeValues = [](int ncomp) {
    std::vector<double> v;
    for (int n = 1; n <= 12; ++n)
      for (int k = 0; k < ncomp; ++k) v.push_back(10 * n + k);
    return v;
  };
  EXPECT_EQ(r.Read("D.N:1"), nodeValues(3));
  EXPECT_EQ(r.Read("UNKNOWN.[MyVar].N:3"), nodeValues(1));
  EXPECT_EQ(r.Read("TEMP.N:4"), nodeValues(1));
  // The boundary quadrilaterals come first in the file and hold no cell values; each
  // hexahedron keeps its own.
  std::vector<double> stress(12, 0.0);
  for (int e : {1, 3})
    for (int k = 0; k < 6; ++k) stress.push_back(10 * e + k);
  EXPECT_EQ(r.Read("S.E:2"), stress);
  vis_RPropEnd(rprop);
}

// A nodal vector and scalar read back the same whether the state stores its values in
// single or in double precision: the components are split from either storage.
TEST(CGNSVLibWrite, NodeStatesOfEitherStoragePrecisionReadBack)
{
  CgnsKitModel model(kTwoCubes, {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
                                 {7, 0, 0, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 1}});
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetIds(rprop, 1, 0, 0);
  for (int pre : {2, 4}) {
    SCOPED_TRACE(pre);
    TempDir dir;
    const std::string path = dir.File("either.cgns");
    std::vector<double> vectors, scalars;
    {
      ErrorRecorder errors;
      Writer w(path, 2, 0x12);
      vdm_CGNSVLibWriteModel(w.lib, model.m);
      for (int datatype : {1, 0}) {
        vis_State* st = vis_StateBegin();
        vis_StatePre(st, pre);
        vis_StateDef(st, 12, 1, 0, datatype);
        vis_StateSetObject(st, 2070, model.gf);
        for (int n = 1; n <= 12; ++n) {
          // Values a float holds exactly, so both precisions give the same numbers.
          const double v[3] = {0.5 * n, -0.25 * n, 1024.0 + n};
          vis_StateSetDatadv(st, n, v);
          for (int k = 0; k < (datatype ? 3 : 1); ++k)
            (datatype ? vectors : scalars).push_back(v[k]);
        }
        vis_RPropSetType(rprop, Root(datatype ? "D" : "TEMP"));
        vdm_CGNSVLibWriteState(w.lib, rprop, st);
        vis_StateEnd(st);
      }
      EXPECT_EQ(errors.Count(), 0u) << errors.Last().message;
    }
    Reader r(path);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.Read("D.N:1"), vectors);
    EXPECT_EQ(r.Read("TEMP.N:1"), scalars);
  }
  vis_RPropEnd(rprop);
}

// A nodal state of more nodes than the writer sends out in one piece (a quarter of a
// million) reads back whole: every piece lands at its own nodes, in both file kinds and
// precisions and from either storage.
TEST(CGNSVLibWrite, NodeStatesOfManyPiecesReadBackWhole)
{
  constexpr int kNodes = 300007;
  std::vector<std::array<double, 3>> xyz(static_cast<size_t>(kNodes));
  for (int n = 0; n < kNodes; ++n) xyz[size_t(n)] = {double(n % 100), double(n / 100), 0.0};
  CgnsKitModel model(xyz, {{7, 0, 0, 0, {1, 2, 102, 101, 10001, 10002, 10102, 10101}, 1}});
  const struct {
    int fileType, flags, pre, datatype;
  } cases[] = {{1, 0x12, 4, 1}, {2, 0x02, 2, 1}, {1, 0x02, 4, 0}};
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetIds(rprop, 1, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << c.fileType << " flags " << c.flags << " pre "
                                    << c.pre << " datatype " << c.datatype);
    TempDir dir;
    const std::string path = dir.File("pieces.cgns");
    const int ncomp = c.datatype ? 3 : 1;
    std::vector<double> expected;
    {
      ErrorRecorder errors;
      Writer w(path, c.fileType, c.flags);
      vdm_CGNSVLibWriteModel(w.lib, model.m);
      vis_State* st = vis_StateBegin();
      vis_StatePre(st, c.pre);
      vis_StateDef(st, kNodes, 1, 0, c.datatype);
      vis_StateSetObject(st, 2070, model.gf);
      for (int n = 1; n <= kNodes; ++n) {
        // Values a float holds exactly, different at every node and component.
        const double v[3] = {double(n), -0.5 * n, 0.25 * n + 1};
        vis_StateSetDatadv(st, n, v);
        expected.insert(expected.end(), v, v + ncomp);
      }
      vis_RPropSetType(rprop, Root(c.datatype ? "V" : "TEMP"));
      vdm_CGNSVLibWriteState(w.lib, rprop, st);
      vis_StateEnd(st);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last().message;
    }
    RawSolutions raw(path);
    ASSERT_EQ(raw.sols.size(), 1u);
    EXPECT_EQ(raw.sols[0].second.size(), size_t(ncomp));
    Reader r(path);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.Read(c.datatype ? "V.N:1" : "TEMP.N:1"), expected);
  }
  vis_RPropEnd(rprop);
}

// Each real file's model written again (ADF and HDF5) reads back with the same nodes,
// coordinates and elements, one section per part of the file.
TEST(CGNSVLibWrite, RealModelsWrittenAgainReadTheSame)
{
  for (const char* name : {"cgnslib_vers-3000.cgns", "cgnslib_vers-4400.cgns", "sqnz_s.adf.cgns"}) {
    ErrorRecorder quiet;
    Reader in(kittest::RealDataFolder("cgns") + "/" + name);
    if (in.error) continue;  // a file this library refuses has its own test
    int nn = 0, parts = 0;
    vis_ConnectNumber(in.mesh, 1, &nn);
    vis_ConnectNumPartName(in.mesh, &parts);
    vis_Model* m = vis_ModelBegin();
    vis_ModelSetObject(m, 2080, in.mesh);
    for (int fileType : {1, 2}) {
      SCOPED_TRACE(std::string(name) + (fileType == 1 ? " HDF5" : " ADF"));
      TempDir dir;
      const std::string path = dir.File("again.cgns");
      {
        ErrorRecorder errors;
        Writer w(path, fileType);
        vdm_CGNSVLibWriteModel(w.lib, m);
        EXPECT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
      }
      RawFile raw(path);
      EXPECT_EQ(raw.sizes[0], nn);
      if (parts > 0) EXPECT_EQ(int(raw.sections.size()), parts);
      Reader out(path);
      ASSERT_EQ(out.error, 0);
      int n2 = 0;
      vis_ConnectNumber(out.mesh, 1, &n2);
      ASSERT_EQ(n2, nn);
      for (int n = 1; n <= nn; ++n) {
        std::array<double, 3> a{}, b{};
        vis_ConnectCoordsdv(in.mesh, 1, &n, a.data());
        vis_ConnectCoordsdv(out.mesh, 1, &n, b.data());
        ASSERT_EQ(a, b) << n;
      }
      EXPECT_EQ(ElemKeys(out.mesh), ElemKeys(in.mesh));
    }
    vis_ModelEnd(m);
  }
}

// Long part names are cut to 32 characters with their suffix and stay unique; the units
// object becomes the base's dimensional units.
TEST(CGNSVLibWrite, LongNamesAndUnits)
{
  TempDir dir;
  const std::string path = dir.File("names.cgns");
  const std::string longName = "a-part-name-of-forty-characters-long-ab";
  CgnsKitModel model(kTwoCubes,
                     {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
                      {7, 0, 0, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 2},
                      {8, 0, 0, 0, {1, 2, 3, 4, 1}, 3}},
                     {{1, longName}, {2, longName + "x"}, {3, longName}});
  model.units = vis_UnitsBegin();
  vis_UnitsSetBase(model.units, 1, 3);  // millimetre
  vis_UnitsSetBase(model.units, 2, 104);
  vis_UnitsSetBase(model.units, 3, 201);
  vis_UnitsSetBase(model.units, 4, 302);
  vis_UnitsSetBase(model.units, 6, 402);
  vis_ModelSetObject(model.m, 2640, model.units);
  {
    ErrorRecorder errors;
    Writer w(path);
    vdm_CGNSVLibWriteModel(w.lib, model.m);
    EXPECT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
  }
  RawFile raw(path);
  std::vector<std::string> names;
  for (const SectionInfo& si : raw.sections) names.push_back(si.name);
  EXPECT_EQ(names, (std::vector<std::string>{longName.substr(0, 32), longName.substr(0, 30) + ".1",
                                             longName.substr(0, 29) + "-Pg"}));
  int fn = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  CGNS_ENUMT(MassUnits_t) mass;
  CGNS_ENUMT(LengthUnits_t) length;
  CGNS_ENUMT(TimeUnits_t) time;
  CGNS_ENUMT(TemperatureUnits_t) temp;
  CGNS_ENUMT(AngleUnits_t) angle;
  CGNS_ENUMT(DataClass_t) dclass;
  ASSERT_EQ(cg_goto(fn, 1, "end"), CG_OK);
  ASSERT_EQ(cg_units_read(&mass, &length, &time, &temp, &angle), CG_OK);
  ASSERT_EQ(cg_dataclass_read(&dclass), CG_OK);
  cg_close(fn);
  EXPECT_EQ(dclass, CGNS_ENUMV(Dimensional));
  EXPECT_EQ(mass, CGNS_ENUMV(Slug));
  EXPECT_EQ(length, CGNS_ENUMV(Millimeter));
  EXPECT_EQ(time, CGNS_ENUMV(Second));
  EXPECT_EQ(temp, CGNS_ENUMV(Celsius));
  EXPECT_EQ(angle, CGNS_ENUMV(Degree));
}

// Result datasets of real files written as states over their model read back with the
// same values at the same entities.
TEST(CGNSVLibWrite, RealResultsWrittenAgainReadTheSame)
{
  struct Case {
    const char* file;
    const char* dataset;  // read from the file, and the name it reads back under
    int parent, datatype, ncomp;
  };
  const Case cases[] = {
      {"cgnslib_vers-3000.cgns", "DENS.N:1", 1, 0, 1},
      {"cgnslib_vers-3000.cgns", "PRES.N:1", 1, 0, 1},
      {"sqnz_s.adf.cgns", "DENS.E:1", 4, 0, 1},
      {"sqnz_s.adf.cgns", "P.E:1", 4, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.dataset);
    Reader in(kittest::RealDataFolder("cgns") + "/" + c.file);
    ASSERT_EQ(in.error, 0);
    const std::vector<double> values = in.Read(c.dataset);
    const int n = int(values.size()) / c.ncomp;
    ASSERT_GT(n, 0);
    vis_Model* m = vis_ModelBegin();
    vis_ModelSetObject(m, 2080, in.mesh);
    vis_GridFun* gf = vis_GridFunBegin();
    vis_ConnectGridFun(in.mesh, gf);
    vis_State* st = vis_StateBegin();
    vis_StatePre(st, 4);
    vis_StateDef(st, n, c.parent, 0, c.datatype);
    vis_StateSetObject(st, 2070, gf);
    for (int e = 1; e <= n; ++e)
      vis_StateSetDatadv(st, e, &values[size_t(e - 1) * size_t(c.ncomp)]);
    vis_RProp* rprop = vis_RPropBegin();
    vis_RPropDef(rprop, c.parent, 0);
    const std::string root = std::string(c.dataset).substr(0, std::string(c.dataset).find('.'));
    vis_RPropSetType(rprop, Root(root.c_str()));
    vis_RPropSetIds(rprop, 1, 0, 0);
    TempDir dir;
    const std::string path = dir.File("again.cgns");
    {
      ErrorRecorder errors;
      Writer w(path, 2, 0x12);
      vdm_CGNSVLibWriteModel(w.lib, m);
      vdm_CGNSVLibWriteState(w.lib, rprop, st);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last().message;
    }
    Reader out(path);
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.Read(c.dataset), values);
    vis_RPropEnd(rprop);
    vis_StateEnd(st);
    vis_GridFunEnd(gf);
    vis_ModelEnd(m);
  }
}

TEST(CGNSVLibWrite, RefusalsReportAndWriteNothing)
{
  TempDir dir;
  CgnsKitModel model(kTwoCubes, {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1}});
  ErrorRecorder errors;
  {
    // Opened for reading, not writing.
    vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
    vdm_CGNSVLibWriteModel(lib, model.m);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteModel", 6, "Dataset type not CGNS"}));
    vdm_CGNSVLibEnd(lib);
  }
  {
    Writer w(dir.File("a.cgns"));
    vis_Model* empty = vis_ModelBegin();
    vdm_CGNSVLibWriteModel(w.lib, empty);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteModel", 6, "Model has no connect object"}));
    vis_ModelEnd(empty);
    // Only elements the format has no type for (a cubic line).
    CgnsKitModel odd({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{1, 4, 0, 0, {1, 2, 3, 4}, 1}});
    vdm_CGNSVLibWriteModel(w.lib, odd.m);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteModel", 6, "No supported element"}));
    vis_RProp* rprop = vis_RPropBegin();
    vis_State* bare = vis_StateBegin();
    vdm_CGNSVLibWriteState(w.lib, rprop, bare);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteState", 5, "GridFun object"}));
    vdm_CGNSVLibWriteState(w.lib, nullptr, bare);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteState", 5, "RProp object"}));
    vis_StateEnd(bare);
    vis_RPropEnd(rprop);
  }
  {
    // A path in a missing folder: the open fails and leaves no file open.
    const std::string bad = dir.File("missing/a.cgns");
    Writer w(bad);
    EXPECT_EQ(errors.Last().code, 6);
    EXPECT_EQ(errors.Last().message, "filename= " + bad + ": No such file or directory");
    vdm_CGNSVLibWriteModel(w.lib, model.m);
    EXPECT_EQ(errors.Last(), (Report{"vdm_CGNSVLibWriteModel", 6, "Dataset type not CGNS"}));
  }
  {
    // Writing the model twice: the second base is refused by the CGNS library.
    Writer w(dir.File("b.cgns"));
    vdm_CGNSVLibWriteModel(w.lib, model.m);
    EXPECT_EQ(vdm_CGNSVLibError(w.lib), 0);
    vdm_CGNSVLibWriteModel(w.lib, model.m);
    EXPECT_EQ(errors.Last().message.rfind("Unable to create CGNS Base\nCGNS Error: ", 0), 0u);
  }
}

// One boundary condition as the CGNS library reads it, with its data arrays by name.
struct RawBC {
  int type = -1, ptset = -1, location = -1, datasets = 0;
  std::vector<int64_t> points;
  int dataType = -1;  // the BCData holding the arrays: 2 Dirichlet, 3 Neumann
  std::map<std::string, std::vector<float>> arrays;
};

std::map<std::string, RawBC> RawBCs(const std::string& path)
{
  std::map<std::string, RawBC> out;
  int fn = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return out;
  int n = 0;
  cg_nbocos(fn, 1, 1, &n);
  for (int bc = 1; bc <= n; ++bc) {
    char name[33] = {0};
    CGNS_ENUMT(BCType_t) type;
    CGNS_ENUMT(PointSetType_t) ptset;
    cgsize_t npnts = 0, nlist = 0;
    int normal[3] = {0}, nds = 0;
    CGNS_ENUMT(DataType_t) ndt;
    cg_boco_info(fn, 1, 1, bc, name, &type, &ptset, &npnts, normal, &nlist, &ndt, &nds);
    RawBC& r = out[name];
    r.type = int(type);
    r.ptset = int(ptset);
    r.datasets = nds;
    std::vector<cgsize_t> pts(size_t(npnts) + 1);
    cg_boco_read(fn, 1, 1, bc, pts.data(), nullptr);
    r.points.assign(pts.begin(), pts.begin() + std::ptrdiff_t(npnts));
    CGNS_ENUMT(GridLocation_t) loc;
    if (cg_boco_gridlocation_read(fn, 1, 1, bc, &loc) == CG_OK) r.location = int(loc);
    if (nds < 1) continue;
    char dname[33] = {0};
    CGNS_ENUMT(BCType_t) dtype;
    int dir = 0, neu = 0;
    cg_dataset_read(fn, 1, 1, bc, 1, dname, &dtype, &dir, &neu);
    r.dataType = dir ? 2 : neu ? 3 : -1;
    if (r.dataType < 0 || cg_goto(fn, 1, "Zone_t", 1, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", 1,
                                  "BCData_t", r.dataType, "end") != CG_OK)
      continue;
    int na = 0;
    cg_narrays(&na);
    for (int a = 1; a <= na; ++a) {
      char aname[33] = {0};
      CGNS_ENUMT(DataType_t) adt;
      int ndim = 0;
      cgsize_t dims[3] = {0};
      cg_array_info(a, aname, &adt, &ndim, dims);
      std::vector<float> v(static_cast<size_t>(dims[0]));
      cg_array_read_as(a, CGNS_ENUMV(RealSingle), v.data());
      r.arrays[aname] = v;
    }
  }
  cg_close(fn);
  return out;
}

// Two hexahedra with boundary quadrilaterals of named and unnamed parts.
const std::vector<KitElem> kBoundaryElems = {
    {7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1}, {7, 0, 0, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 2},
    {3, 0, 0, 0, {1, 2, 3, 4}, 1, 1, 0},     // no code: "inlet" in the part name gives 10
    {3, 0, 0, 0, {9, 10, 11, 12}, 4, 1, 3},  // unnamed part 4, wall
    {3, 0, 0, 0, {1, 2, 6, 5}, 4, 1, 3},     // the same group
    {3, 0, 0, 0, {2, 3, 7, 6}, 2, 1, 5},     // a long part name, outlet
    {3, 0, 0, 0, {3, 4, 8, 7}, 4, 1, 44},    // a code without a name
    {3, 0, 0, 0, {6, 7, 11, 10}, 2, 0, 3},   // not a boundary element: no BC
    {3, 0, 0, 0, {5, 8, 12, 9}, 2, 1, 16},   // cut to the same name as the outlet
};
// 31 characters: "-outlet" and "-outflow" are both cut off.
const std::string kLongPart = "a-long-part-name-at-the-outflow";

// Boundary elements become one BC per code and part: element lists of their CGNS element
// numbers, or with the vertex flag the distinct nodes at vertices; names "part-code" cut
// to 31 characters; the BC type from the code.
TEST(CGNSVLibWrite, BoundaryConditionsByCodeAndPart)
{
  struct Expect {
    std::string name;
    int type;
    std::vector<int> elems;  // kit elements
    std::vector<int64_t> nodes;
  };
  const std::vector<Expect> expected = {
      {"inlet-1-velocity-inlet", CGNS_ENUMV(BCInflow), {3}, {1, 2, 3, 4}},
      {"4-wall", CGNS_ENUMV(BCWall), {4, 5}, {1, 2, 5, 6, 9, 10, 11, 12}},
      {kLongPart.substr(0, 29) + ".1", CGNS_ENUMV(BCOutflow), {6}, {2, 3, 6, 7}},
      {kLongPart, CGNS_ENUMV(BCOutflow), {9}, {5, 8, 9, 12}},
      {"4-44", CGNS_ENUMV(BCTypeUserDefined), {7}, {3, 4, 7, 8}},
  };
  for (int fileType : {1, 2})
    for (int vertex : {0, 1}) {
      SCOPED_TRACE(std::string(fileType == 1 ? "HDF5" : "ADF") + (vertex ? " vertex" : ""));
      TempDir dir;
      const std::string path = dir.File("bc.cgns");
      CgnsKitModel model(kTwoCubes, kBoundaryElems, {{1, "inlet-1"}, {2, kLongPart}});
      std::vector<int> number;
      {
        ErrorRecorder errors;
        Writer w(path, fileType, 0x10 | (vertex ? 0x8000 : 0));
        vdm_CGNSVLibWriteModel(w.lib, model.m);
        ASSERT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
        number = w.lib->cgnsElemNum;
      }
      const auto bcs = RawBCs(path);
      ASSERT_EQ(bcs.size(), expected.size());
      for (const Expect& x : expected) {
        SCOPED_TRACE(x.name);
        ASSERT_EQ(bcs.count(x.name), 1u);
        const RawBC& r = bcs.at(x.name);
        EXPECT_EQ(r.type, x.type);
        if (vertex) {
          EXPECT_EQ(r.ptset, int(CGNS_ENUMV(PointList)));
          EXPECT_EQ(r.location, int(CGNS_ENUMV(Vertex)));
          EXPECT_EQ(r.points, x.nodes);
        } else {
          std::vector<int64_t> elems;
          for (int e : x.elems) elems.push_back(number[size_t(e - 1)]);
          std::sort(elems.begin(), elems.end());  // boundary elements go in section order
          EXPECT_EQ(r.points, elems);
          // The CGNS library stores an element list as a point list at face centres.
          EXPECT_EQ(r.ptset, int(CGNS_ENUMV(PointList)));
          EXPECT_EQ(r.location, int(CGNS_ENUMV(FaceCenter)));
        }
      }
      // The kit library reads the vertex BCs back as node sets of the same names.
      Reader back(path);
      ASSERT_EQ(back.error, 0);
      if (vertex)
        for (const Expect& x : expected) EXPECT_EQ(back.lib->nodeSetByName.count(x.name), 1u);
    }
}

struct LoadModel {
  CgnsKitModel model;
  vsy_HashTable* table = vsy_HashTableBegin();
  LoadModel()
      : model(kTwoCubes,
              {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
               {7, 0, 0, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 2},
               {3, 0, 0, 0, {1, 2, 3, 4}, 3, 1},
               {3, 0, 0, 0, {9, 10, 11, 12}, 3, 1, 3},
               {3, 0, 0, 0, {2, 3, 7, 6}, 3, 1},
               {1, 0, 0, 0, {1, 5}, 3, 1}},
              {{3, "loaded"}})
  {
    vis_ModelSetHashTable(model.m, 2320, table);
  }
  vis_LCase* Add(int id, const char* name)
  {
    vis_LCase* lc = vis_LCaseBegin();
    vis_LCaseSetObject(lc, 2070, model.gf);
    vis_LCaseSetId(lc, id);
    if (name) vis_LCaseSetName(lc, name);
    vsy_HashTableInsert(table, id, lc);
    return lc;
  }
  ~LoadModel()
  {
    vsy_HashTableForEach(table, [](void* lc) { vis_LCaseEnd(static_cast<vis_LCase*>(lc)); });
    vsy_HashTableEnd(table);
  }
};

// Load cases become BCs with a data set of their values: distributed loads on boundary
// elements at cell centres under Neumann data, nodal loads at vertices under Dirichlet
// data; the elements they take leave the ordinary BCs. Cases without loads, with only
// heat convection, or mixing kinds are passed over and the later cases still written.
TEST(CGNSVLibWrite, LoadCasesWriteDataSets)
{
  TempDir dir;
  const std::string path = dir.File("loads.cgns");
  LoadModel lm;
  const float p5[4] = {5, 5, 5, 5}, p7[4] = {7, 7, 7, 7};
  vis_LCase* pressure = lm.Add(1, "Pressure/top");
  vis_LCaseSetDist(pressure, 3, 3, 1, 2, p5);
  vis_LCaseSetDist(pressure, 3, 4, 1, 2, p7);
  const float f1[3] = {1, 2, 3}, f2[3] = {4, 5, 6};
  vis_LCase* forces = lm.Add(2, nullptr);
  vis_LCaseSetConc(forces, 2, 1, f2);
  vis_LCaseSetConc(forces, 1, 1, f1);
  lm.Add(3, "Empty");
  vis_LCase* mixed = lm.Add(4, "Mixed");
  vis_LCaseSetConc(mixed, 1, 1, f1);
  vis_LCaseSetDist(mixed, 3, 5, 1, 2, p5);
  vis_LCase* temps = lm.Add(5, "Temperatures");
  const float t300 = 300;
  vis_LCaseSetConc(temps, 3, 4, &t300);
  vis_LCase* traction = lm.Add(6, "Tractions");
  const float tr[12] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
  vis_LCaseSetDist(traction, 3, 3, 1, 1, tr);
  vis_LCase* convection = lm.Add(7, "Convection");
  const float hc[8] = {1, 2, 1, 2, 1, 2, 1, 2};
  vis_LCaseSetDist(convection, 3, 5, 1, 6, hc);
  const float p9[2] = {9, 9};
  vis_LCase* edge = lm.Add(8, "Edge pressure");
  vis_LCaseSetDist(edge, 2, 6, 1, 2, p9);
  vis_LCase* both = lm.Add(9, "Face and edge");
  vis_LCaseSetDist(both, 2, 6, 1, 2, p9);
  vis_LCaseSetDist(both, 3, 5, 1, 2, p5);
  // Heat flux has one value per node: one array, not three of different nodes' values.
  vis_LCase* flux = lm.Add(10, "Heat flux");
  const float q2[4] = {2, 3, 4, 5};
  vis_LCaseSetDist(flux, 3, 4, 1, 5, q2);

  std::vector<int> number;
  {
    ErrorRecorder errors;
    Writer w(path);
    vdm_CGNSVLibWriteModel(w.lib, lm.model.m);
    EXPECT_EQ(
        errors.All(),
        (std::vector<Report>{
            {"vdm_CGNSVLibWriteModel", 8, "LCase 4 mixes nodal and distributed loads, not written"},
            {"vdm_CGNSVLibWriteModel", 8, "LCase 9 mixes face and edge loads, not written"}}));
    number = w.lib->cgnsElemNum;
  }
  const auto bcs = RawBCs(path);
  std::vector<std::string> names;
  for (const auto& b : bcs) names.push_back(b.first);
  // Element 5 carries only heat convection, so it stays in the part's ordinary BC.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Edge pressure", "Heat flux", "LCase-2", "Pressure.top",
                                      "Temperatures", "Tractions", "loaded-none"}));
  EXPECT_EQ(bcs.at("Heat flux").arrays,
            (std::map<std::string, std::vector<float>>{{"HeatFlux", {2}}}));
  EXPECT_EQ(bcs.at("Edge pressure").points, (std::vector<int64_t>{number[5]}));
  EXPECT_EQ(bcs.at("Edge pressure").location, int(CGNS_ENUMV(EdgeCenter)));
  EXPECT_EQ(bcs.at("Edge pressure").arrays,
            (std::map<std::string, std::vector<float>>{{"Pressure", {9}}}));
  const RawBC& p = bcs.at("Pressure.top");
  EXPECT_EQ(p.type, int(CGNS_ENUMV(BCWall)));  // the code of the last element taken
  EXPECT_EQ(p.ptset, int(CGNS_ENUMV(PointList)));
  EXPECT_EQ(p.location, int(CGNS_ENUMV(CellCenter)));
  EXPECT_EQ(p.points, (std::vector<int64_t>{number[2], number[3]}));
  EXPECT_EQ(p.dataType, 3);
  EXPECT_EQ(p.arrays, (std::map<std::string, std::vector<float>>{{"Pressure", {5, 7}}}));
  const RawBC& t = bcs.at("Tractions");
  EXPECT_EQ(t.points, (std::vector<int64_t>{number[2]}));
  EXPECT_EQ(t.arrays, (std::map<std::string, std::vector<float>>{
                          {"TractionX", {1}}, {"TractionY", {2}}, {"TractionZ", {3}}}));
  const RawBC& f = bcs.at("LCase-2");
  EXPECT_EQ(f.type, int(CGNS_ENUMV(BCTypeUserDefined)));
  EXPECT_EQ(f.location, int(CGNS_ENUMV(Vertex)));
  EXPECT_EQ(f.points, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(f.dataType, 2);
  EXPECT_EQ(f.arrays, (std::map<std::string, std::vector<float>>{
                          {"ForceX", {1, 4}}, {"ForceY", {2, 5}}, {"ForceZ", {3, 6}}}));
  EXPECT_EQ(bcs.at("Temperatures").arrays,
            (std::map<std::string, std::vector<float>>{{"Temperature", {300}}}));
  EXPECT_EQ(bcs.at("Temperatures").points, (std::vector<int64_t>{3}));
  EXPECT_EQ(bcs.at("loaded-none").points, (std::vector<int64_t>{number[4]}));
  // This library opens the file; the nodal load cases become node sets.
  Reader back(path);
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(back.lib->nodeSetByName.count("LCase-2"), 1u);
  EXPECT_EQ(back.lib->nodeSetByName.count("Temperatures"), 1u);
  // The edge pressure comes back on the line element's edge.
  bool edgeRead = false;
  for (int id = 1; id <= back.lib->numLoadCases; ++id) {
    void* lc = nullptr;
    vsy_HashTableLookup(back.lib->loadCases, id, &lc);
    char lname[81] = {0};
    if (lc) vis_LCaseGetName(static_cast<vis_LCase*>(lc), lname);
    if (std::string(lname) != "Zone.Edge pressure") continue;
    float s[2] = {0, 0};
    vis_LCaseDist(static_cast<vis_LCase*>(lc), 2, number[5], 1, 2, 0, s);
    EXPECT_EQ((std::array<float, 2>{s[0], s[1]}), (std::array<float, 2>{9, 9}));
    edgeRead = true;
  }
  EXPECT_TRUE(edgeRead);
}

// The later distributed types (moment, scalar, vector, heat radiation) reach the file as
// their own arrays, and the kit reads each case back onto the same elements: vectors as
// distributed vectors, single values as one value per face node.
TEST(CGNSVLibWrite, LaterDistributedTypesWriteTheirArrays)
{
  struct Case {
    const char* name;
    int type, elem;
    std::vector<float> perNode;  // the values of one face node
    std::map<std::string, std::vector<float>> arrays;
  };
  const std::vector<Case> cases = {
      {"Moments", 7, 3, {1, 2, 3}, {{"MomentX", {1}}, {"MomentY", {2}}, {"MomentZ", {3}}}},
      {"Scalars", 8, 4, {4}, {{"Scalar", {4}}}},
      {"Vectors", 9, 5, {5, 6, 7}, {{"VectorX", {5}}, {"VectorY", {6}}, {"VectorZ", {7}}}},
      {"Radiation",
       10,
       3,
       {300, 0.5f},
       {{"HeatRadiationTemperature", {300}}, {"HeatRadiationEmissivity", {0.5f}}}},
  };
  TempDir dir;
  const std::string path = dir.File("later.cgns");
  LoadModel lm;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::vector<float> values;
    for (int q = 0; q < 4; ++q) values.insert(values.end(), c.perNode.begin(), c.perNode.end());
    vis_LCaseSetDist(lm.Add(int(i) + 1, c.name), 3, c.elem, 1, c.type, values.data());
  }
  std::vector<int> number;
  {
    ErrorRecorder errors;
    Writer w(path);
    vdm_CGNSVLibWriteModel(w.lib, lm.model.m);
    ASSERT_EQ(vdm_CGNSVLibError(w.lib), 0) << errors.Last().message;
    number = w.lib->cgnsElemNum;
  }
  const auto bcs = RawBCs(path);
  Reader back(path);
  ASSERT_EQ(back.error, 0);
  std::map<std::string, vis_LCase*> read;
  for (int id = 1; id <= back.lib->numLoadCases; ++id) {
    void* lc = nullptr;
    vsy_HashTableLookup(back.lib->loadCases, id, &lc);
    char name[81] = {0};
    if (lc) vis_LCaseGetName(static_cast<vis_LCase*>(lc), name);
    read[name] = static_cast<vis_LCase*>(lc);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(bcs.count(c.name), 1u);
    const RawBC& b = bcs.at(c.name);
    EXPECT_EQ(b.location, int(CGNS_ENUMV(CellCenter)));
    EXPECT_EQ(b.dataType, 3);
    EXPECT_EQ(b.points, (std::vector<int64_t>{number[size_t(c.elem - 1)]}));
    EXPECT_EQ(b.arrays, c.arrays);
    const auto it = read.find(std::string("Zone.") + c.name);
    ASSERT_NE(it, read.end());
    const int e = number[size_t(c.elem - 1)];
    if (c.perNode.size() == 3) {
      float v[12] = {0};
      vis_LCaseDist(it->second, 3, e, 1, 1, 0, v);
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ((std::vector<float>(v + 3 * q, v + 3 * q + 3)), c.perNode) << q;
    } else {
      // A single value per node comes back as the face's one value; of radiation's two
      // arrays the last read holds.
      float s[4] = {0};
      vis_LCaseDist(it->second, 3, e, 1, 2, 0, s);
      for (int q = 0; q < 4; ++q) EXPECT_EQ(s[q], c.perNode.back()) << q;
    }
  }
}

// Named values of a solution property as the test gives and reads them.
struct Named {
  std::string name;
  int type;  // 1 int, 2 real, 3 text
  std::vector<double> numbers;
  std::string text;
  bool operator==(const Named& o) const
  {
    return name == o.name && type == o.type && numbers == o.numbers && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Named& n)
{
  os << n.name << " " << n.type << " '" << n.text << "'";
  for (double d : n.numbers) os << " " << d;
  return os;
}

vis_SProp* MakeSProp(const std::vector<Named>& values)
{
  vis_SProp* sp = vis_SPropBegin();
  vis_SPropDef(sp, 1);
  for (const Named& v : values) {
    if (v.type == 3) {
      const int dims = int(v.text.size()) + 1;
      vis_SPropAddUserValue(sp, 1, v.name.c_str(), &dims, 3, v.text.c_str());
    } else if (v.type == 1) {
      const std::vector<int> ints(v.numbers.begin(), v.numbers.end());
      const int dims = int(ints.size());
      vis_SPropAddUserValue(sp, 1, v.name.c_str(), &dims, 1, ints.data());
    } else {
      const int dims = int(v.numbers.size());
      vis_SPropAddUserValue(sp, 1, v.name.c_str(), &dims, 4, v.numbers.data());
    }
  }
  return sp;
}

std::vector<Named> ReadSProp(vis_SProp* sp)
{
  std::vector<Named> out;
  int flag = 0, count = 0;
  vis_SPropValueFlag(sp, 59, &flag);
  if (flag) vis_SPropValueInteger(sp, 59, &count);
  for (int i = 0; i < count; ++i) {
    Named n;
    char name[256] = {0};
    vis_SPropValueString(sp, i - 3000000, name);
    n.name = name;
    vis_SPropValueInteger(sp, i - 4000000, &n.type);
    int len = 0, dt = 0;
    vis_SPropValueParams(sp, i - 5000000, &len, &dt);
    if (n.type == 3) {
      std::vector<char> text(size_t(len) + 1, 0);
      vis_SPropValueString(sp, i - 5000000, text.data());
      n.text = text.data();
    } else {
      n.numbers.resize(size_t(len));
      vis_SPropValueDouble(sp, i - 5000000, n.numbers.data());
    }
    out.push_back(n);
  }
  std::sort(out.begin(), out.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
  return out;
}

// Writes a model of one hexahedron with the solution property; the reports made.
std::vector<Report> WriteWithSProp(const std::string& path, vis_SProp* sp, int flags = 0x10)
{
  CgnsKitModel model(kTwoCubes, {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1}});
  vsy_List* list = vsy_ListBegin();
  if (sp) vsy_ListInsert(list, 1, sp);
  vis_ModelSetList(model.m, 2280, list);
  ErrorRecorder errors;
  {
    Writer w(path, 2, flags);
    vdm_CGNSVLibWriteModel(w.lib, model.m);
  }
  vsy_ListEnd(list);
  return errors.All();
}

const std::vector<Named> kFlowValues = {
    {"FlowEquationSet/GasModel", 3, {}, "Ideal"},
    {"FlowEquationSet/GoverningEquations", 3, {}, "NSTurbulent"},
    {"FlowEquationSet/TurbulenceModel", 3, {}, "TwoEquation_MenterSST"},
    {"FlowEquationSet/EMElectricalFieldModel", 3, {}, "Voltage"},
    {"FlowEquationSet/ViscosityModel", 3, {}, "Sticky"},
    {"FlowEquationSet/Prandtl", 2, {0.72}, ""},
    {"SimulationType", 3, {}, "TimeAccurate"},
    {"ReferenceState/ReferenceStateDescription", 3, {}, "Free stream"},
    {"ReferenceState/Mach", 2, {0.8}, ""},
    {"ReferenceState/Density", 2, {1.225}, ""},
    {"ReferenceState/Density/DimensionalExponents", 2, {1, -3, 0, 0, 0}, ""},
    {"Solver/Iterations", 1, {200, 10}, ""},
    {"Tolerance", 2, {1e-6}, ""},
};

void FlowRoundTrip(int flags);

// The flow-equation set, models, simulation type, reference state with exponents and
// user data reach the file as CGNS nodes the CGNS library reads, and this library reads
// them back as the same named values, also after a second write.
TEST(CGNSVLibWrite, FlowEquationsAndReferenceState)
{
  for (int flags : {0x10, 0}) {
    SCOPED_TRACE(flags ? "double" : "single");
    FlowRoundTrip(flags);
  }
}

void FlowRoundTrip(int flags)
{
  TempDir dir;
  const std::string path = dir.File("flow.cgns");
  vis_SProp* sp = MakeSProp(kFlowValues);
  EXPECT_EQ(WriteWithSProp(path, sp, flags), std::vector<Report>{});
  vis_SPropEnd(sp);

  int fn = 0;
  ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), CG_OK);
  int eqdim = 0, gov = 0, gas = 0, visc = 0, cond = 0, closure = 0, turb = 0;
  ASSERT_EQ(cg_goto(fn, 1, "end"), CG_OK);
  ASSERT_EQ(cg_equationset_read(&eqdim, &gov, &gas, &visc, &cond, &closure, &turb), CG_OK);
  EXPECT_EQ(eqdim, 3);
  EXPECT_EQ(visc, 0);  // not a model name: user data
  cg_goto(fn, 1, "FlowEquationSet_t", 1, "end");
  CGNS_ENUMT(GoverningEquationsType_t) g;
  ASSERT_EQ(cg_governing_read(&g), CG_OK);
  EXPECT_EQ(int(g), int(CGNS_ENUMV(NSTurbulent)));
  for (const auto& m : std::vector<std::pair<const char*, int>>{
           {"GasModel_t", 2}, {"TurbulenceModel_t", 17}, {"EMElectricFieldModel_t", 32}}) {
    cg_goto(fn, 1, "FlowEquationSet_t", 1, "end");
    CGNS_ENUMT(ModelType_t) v;
    ASSERT_EQ(cg_model_read(m.first, &v), CG_OK) << m.first;
    EXPECT_EQ(int(v), m.second) << m.first;
  }
  int nuser = 0;
  char uname[33] = {0};
  cg_goto(fn, 1, "FlowEquationSet_t", 1, "end");
  cg_nuser_data(&nuser);
  EXPECT_EQ(nuser, 1);
  cg_user_data_read(1, uname);
  EXPECT_STREQ(uname, "UserData");
  cg_goto(fn, 1, "FlowEquationSet_t", 1, "UserDefinedData_t", 1, "end");
  int na = 0;
  cg_narrays(&na);
  ASSERT_EQ(na, 2);
  char aname[33] = {0};
  CGNS_ENUMT(DataType_t) adt;
  int ndim = 0;
  cgsize_t dims[3] = {0};
  cg_array_info(1, aname, &adt, &ndim, dims);
  EXPECT_STREQ(aname, "ViscosityModel");
  EXPECT_EQ(adt, CGNS_ENUMV(Character));
  EXPECT_EQ(dims[0], 7);  // the text with its terminating zero
  CGNS_ENUMT(SimulationType_t) sim;
  ASSERT_EQ(cg_simulation_type_read(fn, 1, &sim), CG_OK);
  EXPECT_EQ(sim, CGNS_ENUMV(TimeAccurate));
  char* desc = nullptr;
  cg_goto(fn, 1, "end");
  ASSERT_EQ(cg_state_read(&desc), CG_OK);
  EXPECT_STREQ(desc, "Free stream");
  cg_free(desc);
  ASSERT_EQ(cg_goto(fn, 1, "ReferenceState_t", 1, "Density", 0, "end"), CG_OK);
  // Reals go as doubles with the double-precision flag the writer was given.
  CGNS_ENUMT(DataType_t) etype;
  ASSERT_EQ(cg_exponents_info(&etype), CG_OK);
  EXPECT_EQ(etype, flags ? CGNS_ENUMV(RealDouble) : CGNS_ENUMV(RealSingle));
  double e[5] = {0};
  float ef[5] = {0};
  ASSERT_EQ(cg_exponents_read(flags ? static_cast<void*>(e) : ef), CG_OK);
  if (!flags) std::copy(ef, ef + 5, e);
  EXPECT_EQ(std::vector<double>(e, e + 5), (std::vector<double>{1, -3, 0, 0, 0}));
  cg_goto(fn, 1, "end");
  cg_nuser_data(&nuser);
  ASSERT_EQ(nuser, 2);
  cg_user_data_read(1, uname);
  EXPECT_STREQ(uname, "Solver");
  cg_user_data_read(2, uname);
  EXPECT_STREQ(uname, "__qOz@@_");
  cg_close(fn);

  // Read by this library and written again: the same named values both times.
  std::vector<Named> first;
  {
    Reader back(path);
    ASSERT_EQ(back.error, 0);
    ASSERT_TRUE(back.lib->flowProps);
    void* obj = nullptr;
    vsy_ListGet(back.lib->flowProps, 1, &obj);
    first = ReadSProp(static_cast<vis_SProp*>(obj));
    const std::string again = dir.File("again.cgns");
    EXPECT_EQ(WriteWithSProp(again, static_cast<vis_SProp*>(obj), flags), std::vector<Report>{});
    Reader twice(again);
    ASSERT_TRUE(twice.lib->flowProps);
    vsy_ListGet(twice.lib->flowProps, 1, &obj);
    EXPECT_EQ(ReadSProp(static_cast<vis_SProp*>(obj)), first);
  }
  auto has = [&](const Named& n) {
    return std::find(first.begin(), first.end(), n) != first.end();
  };
  for (const Named& n :
       std::vector<Named>{{"FlowEquationSet/GasModel", 3, {}, "Ideal"},
                          {"FlowEquationSet/TurbulenceModel", 3, {}, "TwoEquation_MenterSST"},
                          {"SimulationType", 3, {}, "TimeAccurate"},
                          {"ReferenceState/ReferenceStateDescription", 3, {}, "Free stream"},
                          {"ReferenceState/Density/DimensionalExponents", 2, {1, -3, 0, 0, 0}, ""},
                          {"Solver/Iterations", 1, {200, 10}, ""}})
    EXPECT_TRUE(has(n)) << n;
}

// What the flow-equation writer refuses and what it passes over: each case's reports and
// whether the file then holds a flow-equation set and a simulation type.
TEST(CGNSVLibWrite, FlowEquationRefusals)
{
  struct Case {
    const char* what;
    std::vector<Named> values;
    std::vector<Report> reports;
    bool equationSet, simulation;
  };
  const std::string fn = "vdm_CGNSVLibWriteModel";
  const std::vector<Case> cases = {
      {"no named values", {}, {}, false, false},
      {"gas model alone",
       {{"FlowEquationSet/GasModel", 3, {}, "Ideal"}, {"SimulationType", 3, {}, "Sometimes"}},
       {},
       true,
       false},
      {"two descriptions",
       {{"ReferenceState/ReferenceStateDescription", 3, {}, "a"},
        {"FlowEquationSet/GasModel", 3, {}, "Ideal"},
        {"SimulationType", 3, {}, "TimeAccurate"},
        {"ReferenceState/ReferenceStateDescription", 3, {}, "b"}},
       {{fn, 6, "Invalid or multiple ReferenceStateDescription"}},
       false,
       false},
      {"reference data without a description",
       {{"ReferenceState/Mach", 2, {0.5}, ""}, {"SimulationType", 3, {}, "TimeAccurate"}},
       {{fn, 6, "ReferenceState data with no Description"}},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("f.cgns");
    vis_SProp* sp = c.values.empty() ? nullptr : MakeSProp(c.values);
    EXPECT_EQ(WriteWithSProp(path, sp), c.reports);
    vis_SPropEnd(sp);
    int f = 0;
    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &f), CG_OK);
    int eqdim = 0, gov = 0, gas = 0, visc = 0, cond = 0, closure = 0, turb = 0;
    cg_goto(f, 1, "end");
    EXPECT_EQ(cg_equationset_read(&eqdim, &gov, &gas, &visc, &cond, &closure, &turb) == CG_OK,
              c.equationSet);
    if (c.equationSet) EXPECT_EQ(gas, 1);
    CGNS_ENUMT(SimulationType_t) sim = CGNS_ENUMV(SimulationTypeNull);
    cg_simulation_type_read(f, 1, &sim);
    EXPECT_EQ(sim != CGNS_ENUMV(SimulationTypeNull), c.simulation);
    cg_close(f);
  }
}

// A model of nodes (a sheet 100 nodes wide) and one hexahedron, with a node vector state
// of them: big enough that its writes meet a small size limit or a full disk.
struct CgnsBigVector {
  explicit CgnsBigVector(int nodes)
      : model(Sheet(nodes), {{7, 0, 0, 0, {1, 2, 102, 101, 10001, 10002, 10102, 10101}, 1}})
  {
    vis_StatePre(st, 2);
    vis_StateDef(st, nodes, 1, 0, 1);
    vis_StateSetObject(st, 2070, model.gf);
    for (int n = 1; n <= nodes; ++n) {
      const double v[3] = {double(n), -0.5 * n, 0.25 * n + 1};
      vis_StateSetDatadv(st, n, v);
    }
    vis_RPropDef(rprop, 1, 0);
    vis_RPropSetIds(rprop, 1, 0, 0);
    vis_RPropSetType(rprop, Root("V"));
  }
  ~CgnsBigVector()
  {
    vis_RPropEnd(rprop);
    vis_StateEnd(st);
  }
  CgnsBigVector(const CgnsBigVector&) = delete;
  CgnsBigVector& operator=(const CgnsBigVector&) = delete;
  static std::vector<std::array<double, 3>> Sheet(int nodes)
  {
    std::vector<std::array<double, 3>> xyz(static_cast<size_t>(nodes));
    for (int n = 0; n < nodes; ++n) xyz[size_t(n)] = {double(n % 100), double(n / 100), 0.0};
    return xyz;
  }
  CgnsKitModel model;
  vis_State* st = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();
};

// An HDF5 write that fails on a full disk, in its model or in its state, closes what it
// opened in the file's layers: in the same process HDF5 and ADF files open after it with
// all their datasets, an HDF5 file written anew reads back, and the process ends cleanly
// (a crash in the libraries' shutdown at its exit fails the test).
TEST(CGNSVLibWrite, AFailedHdf5WriteLeavesTheLibraryAsBefore)
{
  CgnsBigVector big(100000);
  CgnsKitModel& model = big.model;
  vis_State* st = big.st;
  vis_RProp* rprop = big.rprop;
  TempDir dir;
  const std::string real = kittest::RealDataFolder("cgns");
  const kittest::ChildRun run = kittest::InChild(
      0,
      [&]() -> std::string {
        std::string said;
        const std::string disk = dir.File("disk");
        std::filesystem::create_directory(disk);
        kittest::SmallDisk small(disk);
        const struct {
          const char* name;
          bool state;  // the model goes in whole, the state fails
          bool full;   // on a full disk, not past a size limit
        } rows[] = {{"model", false, false}, {"state", true, false}, {"full disk", false, true}};
        for (const auto& row : rows) {
          if (row.full && !small.Mounted()) continue;
          ErrorRecorder errors;
          const std::string path = (row.full ? disk : dir.Path()) + "/" + row.name + ".cgns";
          std::unique_ptr<kittest::FileSizeLimit> limit;
          if (row.full) {
            // room for the file's first records only
            small.Fill();
            const std::string fill = disk + "/fill";
            if (truncate(fill.c_str(), off_t(std::filesystem::file_size(fill)) - 65536) != 0)
              return "no room made";
          } else if (!row.state) {
            limit.reset(new kittest::FileSizeLimit(102400));
          }
          Writer w(path, 1, 0x02);
          vdm_CGNSVLibWriteModel(w.lib, model.m);
          if (row.state) {
            off_t size = 0;  // of the new file beside the path
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
              if (entry.is_regular_file())
                size = std::max(size, off_t(std::filesystem::file_size(entry.path())));
            limit.reset(new kittest::FileSizeLimit(rlim_t(size + 4096)));
            vdm_CGNSVLibWriteState(w.lib, rprop, st);
          }
          if (limit && !limit->Active()) return "no size limit";
          const bool wrote = errors.Count() == 0;
          errors.Clear();
          vdm_CGNSVLibClose(w.lib);
          said += std::string(row.name) + ": " + (wrote ? "written " : "") +
                  std::to_string(errors.Count() ? errors.Last().code : 0) + " " +
                  std::to_string(std::filesystem::exists(path)) + "\n";
          small.Unfill();
        }
        for (const char* name : {"cgnslib_vers-3000.cgns", "sqnz_s.adf.cgns"}) {
          Reader r(real + "/" + name);
          int datasets = 0;
          vdm_CGNSVLibGetNumDatasets(r.lib, &datasets);
          said += std::string(name) + ": " + std::to_string(r.error) + " " +
                  std::to_string(datasets) + "\n";
        }
        const std::string again = dir.File("again.cgns");
        {
          Writer w(again, 1, 0x02);
          vdm_CGNSVLibWriteModel(w.lib, model.m);
          vdm_CGNSVLibWriteState(w.lib, rprop, st);
          vdm_CGNSVLibClose(w.lib);
          said += "written: " + std::to_string(vdm_CGNSVLibError(w.lib)) + "\n";
        }
        Reader r(again);
        said += "read back: " + std::to_string(r.error) + " " +
                std::to_string(r.error ? 0 : r.Count(1)) + "\n";
        return said;
      },
      true);
  EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.text;
  const std::string full =
      run.text.find("full disk: ") != std::string::npos ? "full disk: 6 0\n" : "";
  EXPECT_EQ(run.text, "model: 6 0\nstate: 6 0\n" + full +
                          "cgnslib_vers-3000.cgns: 0 35\nsqnz_s.adf.cgns: 0 41\nwritten: 0\n"
                          "read back: 0 100000\n");
}

// A disk that fills while a state goes out: the write that fails names the field or the
// solution, the CGNS library's text and the cause the disk gives, in either file layer
// (one of which says only that its write failed), and the close fails with that cause,
// leaving no file at the path. Each runs in a child, under a size limit of its own.
TEST(CGNSVLibWrite, AStateOnAFullDiskNamesWhatFailedAndWhy)
{
  constexpr int kNodes = 300007;
  CgnsBigVector big(kNodes);
  CgnsKitModel& model = big.model;
  vis_State* st = big.st;
  vis_RProp* rprop = big.rprop;
  const struct {
    int fileType;
    const char* layer;
    off_t room;  // bytes the file may grow by once the model is in it
  } cases[] = {{1, "HDF5", 100000}, {2, "ADF", 100000}, {2, "ADF", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << ", room " << c.room);
    TempDir dir;
    const std::string path = dir.File("full.cgns");
    // The first report of the state, then the close's, each as name|code|message.
    const kittest::ChildRun run = kittest::InChild(0, [&]() -> std::string {
      ErrorRecorder errors;
      Writer w(path, c.fileType, 0x02);
      vdm_CGNSVLibWriteModel(w.lib, model.m);
      if (errors.Count()) return "model: " + errors.Last().message;
      off_t size = 0;
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        size = std::max(size, off_t(std::filesystem::file_size(entry.path())));
      kittest::FileSizeLimit limit(rlim_t(size + c.room));
      if (!limit.Active()) return std::string("no size limit");
      vdm_CGNSVLibWriteState(w.lib, rprop, st);
      if (!errors.Count()) return std::string("the state wrote");
      const Report first = errors.All().front();
      errors.Clear();
      vdm_CGNSVLibClose(w.lib);
      const Report closed = errors.Last();
      return first.name + "|" + std::to_string(first.code) + "|" + first.message + "\n--\n" +
             closed.name + "|" + std::to_string(closed.code) + "|" + closed.message;
    });
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    const size_t split = run.text.find("\n--\n");
    ASSERT_NE(split, std::string::npos) << run.text;
    const std::string state = run.text.substr(0, split), close = run.text.substr(split + 4);
    const bool field =
        state.rfind("vdm_CGNSVLibWriteState|6|Unable to write field VELX of FlowSolution.N:1\n",
                    0) == 0;
    const bool solution =
        state.rfind("vdm_CGNSVLibWriteState|6|Unable to write flow solution FlowSolution.N:1\n",
                    0) == 0;
    EXPECT_TRUE(field || solution) << state;
    EXPECT_NE(state.find("\nCGNS Error: "), std::string::npos) << state;
    EXPECT_NE(state.find("File too large"), std::string::npos) << state;
    EXPECT_EQ(close.rfind("vdm_CGNSVLibClose|6|Nothing written, a write of the file failed (", 0),
              0u)
        << close;
    EXPECT_NE(close.find("File too large"), std::string::npos) << close;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
